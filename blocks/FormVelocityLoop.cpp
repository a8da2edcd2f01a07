/*
 * Draws the velocity loop and maps its three switches to and from device values. layoutControls
 * builds the diagram from DiagramParts rows and wires and records each added switch's index in
 * m_switches. refreshOwn sets the gain switch from the Gain Select box text and the other two from
 * device values. actuateOwnSwitch writes the next value for the clicked picture when that
 * parameter is writable. The static helpers hold each mapping, so both directions of a switch can
 * be checked without a window.
 */
#include "blocks/FormVelocityLoop.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/DiagramParts.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/ParamState.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {



// Each frame serves twice: as the area of a drawn switch's contacts and as the geometry of that
// switch's clickable picture at the end of layoutControls.
const QRectF LimitBox(560, 30, 70, 80);
const QRectF MaxSpeedsFrame(540, 140, 56, 70);
const QRectF FeedbackFrame(230, 280, 50, 120);
const QRectF GainFrame(750, 340, 50, 90);

} // namespace

FormVelocityLoop::FormVelocityLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
}

double FormVelocityLoop::leadingNumber(const QString &text)
{
    // Leading spaces are allowed and trimmed. " -1.5e3 x" gives −1500, ".5" gives 0.5, "1." gives
    // 1, and "abc" or "" has no match, giving 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

FormVelocityLoop::GainContact FormVelocityLoop::gainSelectContact(const QString &gainSelectText)
{
    // For example, "0.0" or "abc" gives set A, and "2" or "0.5" gives set B.
    return leadingNumber(gainSelectText) == 0.0 ? GainSetA : GainSetB;
}

qint32 FormVelocityLoop::gainSelectToggled(const QString &gainSelectText)
{
    // For example, "1" writes 0, while "0", "2" or "abc" writes 1.
    return leadingNumber(gainSelectText) == 1.0 ? 0 : 1;
}

FormVelocityLoop::MaxSpeedsContact FormVelocityLoop::maxSpeedsContact(qint32 indMaxSpeeds)
{
    return indMaxSpeeds == 0 ? MirroredForward : ReverseMaxSpeed;
}

qint32 FormVelocityLoop::maxSpeedsToggled(qint32 indMaxSpeeds)
{
    return indMaxSpeeds == 0 ? 1 : 0;
}

FormVelocityLoop::FeedbackContact FormVelocityLoop::feedbackContact(qint32 feedbackSelect)
{
    return feedbackSelect == 0 ? Afb : feedbackSelect == 1 ? Tfb : Efb;
}

qint32 FormVelocityLoop::feedbackStepped(qint32 feedbackSelect)
{
    // The sum is taken in 64 bits so INT_MAX + 1 cannot overflow. It is greater than 2 and so
    // wraps to 0, as 2 does.
    const qint64 next = qint64(feedbackSelect) + 1;
    return next > 2 ? 0 : qint32(next);
}

int FormVelocityLoop::contact(Switch which)
{
    const int index = m_switches[which];
    // This reads back the position stored in the diagram's switch, not a fresh value from the
    // device.
    return index < 0 ? -1 : diagram()->diagramSwitch(index).position();
}

void FormVelocityLoop::refreshOwn(ClassOrvanta &device)
{
    BlockDiagram &d = *diagram();
    // Gain Select is taken from the shown box text, while the other two switches read device
    // values.
    d.setSwitchPosition(m_switches[GainSelectSwitch], gainSelectContact(box("Gain Select")->text()));
    d.setSwitchPosition(m_switches[MaxSpeedsSwitch], maxSpeedsContact(device.ParamValue(tag("Ind. Max Speeds"))));
    d.setSwitchPosition(m_switches[FeedbackSelectSwitch], feedbackContact(device.ParamValue(tag("Feedback Select"))));
}

void FormVelocityLoop::actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device)
{
    if (picture.name == QLatin1String("Image1")) {
        // If the parameter is not writable the click writes nothing. Image1 is the gain switch,
        // Image2 the feedback switch and Image3 the maximum-speeds switch, matching the frames the
        // pictures are given at the end of layoutControls.
        if (IsParamWritable(device, tag("Gain Select")))
            device.setParamValue(tag("Gain Select"), gainSelectToggled(box("Gain Select")->text()));
    } else if (picture.name == QLatin1String("Image2")) {
        if (IsParamWritable(device, tag("Feedback Select")))
            device.setParamValue(tag("Feedback Select"), feedbackStepped(device.ParamValue(tag("Feedback Select"))));
    } else if (picture.name == QLatin1String("Image3")) {
        if (IsParamWritable(device, tag("Ind. Max Speeds")))
            device.setParamValue(tag("Ind. Max Speeds"), maxSpeedsToggled(device.ParamValue(tag("Ind. Max Speeds"))));
    }
}

void FormVelocityLoop::layoutControls()
{
    BlockDiagram &d = *diagram();
    using P = QPointF;
    constexpr qreal r = DiagramParts::SumRadius;

    // The demand between the forward and the reverse maximum speed.
    const auto demand = DiagramParts::row(*this, "Velocity Demand", 10, 60, 140);
    const auto forward = DiagramParts::row(*this, "Forward Max Speed", 250, 4, 160);
    const DiagramParts::Limiter limit = DiagramParts::limiter(d, LimitBox);
    (void)limit;
    DiagramParts::wire(d, {demand.right, P(LimitBox.left(), demand.right.y())});
    // Forward Max Speed enters the limiter at the centre of its top edge.
    DiagramParts::wire(d, {forward.right, P(LimitBox.center().x(), forward.right.y()), P(LimitBox.center().x(), LimitBox.top())});
    const QRectF minusOne(510, 114, 40, 24);
    d.addBox(minusOne, QStringLiteral("-1"));
    // The forward value is tapped at a dot on its wire and sent down through the "−1" box to the
    // top contact of the maximum-speeds switch.
    d.addCircle(P(minusOne.center().x(), forward.right.y()), 2.5, true);
    DiagramParts::wire(d, {P(minusOne.center().x(), forward.right.y()), P(minusOne.center().x(), minusOne.top())});
    const auto reverse = DiagramParts::row(*this, "Reverse Max Speed", 250, 176, 160);
    const auto independent = DiagramParts::row(*this, "Ind. Max Speeds", 250, 220, 160);
    const P msOrigin(MaxSpeedsFrame.center().x(), independent.right.y());
    // Two contacts sit on the frame's left side, with the switch origin level with the Ind. Max
    // Speeds row below it.
    const DiagramSwitch ms = DiagramParts::leftContacts(MaxSpeedsFrame, 2, msOrigin);
    m_switches[MaxSpeedsSwitch] = d.addSwitch(ms);
    DiagramParts::wire(d, {P(minusOne.center().x(), minusOne.bottom()), P(minusOne.center().x(), ms.contacts().at(0).y()),
                           ms.contacts().at(0)});
    // Reverse Max Speed runs down at x 520 to the lower contact, ReverseMaxSpeed.
    DiagramParts::wire(d, {reverse.right, P(520, reverse.right.y()), P(520, ms.contacts().at(1).y()), ms.contacts().at(1)});
    DiagramParts::wire(d, {independent.right, msOrigin}, true);
    // The switch's pivot feeds the limiter at the centre of its bottom edge.
    DiagramParts::wire(d, {ms.pivot(), P(LimitBox.center().x(), ms.pivot().y()), P(LimitBox.center().x(), LimitBox.bottom())});
    const auto final = DiagramParts::row(*this, "Final Vel Demand", 640, 60, 145);
    DiagramParts::wire(d, {P(LimitBox.right(), final.left.y()), final.left});

    // The error: final demand less the chosen feedback.
    const P sum(520, 300);
    DiagramParts::sum(d, sum, QStringLiteral("+ -"));
    // Final Vel Demand loops right to x 900, up to y 250, across above the sum, and down into its
    // top.
    DiagramParts::wire(d, {final.right, P(900, final.right.y()), P(900, 250), P(sum.x(), 250), P(sum.x(), sum.y() - r)});
    const auto afb = DiagramParts::row(*this, "AFB", 10, 300, 80);
    const auto tfb = DiagramParts::row(*this, "TFB", 10, 330, 80);
    const auto efb = DiagramParts::row(*this, "EFB", 10, 360, 80);
    const auto select = DiagramParts::row(*this, "Feedback Select", 10, 420, 140);
    const P fbOrigin(FeedbackFrame.center().x(), select.right.y());
    const DiagramSwitch fb = DiagramParts::leftContacts(FeedbackFrame, 3, fbOrigin);
    m_switches[FeedbackSelectSwitch] = d.addSwitch(fb);
    const DiagramParts::Row sources[3] = {afb, tfb, efb};
    // sources[i] goes to contact i, in the same order as FeedbackContact: AFB 0, TFB 1, EFB 2.
    for (int i = 0; i < 3; ++i)
        DiagramParts::wire(d, {sources[i].right, fb.contacts().at(i)});
    DiagramParts::wire(d, {select.right, fbOrigin}, true);
    // The row is set 10 above the pivot's y, so the pivot wire meets the row's left point.
    const auto feedback = DiagramParts::row(*this, "Vel Feedback", 290, int(fb.pivot().y() - 10), 120);
    DiagramParts::wire(d, {fb.pivot(), feedback.left});
    // The feedback wire enters the sum from below, the "−" side.
    DiagramParts::wire(d, {feedback.right, P(sum.x(), feedback.right.y()), P(sum.x(), sum.y() + r)});

    // The PI with its gain sets, to the velocity loop output.
    const auto error = DiagramParts::row(*this, "Vel Error", 550, 290, 90);
    DiagramParts::wire(d, {P(sum.x() + r, sum.y()), error.left});
    const QRectF pi(770, 286, 44, 28);
    d.addBox(pi, QStringLiteral("PI"));
    DiagramParts::wire(d, {error.right, P(pi.left(), error.right.y())});
    const auto output = DiagramParts::row(*this, "Vel Loop Output", 840, 290, 140);
    DiagramParts::wire(d, {P(pi.right(), output.left.y()), output.left});
    d.addLabel(QRectF(930, 334, 150, 16), QStringLiteral("(101) Final I Demand"), Qt::AlignRight | Qt::AlignVCenter);
    // The output wire turns down at x 1090 and ends at x 1082, just past the right edge of the
    // "(101) Final I Demand" label, which ends at 1080.
    DiagramParts::wire(d, {output.right, P(1090, output.right.y()), P(1090, 342), P(1082, 342)});

    const auto gainSelect = DiagramParts::row(*this, "Gain Select", 470, 530, 150);
    const P gainOrigin(GainFrame.center().x(), gainSelect.right.y());
    const DiagramSwitch gain = DiagramParts::leftContacts(GainFrame, 2, gainOrigin);
    m_switches[GainSelectSwitch] = d.addSwitch(gain);
    DiagramParts::wire(d, {gain.pivot(), P(pi.center().x(), gain.pivot().y()), P(pi.center().x(), pi.bottom())});
    DiagramParts::wire(d, {gainSelect.right, gainOrigin}, true);
    // Set B on the top spot, set A on the bottom one.
    const int setB[3] = {row("Overshoot Gain B"), row("Prop Gain B"), row("Integral Time B")};
    const int setA[3] = {row("Overshoot Gain A"), row("Prop Gain A"), row("Integral Time A")};
    for (int i = 0; i < 3; ++i) {
        // The B rows sit at y 366, 390 and 414, and the A rows at 446, 470 and 494, each ending in
        // a stub at x 735 or 745.
        const auto b = DiagramParts::row(*this, setB[i], 470, 366 + 24 * i, 150);
        DiagramParts::wire(d, {b.right, P(735, b.right.y())});
        const auto a = DiagramParts::row(*this, setA[i], 470, 446 + 24 * i, 150);
        DiagramParts::wire(d, {a.right, P(745, a.right.y())});
    }
    // Each bus drops from 10.5 below its set's last row top (366 + 48 + 10.5 = 424.5 for B) to its
    // switch contact: B to contact 0, A to contact 1.
    DiagramParts::wire(d, {P(735, 366 + 24 * 2 + 10.5), P(735, gain.contacts().at(0).y()), gain.contacts().at(0)});
    DiagramParts::wire(d, {P(745, 446 + 24 * 2 + 10.5), P(745, gain.contacts().at(1).y()), gain.contacts().at(1)});

    // Readings and settings beside the loop.
    int y = 470;
    for (const char *name : {"Vel Feedback (Filtered)", "VFB Offset", "Armature Volts", "IR Comp"}) {
        DiagramParts::row(*this, name, 10, y, 180);
        y += 26;
    }
    y = 380;
    for (const char *name : {"Integral Clamp", "Loop Enable", "100% RPM Level", "Motor RPM"}) {
        DiagramParts::row(*this, name, 870, y, 150);
        y += 26;
    }

    // A picture is moved only if the window has one with that name.
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(GainFrame.toAlignedRect());
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image2")))
        picture->setGeometry(FeedbackFrame.toAlignedRect());
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image3")))
        picture->setGeometry(MaxSpeedsFrame.toAlignedRect());
    // The buttons go at y 584, below the lowest row, across a width of 1180.
    BlockLayout::placeButtons(*this, d, 584, 1180);
}

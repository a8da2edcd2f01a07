/*
 * Draws the armature current loop as a static diagram and animates it from the device.
 * layoutControls adds rows, wires, sums, boxes and three switches to the BlockDiagram, and keeps
 * the switch and segment indices it gets back in m_switches and m_segments. refreshOwn turns
 * device values and shown texts into switch positions and active limit segments through the static
 * helpers, so those rules can be checked without a window. An index stays -1 until layoutControls
 * has run, and every refresh step skips a -1 index. The mode box's label and the host's drive-mode
 * menu items follow the drive mode code.
 */
#include "blocks/FormCurrentLoop.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/DiagramParts.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>

namespace {



// Rectangles in diagram coordinates, shared by the drawing and by the pictures laid over it, so
// each clickable picture covers the part it animates.
const QRectF ModeBox(300, 40, 110, 56);
const QRectF LimitBox(720, 30, 70, 76);
const QRectF FoldbackBox(830, 40, 64, 60);
const QRectF IndependentLimitFrame(650, 160, 60, 80);
// Besides framing the open-loop switch, this sets the PI box's top edge.
const QRectF OpenLoopFrame(740, 328, 60, 96);
const QRectF RefEnableFrame(340, 450, 60, 70);

} // namespace

// The drive-mode caption and picture are made here rather than in layoutControls. With ModeBox
// (300, 40, 110, 56), the inset caption covers x 304 to 406 and y 62 to 90, below the "Mode"
// title.
FormCurrentLoop::FormCurrentLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    LabelDriveMode = BlockLayout::caption(this, QStringLiteral("LabelDriveMode"), QStringLiteral("DrvMode"),
                                          ModeBox.adjusted(4, 22, -4, -6).toAlignedRect());
    ImageDriveMode = new SwitchPicture(QStringLiteral("ImageDriveMode"),
                                       QCursor(host.dragImage(QStringLiteral("HandPointer"))), true, this);
    ImageDriveMode->setGeometry(ModeBox.toAlignedRect());
    // A click on the picture is handled as a click on the mode box.
    connect(ImageDriveMode, &SwitchPicture::actuated, this, &FormCurrentLoop::ImageDriveMode_Click);
}

// The match is exact and case-sensitive, so "false", an empty text or any other text picks Lower.
FormCurrentLoop::Contact FormCurrentLoop::openLoopContact(const QString &openLoopSelectText)
{
    return openLoopSelectText == QLatin1String("False") ? Upper : Lower;
}

// Every status other than 1 or 3 grounds the setpoint through the lower contact.
FormCurrentLoop::Contact FormCurrentLoop::refEnableContact(qint32 driveStatus)
{
    return driveStatus == 1 || driveStatus == 3 ? Upper : Lower;
}

FormCurrentLoop::Contact FormCurrentLoop::independentLimitContact(qint32 indCL)
{
    return indCL != 0 ? Lower : Upper;
}

// The two demands are summed in 64 bits, so two large qint32 values cannot overflow. A zero demand
// counts as positive, and only one flag can be set. Example: 900 + 200 = 1100 against a Positive I
// Limit of 1000 sets positive.
FormCurrentLoop::Limiting FormCurrentLoop::limiting(qint32 currentDemand, qint32 auxDemand, qint32 positiveLimit,
                                                    qint32 negativeLimit, qint32 indCL)
{
    const qint64 demand = qint64(currentDemand) + auxDemand;
    Limiting l;
    if (demand >= 0) {
        l.positive = demand >= positiveLimit;
        return l;
    }
    // Negative I Limit holds its limit as a negative number.
    const qint64 limit = indCL == 1 ? qint64(negativeLimit) : -qint64(positiveLimit);
    l.negative = demand <= limit;
    return l;
}

// Returns -1 before layout; after layout, returns the position the diagram holds for the switch.
int FormCurrentLoop::contact(Switch which)
{
    const int index = m_switches[which];
    return index < 0 ? -1 : diagram()->diagramSwitch(index).position();
}

// Returns false before layout, and true only while the segment is drawn at ActiveWidth.
bool FormCurrentLoop::segmentWide(Segment which)
{
    const int index = m_segments[which];
    return index >= 0 && diagram()->segmentWidth(index) == BlockDiagram::ActiveWidth;
}

// With no current device nothing happens, and the menu does not open. Menu items the host does not
// supply are skipped.
void FormCurrentLoop::ImageDriveMode_Click()
{
    ClassOrvanta *d = host().currentDevice();
    if (!d)
        return;
    const bool stopped = d->InStopMode();
    for (int i = 0; i < 3; ++i)
        if (QAction *item = host().driveModeItem(i))
            item->setEnabled(stopped);
    host().popUpDriveModeMenu(QCursor::pos());
}

void FormCurrentLoop::refreshOwn(ClassOrvanta &device)
{
    BlockDiagram &d = *diagram();
    // Switches not yet laid out are left alone.
    const auto place = [&d](int index, int contact) {
        if (index >= 0)
            d.setSwitchPosition(index, contact);
    };
    // The open-loop switch follows the text shown in the row, not a device value read here.
    place(m_switches[OpenLoopSwitch], openLoopContact(box("Open Loop Arm Select")->text()));
    place(m_switches[RefEnableSwitch], refEnableContact(device.ParamValue(TagDriveStatus)));
    // Read once, because the switch and the negative-limit rule must agree.
    const qint32 indCL = device.ParamValue(tag("Ind. C.L."));
    place(m_switches[IndependentLimitSwitch], independentLimitContact(indCL));

    // Exactly one of the three menu items is checked: the one whose index equals the mode item.
    const DriveModeView::Item mode = DriveModeView::item(DriveModeView::code(device));
    LabelDriveMode->setText(DriveModeView::text(mode));
    for (int i = 0; i < 3; ++i)
        if (QAction *item = host().driveModeItem(i))
            item->setChecked(i == mode);

    if (m_segments[PositiveFoldback] >= 0)
        d.setSegmentActive(m_segments[PositiveFoldback], foldbackActive(device.ParamValue(TagArmIFoldbackStatus)));
    const Limiting l = limiting(device.ParamValue(tag("Current Demand")), device.ParamValue(tag("Aux I Demand")),
                                device.ParamValue(tag("Positive I Limit")),
                                device.ParamValue(tag("Negative I Limit")), indCL);
    // The two limit indices are set together in layoutControls, so checking the positive one
    // covers both.
    if (m_segments[PositiveLimit] >= 0) {
        d.setSegmentActive(m_segments[PositiveLimit], l.positive);
        d.setSegmentActive(m_segments[NegativeLimit], l.negative);
    }
}

// Adds parts in drawing order and records each switch and segment index as it is added; refreshOwn
// depends on those indices.
void FormCurrentLoop::layoutControls()
{
    BlockDiagram &d = *diagram();
    using P = QPointF;

    // The demand: velocity loop output or torque reference, as the mode says.
    const auto vel = DiagramParts::row(*this, "Vel Loop Output", 10, 40, 150);
    const auto torque = DiagramParts::row(*this, "Torque Reference", 10, 76, 150);
    const auto msb = DiagramParts::row(*this, "Drive Mode (MSB)", 10, 124, 150);
    const auto lsb = DiagramParts::row(*this, "Drive Mode (LSB)", 10, 154, 150);
    d.addBox(ModeBox);
    d.addLabel(QRectF(ModeBox.left(), ModeBox.top() + 2, ModeBox.width(), 18), QStringLiteral("Mode"));
    DiagramParts::wire(d, {vel.right, P(ModeBox.left(), vel.right.y())});
    DiagramParts::wire(d, {torque.right, P(ModeBox.left(), torque.right.y())});
    // The mode selector bits enter the mode box from below, at x 330 and x 380.
    DiagramParts::wire(d, {msb.right, P(330, msb.right.y()), P(330, ModeBox.bottom())}, true);
    DiagramParts::wire(d, {lsb.right, P(380, lsb.right.y()), P(380, ModeBox.bottom())}, true);

    // Current demand plus aux demand into the current limit.
    const auto demand = DiagramParts::row(*this, "Current Demand", 420, 57, 140);
    const auto aux = DiagramParts::row(*this, "Aux I Demand", 420, 100, 140);
    DiagramParts::wire(d, {P(ModeBox.right(), demand.left.y()), demand.left});
    // Wires stop SumRadius short of the sum's centre, so they end on its circle.
    const P sum(690, demand.right.y());
    DiagramParts::sum(d, sum, QStringLiteral("+ +"));
    DiagramParts::wire(d, {demand.right, P(sum.x() - DiagramParts::SumRadius, sum.y())});
    DiagramParts::wire(d, {aux.right, P(sum.x(), aux.right.y()), P(sum.x(), sum.y() + DiagramParts::SumRadius)});
    const DiagramParts::Limiter limit = DiagramParts::limiter(d, LimitBox);
    m_segments[PositiveLimit] = limit.positive;
    m_segments[NegativeLimit] = limit.negative;
    DiagramParts::wire(d, {P(sum.x() + DiagramParts::SumRadius, sum.y()), P(LimitBox.left(), sum.y())});
    const auto positive = DiagramParts::row(*this, "Positive I Limit", 480, 4, 120);
    // Positive I Limit enters the limiter's top at its centre.
    DiagramParts::wire(d, {positive.right, P(LimitBox.center().x(), positive.right.y()),
                           P(LimitBox.center().x(), LimitBox.top())});

    // The negative limit: mirrored positive limit or Negative I Limit.
    const auto mirrored = DiagramParts::row(*this, "Mirrored Positive I Limit", 270, 167, 150);
    const auto negative = DiagramParts::row(*this, "Negative I Limit", 270, 211, 150);
    const auto independent = DiagramParts::row(*this, "Ind. C.L.", 270, 262, 150);
    const P indOrigin(IndependentLimitFrame.center().x(), independent.right.y());
    // Contact 0 (upper) takes the mirrored limit and contact 1 (lower) takes Negative I Limit,
    // which matches independentLimitContact.
    const DiagramSwitch indSwitch = DiagramParts::leftContacts(IndependentLimitFrame, 2, indOrigin);
    m_switches[IndependentLimitSwitch] = d.addSwitch(indSwitch);
    // A box 24 high, starting 12 above the mirrored row's line, so that line runs through its
    // middle.
    const QRectF minusOne(560, mirrored.right.y() - 12, 40, 24);
    d.addBox(minusOne, QStringLiteral("-1"));
    DiagramParts::wire(d, {mirrored.right, P(minusOne.left(), mirrored.right.y())});
    DiagramParts::wire(d, {P(minusOne.right(), mirrored.right.y()), P(620, mirrored.right.y()),
                           P(620, indSwitch.contacts().at(0).y()), indSwitch.contacts().at(0)});
    DiagramParts::wire(d, {negative.right, P(630, negative.right.y()), P(630, indSwitch.contacts().at(1).y()),
                           indSwitch.contacts().at(1)});
    DiagramParts::wire(d, {independent.right, indOrigin}, true);
    // The switch's output feeds the limiter's bottom at its centre.
    DiagramParts::wire(d, {indSwitch.pivot(), P(LimitBox.center().x(), indSwitch.pivot().y()),
                           P(LimitBox.center().x(), LimitBox.bottom())});

    // Foldback, then the final demand.
    const DiagramParts::Limiter foldback = DiagramParts::limiter(d, FoldbackBox);
    m_segments[PositiveFoldback] = foldback.positive;
    m_segments[NegativeFoldback] = foldback.negative;
    d.addLabel(QRectF(FoldbackBox.left() - 8, FoldbackBox.bottom() + 2, FoldbackBox.width() + 16, 16),
               QStringLiteral("Foldback"));
    DiagramParts::wire(d, {P(LimitBox.right(), sum.y()), P(FoldbackBox.left(), sum.y())});
    const auto final = DiagramParts::row(*this, "Final I Demand", 920, 57, 130);
    DiagramParts::wire(d, {P(FoldbackBox.right(), sum.y()), final.left});
    // These rows are drawn without wires.
    DiagramParts::row(*this, "Final I Demand (Filtered)", 830, 180, 190);
    DiagramParts::row(*this, "Slew Rate", 830, 214, 190);

    // The current loop: final demand less feedback into the PI.
    const P junction(905, sum.y());
    const P errorSum(420, 352);
    DiagramParts::wire(d, {junction, P(junction.x(), 150), P(800, 150), P(800, 300), P(errorSum.x(), 300),
                           P(errorSum.x(), errorSum.y() - DiagramParts::SumRadius)});
    // The filled dot marks where the final demand branches.
    d.addCircle(junction, 2.5, true);
    DiagramParts::sum(d, errorSum, QStringLiteral("+- "));
    const auto feedback = DiagramParts::row(*this, "Current Feedback", 10, errorSum.y() - 10, 200);
    DiagramParts::wire(d, {feedback.right, P(errorSum.x() - DiagramParts::SumRadius, errorSum.y())});
    DiagramParts::row(*this, "Current Feedback (Filtered)", 10, errorSum.y() + 26, 200);
    DiagramParts::row(*this, "Armature Amps", 10, errorSum.y() + 56, 200);
    const auto error = DiagramParts::row(*this, "Current Error", 448, errorSum.y() - 10, 120);
    DiagramParts::wire(d, {P(errorSum.x() + DiagramParts::SumRadius, errorSum.y()), error.left});
    const QRectF pi(676, OpenLoopFrame.top() + 12, 44, 28);
    d.addBox(pi, QStringLiteral("PI"));
    DiagramParts::wire(d, {error.right, P(pi.left(), error.right.y())});
    const auto gain = DiagramParts::row(*this, "I Proportional Gain", 428, 392, 150);
    const auto integral = DiagramParts::row(*this, "I Integral Time", 428, 420, 150);
    // Gain and integral time enter the PI box from below, at x 688 and x 708.
    DiagramParts::wire(d, {gain.right, P(688, gain.right.y()), P(688, pi.bottom())}, true);
    DiagramParts::wire(d, {integral.right, P(708, integral.right.y()), P(708, pi.bottom())}, true);

    // The open-loop path through reference enable; the open-loop switch
    // picks PI output (upper) or it (lower) for the conduction angle.
    const auto setpoint = DiagramParts::row(*this, "Open Loop Arm Setpoint", 10, 469, 200);
    // With RefEnableFrame (340, 450, 60, 70), the actuator starts at (370, 540), 20 below the
    // frame.
    const P refOrigin(RefEnableFrame.center().x(), RefEnableFrame.bottom() + 20);
    const DiagramSwitch refSwitch = DiagramParts::leftContacts(RefEnableFrame, 2, refOrigin);
    m_switches[RefEnableSwitch] = d.addSwitch(refSwitch);
    // The setpoint reaches the upper contact, which refEnableContact picks in Run and Jog; the
    // lower contact is grounded.
    DiagramParts::wire(d, {setpoint.right, P(RefEnableFrame.left() - 8, setpoint.right.y()),
                           P(RefEnableFrame.left() - 8, refSwitch.contacts().at(0).y()), refSwitch.contacts().at(0)});
    DiagramParts::wire(d, {refSwitch.contacts().at(1), P(RefEnableFrame.left() - 20, refSwitch.contacts().at(1).y())});
    BlockLayout::ground(d, P(RefEnableFrame.left() - 20, refSwitch.contacts().at(1).y()));
    d.addLabel(QRectF(RefEnableFrame.center().x() - 40, refOrigin.y(), 80, 16), QStringLiteral("Ref Enable"));

    const auto select = DiagramParts::row(*this, "Open Loop Arm Select", 448, 530, 180);
    const P openOrigin(OpenLoopFrame.center().x(), select.right.y());
    const DiagramSwitch openSwitch = DiagramParts::leftContacts(OpenLoopFrame, 2, openOrigin);
    m_switches[OpenLoopSwitch] = d.addSwitch(openSwitch);
    DiagramParts::wire(d, {P(pi.right(), openSwitch.contacts().at(0).y()), openSwitch.contacts().at(0)});
    // The reference-enable output becomes the open-loop switch's lower contact, so the lower
    // position bypasses the PI.
    DiagramParts::wire(d, {refSwitch.pivot(), P(724, refSwitch.pivot().y()), P(724, openSwitch.contacts().at(1).y()),
                           openSwitch.contacts().at(1)});
    DiagramParts::wire(d, {select.right, openOrigin}, true);
    const auto angle = DiagramParts::row(*this, "Conduction Angle", 860, openSwitch.pivot().y() - 10, 150);
    DiagramParts::wire(d, {openSwitch.pivot(), angle.left});

    DiagramParts::row(*this, "Regen Mode", 860, 430, 150);
    DiagramParts::row(*this, "Loop Enable", 860, 460, 150);

    // Pictures that are described are laid over their switch frames.
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(OpenLoopFrame.toAlignedRect());
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image3")))
        picture->setGeometry(IndependentLimitFrame.toAlignedRect());
    // Raised so the mode picture stays above the widgets added later and keeps receiving clicks.
    ImageDriveMode->raise();
    BlockLayout::placeButtons(*this, d, 566, 1170);
}

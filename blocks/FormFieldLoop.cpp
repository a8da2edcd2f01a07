/*
 * Draws the field current loop and keeps its three switches in step with the rows that drive them.
 * layoutControls lays the diagram out left to right through the feedback, demand, PI, open-loop
 * and field-enable stages. It stores each switch's diagram index in m_switches under its Switch
 * value. refreshOwn then maps the Field Enable, Open Loop Field Select and Field IFB Select texts
 * to contacts through the three static functions, and contact reads a switch's drawn position
 * back.
 */
#include "blocks/FormFieldLoop.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/DiagramParts.h"
#include "blocks/SwitchPicture.h"

#include <QLabel>
#include <QLineEdit>

namespace {


// Frames of the three switches; each one also sizes the picture laid over it at the end of
// layoutControls.
const QRectF FeedbackSelectFrame(300, 4, 56, 72);
const QRectF OpenLoopFrame(790, 120.5, 56, 90);
const QRectF FieldEnableFrame(880, 135.5, 56, 90);
constexpr qreal Flow = 150.5;   // the demand's line
// The demand's source, written above the start of its wire.
const QRectF CrossoverCaption(4, Flow - 22.5, 150, 20);

} // namespace

FormFieldLoop::FormFieldLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // The demand comes from the field crossover block.
    BlockLayout::caption(this, QStringLiteral("LabelFieldCrossover"), QStringLiteral("Field Crossover Output"),
                         CrossoverCaption.toAlignedRect())
        ->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

FormFieldLoop::Contact FormFieldLoop::fieldEnableContact(const QString &fieldEnableText)
{
    return fieldEnableText == QLatin1String("False") ? Lower : Upper;
}

FormFieldLoop::Contact FormFieldLoop::openLoopContact(const QString &openLoopSelectText)
{
    return openLoopSelectText == QLatin1String("False") ? Upper : Lower;
}

FormFieldLoop::Contact FormFieldLoop::feedbackSelectContact(const QString &feedbackSelectText)
{
    return feedbackSelectText == QLatin1String("Internal") ? Upper : Lower;
}

int FormFieldLoop::contact(Switch which)
{
    // Before layoutControls every entry is -1, so the answer is -1.
    const int index = m_switches[which];
    return index < 0 ? -1 : diagram()->diagramSwitch(index).position();
}

void FormFieldLoop::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    BlockDiagram &d = *diagram();
    d.setSwitchPosition(m_switches[FieldEnableSwitch], fieldEnableContact(box("Field Enable")->text()));
    d.setSwitchPosition(m_switches[OpenLoopSwitch], openLoopContact(box("Open Loop Field Select")->text()));
    d.setSwitchPosition(m_switches[FeedbackSelectSwitch], feedbackSelectContact(box("Field IFB Select")->text()));
}

void FormFieldLoop::layoutControls()
{
    BlockDiagram &d = *diagram();
    using P = QPointF;
    constexpr qreal r = DiagramParts::SumRadius;

    // The feedback: internal or external, filtered, into the error sum from above.
    const auto internal = DiagramParts::row(*this, "Field I Feedback", 10, 12, 170);
    const auto external = DiagramParts::row(*this, "External Field IFB", 10, 44, 170);
    const auto select = DiagramParts::row(*this, "Field IFB Select", 10, 84, 170);
    // The actuator origin sits at the frame's centre x, level with the Field IFB Select row, so
    // the selector's wire runs straight across to it.
    const DiagramSwitch fb = DiagramParts::leftContacts(FeedbackSelectFrame, 2,
                                                        P(FeedbackSelectFrame.center().x(), select.right.y()));
    m_switches[FeedbackSelectSwitch] = d.addSwitch(fb);
    // Internal goes to contact 0 (upper) via x 290 and external to contact 1 via x 284. The two
    // distinct x values keep the vertical runs from lying on top of each other.
    DiagramParts::wire(d, {internal.right, P(290, internal.right.y()), P(290, fb.contacts().at(0).y()), fb.contacts().at(0)});
    DiagramParts::wire(d, {external.right, P(284, external.right.y()), P(284, fb.contacts().at(1).y()), fb.contacts().at(1)});
    DiagramParts::wire(d, {select.right, P(FeedbackSelectFrame.center().x(), select.right.y())}, true);
    // A top of pivot y minus 10 centres the filtered row on the pivot; the same minus 10 centres
    // the demand rows on the flow line.
    const auto filtered = DiagramParts::row(*this, "Field I Feedback (Filtered)", 390, fb.pivot().y() - 10, 190);

    // The demand, less the feedback, into the PI.
    const qreal flow = Flow;
    const QRectF crossover = CrossoverCaption;
    const auto demand = DiagramParts::row(*this, "Field I Demand", 160, int(flow - 10), 130);
    const auto final = DiagramParts::row(*this, "Final Field I Demand", 410, int(flow - 10), 160);
    const auto economy = DiagramParts::row(*this, "Field Economy Enable", 120, int(flow + 26), 170);
    BlockLayout::textFirst(*this, "Field I Demand");
    // The demand wire starts at the caption's left edge, x 4, runs along y 150.5 into Field I
    // Demand, and then goes on to Final Field I Demand.
    DiagramParts::wire(d, {P(crossover.left(), flow), demand.left});
    DiagramParts::wire(d, {demand.right, final.left});
    // Field Economy Enable joins the flow line from below at x 412, just inside the final demand
    // row, which starts at 410.
    DiagramParts::wire(d, {economy.right, P(412, economy.right.y()), P(412, flow)}, true);
    const P sum(705, flow);
    DiagramParts::sum(d, sum, QStringLiteral("-+ "));
    // With r as the sum's radius, the demand enters the circle's left edge at x 705 − r and the
    // filtered feedback drops in at its top, flow − r. The result leaves from x 705 + r into the
    // PI.
    DiagramParts::wire(d, {final.right, P(sum.x() - r, flow)});
    DiagramParts::wire(d, {fb.pivot(), filtered.left});
    DiagramParts::wire(d, {filtered.right, P(sum.x(), filtered.right.y()), P(sum.x(), flow - r)});
    const QRectF pi(735, flow - 14, 40, 28);
    d.addBox(pi, QStringLiteral("PI"));
    DiagramParts::wire(d, {P(sum.x() + r, flow), P(pi.left(), flow)});
    const auto gain = DiagramParts::row(*this, "Field Prop Gain", 470, 200, 150);
    const auto integral = DiagramParts::row(*this, "Field Integral Time", 470, 228, 150);
    // Gain and integral time rise into the PI's bottom edge at x 745 and 765, inside its span of
    // 735 to 775.
    DiagramParts::wire(d, {gain.right, P(745, gain.right.y()), P(745, pi.bottom())}, true);
    DiagramParts::wire(d, {integral.right, P(765, integral.right.y()), P(765, pi.bottom())}, true);

    // Open loop: the PI (upper) or Open Loop Field Setpoint (lower).
    const auto setpoint = DiagramParts::row(*this, "Open Loop Field Setpoint", 470, 262, 190);
    const auto openSelect = DiagramParts::row(*this, "Open Loop Field Select", 470, 296, 190);
    const P openOrigin(OpenLoopFrame.center().x(), openSelect.right.y());
    const DiagramSwitch open = DiagramParts::leftContacts(OpenLoopFrame, 2, openOrigin);
    m_switches[OpenLoopSwitch] = d.addSwitch(open);
    // The PI output feeds contact 0 and the open-loop setpoint feeds contact 1 via x 782, so Upper
    // is the closed loop.
    DiagramParts::wire(d, {P(pi.right(), flow), open.contacts().at(0)});
    DiagramParts::wire(d, {setpoint.right, P(782, setpoint.right.y()), P(782, open.contacts().at(1).y()),
                           open.contacts().at(1)});
    DiagramParts::wire(d, {openSelect.right, openOrigin}, true);

    // Field enable: the field on (upper) or a zero (lower), to the conduction angle.
    const auto enable = DiagramParts::row(*this, "Field Enable", 470, 330, 190);
    const P enableOrigin(FieldEnableFrame.center().x(), enable.right.y());
    const DiagramSwitch fieldEnable = DiagramParts::leftContacts(FieldEnableFrame, 2, enableOrigin);
    m_switches[FieldEnableSwitch] = d.addSwitch(fieldEnable);
    // The open-loop pivot reaches the field-enable switch's contact 0 via x 866, in the gap
    // between the two frames.
    DiagramParts::wire(d, {open.pivot(), P(866, open.pivot().y()), P(866, fieldEnable.contacts().at(0).y()),
                           fieldEnable.contacts().at(0)});
    // Contact 1 is wired 14 px left of the frame to a ground symbol, which is the zero the field
    // gets when disabled.
    const P zero(FieldEnableFrame.left() - 14, fieldEnable.contacts().at(1).y());
    DiagramParts::wire(d, {fieldEnable.contacts().at(1), zero});
    BlockLayout::ground(d, zero);
    DiagramParts::wire(d, {enable.right, enableOrigin}, true);
    const auto angle = DiagramParts::row(*this, "Field Cond Angle", 950, int(fieldEnable.pivot().y() - 10), 140);
    DiagramParts::wire(d, {fieldEnable.pivot(), angle.left});

    // Readings and settings beside the loop.
    int y = 218;
    // Five rows run down the left edge at y 218, 248, 278, 308 and 338.
    for (const char *name : {"Field IFB Offset", "Field VFB Offset", "Field Voltage Feedback", "Field VFB (Filtered)",
                             "100% Field Current"}) {
        DiagramParts::row(*this, name, 10, y, 180);
        y += 30;
    }
    DiagramParts::row(*this, "Field Amps", 950, 250, 110);
    DiagramParts::row(*this, "Field Volts", 950, 280, 110);

    // Image1 goes over the field-enable frame, Image2 over the open-loop frame and Image3 over the
    // feedback-select frame; a picture that is not found is skipped.
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(FieldEnableFrame.toAlignedRect());
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image2")))
        picture->setGeometry(OpenLoopFrame.toAlignedRect());
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image3")))
        picture->setGeometry(FeedbackSelectFrame.toAlignedRect());
    BlockLayout::placeButtons(*this, d, 372, 1200);
}

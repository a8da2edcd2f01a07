/*
 * Draws the zero-speed and standstill logic as a static diagram. The two demands feed a
 * two-contact selector, then absolute-value terminals, then sum junctions against Zero Speed Set,
 * and finally a logic box that gives At Standstill and Loop Enable. The constructor places only
 * the two "X" terminal labels. layoutControls builds the diagram and keeps the selector's switch
 * index in m_switch. refreshOwn then moves that switch to the contact the drive mode picks, and
 * selectorContact reads it back. Until layoutControls has run, m_switch stays -1, so
 * selectorContact returns -1 and the switch is not looked up.
 */
#include "blocks/FormZeroSpeedLogic.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/DiagramParts.h"
#include "blocks/DriveModeView.h"

namespace {


// The selector's frame: its centre x (318) and its bottom plus 14 (104) give the pivot origin, and
// the "Drive Mode" label sits there too.
const QRectF SelectorFrame(290, 10, 56, 80);
// Spans x 740 to 780 and y 170 to 270: the three inputs end at its left edge (740) and the two
// outputs start at its right edge (780).
const QRectF LogicBox(740, 170, 40, 100);

} // namespace

FormZeroSpeedLogic::FormZeroSpeedLogic(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    const QString absolute = QStringLiteral("Absolute Value Function");
    // Each terminal spans x 370 to 406. The wires into it stop at 370 and the wires out of it
    // start at 406. The second terminal's middle, 179 + 12 = 191, is the feedback sum's y.
    BlockLayout::terminal(this, QStringLiteral("LabelAbs(0)"), QStringLiteral("X"), absolute, QRect(370, 38, 36, 24));
    BlockLayout::terminal(this, QStringLiteral("LabelAbs(1)"), QStringLiteral("X"), absolute, QRect(370, 179, 36, 24));
}

int FormZeroSpeedLogic::selectorContact()
{
    // Reads the position the diagram holds now, so it shows what the last refresh set.
    return m_switch < 0 ? -1 : diagram()->diagramSwitch(m_switch).position();
}

void FormZeroSpeedLogic::refreshOwn(ClassOrvanta &device)
{
    // Drive mode code 0 puts the switch on contact 0 (Final Vel Demand); any other code puts it on
    // contact 1 (Final I Demand).
    diagram()->setSwitchPosition(m_switch, watchedDemandContact(DriveModeView::code(device)));
}

void FormZeroSpeedLogic::layoutControls()
{
    BlockDiagram &d = *diagram();
    using P = QPointF;
    // Wires into and out of a sum stop at its circle's edge, r away from its centre.
    constexpr qreal r = DiagramParts::SumRadius;

    // The watched demand, as the drive mode chooses, and its magnitude.
    const auto vel = DiagramParts::row(*this, "Final Vel Demand", 10, 20, 150);
    const auto current = DiagramParts::row(*this, "Final I Demand", 10, 56, 150);
    const P origin(SelectorFrame.center().x(), SelectorFrame.bottom() + 14);
    // The contacts are listed top to bottom: contact 0 takes the velocity row and contact 1 the
    // current row, which matches the Contact enum.
    const DiagramSwitch selector = DiagramParts::leftContacts(SelectorFrame, 2, origin);
    // The index is kept for refreshOwn and selectorContact.
    m_switch = d.addSwitch(selector);
    // The two demands turn down at different x (280 and 274), so their vertical runs don't
    // overlap.
    DiagramParts::wire(d, {vel.right, P(280, vel.right.y()), P(280, selector.contacts().at(0).y()), selector.contacts().at(0)});
    DiagramParts::wire(d, {current.right, P(274, current.right.y()), P(274, selector.contacts().at(1).y()),
                           selector.contacts().at(1)});
    d.addLabel(QRectF(origin.x() - 40, origin.y(), 80, 16), QStringLiteral("Drive Mode"));
    const P demandSum(450, 50);
    // From the pivot to the left edge of the first absolute-value terminal.
    DiagramParts::wire(d, {selector.pivot(), P(370, selector.pivot().y())});
    // From the terminal's right edge (370 + 36) to the left edge of the demand sum.
    DiagramParts::wire(d, {P(406, 50), P(demandSum.x() - r, 50)});
    DiagramParts::sum(d, demandSum, QStringLiteral(" +-"));
    const auto atZeroSet = DiagramParts::row(*this, "At Zero Set", 490, 40, 130);
    DiagramParts::wire(d, {P(demandSum.x() + r, 50), atZeroSet.left});

    // Zero Speed Set against both magnitudes.
    const auto set = DiagramParts::row(*this, "Zero Speed Set", 100, 130, 130);
    // The set row runs to x 450, the x of both sum centres.
    DiagramParts::wire(d, {set.right, P(demandSum.x(), set.right.y())});
    // The dot marks where the set line meets the vertical wire between the sums, so it feeds both
    // of them.
    d.addCircle(P(demandSum.x(), set.right.y()), 2.5, true);
    const P feedbackSum(450, 191);
    // From the bottom of the demand sum (50 + r) down to the top of the feedback sum (191 - r).
    DiagramParts::wire(d, {P(demandSum.x(), demandSum.y() + r), P(demandSum.x(), feedbackSum.y() - r)});
    const auto feedback = DiagramParts::row(*this, "Vel Feedback", 10, 180, 150);
    DiagramParts::wire(d, {feedback.right, P(370, feedback.right.y())});
    // Leaves the second terminal at 406 and enters the feedback sum at y 191.
    DiagramParts::wire(d, {P(406, feedbackSum.y()), P(feedbackSum.x() - r, feedbackSum.y())});
    DiagramParts::sum(d, feedbackSum, QStringLiteral("-+ "));
    const auto atZeroSpeed = DiagramParts::row(*this, "At Zero Speed", 490, 180, 130);
    DiagramParts::wire(d, {P(feedbackSum.x() + r, feedbackSum.y()), atZeroSpeed.left});

    // Standstill: at zero speed with the standstill logic and the ramp.
    d.addBox(LogicBox);
    const auto standstill = DiagramParts::row(*this, "Standstill Logic", 490, 214, 130);
    DiagramParts::wire(d, {atZeroSpeed.right, P(LogicBox.left(), atZeroSpeed.right.y())});
    DiagramParts::wire(d, {standstill.right, P(LogicBox.left(), standstill.right.y())});
    d.addLabel(QRectF(600, 248, 100, 16), QStringLiteral("Ramp Enable"), Qt::AlignRight | Qt::AlignVCenter);
    // Ramp Enable runs from just right of its label (which ends at 700) into the box at y 256, the
    // middle of the label (248 + 8).
    DiagramParts::wire(d, {P(704, 256), P(LogicBox.left(), 256)});
    const auto atStandstill = DiagramParts::row(*this, "At Standstill", 800, 184, 130);
    const auto enable = DiagramParts::row(*this, "Loop Enable", 800, 226, 130);
    // Both outputs leave the box's right edge (780) at their own row's y.
    DiagramParts::wire(d, {P(LogicBox.right(), atStandstill.left.y()), atStandstill.left});
    DiagramParts::wire(d, {P(LogicBox.right(), enable.left.y()), enable.left});

    BlockLayout::textFirst(*this, "At Zero Set");
    BlockLayout::textFirst(*this, "At Zero Speed");
    BlockLayout::textFirst(*this, "At Standstill");
    BlockLayout::textFirst(*this, "Loop Enable");
    BlockLayout::placeButtons(*this, d, 290, 1050);
}

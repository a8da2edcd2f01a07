/*
 * Lays out the ramp window's rows and static wiring, then keeps three drawn switches in step with
 * the device. layoutControls adds each switch to the diagram and keeps its index in m_switches.
 * refreshOwn works out each contact from the Ramp Bypass and Ramp Select texts and the drive
 * status, and stores it in m_contacts. drawContacts then pushes m_contacts into the diagram.
 * m_drawn gates that push, so a refresh before layout only records contacts, and the layout draws
 * them once the switches exist.
 */
#include "blocks/FormAccelDecel.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/SwitchPicture.h"
#include "blocks/SwitchRules.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"

#include <QLabel>
#include <QLineEdit>

namespace {


// Left and Right are the x of the input and output row columns. RowStep spaces the four time rows
// of each set: set A stands at 80, 106, 132 and 158.
constexpr int Left = 10;
constexpr int Right = 770;
constexpr int RowStep = 26;
constexpr int SetAY = 80;
constexpr int SetBY = 190;
constexpr int RampInputY = 310;
constexpr int RampThresholdY = 350;
constexpr int RampOutputY = 300;
constexpr int RampingStatusY = 480;
// This is the wire height of the Ramp Input row (310 + 10.5 = 320.5), using the same 10.5 offset
// as the other wires here. The ramp, the bypass junction and the enable's output contact all sit
// on this wire.
constexpr qreal InputWire = RampInputY + 10.5;

// The box is centred on the input wire, so RampTop is 295.5, its bottom is 345.5 and RampMid is
// 495.
const QRectF RampBox(450, InputWire - 25, 90, 50);
const qreal RampTop = RampBox.top();
const qreal RampMid = RampBox.center().x();

// Ramp Select: set A above, set B below; the pivot feeds the ramp from above.
const QRectF SelectFrame(318, 110, 76, 140);
// The contacts are later handed to the switch in this order: set A is index 0 and set B index 1,
// matching SetAContact and SetBContact.
const QPointF SetAContactAt(334, 130);
const QPointF SetBContactAt(334, 230);
const QPointF SelectPivot(378, 180);
const QPointF SelectActuator(356, 70);

// Ramp Bypass, under the ramp: closed joins the ramp's input to its output.
constexpr qreal BypassWire = 452;
// The contacts go in the order closed, then open, matching BypassClosed = 0 and BypassOpen = 1.
// The open contact stands 18 above the wire, so an open selector visibly tilts away.
const QRectF BypassFrame(560, BypassWire - 26, 66, 40);
const QPointF BypassPivot(574, BypassWire);
const QPointF BypassClosedAt(612, BypassWire);
const QPointF BypassOpenAt(606, BypassWire - 18);
const QPointF BypassActuator(592, BypassWire - 40);
// The x where the bypass path climbs back up to the ramp's output wire.
constexpr qreal Junction = 650;

// Ramp Enable: the ramp's output above, a fixed 0.00% below.
const QRectF EnableFrame(664, InputWire - 16, 78, 62);
// The output contact is on the input wire (320.5) and the zero contact 30 below it. The pivot is
// at 310.5, the Ramp Output row's wire height, so the chosen signal leaves level with that row.
const QPointF EnableOutputAt(680, InputWire);
const QPointF EnableZeroAt(680, InputWire + 30);
const QPointF EnablePivot(728, RampOutputY + 10.5);
const QPointF EnableActuator(704, InputWire + 74);

} // namespace

FormAccelDecel::FormAccelDecel(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // The caption's top is at the actuator origin, 394.5 truncated to 394. That puts it under the
    // enable frame, whose bottom is at 366.5.
    LabelRampEnable = BlockLayout::caption(this, QStringLiteral("LabelRampEnable"), QStringLiteral("Ramp Enable"),
                                           QRect(660, int(EnableActuator.y()), 90, 18));
}

FormAccelDecel::BypassContact FormAccelDecel::bypassContact(const QString &rampBypassText)
{
    // An actuated Ramp Bypass text closes the bypass (index 0). Any other text leaves it open.
    return SwitchRules::actuated(rampBypassText) ? BypassClosed : BypassOpen;
}

FormAccelDecel::SelectContact FormAccelDecel::selectContact(const QString &rampSelectText)
{
    return SwitchRules::actuated(rampSelectText) ? SetBContact : SetAContact;
}

FormAccelDecel::EnableContact FormAccelDecel::enableContact(qint32 driveStatus)
{
    // When the drive status shows the ramp enabled, the selector takes the ramp's output.
    // Otherwise it takes the fixed 0.00%.
    return SwitchRules::rampEnabled(driveStatus) ? RampOutputContact : ZeroContact;
}

void FormAccelDecel::refreshOwn(ClassOrvanta &device)
{
    // The three contacts are independent of each other. drawContacts runs last, so the drawing
    // changes once with all three.
    m_contacts[RampBypassSwitch] = bypassContact(box("Ramp Bypass")->text());
    m_contacts[RampSelectSwitch] = selectContact(box("Ramp Select")->text());
    m_contacts[RampEnableSwitch] = enableContact(device.ParamValue(TagDriveStatus));
    drawContacts();
}

void FormAccelDecel::drawContacts()
{
    // Before layoutControls every entry of m_switches is -1, so drawing now would hand -1 to the
    // diagram. The contacts stay stored, and the layout draws them itself.
    if (!m_drawn)
        return;
    for (int s = 0; s < int(m_contacts.size()); ++s)
        diagram()->setSwitchPosition(m_switches[s], m_contacts[s]);
}

void FormAccelDecel::layoutControls()
{
    BlockDiagram &d = *diagram();
    // The right ends of the Ramp Bypass and Ramp Select rows later start the lines that lead to
    // their switches' actuators.
    BlockLayout::placeRow(*this, "Ramp Bypass", Left, 14);
    BlockLayout::placeRow(*this, "Ramp Select", Left, 40);
    const char *const setA[] = {"Fwd Accel A", "Fwd Decel A", "Rev Accel A", "Rev Decel A"};
    const char *const setB[] = {"Fwd Accel B", "Fwd Decel B", "Rev Accel B", "Rev Decel B"};
    // Set B stands at 190, 216, 242 and 268.
    for (int i = 0; i < 4; ++i) {
        BlockLayout::placeRow(*this, setA[i], Left, SetAY + RowStep * i);
        BlockLayout::placeRow(*this, setB[i], Left, SetBY + RowStep * i);
    }
    BlockLayout::placeRows(*this, {{"Ramp Input", Left, RampInputY}, {"Ramp Threshold", Left, RampThresholdY},
                                   {"Ramp Output", Right, RampOutputY}, {"Ramping Status", Right, RampingStatusY}});
    BlockLayout::textFirst(*this, "Ramp Output");
    BlockLayout::textFirst(*this, "Ramping Status");

    // The two sets of times, each gathered onto its contact of Ramp Select.
    const qreal bus = 294;
    // Each set's four row wires run right to the bus at x 294. The bus spans from the first row's
    // wire to the last: 90.5 to 168.5 for set A, 200.5 to 278.5 for set B. The contact heights,
    // 130 and 230, fall inside those spans, so the horizontal wire leaves the bus at the contact's
    // height.
    for (const auto &[top, contactAt] : {std::pair{SetAY, SetAContactAt}, std::pair{SetBY, SetBContactAt}}) {
        for (int i = 0; i < 4; ++i) {
            const QPoint right = BlockLayout::rowRight(Left, top + RowStep * i);
            d.addLine(QLineF(right, QPointF(bus, right.y())));
        }
        d.addLine(QLineF(bus, top + 10.5, bus, top + 3 * RowStep + 10.5));
        d.addLine(QLineF(QPointF(bus, contactAt.y()), contactAt));
    }
    d.addLabel(QRectF(bus + 4, SetAContactAt.y() - 18, 20, 16), QStringLiteral("A"));
    d.addLabel(QRectF(bus + 4, SetBContactAt.y() - 18, 20, 16), QStringLiteral("B"));
    // The index addSwitch returns is the one drawContacts later hands to setSwitchPosition.
    m_switches[RampSelectSwitch] =
        d.addSwitch(DiagramSwitch(SelectFrame, SelectPivot, {SetAContactAt, SetBContactAt}, SelectActuator));
    const QPoint select = BlockLayout::rowRight(Left, 40);
    // From the Ramp Select row's right end, an L-shaped line reaches across to the actuator's x
    // and down to its origin at (356,70), above the frame's top at 110.
    d.addLine(QLineF(select, QPointF(SelectActuator.x(), select.y())), true);
    d.addLine(QLineF(QPointF(SelectActuator.x(), select.y()), SelectActuator), true);
    // The pivot's wire runs right to the ramp's middle (495) and down to its top (295.5), so the
    // chosen set of times enters the ramp from above.
    d.addLine(QLineF(SelectPivot, QPointF(RampMid, SelectPivot.y())));
    d.addLine(QLineF(QPointF(RampMid, SelectPivot.y()), QPointF(RampMid, RampTop)));

    // Ramp Input into the ramp, and past it through Ramp Bypass.
    d.addLine(QLineF(BlockLayout::rowRight(Left, RampInputY), QPointF(RampBox.left(), InputWire)));
    d.addBox(RampBox, QStringLiteral("Ramp"));
    // At x 300 the input wire branches down to the bypass wire at 452. The dot marks the branch
    // point.
    d.addLine(QLineF(300, InputWire, 300, BypassWire));
    d.addCircle(QPointF(300, InputWire), 2.5, true);
    d.addLine(QLineF(QPointF(300, BypassWire), BypassPivot));
    m_switches[RampBypassSwitch] =
        d.addSwitch(DiagramSwitch(BypassFrame, BypassPivot, {BypassClosedAt, BypassOpenAt}, BypassActuator));
    const QPoint bypass = BlockLayout::rowRight(Left, 14);
    d.addLine(QLineF(bypass, QPointF(BypassActuator.x(), bypass.y())), true);
    d.addLine(QLineF(QPointF(BypassActuator.x(), bypass.y()), BypassActuator), true);
    // The closed contact joins the junction at x 650, which climbs to the input wire height. There
    // it meets the segment from the ramp to the enable switch, so a closed bypass carries the
    // input past the ramp.
    d.addLine(QLineF(BypassClosedAt, QPointF(Junction, BypassWire)));
    d.addLine(QLineF(QPointF(Junction, BypassWire), QPointF(Junction, InputWire)));
    d.addCircle(QPointF(Junction, InputWire), 2.5, true);
    d.addLine(QLineF(QPointF(RampBox.right(), InputWire), EnableOutputAt));

    // Ramp Enable: the drive status chooses the ramp's output or 0.00%.
    m_switches[RampEnableSwitch] =
        d.addSwitch(DiagramSwitch(EnableFrame, EnablePivot, {EnableOutputAt, EnableZeroAt}, EnableActuator));
    // A short stub hangs from the zero contact to 4 below the frame (370.5). The 0.00% caption is
    // centred on x 680.
    d.addLine(QLineF(EnableZeroAt, QPointF(EnableZeroAt.x(), EnableFrame.bottom() + 4)));
    d.addLabel(QRectF(EnableZeroAt.x() - 23, EnableFrame.bottom() + 4, 46, 16), QStringLiteral("0.00%"));
    d.addLine(QLineF(EnablePivot, BlockLayout::rowLeft(Right, RampOutputY)));
    // m_drawn is set only after all three switches exist. Calling drawContacts straight away shows
    // any contacts that a refresh recorded before the layout.
    m_drawn = true;
    drawContacts();

    // Ramp Threshold into the comparator that gives Ramping Status; its
    // other input comes from the ramp.
    const QPointF top(470, RampThresholdY - 4), bottom(470, RampThresholdY + 46), out(520, RampThresholdY + 21);
    d.addLine(QLineF(BlockLayout::rowRight(Left, RampThresholdY), QPointF(top.x(), RampThresholdY + 10.5)));
    // This is the y of the comparator's upper side at x = RampMid. With top (470,346) and out
    // (520,371) it is 346 + 25 × 25 / 50 = 358.5, so the ramp's line down from its bottom (345.5)
    // stops on that side.
    const qreal edge = top.y() + (RampMid - top.x()) * (out.y() - top.y()) / (out.x() - top.x());
    d.addLine(QLineF(QPointF(RampMid, RampBox.bottom()), QPointF(RampMid, edge)));
    d.addLine(QLineF(top, bottom));
    d.addLine(QLineF(top, out));
    d.addLine(QLineF(bottom, out));
    // The comparator's output runs right to x 548, down to the Ramping Status wire at 490.5, then
    // into that row's left end.
    d.addLine(QLineF(out, QPointF(548, out.y())));
    d.addLine(QLineF(QPointF(548, out.y()), QPointF(548, RampingStatusY + 10.5)));
    d.addLine(QLineF(QPointF(548, RampingStatusY + 10.5), BlockLayout::rowLeft(Right, RampingStatusY)));

    // The two pictures are laid over the bypass and select frames. A picture that the window does
    // not have is skipped.
    if (SwitchPicture *p = switchPicture(QStringLiteral("Image1(0)")))
        p->setGeometry(BypassFrame.toAlignedRect());
    if (SwitchPicture *p = switchPicture(QStringLiteral("Image1(1)")))
        p->setGeometry(SelectFrame.toAlignedRect());
    // The window's buttons go at y 530.
    BlockLayout::placeButtons(*this, d, 530, Right + BlockLayout::RowWidth + 10);
}

/*
 * Draws the setpoint sum. Ramp Output, Setpoint B and Setpoint C each pass an inverter worked by
 * the row below; A is scaled by its ratio, B and C pass reference-enable switches, and with D all
 * four meet in a summing circle feeding Velocity Demand. refreshOwn sets one contact for both
 * switches from the drive status, and drawContacts applies it only once layoutControls has made
 * them, so either may run first.
 */
#include "blocks/FormSetpointSum.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/SwitchRules.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"

#include <QLabel>

namespace {


// Row tops from top to bottom; each Invert row sits 30 below the value it inverts.
constexpr int Left = 10;
constexpr int Right = 660;
constexpr int RatioY = 14;
constexpr int RampOutputY = 50;
constexpr int InvertAY = 80;
constexpr int SetpointBY = 124;
constexpr int InvertBY = 154;
constexpr int SetpointCY = 204;
constexpr int InvertCY = 234;
constexpr int SetpointDY = 284;

// The y of a row's wire, 10.5 below its top: Wire(50) = 60.5.
constexpr qreal Wire(int rowTop) { return rowTop + 10.5; }

const QPointF Sum(600, 190);
constexpr qreal SumRadius = 14;
constexpr qreal Gather = 560;   // where the switched setpoints come down to the sum
const QPointF ActuatorOrigin(470, 100);

// An inverter box on a row's wire, worked from the row below.
QRectF inverterOn(int rowTop) { return QRectF(300, Wire(rowTop) - 15, 50, 30); }

// A reference-enable switch taking its setpoint on the upper contact.
DiagramSwitch enableSwitch(int rowTop, const QPointF &actuatorOrigin)
{
    // The frame runs from y − 14 to y + 38, with contacts at y (setpoint, index 0) and y + 24
    // (0.00%, index 1) and the pivot midway at y + 12, so EnableContact's values index the
    // contacts.
    const qreal y = Wire(rowTop);
    return DiagramSwitch(QRectF(384, y - 14, 76, 52), QPointF(446, y + 12), {QPointF(400, y), QPointF(400, y + 24)},
                         actuatorOrigin);
}

} // namespace

FormSetpointSum::FormSetpointSum(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // Centred over the actuator origin (470, 100): x 430 to 510, ending at y 100.
    LabelRefEnable = BlockLayout::caption(this, QStringLiteral("LabelRefEnable"), QStringLiteral("Ref Enable"),
                                          QRect(int(ActuatorOrigin.x()) - 40, int(ActuatorOrigin.y()) - 18, 80, 18));
}

FormSetpointSum::EnableContact FormSetpointSum::enableContact(qint32 driveStatus)
{
    return SwitchRules::referenceEnabled(driveStatus) ? SetpointContact : ZeroContact;
}

void FormSetpointSum::refreshOwn(ClassOrvanta &device)
{
    m_contact = enableContact(device.ParamValue(TagDriveStatus));
    drawContacts();
}

void FormSetpointSum::drawContacts()
{
    // Before layout there are no switches; m_contact is still kept, and layoutControls applies it.
    if (!m_drawn)
        return;
    for (int index : m_switches)
        diagram()->setSwitchPosition(index, m_contact);
}

void FormSetpointSum::layoutControls()
{
    BlockDiagram &d = *diagram();
    // Velocity Demand's top is the sum's centre less the wire offset, 179.5, truncated to 179.
    BlockLayout::placeRows(*this, {{"Setpoint A Ratio", Left, RatioY}, {"Ramp Output", Left, RampOutputY},
                                   {"Invert A", Left, InvertAY}, {"Setpoint B", Left, SetpointBY},
                                   {"Invert B", Left, InvertBY}, {"Setpoint C", Left, SetpointCY},
                                   {"Invert C", Left, InvertCY}, {"Setpoint D", Left, SetpointDY},
                                   {"Velocity Demand", Right, int(Sum.y() - 10.5)}});

    // Each of A, B and C through its inverter, worked by the row below it.
    for (const auto &[rowTop, invertTop] :
         {std::pair{RampOutputY, InvertAY}, std::pair{SetpointBY, InvertBY}, std::pair{SetpointCY, InvertCY}}) {
        // The box spans x 300 to 350 and is centred on the wire; the invert wire comes across to
        // its centre x 325 and up into its bottom.
        const QRectF box = inverterOn(rowTop);
        d.addLine(QLineF(BlockLayout::rowRight(Left, rowTop), QPointF(box.left(), Wire(rowTop))));
        d.addBox(box, QStringLiteral("+/-"));
        const QPoint invert = BlockLayout::rowRight(Left, invertTop);
        d.addLine(QLineF(invert, QPointF(box.center().x(), invert.y())), true);
        d.addLine(QLineF(QPointF(box.center().x(), invert.y()), QPointF(box.center().x(), box.bottom())), true);
    }

    // A: scaled by Setpoint A Ratio, straight into the sum.
    const QRectF multiplier(372, Wire(RampOutputY) - 15, 40, 30);
    // From the inverter's right edge at 350 into the multiplier, whose top takes Setpoint A Ratio
    // from above.
    d.addLine(QLineF(QPointF(350, Wire(RampOutputY)), QPointF(multiplier.left(), Wire(RampOutputY))));
    d.addBox(multiplier, QStringLiteral("X"));
    const QPoint ratio = BlockLayout::rowRight(Left, RatioY);
    d.addLine(QLineF(ratio, QPointF(multiplier.center().x(), ratio.y())));
    d.addLine(QLineF(QPointF(multiplier.center().x(), ratio.y()), QPointF(multiplier.center().x(), multiplier.top())));
    // Then over to the sum's x and down onto the circle's top, 190 − 14 = 176.
    d.addLine(QLineF(QPointF(multiplier.right(), Wire(RampOutputY)), QPointF(Sum.x(), Wire(RampOutputY))));
    d.addLine(QLineF(QPointF(Sum.x(), Wire(RampOutputY)), Sum - QPointF(0, SumRadius)));

    // B and C through the reference-enable switches; one actuator, drawn
    // to the first switch (the second's lies along its own blade).
    for (int rowTop : {SetpointBY, SetpointCY}) {
        // Built without an actuator, only for its contacts, outline and pivot; the switches that
        // are drawn are added after the loop.
        const DiagramSwitch s = enableSwitch(rowTop, {});
        const QPointF upper = s.contacts().at(0), lower = s.contacts().at(1);
        d.addLine(QLineF(QPointF(350, upper.y()), upper));
        d.addLine(QLineF(lower, QPointF(lower.x(), s.outline().bottom() + 4)));
        d.addLabel(QRectF(lower.x() - 23, s.outline().bottom() + 4, 46, 16), QStringLiteral("0.00%"));
        // Each pivot runs right to x 560 and then to the sum's height: down from B's 146.5, up
        // from C's 226.5.
        d.addLine(QLineF(s.pivot(), QPointF(Gather, s.pivot().y())));
        d.addLine(QLineF(QPointF(Gather, s.pivot().y()), QPointF(Gather, Sum.y())));
    }
    m_switches[SetpointBSwitch] = d.addSwitch(enableSwitch(SetpointBY, ActuatorOrigin));
    m_switches[SetpointCSwitch] = d.addSwitch(enableSwitch(SetpointCY, enableSwitch(SetpointCY, {}).pivot()));
    // Set only now that both indices are valid; then the stored contact is applied.
    m_drawn = true;
    drawContacts();
    d.addLine(QLineF(QPointF(Gather, Sum.y()), Sum - QPointF(SumRadius, 0)));

    // D straight into the sum; the sum is Velocity Demand.
    const QPoint setpointD = BlockLayout::rowRight(Left, SetpointDY);
    // D's wire runs to the sum's x and up onto the circle's bottom at 204.
    d.addLine(QLineF(setpointD, QPointF(Sum.x(), setpointD.y())));
    d.addLine(QLineF(QPointF(Sum.x(), setpointD.y()), Sum + QPointF(0, SumRadius)));
    d.addCircle(Sum, SumRadius);
    d.addLabel(QRectF(Sum.x() - SumRadius, Sum.y() - SumRadius, 2 * SumRadius, 2 * SumRadius), QStringLiteral("+"));
    d.addLine(QLineF(Sum + QPointF(SumRadius, 0), BlockLayout::rowLeft(Right, int(Sum.y() - 10.5))));
    BlockLayout::tabOrder(*this, {"Setpoint A Ratio", "Ramp Output", "Invert A", "Setpoint B", "Invert B",
                                  "Setpoint C", "Invert C", "Setpoint D", "Velocity Demand"});
    BlockLayout::textFirst(*this, "Velocity Demand");
    BlockLayout::placeButtons(*this, d, 326, Right + BlockLayout::RowWidth + 10);
}

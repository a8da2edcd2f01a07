/*
 * Draws one relay output: Source through an absolute-value box and a hysteresis comparator to
 * Status, then into a changeover contact whose wiper follows the Status parameter. Terminal
 * numbers come from the instance. refreshOwn may run before or after layoutControls, because the
 * chosen position is kept and applied once the switch exists.
 */
#include "blocks/FormRelayOutputs.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"
#include "model/ClassOrvanta.h"

#include <QLabel>

namespace {


// The contacts are handed to the switch NO first and NC second, so WiperPosition's values 0 and 1
// index them directly.
const QRectF SwitchFrame(440, 70, 90, 96);
const QPointF NoContact(455, 84);
const QPointF NcContact(515, 84);
const QPointF Pivot(485, 154);
const QPointF ActuatorOrigin(440, 216);

} // namespace

FormRelayOutputs::FormRelayOutputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // Each label is 21 high at y 30, 74 and 144, so the contact wires at 40, 84 and 154 meet it
    // near its middle.
    const IOReadout::RelayTerminals t = IOReadout::relayTerminals(instance);
    LabelNO = BlockLayout::terminal(this, QStringLiteral("LabelNO"), QString::number(t.normallyOpen),
                                    QStringLiteral("Normally Open Terminal"), QRect(570, 30, 32, 21));
    LabelNC = BlockLayout::terminal(this, QStringLiteral("LabelNC"), QString::number(t.normallyClosed),
                                    QStringLiteral("Normally Closed Terminal"), QRect(570, 74, 32, 21));
    LabelWiper = BlockLayout::terminal(this, QStringLiteral("LabelWiper"), QString::number(t.wiper),
                                       QStringLiteral("Wiper"), QRect(570, 144, 32, 21));
    const char *letters[] = {"NO", "NC", "W"};
    const int ys[] = {30, 74, 144};
    for (int i = 0; i < 3; ++i)
        BlockLayout::caption(this, QStringLiteral("LabelContacts(%1)").arg(i), QLatin1String(letters[i]),
                             QRect(606, ys[i], 28, 21));
    // Under the frame, right of the actuator's reach.
    LabelRelayState = BlockLayout::caption(this, QStringLiteral("LabelRelayState"), QStringLiteral("De-Energized"),
                                           QRect(474, 172, 90, 20));
    // Left-aligned so the state text grows rightward from x 474.
    LabelRelayState->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The |X| label is itself the absolute-value box, spanning y 80 to 108: the source wire meets
    // its middle at 94 and the chain leaves its foot at 108.
    LabelAbs = BlockLayout::terminal(this, QStringLiteral("LabelAbs"), QStringLiteral("|X|"),
                                     QStringLiteral("Absolute Value Function"), QRect(300, 80, 60, 28));
}

void FormRelayOutputs::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int mid = BlockLayout::OutputChain;
    BlockLayout::outputSource(*this, d, mid);
    BlockLayout::placeRows(*this, {{"Absolute Value", left, 84}, {"On Value", left, 128}, {"Off Value", left, 154},
                                   {"Status", left, 206}});

    // The source into the absolute value and the comparator.
    d.addLine(QLineF(BlockLayout::rowRight(left, 84), QPointF(300, 94)));
    d.addLine(QLineF(mid, 108, mid, 124));
    // The comparator spans y 124 to 176; On Value and Off Value enter its left edge at 139 and
    // 165.
    d.addBox(QRectF(300, 124, 60, 52));
    // The hysteresis symbol.
    d.addLine(QLineF(315, 160, 340, 160));
    d.addLine(QLineF(320, 140, 345, 140));
    d.addLine(QLineF(320, 140, 320, 160));
    d.addLine(QLineF(340, 140, 340, 160));
    d.addLine(QLineF(BlockLayout::rowRight(left, 128), QPointF(300, 139)));
    d.addLine(QLineF(BlockLayout::rowRight(left, 154), QPointF(300, 165)));
    // The comparator's output to the status and on into the relay.
    d.addLine(QLineF(mid, 176, mid, 216));
    // Status's wire runs to the actuator's origin at (440, 216), the foot of the chain's drop from
    // 176.
    d.addLine(QLineF(BlockLayout::rowRight(left, 206), ActuatorOrigin));

    m_switch = d.addSwitch(DiagramSwitch(SwitchFrame, Pivot, {NoContact, NcContact}, ActuatorOrigin));
    // Applies a position that a refresh stored before the switch existed.
    d.setSwitchPosition(m_switch, m_position);
    // Contacts to their terminals.
    d.addLine(QLineF(NoContact, QPointF(NoContact.x(), 40)));
    d.addLine(QLineF(QPointF(NoContact.x(), 40), QPointF(570, 40)));
    d.addLine(QLineF(NcContact, QPointF(550, NcContact.y())));
    d.addLine(QLineF(550, NcContact.y(), 570, 84));
    // The wiper straight out to its terminal.
    d.addLine(QLineF(Pivot, QPointF(570, Pivot.y())));
    BlockLayout::placeButtons(*this, d, 246, 650);
}

void FormRelayOutputs::refreshOwn(ClassOrvanta &device)
{
    const qint32 status = device.ParamValue(tag("Status"));
    LabelRelayState->setText(IOReadout::relayStateText(status));
    // An energized status moves the wiper to NO and anything else to NC; before layout m_switch is
    // -1, so only m_position is kept.
    m_position = IOReadout::relayEnergized(status) ? NormallyOpen : NormallyClosed;
    if (m_switch >= 0)
        diagram()->setSwitchPosition(m_switch, m_position);
}

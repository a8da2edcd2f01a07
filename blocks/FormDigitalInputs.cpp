/*
 * Draws one digital input as a two-way switch between its Open Value and Closed Value rows, wired
 * through a link icon to Destination, with the terminal strip below. refreshOwn places the blade
 * from the Status row's shown text and offers the switch picture only while offline. Offline,
 * actuating the picture toggles the Status value between 0 and 1. m_position starts Closed and is
 * drawn at layout, so the drawing is complete before the first refresh.
 */
#include "blocks/FormDigitalInputs.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Where the drawing stands.
// The values come in from above, through the frame's top, onto the contacts.
const QRectF SwitchFrame(300, 34, 80, 80);
// The open contact is on the right and the closed contact on the left; the actuator starts outside
// the frame, below and to its left.
const QPointF OpenContact(365, 52);
const QPointF ClosedContact(315, 52);
const QPointF Pivot(340, 104);
const QPointF ActuatorOrigin(300, 160);

} // namespace

FormDigitalInputs::FormDigitalInputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // The terminal numbers depend on which input this window is.
    const int n = instance;
    // Appended in order, so LabelInputTerm[k] matches the index in its object name.
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(0)"), QStringLiteral("1"),
                                            QStringLiteral("+24V Digital Input Supply"), QRect(60, 210, 32, 21));
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(1)"),
                                            QString::number(IOReadout::digitalInputTerminal(n)),
                                            QStringLiteral("Digital Input Terminal"), QRect(100, 210, 32, 21));
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(2)"),
                                            QString::number(IOReadout::digitalInputCommon(n)),
                                            QStringLiteral("Terminals 3, 4, or 5"), QRect(140, 210, 32, 21));
    LabelInputTerm << BlockLayout::caption(this, QStringLiteral("LabelInputTerm(3)"), QStringLiteral("+24V"),
                                           QRect(18, 210, 40, 21));
}

FormDigitalInputs::SwitchPosition FormDigitalInputs::positionFor(const QString &statusText)
{
    // Only the exact text "Open" gives the open position; any other text, empty included, gives
    // closed.
    return statusText == QLatin1String("Open") ? OpenPosition : ClosedPosition;
}

int FormDigitalInputs::switchPosition() const
{
    // Returns the value the last refresh computed, or Closed before any refresh.
    return m_position;
}

void FormDigitalInputs::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int right = 440;
    BlockLayout::placeRows(*this, {{"Open Value", left, 14}, {"Closed Value", left, 50}, {"Status", left, 150},
                                   {"Destination", right, 60}, {"Link Label", right, 114}});
    BlockLayout::textFirst(*this, "Link Label");

    // Open Value to the right-hand contact, Closed Value to the left-hand one.
    const QPoint open = BlockLayout::rowRight(left, 14);
    d.addLine(QLineF(open, QPointF(OpenContact.x(), open.y())));
    d.addLine(QLineF(QPointF(OpenContact.x(), open.y()), OpenContact));
    const QPoint closed = BlockLayout::rowRight(left, 50);
    d.addLine(QLineF(closed, QPointF(290, closed.y())));
    d.addLine(QLineF(QPointF(290, closed.y()), QPointF(290, ClosedContact.y())));
    d.addLine(QLineF(QPointF(290, ClosedContact.y()), ClosedContact));
    // The marks stand outside the blade's reach.
    d.addLabel(QRectF(368, 58, 10, 14), QStringLiteral("O"));
    d.addLabel(QRectF(302, 58, 10, 14), QStringLiteral("C"));
    // Contacts are listed open first, so contact 0 and contact 1 match OpenPosition and
    // ClosedPosition.
    m_switch = d.addSwitch(DiagramSwitch(SwitchFrame, Pivot, {OpenContact, ClosedContact}, ActuatorOrigin));
    // The blade is drawn at once in its current position, not only on the next refresh.
    d.setSwitchPosition(m_switch, m_position);
    // The state drives the blade.
    const QPoint status = BlockLayout::rowRight(left, 150);
    d.addLine(QLineF(status, ActuatorOrigin), true);

    // The output runs to the link icon and on to the destination.
    d.addLine(QLineF(Pivot, QPointF(Pivot.x(), 125)));
    d.addLine(QLineF(QPointF(Pivot.x(), 125), QPointF(396, 125)));
    // The line breaks for the icon from x 396 to 420, where a LinkLine exists.
    if (LinkLine)
        LinkLine->setGeometry(396, 117, 24, 16);
    d.addLine(QLineF(QPointF(420, 125), BlockLayout::rowLeft(right, 114)), true);

    // Terminal box 1 is wired to the state; box 2 carries the ground.
    d.addLine(QLineF(QPointF(116, 210), QPointF(116, 150 + BlockLayout::RowHeight)));
    BlockLayout::ground(d, QPointF(156, 231));

    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(SwitchFrame.toAlignedRect());
    BlockLayout::placeButtons(*this, d, 262, right + BlockLayout::RowWidth + 10);
}

void FormDigitalInputs::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    // The position comes from the shown Status text, not from the device value.
    m_position = positionFor(box("Status")->text());
    if (m_switch >= 0)
        diagram()->setSwitchPosition(m_switch, m_position);
    // Actuation is offered only while offline.
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setOffered(!host().isOnline());
}

void FormDigitalInputs::actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device)
{
    (void)picture;
    // The input is simulated only offline, whatever its editing state.
    if (host().isOnline())
        return;
    // this-> is needed because the local variable hides the tag member.
    const int tag = this->tag("Status");
    // Toggles the value: 0 becomes 1, and any non-zero value becomes 0.
    device.setParamValue(tag, device.ParamValue(tag) == 0 ? 1 : 0);
}

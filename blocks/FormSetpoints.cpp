/*
 * Draws the reference path: a four-way selector over Reference 0 to 3, a jog switch, a
 * reference-enable switch and an inverter leading to Ramp Input. refreshOwn takes the selector and
 * jog contacts from the shown texts and the enable contact from the drive status. drawContacts
 * applies them only after layoutControls has made all three switches, so either may run first.
 */
#include "blocks/FormSetpoints.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/SwitchPicture.h"
#include "blocks/SwitchRules.h"
#include "model/ClassOrvanta.h"
#include "model/ParamState.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>

namespace {


constexpr int Left = 10;
constexpr int Right = 700;
constexpr int ReferenceInvertY = 14;
constexpr int MsbY = 44;
constexpr int LsbY = 70;
constexpr int ReferenceY = 106;
// Reference 0 to 3 sit 30 apart, at 106, 136, 166 and 196.
constexpr int RowStep = 30;
constexpr int JogReferenceY = 236;
constexpr int JogStatusY = 276;
constexpr int RampInputY = 208;

constexpr qreal Wire(int rowTop) { return rowTop + 10.5; }

const QRectF SelectorFrame(300, ReferenceY - 6, 78, 4 * RowStep);
// Midway between the first and last contact wires: 116.5 + 1.5 × 30 = 161.5.
const QPointF SelectorPivot(364, Wire(ReferenceY) + 1.5 * RowStep);
const QPointF SelectorActuator(340, ReferenceY - 14);

// Spans y 145.5 to 262.5, reaching 16 past both contacts: the selector's output at 161.5 and Jog
// Reference's wire at 246.5, with the pivot midway at 204.
const QRectF JogFrame(400, SelectorPivot.y() - 16, 76, Wire(JogReferenceY) - SelectorPivot.y() + 32);
const QPointF JogUpper(416, SelectorPivot.y());
const QPointF JogLower(416, Wire(JogReferenceY));
const QPointF JogPivot(462, (JogUpper.y() + JogLower.y()) / 2);
const QPointF JogActuator(440, Wire(JogStatusY) - 14);

// The upper contact is level with the jog pivot at 204, the lower one 30 below, and the pivot at
// 219; the inverter below is centred on 219 too.
const QRectF EnableFrame(500, JogPivot.y() - 16, 76, 62);
const QPointF EnableUpper(516, JogPivot.y());
const QPointF EnableLower(516, JogPivot.y() + 30);
const QPointF EnablePivot(562, JogPivot.y() + 15);
const QPointF EnableActuator(540, EnableFrame.bottom() + 44);

const QRectF InverterBox(600, EnablePivot.y() - 15, 56, 30);

} // namespace

FormSetpoints::FormSetpoints(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    LabelRefEnable = BlockLayout::caption(this, QStringLiteral("LabelRefEnable"), QStringLiteral("Ref Enable"),
                                          QRect(int(EnableActuator.x()) - 40, int(EnableActuator.y()), 80, 18));
}

int FormSetpoints::selectorContact(const QString &msbText, const QString &lsbText)
{
    // A text that is no number counts as 0.
    const double selection = 2.0 * msbText.trimmed().toDouble() + lsbText.trimmed().toDouble();
    // The double is compared exactly: "0.5" and "0" give 1 and contact 1, while "1" and "1" give
    // 3, as do 4, negatives or 2.5.
    for (int contact = 0; contact < 3; ++contact)
        if (selection == contact)
            return contact;
    return 3;
}

FormSetpoints::JogContact FormSetpoints::jogContact(const QString &jogStatusText)
{
    return SwitchRules::actuated(jogStatusText) ? JogReferenceContact : ReferenceContact;
}

FormSetpoints::EnableContact FormSetpoints::enableContact(qint32 driveStatus)
{
    return SwitchRules::referenceEnabled(driveStatus) ? EnabledContact : ZeroContact;
}

int FormSetpoints::nextSelection(qint32 msb, qint32 lsb)
{
    // Worked in 64 bits so extreme parameter values cannot overflow: msb 1 and lsb 0 give 3, while
    // msb 1 and lsb 1 give 4, which wraps to 0.
    const qint64 next = 2 * qint64(msb) + lsb + 1;
    return next >= 0 && next <= 3 ? int(next) : 0;
}

void FormSetpoints::selectNext()
{
    ClassOrvanta *d = host().currentDevice();
    const int msb = tag("Ref Select (MSB)");
    const int lsb = tag("Ref Select (LSB)");
    if (!d || !IsParamWritable(*d, msb) || !IsParamWritable(*d, lsb))
        return;
    // The values, not the shown texts: a click before the first refresh works too.
    const int next = nextSelection(d->ParamValue(msb), d->ParamValue(lsb));
    // Selection 2 writes 1 to MSB and 0 to LSB; selection 3 writes 1 and 1.
    d->setParamValue(msb, next >> 1);
    d->setParamValue(lsb, next & 1);
}

void FormSetpoints::actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device)
{
    (void)picture;
    (void)device;
    // Works on the host's current device, not the one passed in.
    selectNext();
}

void FormSetpoints::refreshOwn(ClassOrvanta &device)
{
    // The selector and jog contacts come from the boxes' shown texts, the enable contact from the
    // device's drive status parameter.
    m_contacts[SelectorSwitch] = selectorContact(box("Ref Select (MSB)")->text(), box("Ref Select (LSB)")->text());
    m_contacts[JogSwitch] = jogContact(box("Jog Status")->text());
    m_contacts[RefEnableSwitch] = enableContact(device.ParamValue(TagDriveStatus));
    drawContacts();
}

void FormSetpoints::drawContacts()
{
    if (!m_drawn)
        return;
    // m_contacts and m_switches share the Switch order, so each contact goes to its own switch.
    for (int s = 0; s < int(m_contacts.size()); ++s)
        diagram()->setSwitchPosition(m_switches[s], m_contacts[s]);
}

void FormSetpoints::layoutControls()
{
    BlockDiagram &d = *diagram();
    BlockLayout::placeRow(*this, "Ref Select (MSB)", Left, MsbY);
    BlockLayout::placeRow(*this, "Ref Select (LSB)", Left, LsbY);
    const char *const references[] = {"Reference 0", "Reference 1", "Reference 2", "Reference 3"};
    for (int i = 0; i < 4; ++i)
        BlockLayout::placeRow(*this, references[i], Left, ReferenceY + RowStep * i);
    BlockLayout::placeRows(*this, {{"Jog Reference", Left, JogReferenceY}, {"Jog Status", Left, JogStatusY},
                                   {"Reference Invert", Left, ReferenceInvertY}, {"Ramp Input", Right, RampInputY}});

    // The four references onto the selector's contacts, top to bottom.
    QVector<QPointF> contacts;
    for (int i = 0; i < 4; ++i) {
        const QPoint right = BlockLayout::rowRight(Left, ReferenceY + RowStep * i);
        // Added in order Reference 0 to 3, so a contact's index equals the reference number that
        // selectorContact returns.
        contacts << QPointF(316, right.y());
        d.addLine(QLineF(right, contacts.last()));
    }
    m_switches[SelectorSwitch] = d.addSwitch(DiagramSwitch(SelectorFrame, SelectorPivot, contacts, SelectorActuator));
    // Both select rows work the selector.
    for (int y : {MsbY, LsbY}) {
        const QPoint right = BlockLayout::rowRight(Left, y);
        d.addLine(QLineF(right, QPointF(SelectorActuator.x(), right.y())), true);
    }
    // One drop from the MSB wire at 54.5 down to the actuator at 92 passes the LSB row at 70, so
    // it joins both select wires.
    d.addLine(QLineF(QPointF(SelectorActuator.x(), Wire(MsbY)), SelectorActuator), true);

    // The selected reference or Jog Reference.
    d.addLine(QLineF(SelectorPivot, JogUpper));
    // Jog Reference feeds the lower contact; the selector's output, level at 161.5, feeds the
    // upper one.
    d.addLine(QLineF(BlockLayout::rowRight(Left, JogReferenceY), JogLower));
    m_switches[JogSwitch] = d.addSwitch(DiagramSwitch(JogFrame, JogPivot, {JogUpper, JogLower}, JogActuator));
    const QPoint jog = BlockLayout::rowRight(Left, JogStatusY);
    // Jog Status comes across to x 440 and up to the actuator at 272.5.
    d.addLine(QLineF(jog, QPointF(JogActuator.x(), jog.y())), true);
    d.addLine(QLineF(QPointF(JogActuator.x(), jog.y()), JogActuator), true);

    // The reference or 0.00%, by the drive status.
    d.addLine(QLineF(JogPivot, EnableUpper));
    m_switches[RefEnableSwitch] =
        d.addSwitch(DiagramSwitch(EnableFrame, EnablePivot, {EnableUpper, EnableLower}, EnableActuator));
    d.addLine(QLineF(EnableLower, QPointF(EnableLower.x(), EnableFrame.bottom() + 4)));
    d.addLabel(QRectF(EnableLower.x() - 23, EnableFrame.bottom() + 4, 46, 16), QStringLiteral("0.00%"));
    // Set once all three switches exist; then any contacts a refresh stored are drawn.
    m_drawn = true;
    drawContacts();

    // The inverter, worked by Reference Invert, gives Ramp Input.
    d.addLine(QLineF(EnablePivot, QPointF(InverterBox.left(), EnablePivot.y())));
    d.addBox(InverterBox, QStringLiteral("+/-"));
    const QPoint invert = BlockLayout::rowRight(Left, ReferenceInvertY);
    d.addLine(QLineF(invert, QPointF(InverterBox.center().x(), invert.y())), true);
    // Reference Invert, the top row, comes across to the inverter's centre x 628 and down into its
    // top at 204.
    d.addLine(QLineF(QPointF(InverterBox.center().x(), invert.y()), QPointF(InverterBox.center().x(), InverterBox.top())),
              true);
    d.addLine(QLineF(QPointF(InverterBox.right(), EnablePivot.y()), BlockLayout::rowLeft(Right, RampInputY)));

    // Lays the switch picture, when there is one, exactly over the selector's frame.
    if (SwitchPicture *p = switchPicture(QStringLiteral("Image1(1)")))
        p->setGeometry(SelectorFrame.toAlignedRect());
    BlockLayout::textFirst(*this, "Ramp Input");
    BlockLayout::placeButtons(*this, d, 330, Right + BlockLayout::RowWidth + 10);
}

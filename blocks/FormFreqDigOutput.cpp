/*
 * Draws the frequency/digital output as two paths from one source that meet at a two-contact mode
 * switch, and keeps that switch on the contact named by the Mode row's text. The mode is held in
 * m_position. refreshOwn recomputes it from the Mode text and, once layoutControls has added the
 * switch and stored its index in m_switch, moves the drawn switch. layoutControls applies
 * m_position right after adding the switch, so either call order leaves the drawing matching the
 * last mode read.
 */
#include "blocks/FormFreqDigOutput.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/SwitchPicture.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The switch geometry: contact 0 is TopContact and contact 1 is BottomContact, in the order passed
// to DiagramSwitch, which lines up with DigitalContact = 0 and FrequencyContact = 1.
const QRectF SwitchFrame(420, 110, 80, 130);
const QPointF TopContact(440, 126);       // the end of the digital path
const QPointF BottomContact(440, 224);    // the end of the frequency path
const QPointF Pivot(485, 175);
const QPointF ActuatorOrigin(462, 270);   // under the frame, clear of the Mode row

} // namespace

FormFreqDigOutput::FormFreqDigOutput(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // Terminals 51, 52 and 53 sit 45 px apart at y 120, 165 and 210, the same rows as the +, OUT
    // and - captions placed beside them at x 856.
    LabelPos = BlockLayout::terminal(this, QStringLiteral("LabelPos"), QStringLiteral("51"),
                                     QStringLiteral("Freq/Digital Output + Supply In"), QRect(820, 120, 32, 21));
    LabelOutput = BlockLayout::terminal(this, QStringLiteral("LabelOutput"), QStringLiteral("52"),
                                        QStringLiteral("Freq/Digital Output"), QRect(820, 165, 32, 21));
    LabelNegative = BlockLayout::terminal(this, QStringLiteral("LabelNegative"), QStringLiteral("53"),
                                          QStringLiteral("Freq/Digital Output - Supply In"), QRect(820, 210, 32, 21));
    const char *marks[] = {"+", "OUT", "-"};
    for (int i = 0; i < 3; ++i)
        BlockLayout::caption(this, QStringLiteral("LabelContacts(%1)").arg(i), QLatin1String(marks[i]),
                             QRect(856, 120 + 45 * i, 36, 21));
    BlockLayout::terminal(this, QStringLiteral("LabelAbs"), QStringLiteral("|X|"),
                          QStringLiteral("Absolute Value Function"), QRect(300, 80, 60, 28));
}

FormFreqDigOutput::ModePosition FormFreqDigOutput::positionFor(const QString &modeText)
{
    // Only the exact text "Digital" selects the top contact; any other text selects the frequency
    // contact.
    return modeText == QLatin1String("Digital") ? DigitalContact : FrequencyContact;
}

void FormFreqDigOutput::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int right = 530;
    constexpr int mid = BlockLayout::OutputChain;
    BlockLayout::placeRows(*this, {{"Absolute Value", left, 84}, {"On Value", left, 124}, {"Off Value", left, 150},
                                   {"Invert", left, 190}, {"Gain", left, 280}, {"Bias", left, 320},
                                   {"Status", right, 165}, {"Mode", right, 290}});
    BlockLayout::textFirst(*this, "Status");

    // The source splits into the digital path (down the chain) and the
    // frequency path (on to x 380).
    BlockLayout::outputSource(*this, d, 380);
    const QPoint source = BlockLayout::rowRight(left, 44);
    d.addLabel(QRectF(340, 58, 16, 16), QStringLiteral("D"));
    d.addLine(QLineF(BlockLayout::rowRight(left, 84), QPointF(300, 94)));
    d.addLine(QLineF(mid, 108, mid, 120));
    d.addBox(QRectF(300, 120, 60, 52));
    d.addLine(QLineF(315, 156, 340, 156));
    d.addLine(QLineF(320, 136, 345, 136));
    d.addLine(QLineF(320, 136, 320, 156));
    d.addLine(QLineF(340, 136, 340, 156));
    // On Value and Off Value enter the comparison box at y 135 and 161 and Invert enters the +/-
    // box at y 200. The result then climbs at x 400 to the top contact.
    d.addLine(QLineF(BlockLayout::rowRight(left, 124), QPointF(300, 135)));
    d.addLine(QLineF(BlockLayout::rowRight(left, 150), QPointF(300, 161)));
    d.addLine(QLineF(mid, 172, mid, 186));
    d.addBox(QRectF(300, 186, 60, 28), QStringLiteral("+/-"));
    d.addLine(QLineF(BlockLayout::rowRight(left, 190), QPointF(300, 200)));
    d.addLine(QLineF(360, 200, 400, 200));
    d.addLine(QLineF(400, 200, 400, TopContact.y()));
    d.addLine(QLineF(QPointF(400, TopContact.y()), TopContact));

    // The frequency path runs down x 380 to the |X| box and through the box marked with a cross,
    // where Gain enters. It continues to the + circle at y 331, where Bias enters, and goes up x
    // 410 to the bottom contact.
    d.addLine(QLineF(380, source.y(), 380, 236));
    d.addLabel(QRectF(384, 226, 16, 16), QStringLiteral("F"));
    d.addLine(QLineF(380, 236, 360, 236));
    d.addBox(QRectF(300, 226, 60, 24), QStringLiteral("|X|"));
    d.addLine(QLineF(mid, 250, mid, 266));
    d.addBox(QRectF(300, 266, 60, 48));
    d.addLine(QLineF(318, 276, 342, 304));
    d.addLine(QLineF(342, 276, 318, 304));
    d.addLine(QLineF(BlockLayout::rowRight(left, 280), QPointF(300, 290)));
    d.addLine(QLineF(mid, 314, mid, 319));
    d.addCircle(QPointF(mid, 331), 12);
    d.addLabel(QRectF(mid - 12, 319, 24, 24), QStringLiteral("+"));
    d.addLine(QLineF(BlockLayout::rowRight(left, 320), QPointF(mid - 12, 331)));
    d.addLine(QLineF(mid + 12, 331, 410, 331));
    d.addLine(QLineF(410, 331, 410, BottomContact.y()));
    d.addLine(QLineF(QPointF(410, BottomContact.y()), BottomContact));

    m_switch = d.addSwitch(DiagramSwitch(SwitchFrame, Pivot, {TopContact, BottomContact}, ActuatorOrigin));
    // Applied at once so the drawing shows the mode read at the last refresh, or the frequency
    // default before any refresh.
    d.setSwitchPosition(m_switch, m_position);
    // Mode works the switch: from the top of its value box up and across.
    const QPointF modeTop = BlockLayout::rowRight(right, 290) - QPoint(BlockLayout::BoxWidth / 2, BlockLayout::RowHeight / 2);
    d.addLine(QLineF(modeTop, QPointF(modeTop.x(), ActuatorOrigin.y())), true);
    d.addLine(QLineF(QPointF(modeTop.x(), ActuatorOrigin.y()), ActuatorOrigin), true);
    // The pivot to the status and on to the output terminal.
    d.addLine(QLineF(Pivot, QPointF(right, 175)));
    d.addLine(QLineF(BlockLayout::rowRight(right, 165), QPointF(820, 175)));
    if (SwitchPicture *picture = switchPicture(QStringLiteral("Image1")))
        picture->setGeometry(SwitchFrame.toAlignedRect());
    BlockLayout::placeButtons(*this, d, 360, 900);
}

void FormFreqDigOutput::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    m_position = positionFor(box("Mode")->text());
    // Before layoutControls there is no switch yet; the mode is kept here and layoutControls
    // applies it.
    if (m_switch >= 0)
        diagram()->setSwitchPosition(m_switch, m_position);
}

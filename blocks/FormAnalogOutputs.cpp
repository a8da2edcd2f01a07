/*
 * Builds an analog output window. The constructor makes the two terminal labels, numbered from the
 * instance, the voltage caption and the |X| label. layoutControls wires the source, the gain
 * block, the absolute value and the status down the chain to the output terminal. refreshOwn turns
 * the Status text into the voltage.
 */
#include "blocks/FormAnalogOutputs.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"

#include <QLabel>
#include <QLineEdit>

FormAnalogOutputs::FormAnalogOutputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    LabelOutput = BlockLayout::terminal(this, QStringLiteral("LabelOutput"),
                                        QString::number(IOReadout::analogOutputTerminal(instance)),
                                        QStringLiteral("Analog Output Terminal"), QRect(420, 186, 32, 21));
    LabelCom = BlockLayout::terminal(this, QStringLiteral("LabelCom"),
                                     QString::number(IOReadout::analogOutputCommon(instance)), QStringLiteral("Common"),
                                     QRect(420, 226, 32, 21));
    // 10.00 V is only the initial text, which each refresh replaces.
    LabelVoltageStatus = BlockLayout::caption(this, QStringLiteral("LabelVoltageStatus"), QStringLiteral("10.00 V"),
                                              QRect(458, 186, 80, 21));
    LabelVoltageStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The |X| label (300,142 to 360,170) sits straight under the gain box, whose bottom is at 132,
    // so the chain passes through it.
    LabelAbs = BlockLayout::terminal(this, QStringLiteral("LabelAbs"), QStringLiteral("|X|"),
                                     QStringLiteral("Absolute Value Function"), QRect(300, 142, 60, 28));
}

void FormAnalogOutputs::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int mid = BlockLayout::OutputChain;
    BlockLayout::outputSource(*this, d, mid);
    BlockLayout::placeRows(*this, {{"Gain", left, 84}, {"Bias", left, 110}, {"Absolute Value", left, 146},
                                   {"Status", left, 186}});

    // The gain block, fed by Gain and Bias.
    d.addBox(QRectF(300, 80, 60, 52));
    d.addLine(QLineF(318, 94, 342, 118));
    d.addLine(QLineF(342, 94, 318, 118));
    d.addLine(QLineF(BlockLayout::rowRight(left, 84), QPointF(300, 95)));
    d.addLine(QLineF(BlockLayout::rowRight(left, 110), QPointF(300, 121)));
    // This joins the box's bottom at 132 to the |X| label's top at 142, on the chain's x.
    d.addLine(QLineF(mid, 132, mid, 142));
    d.addLine(QLineF(BlockLayout::rowRight(left, 146), QPointF(300, 157)));
    // On to the status and the output terminal.
    d.addLine(QLineF(mid, 170, mid, 196));
    // The Status row's wire ends at x 420, on the output terminal's left edge, at 196, the middle
    // of its 186 to 207 span.
    d.addLine(QLineF(BlockLayout::rowRight(left, 186), QPointF(420, 196)));
    // The ground sits under the common terminal, at x 436, the middle of its 420 to 452 span, and
    // at 247, its bottom.
    BlockLayout::ground(d, QPointF(436, 247));
    BlockLayout::placeButtons(*this, d, 276, 560);
}

void FormAnalogOutputs::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    // A status text that is no plain number leaves the voltage empty.
    LabelVoltageStatus->setText(IOReadout::analogOutputVoltage(box("Status")->text()));
}

/*
 * Draws a threshold block's comparator diagram and keeps its output switch in step with the
 * device. layoutControls places the six rows and draws the parts in order. The input goes through
 * an absolute-value box into the comparator's "+" side, the threshold goes into "-", and the
 * hysteresis comes down onto the triangle's upper edge; then the switch is added. refreshOwn
 * recomputes the latched state from three device values on each refresh and moves the switch to
 * match.
 */
#include "blocks/FormThresholds.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "model/ClassOrvanta.h"
#include "model/Emulation.h"

#include <QLabel>

namespace {


constexpr int Left = 10;
constexpr int Right = 590;
constexpr int GreaterThanY = 14;
constexpr int LessThanOrEqualY = 48;
constexpr int HysteresisY = 110;
constexpr int ThresholdY = 150;
constexpr int InputY = 190;

constexpr qreal SwitchLeft = 470;
constexpr int OutputY = 31;

// The comparator: a triangle pointing right.
const QPointF CompareTop(384, 140);
const QPointF CompareBottom(384, 224);
const QPointF CompareOut(444, 182);

} // namespace

FormThresholds::FormThresholds(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // The "X" sits inside the absolute-value box that layoutControls draws from x 300 to 342,
    // between its two vertical bars.
    Label3 = BlockLayout::caption(this, QStringLiteral("Label3"), QStringLiteral("X"), QRect(306, InputY + 1, 30, 20),
                                  QStringLiteral("Absolute Value Function"));
}

void FormThresholds::layoutControls()
{
    BlockDiagram &d = *diagram();
    BlockLayout::placeRows(*this, {{"Greater Than", Left, GreaterThanY},
                                   {"Less Than or Equal", Left, LessThanOrEqualY}, {"Hysteresis", Left, HysteresisY},
                                   {"Threshold", Left, ThresholdY}, {"Input", Left, InputY},
                                   {"Output", Right, OutputY}});

    // Input through the absolute-value block into the "+" input.
    const QPoint input = BlockLayout::rowRight(Left, InputY);
    d.addLine(QLineF(input, QPointF(300, input.y())));
    // The box spans x 300 to 342. The bars at 310 and 332 below mark the absolute value, and the
    // input line continues from the box's right side at 342.
    d.addBox(QRectF(300, InputY - 4, 42, 29));
    d.addLine(QLineF(310, InputY, 310, InputY + 21));
    d.addLine(QLineF(332, InputY, 332, InputY + 21));
    d.addLine(QLineF(QPointF(342, input.y()), QPointF(CompareTop.x(), input.y())));
    d.addLabel(QRectF(CompareTop.x() + 2, input.y() - 8, 14, 16), QStringLiteral("+"));
    // Threshold into "-", Hysteresis from above.
    const QPoint threshold = BlockLayout::rowRight(Left, ThresholdY);
    d.addLine(QLineF(threshold, QPointF(CompareTop.x(), threshold.y())));
    d.addLabel(QRectF(CompareTop.x() + 2, threshold.y() - 8, 14, 16), QStringLiteral("-"));
    const QPoint hysteresis = BlockLayout::rowRight(Left, HysteresisY);
    const qreal hx = 410;
    d.addLine(QLineF(hysteresis, QPointF(hx, hysteresis.y())));
    // This is the y of the triangle's upper edge at x = hx, so the hysteresis wire stops exactly
    // on it. Here 140 + (410 − 384) × (182 − 140) / (444 − 384) = 140 + 18.2 = 158.2.
    const qreal edge = CompareTop.y() + (hx - CompareTop.x()) * (CompareOut.y() - CompareTop.y()) / (CompareOut.x() - CompareTop.x());
    d.addLine(QLineF(QPointF(hx, hysteresis.y()), QPointF(hx, edge)));
    d.addLabel(QRectF(hx - 6, edge + 2, 14, 16), QStringLiteral("H"));

    // The comparator works the output switch.
    m_switch = BlockLayout::comparatorSwitch(d, {CompareTop, CompareBottom, CompareOut}, SwitchLeft, GreaterThanY,
                                             LessThanOrEqualY, BlockLayout::rowLeft(Right, OutputY));
    // Before the first refresh m_above is false, so the switch is first drawn on Less Than or
    // Equal.
    d.setSwitchPosition(m_switch, contact());
    BlockLayout::tabOrder(*this, {"Greater Than", "Less Than or Equal", "Hysteresis", "Threshold", "Input", "Output"});
    BlockLayout::textFirst(*this, "Output");
    BlockLayout::placeButtons(*this, d, 236, Right + BlockLayout::RowWidth + 10);
}

void FormThresholds::refreshOwn(ClassOrvanta &device)
{
    // The previous m_above is passed in, so the new state can depend on the old one, not only on
    // the three current values.
    m_above = Emulation::ThresholdLatched(m_above, device.ParamValue(tag("Input")), device.ParamValue(tag("Threshold")),
                                          device.ParamValue(tag("Hysteresis")));
    // m_switch stays −1 until layoutControls has run. A refresh before that only updates m_above.
    if (m_switch >= 0)
        diagram()->setSwitchPosition(m_switch, contact());
}

/*
 * Draws the timer block diagram and, while offline, emulates the block on the host's current
 * device. Each refresh reads Reset Invert from its box and calls EmulateTimerBlock. That call
 * starts or stops TimerEmulator, zeroes the timer in reset and writes the output. The refresh then
 * takes the contact from the timer and threshold and moves the drawn switch and bubble.
 * TimerEmulator's one-second ticks only advance the timer value, and closing the window stops
 * them. Every value written passes through withinLimits first.
 */
#include "blocks/FormTimer.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "model/ClassOrvanta.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QtGlobal>

namespace {

// These are the device parameter tags read and written directly through ParamValue and
// setParamValue.
enum Tag { TagReset = 311, TagThreshold = 312, TagLessThanOrEqual = 313, TagGreaterThan = 314, TagOutput = 315,
           TagResetInvert = 365, TagTimer = 428 };

constexpr int Left = 10;
constexpr int Right = 740;
constexpr int GreaterThanY = 14;
constexpr int LessThanOrEqualY = 48;
constexpr int ThresholdY = 110;
constexpr int ResetY = 196;
constexpr int ResetInvertY = 240;

const QRectF TimerBox(352, 150, 150, 84);
constexpr qreal SwitchLeft = 628;
constexpr int OutputY = 31;
const QPointF CompareTop(548, 100);
const QPointF CompareBottom(548, 184);
const QPointF CompareOut(604, 142);
const QPointF Bubble(323, ResetY + 10.5);
constexpr qreal BubbleRadius = 5;

// A value the device takes for the tag: the emulation never has the device
// refuse a value (and say so every second).
qint32 withinLimits(const ClassOrvanta &d, int tag, qint32 value)
{
    // Clamps value into [ParamMin, ParamMax]. For example, with a range of 0 to 2000, a value of
    // 2410 writes 2000.
    return qMax(d.ParamMin(tag), qMin(d.ParamMax(tag), value));
}

} // namespace

FormTimer::FormTimer(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // Only the interval is set here. EmulateTimerBlock decides when the timer runs.
    TimerEmulator.setInterval(1000);
    connect(&TimerEmulator, &QTimer::timeout, this, &FormTimer::TimerEmulator_Timer);
}

qint32 FormTimer::nextTimerValue(qint32 value)
{
    // For example, 2390 gives 2400, and 2400 stays 2400.
    return value < TimerStop ? value + TimerStep : value;
}

FormTimer::Contact FormTimer::contactFor(qint32 timer, qint32 threshold)
{
    // Equal values choose Less Than or Equal: timer 500 against threshold 500 gives
    // LessThanOrEqualContact.
    return timer > threshold ? GreaterThanContact : LessThanOrEqualContact;
}

bool FormTimer::invertShown(const QString &resetInvertText)
{
    // This is an exact, case-sensitive match, so "true" or "1" leaves the bubble hidden.
    return resetInvertText == QLatin1String("True");
}

void FormTimer::EmulateTimerBlock()
{
    ClassOrvanta *d = host().currentDevice();
    // Online, or with no device, the emulator is stopped and nothing is written.
    if (host().isOnline() || !d) {
        TimerEmulator.stop();
        return;
    }
    // The timer runs while Reset equals Reset Invert. Any other combination holds the block in
    // reset.
    if (d->ParamValue(TagReset) == d->ParamValue(TagResetInvert)) {
        // A period already running is left alone.
        if (!TimerEmulator.isActive())
            TimerEmulator.start();
    } else {
        // In reset the ticks stop and the timer is written to 0, or to the nearest value its
        // limits allow.
        TimerEmulator.stop();
        d->setParamValue(TagTimer, withinLimits(*d, TagTimer, 0));
    }
    // The output copies whichever input value the comparison selects, Greater Than or Less Than or
    // Equal.
    const qint32 output = contactFor(d->ParamValue(TagTimer), d->ParamValue(TagThreshold)) == GreaterThanContact
                        ? d->ParamValue(TagGreaterThan) : d->ParamValue(TagLessThanOrEqual);
    d->setParamValue(TagOutput, withinLimits(*d, TagOutput, output));
}

void FormTimer::TimerEmulator_Timer()
{
    ClassOrvanta *d = host().currentDevice();
    if (host().isOnline() || !d)
        return;
    const qint32 value = d->ParamValue(TagTimer);
    // At or above TimerStop the tick writes nothing, so a finished timer makes no further writes.
    if (value < TimerStop)
        d->setParamValue(TagTimer, withinLimits(*d, TagTimer, nextTimerValue(value)));
}

void FormTimer::refreshOwn(ClassOrvanta &device)
{
    (void)device;
    // The bubble follows the text shown in the box, not a value read from the device.
    m_invert = invertShown(box("Reset Invert")->text());
    // The device argument is not used; both the emulation step and the contact work on
    // host().currentDevice().
    EmulateTimerBlock();
    // After the emulation step, on the device the step acted on.
    if (ClassOrvanta *d = host().currentDevice())
        m_contact = contactFor(d->ParamValue(TagTimer), d->ParamValue(TagThreshold));
    // Both indices stay −1 until layoutControls has drawn them.
    if (m_switch >= 0) {
        diagram()->setSwitchPosition(m_switch, m_contact);
        diagram()->setCircleVisible(m_bubble, m_invert);
    }
}

void FormTimer::closeEvent(QCloseEvent *event)
{
    // Without this the emulator would keep ticking and writing while the window is closed.
    TimerEmulator.stop();
    BlockWindow::closeEvent(event);
}

void FormTimer::layoutControls()
{
    BlockDiagram &d = *diagram();
    BlockLayout::placeRows(*this, {{"Greater Than", Left, GreaterThanY},
                                   {"Less Than or Equal", Left, LessThanOrEqualY}, {"Threshold", Left, ThresholdY},
                                   {"Reset", Left, ResetY}, {"Reset Invert", Left, ResetInvertY},
                                   {"Output", Right, OutputY}});
    // The timer itself: its label above its value, in the middle.
    const int timerMid = int(TimerBox.center().x());
    label("Timer")->setAlignment(Qt::AlignCenter);
    label("Timer")->setGeometry(timerMid - 70, int(TimerBox.top()) + 8, 140, BlockLayout::RowHeight);
    // Clearing the minimum width lets the geometry below set the box to BoxWidth.
    box("Timer")->setMinimumWidth(0);
    box("Timer")->setGeometry(timerMid - BlockLayout::BoxWidth / 2, int(TimerBox.top()) + 34, BlockLayout::BoxWidth,
                              BlockLayout::RowHeight);
    d.addBox(TimerBox);

    // Reset through the buffer (with its inversion bubble) into the timer's reset.
    const QPoint reset = BlockLayout::rowRight(Left, ResetY);
    d.addLine(QLineF(reset, QPointF(290, reset.y())));
    // The buffer triangle: a vertical side at x 290 from ResetY − 4 to ResetY + 25, with both
    // slanted sides meeting at x 318 on the reset line.
    d.addLine(QLineF(290, ResetY - 4, 290, ResetY + 25));
    d.addLine(QLineF(QPointF(290, ResetY - 4), QPointF(318, reset.y())));
    d.addLine(QLineF(QPointF(290, ResetY + 25), QPointF(318, reset.y())));
    // The bubble centre is x 323, which is 318 + BubbleRadius, so the bubble touches the
    // triangle's tip.
    m_bubble = d.addCircle(Bubble, BubbleRadius);
    d.setCircleVisible(m_bubble, m_invert);
    d.addLine(QLineF(QPointF(318, reset.y()), QPointF(TimerBox.left(), reset.y())));
    d.addLabel(QRectF(TimerBox.left() + 4, reset.y() - 9, 14, 18), QStringLiteral("R"), Qt::AlignLeft | Qt::AlignVCenter);
    const QPoint invert = BlockLayout::rowRight(Left, ResetInvertY);
    d.addLine(QLineF(invert, QPointF(Bubble.x(), invert.y())), true);
    // The Reset Invert wire rises to the bubble's lowest point, Bubble plus one radius in y.
    d.addLine(QLineF(QPointF(Bubble.x(), invert.y()), Bubble + QPointF(0, BubbleRadius)), true);

    // Timer into "+", Threshold into "-".
    const qreal plusY = CompareBottom.y() - 20;
    d.addLine(QLineF(QPointF(TimerBox.right(), TimerBox.center().y()), QPointF(524, TimerBox.center().y())));
    d.addLine(QLineF(QPointF(524, TimerBox.center().y()), QPointF(524, plusY)));
    d.addLine(QLineF(QPointF(524, plusY), QPointF(CompareTop.x(), plusY)));
    d.addLabel(QRectF(CompareTop.x() + 2, plusY - 8, 14, 16), QStringLiteral("+"));
    const QPoint threshold = BlockLayout::rowRight(Left, ThresholdY);
    d.addLine(QLineF(threshold, QPointF(CompareTop.x(), threshold.y())));
    d.addLabel(QRectF(CompareTop.x() + 2, threshold.y() - 8, 14, 16), QStringLiteral("-"));

    // The comparator works the output switch.
    m_switch = BlockLayout::comparatorSwitch(d, {CompareTop, CompareBottom, CompareOut}, SwitchLeft, GreaterThanY,
                                             LessThanOrEqualY, BlockLayout::rowLeft(Right, OutputY));
    // m_contact starts as Less Than or Equal until the first refresh.
    d.setSwitchPosition(m_switch, m_contact);
    BlockLayout::tabOrder(*this, {"Greater Than", "Less Than or Equal", "Threshold", "Reset", "Reset Invert", "Timer",
                                  "Output"});
    BlockLayout::textFirst(*this, "Output");
    BlockLayout::placeButtons(*this, d, 290, Right + BlockLayout::RowWidth + 10);
}

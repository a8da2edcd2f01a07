#include "checkout/SignalScrollBar.h"

#include <QKeyEvent>
#include <QSignalBlocker>

SignalScrollBar::SignalScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("HScrollSignal"));
    setTracking(true);
    setSingleStep(1);
    // Tab and a click give it the keyboard: the arrow and Page keys move it.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] { emit signalChanged(Value()); });
}

qint32 SignalScrollBar::Value() const
{
    const qint64 position = value();
    return qint32(m_gain >= m_bias ? m_bias + position : m_bias - position);
}

int SignalScrollBar::positionOf(qint32 value) const
{
    const qint64 low = qMin(m_bias, m_gain);
    const qint64 high = qMax(m_bias, m_gain);
    const qint64 v = qBound(low, qint64(value), high);
    return int(m_gain >= m_bias ? v - m_bias : m_bias - v);
}

void SignalScrollBar::setEnds(qint32 bias, qint32 gain, int largeChange)
{
    const qint32 old = Value();
    const QSignalBlocker blocker(this);
    m_bias = bias;
    m_gain = gain;
    setRange(0, int(qAbs(qint64(gain) - qint64(bias))));
    setPageStep(qMax(1, largeChange));
    setValue(positionOf(old));
}

void SignalScrollBar::setValueOf(qint32 value)
{
    setValue(positionOf(value));
}

void SignalScrollBar::keyPressEvent(QKeyEvent *event)
{
    // As on any horizontal scroll bar of the desktop: Right, Down and Page
    // Down move toward the far right (the Gain), Left, Up and Page Up toward
    // the far left, Home and End to the ends. (Qt's scroll bar has its keys
    // reversed.)
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

#include "checkout/SignalScrollBar.h"

#include <QSignalBlocker>

SignalScrollBar::SignalScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("HScrollSignal"));
    setTracking(true);
    setSingleStep(1);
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

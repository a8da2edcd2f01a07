#pragma once

#include <QScrollBar>

// The virtual signal input's horizontal scroll bar: its far left is always
// the Bias and its far right the Gain, also when the Bias is the larger of
// the two. Positions count from the left (0 to |Gain - Bias|) and map to
// values in steps of one, so every value between the two ends is reachable
// and passes by while the thumb is dragged.
class SignalScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SignalScrollBar(QWidget *parent = nullptr);

    qint32 Min() const { return m_bias; }
    qint32 Max() const { return m_gain; }
    // The value at the thumb's position.
    qint32 Value() const;
    // Sets both ends and the page step; the value stays where it was when it
    // lies between the ends, else it goes to the nearer end. Emits nothing.
    void setEnds(qint32 bias, qint32 gain, int largeChange);
    void setValueOf(qint32 value);

signals:
    // On every change of the value: a click, a key, a drag.
    void signalChanged(qint32 value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int positionOf(qint32 value) const;

    qint32 m_bias = 0;
    qint32 m_gain = 0;
};

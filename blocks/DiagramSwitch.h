#pragma once

#include <QPointF>
#include <QRectF>
#include <QVector>

class QPainter;

// A drawn switch of a block diagram: an outline with two to four contact
// dots and a pivot, a bold selector line from the pivot to the chosen contact
// and an actuator line from a fixed origin to the middle of the selector.
// A refresh chooses the contact; the two lines follow it.
class DiagramSwitch
{
public:
    DiagramSwitch() = default;
    DiagramSwitch(const QRectF &outline, const QPointF &pivot, const QVector<QPointF> &contacts,
                  const QPointF &actuatorOrigin);

    // Moves the selector to contact index (clamped to the contacts there are).
    void setPosition(int contact);
    int position() const { return m_position; }

    QRectF outline() const { return m_outline; }
    QPointF pivot() const { return m_pivot; }
    QVector<QPointF> contacts() const { return m_contacts; }
    QPointF actuatorOrigin() const { return m_actuatorOrigin; }
    // The selector's free end (the chosen contact) and the actuator's end.
    QPointF selectorEnd() const;
    QPointF actuatorEnd() const;

    void paint(QPainter &painter) const;

private:
    QRectF m_outline;
    QPointF m_pivot;
    QVector<QPointF> m_contacts;
    QPointF m_actuatorOrigin;
    int m_position = 0;
};

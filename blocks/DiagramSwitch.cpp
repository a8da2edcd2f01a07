/*
 * Holds one switch's geometry and its chosen contact, and paints it. setPosition stores a clamped
 * index; selectorEnd and actuatorEnd derive the two moving line ends from that index; paint draws
 * the outline, the dots, the bold selector and the dashed actuator, in that order.
 */
#include "blocks/DiagramSwitch.h"

#include <QPainter>
#include <algorithm>

DiagramSwitch::DiagramSwitch(const QRectF &outline, const QPointF &pivot, const QVector<QPointF> &contacts,
                             const QPointF &actuatorOrigin)
    : m_outline(outline), m_pivot(pivot), m_contacts(contacts), m_actuatorOrigin(actuatorOrigin)
{
}

void DiagramSwitch::setPosition(int contact)
{
    // With two contacts, setPosition(5) stores 1 and setPosition(-1) stores 0. With no contacts
    // the index stays 0, and selectorEnd then falls back to the pivot.
    m_position = m_contacts.isEmpty() ? 0 : std::clamp(contact, 0, int(m_contacts.size()) - 1);
}

QPointF DiagramSwitch::selectorEnd() const
{
    return m_contacts.isEmpty() ? m_pivot : m_contacts.at(m_position);
}

QPointF DiagramSwitch::actuatorEnd() const
{
    // The actuator ends halfway along the selector. For pivot (378,180) and contact (334,130) it
    // ends at (356,155).
    return (m_pivot + selectorEnd()) / 2.0;
}

void DiagramSwitch::paint(QPainter &painter) const
{
    // Saving and restoring the painter keeps these pen and brush changes from reaching whatever is
    // painted after the switch.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(m_outline);
    painter.setBrush(Qt::black);
    constexpr qreal dot = 3.0;
    for (const QPointF &c : m_contacts)
        painter.drawEllipse(c, dot, dot);
    painter.drawEllipse(m_pivot, dot, dot);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(m_pivot, selectorEnd());
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(m_actuatorOrigin, actuatorEnd());
    painter.restore();
}

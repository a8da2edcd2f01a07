/*
 * Paints one bridge element on a fixed 26 by 36 widget: a vertical lead, a filled triangle, a bar
 * at its tip and, for a thyristor, a slanted gate, all in the palette's text colour. A left button
 * released inside the widget emits clicked.
 */
#include "checkout/ScrSymbol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

ScrSymbol::ScrSymbol(Kind kind, bool pointingUp, QWidget *parent) : QWidget(parent), m_kind(kind), m_up(pointingUp)
{
    setFixedSize(SymbolWidth, SymbolHeight);
    // Only thyristors show the hand cursor, though either kind emits clicked.
    if (kind == Thyristor)
        setCursor(Qt::PointingHandCursor);
}

void ScrSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
    const double w = width();
    const double h = height();
    const double cx = w / 2;
    // The lead runs through; the triangle's tip touches the bar.
    const double tipY = m_up ? h * 0.3 : h * 0.7;
    const double baseY = m_up ? h * 0.7 : h * 0.3;
    p.drawLine(QPointF(cx, 0), QPointF(cx, h));
    QPolygonF triangle;
    triangle << QPointF(cx - 8, baseY) << QPointF(cx + 8, baseY) << QPointF(cx, tipY);
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawPolygon(triangle);
    p.drawLine(QPointF(cx - 9, tipY), QPointF(cx + 9, tipY));
    if (m_kind == Thyristor) {
        // The gate leaves the bar's side at a slant.
        const double gy = tipY;
        // The gate starts just right of the lead and rises or drops 8 pixels from the bar to the
        // right edge, away from the triangle.
        p.drawLine(QPointF(cx + 4, gy + (m_up ? -1 : 1)), QPointF(w - 1, gy + (m_up ? -8 : 8)));
    }
}

void ScrSymbol::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

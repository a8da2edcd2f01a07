/*
 * Draws a speed profile of seven segments. The two setters store a line width and a visibility for
 * each segment, and repaint only when the stored value changes. paintEvent draws each visible
 * segment between two of eight fixed corners, scaled to the widget's current size. The setters
 * ignore an out-of-range segment index, and the getters read one back as width 0 and hidden.
 */
#include "wizards/SpeedProfileDrawing.h"

#include <QPainter>
#include <QPointF>

SpeedProfileDrawing::SpeedProfileDrawing(QWidget *parent)
    : QWidget(parent)
{
}

int SpeedProfileDrawing::segmentWidth(int segment) const
{
    return segment >= 0 && segment < SegmentCount ? m_width[segment] : 0;
}

void SpeedProfileDrawing::setSegmentWidth(int segment, int width)
{
    if (segment < 0 || segment >= SegmentCount || m_width[segment] == width)
        return;
    m_width[segment] = width;
    update();
}

bool SpeedProfileDrawing::segmentVisible(int segment) const
{
    return segment >= 0 && segment < SegmentCount && m_visible[segment];
}

void SpeedProfileDrawing::setSegmentVisible(int segment, bool visible)
{
    if (segment < 0 || segment >= SegmentCount || m_visible[segment] == visible)
        return;
    m_visible[segment] = visible;
    update();
}

QSize SpeedProfileDrawing::sizeHint() const
{
    return {240, 110};
}

void SpeedProfileDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // There is a 6-pixel margin on each side, and the zero line sits at mid-height. For example,
    // the 240x110 hint gives w=228, h=98, zero at 55, top at 8 and bottom at 102.
    const double w = width() - 12;
    const double h = height() - 12;
    const double x0 = 6;
    const double zero = 6 + h / 2;
    const double top = 8;
    const double bottom = 4 + h;
    // The time axis and the speed axis.
    p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    p.drawLine(QPointF(x0, zero), QPointF(x0 + w, zero));
    p.drawLine(QPointF(x0, top - 2), QPointF(x0, bottom + 2));
    // Corners of the profile along the time axis, in eighths of the width.
    const auto at = [&](double eighths) { return x0 + w * eighths / 8.0; };
    const QPointF corners[] = {
        {at(0), zero}, {at(1), top}, {at(2.4), top}, {at(3.4), zero},
        {at(4.2), zero}, {at(5.2), bottom}, {at(6.6), bottom}, {at(7.6), zero},
    };
    // Segment -> its two corners.
    const int ends[SegmentCount][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {1, 2}, {3, 4}, {5, 6}};
    const QColor ink = palette().color(QPalette::WindowText);
    for (int s = 0; s < SegmentCount; ++s) {
        if (!m_visible[s])
            continue;
        // The pen is 1.5 times the stored width, so the default width of 1 draws 1.5 pixels. A
        // width of 0 gives Qt's one-pixel cosmetic pen.
        p.setPen(QPen(ink, m_width[s] * 1.5));
        p.drawLine(corners[ends[s][0]], corners[ends[s][1]]);
    }
}

/*
 * Turns a running count of opened windows into each new window's corner.
 */
#include "ui/CascadePlacement.h"

QPoint CascadePlacement::place(const QSize &window, const QRect &workspace, int step)
{
    QPoint corner = workspace.topLeft() + QPoint(m_next * step, m_next * step);
    // The first window always goes top left; with step 20 and m_next 3 the offset is (60, 60).
    if (m_next > 0 && !workspace.contains(QRect(corner, window))) {
        m_next = 0;
        corner = workspace.topLeft();
    }
    ++m_next;
    return corner;
}

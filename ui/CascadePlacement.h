#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a new child window opens in the workspace: cascading from the top
// left, each one step further down and right, starting again at the top
// left when the next would not lie wholly inside the workspace. A window
// larger than the workspace opens at the top left.
class CascadePlacement
{
public:
    // The top left corner for a new window of that size (frame included)
    // in the workspace, and the step taken for the next one.
    QPoint place(const QSize &window, const QRect &workspace, int step);
    // The next window starts at the top left again.
    void restart() { m_next = 0; }

private:
    int m_next = 0;
};

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

// The Window menu: arranging the main window's child windows, minimising,
// restoring and closing every loaded window, and the list of open child
// windows at the foot of the menu.
namespace WindowMenu {

// The main window's arrangement modes.
enum ArrangeMode { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

// Arranges the area's child windows. Cascade and the two tilings take the
// visible windows that are not minimised, in the order they were opened;
// minimised windows keep their icons along the bottom edge, which the
// tilings leave free. ArrangeIcons lines the minimised windows up along the
// bottom edge.
void Arrange(QMdiArea *area, int mode);

// Rectangles for `count` tiled windows in `area`, in window order, that
// cover the area without overlapping. Vertical tiling puts the windows side
// by side in columns (one row per column up to three windows); horizontal
// tiling stacks them in rows. With more windows the columns (or rows) hold
// several windows each, the last one taking the remainder, as the
// platform's own tiling does.
QList<QRect> TileLayout(int count, const QRect &area, bool vertical);

// Places for minimised windows of the given sizes: left to right along the
// bottom edge of the area, a new row above when a row is full.
QList<QRect> IconLayout(const QList<QSize> &sizes, const QRect &area);

// For every loaded window but the main window (position 0 of Forms), from
// the most recently loaded back to the first: minimise, or restore to the
// normal state. Hidden windows are left as they are (and stay hidden).
void MinimizeAll();
void RestoreAll();

// For every loaded window but the main window, from the most recently loaded
// back to the first, hidden ones included: close it (a window that is
// released on closing, as child windows are, is released). A window that
// refuses to close (its own question answered Cancel) stays open and the
// others are still closed. Returns how many refused.
int CloseAll();

// Rebuilds the list of open child windows at the foot of the menu: a
// separator and one checkable entry per visible child window ("&1 Caption"),
// the current one checked; choosing an entry restores a minimised window and
// activates it. Entries made by an earlier call are replaced.
void RefreshWindowList(QMenu *menu, QMdiArea *area);
// Keeps the menu's list current: refreshes it each time the menu opens.
void AttachWindowList(QMenu *menu, QMdiArea *area);

} // namespace WindowMenu

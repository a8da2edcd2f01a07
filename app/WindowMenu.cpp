/*
 * Arrange places minimised icons first with IconLayout and tiles the remaining visible windows
 * into the rectangle left above them with TileLayout; both layouts are pure arithmetic on sizes
 * and rectangles. MinimizeAll, RestoreAll and CloseAll walk Forms::list() from its end down to
 * position 1, holding QPointer guards so a window that disappears during the walk is skipped. The
 * window list marks every action it adds with a dynamic property, and the next refresh removes
 * only the marked ones.
 */
#include "app/WindowMenu.h"

#include "ui/WindowHelpers.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <cmath>

namespace WindowMenu {

namespace {

// Dynamic property set on every action the window list adds, so a refresh removes those and leaves
// the menu's own commands.
const char *const ListEntryProperty = "dravixWindowListEntry";

QMdiSubWindow *subWindowOf(QWidget *form)
{
    // A form counts as an MDI child only when its direct parent is a QMdiSubWindow; a null form
    // gives null.
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

// The window whose state the user sees: an MDI form's sub-window, else the form.
QWidget *frameOf(QWidget *form)
{
    QMdiSubWindow *sub = subWindowOf(form);
    return sub ? static_cast<QWidget *>(sub) : form;
}

// Splits `length` from `start` into `parts` abutting pieces; piece i is
// [edge(i), edge(i + 1)).
int edge(int start, int length, int parts, int i)
{
    // The 64-bit product keeps length x i from overflowing int; integer division keeps pieces
    // within one pixel of each other, e.g. 100 in 3 parts gives edges 0, 33, 66, 100.
    return start + int(qint64(length) * i / parts);
}

QList<QMdiSubWindow *> childWindows(QMdiArea *area, bool minimised)
{
    QList<QMdiSubWindow *> result;
    // Hidden sub-windows are left out of both lists; each list keeps creation order.
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && sub->isMinimized() == minimised)
            result.append(sub);
    return result;
}

// Lines the minimised windows up along the bottom edge; returns the area
// above their icons.
QRect placeIcons(QMdiArea *area)
{
    QRect free = area->viewport()->rect();
    const QList<QMdiSubWindow *> icons = childWindows(area, true);
    if (icons.isEmpty())
        return free;
    QList<QSize> sizes;
    for (QMdiSubWindow *sub : icons)
        sizes.append(sub->size());
    const QList<QRect> places = IconLayout(sizes, free);
    // top ends at the topmost icon's top, e.g. a 600-pixel-high viewport with one row of 30-pixel
    // icons gives top 570 and leaves rows 0 to 569 free.
    int top = free.bottom() + 1;
    for (int i = 0; i < icons.size(); ++i) {
        icons.at(i)->move(places.at(i).topLeft());
        top = qMin(top, places.at(i).top());
    }
    // A tiling may not leave the whole area to the icons.
    if (top > free.top())
        free.setBottom(top - 1);
    return free;
}

void tile(QMdiArea *area, bool vertical)
{
    // Icons are placed first so the tiles get only the space above them.
    const QRect free = placeIcons(area);
    const QList<QMdiSubWindow *> windows = childWindows(area, false);
    // One rectangle per non-minimised visible window, in creation order.
    const QList<QRect> places = TileLayout(int(windows.size()), free, vertical);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows.at(i);
        // A maximised window is brought back to normal first so it leaves the maximised state
        // before its geometry is set.
        if (sub->isMaximized())
            sub->showNormal();
        sub->setGeometry(places.at(i));
    }
}

void setAllStates(bool minimise)
{
    const QList<QWidget *> all = Forms::list();
    // Guards are collected before any state changes so a window deleted on the way is skipped
    // rather than touched.
    QList<QPointer<QWidget>> frames;
    // Position 0 is the main window, so the walk stops at 1; going from the end handles the
    // latest-loaded window first.
    for (int i = int(all.size()) - 1; i >= 1; --i)
        frames.append(frameOf(all.at(i)));
    for (const QPointer<QWidget> &frame : std::as_const(frames)) {
        // A hidden window stays as it is: giving a hidden child window a
        // state would show it.
        if (!frame || frame->isHidden())
            continue;
        if (minimise) {
            frame->showMinimized();
        } else {
            frame->showNormal();
        }
    }
}

} // namespace

QList<QRect> TileLayout(int count, const QRect &area, bool vertical)
{
    QList<QRect> result;
    if (count <= 0 || area.isEmpty())
        return result;
    // Lines across the tiling direction (columns when vertical, rows when
    // horizontal), each holding `perLine` windows; the last line takes the rest.
    const int perLine = qMax(1, int(std::sqrt(double(count))));
    // E.g. 7 windows: perLine = 2 (square root 2.65 truncated), lines = 3, and the last line takes
    // 7 - 4 = 3; up to 3 windows give perLine 1, one window per line.
    const int lines = count / perLine;
    // along is the extent shared out between lines, across the extent shared out inside one line;
    // vertical swaps which of width and height plays each role.
    const int along = vertical ? area.width() : area.height();
    const int across = vertical ? area.height() : area.width();
    const int alongStart = vertical ? area.left() : area.top();
    const int acrossStart = vertical ? area.top() : area.left();
    int placed = 0;
    for (int line = 0; line < lines; ++line) {
        // Every line but the last holds perLine windows; the last takes whatever remains, which
        // can be more than perLine.
        const int inLine = line == lines - 1 ? count - placed : perLine;
        const int a0 = edge(alongStart, along, lines, line);
        const int a1 = edge(alongStart, along, lines, line + 1);
        for (int k = 0; k < inLine; ++k) {
            const int c0 = edge(acrossStart, across, inLine, k);
            const int c1 = edge(acrossStart, across, inLine, k + 1);
            // In vertical tiling lines are columns, so the along edges become x and the across
            // edges y; horizontal swaps them.
            result.append(vertical ? QRect(a0, c0, a1 - a0, c1 - c0) : QRect(c0, a0, c1 - c0, a1 - a0));
        }
        placed += inLine;
    }
    return result;
}

QList<QRect> IconLayout(const QList<QSize> &sizes, const QRect &area)
{
    QList<QRect> result;
    int x = area.left();
    // Rows fill from the area's bottom edge upward; rowBottom is the bottom y of the row being
    // filled.
    int rowBottom = area.bottom();
    int rowHeight = 0;
    for (const QSize &size : sizes) {
        // A row wraps only when it already holds an icon and the next would pass the right edge,
        // so an icon wider than the area still gets a row to itself at the left.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            // The next row sits directly above the tallest icon of the row just finished.
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        // Icons are bottom-aligned in their row: top = rowBottom - height + 1, e.g. rowBottom 599
        // and height 30 give top 570.
        result.append(QRect(QPoint(x, rowBottom - size.height() + 1), size));
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
    return result;
}

void Arrange(QMdiArea *area, int mode)
{
    if (!area)
        return;
    switch (mode) {
    case Cascade:
        // Cascade uses QMdiArea's own arrangement rather than the layouts here.
        area->cascadeSubWindows();
        break;
    case TileHorizontal:
        tile(area, false);
        break;
    case TileVertical:
        tile(area, true);
        break;
    case ArrangeIcons:
        placeIcons(area);
        break;
    // Unknown modes do nothing.
    default:
        break;
    }
}

void MinimizeAll()
{
    setAllStates(true);
}

void RestoreAll()
{
    setAllStates(false);
}

int CloseAll()
{
    const QList<QWidget *> all = Forms::list();
    QList<QPointer<QWidget>> forms;
    // Every guard is taken before the first close, since closing one form may delete others still
    // in the list.
    for (int i = int(all.size()) - 1; i >= 1; --i)
        forms.append(all.at(i));
    int refused = 0;
    for (const QPointer<QWidget> &form : std::as_const(forms)) {
        // Closing one window may have released another (a window it owns).
        if (!form)
            continue;
        // Whether a closed window is also released is the window's own
        // choice (Qt::WA_DeleteOnClose): some are owned elsewhere, even on
        // the stack, and must not be deleted from here.
        if (!frameOf(form)->close())
            ++refused;
    }
    return refused;
}

void RefreshWindowList(QMenu *menu, QMdiArea *area)
{
    if (!menu)
        return;
    // Marked actions are released with deleteLater, not deleted at once, because the refresh runs
    // from the menu's own signal.
    for (QAction *action : menu->actions())
        if (action->property(ListEntryProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    // A null area still clears the old entries before returning.
    if (!area)
        return;
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden())
            windows.append(sub);
    // With no visible child window not even the separator is added.
    if (windows.isEmpty())
        return;
    QAction *separator = menu->addSeparator();
    separator->setProperty(ListEntryProperty, true);
    QMdiSubWindow *current = area->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *sub : std::as_const(windows)) {
        ++number;
        QString title = sub->windowTitle();
        // Ampersands in titles are doubled so the menu shows them instead of taking them as
        // mnemonics.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Only entries 1 to 9 get a digit mnemonic; from 10 on the number is plain text.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        auto *entry = new QAction(text, menu);
        entry->setProperty(ListEntryProperty, true);
        entry->setCheckable(true);
        entry->setChecked(sub == current);
        // Guarded copies make an entry chosen after its window or the area is gone do nothing.
        QPointer<QMdiSubWindow> target = sub;
        QPointer<QMdiArea> targetArea = area;
        QObject::connect(entry, &QAction::triggered, menu, [target, targetArea] {
            if (!target || !targetArea)
                return;
            // A minimised window is restored before activation so it comes up at normal size.
            if (target->isMinimized())
                target->showNormal();
            targetArea->setActiveSubWindow(target);
        });
        menu->addAction(entry);
    }
}

void AttachWindowList(QMenu *menu, QMdiArea *area)
{
    if (!menu)
        return;
    QPointer<QMdiArea> target = area;
    // The area is held by QPointer, so once it is deleted a refresh only clears the old entries;
    // the menu is the connection's context, so the connection ends with it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, target] { RefreshWindowList(menu, target); });
}

} // namespace WindowMenu

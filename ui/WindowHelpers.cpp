/*
 * Tracks the program's forms in one static list of guarded pointers, with the main window first.
 * The list is filled by install, add and an application-wide event filter that adds qualifying
 * windows as they are shown. Destroyed windows drop out through prune, which runs before each add,
 * list and count. The other helpers work on that list or on windows in general: caption lookup,
 * the only-usable-form test, centring on an owner, a places-itself flag, numeric entry checks and
 * splitting paths on '/'.
 */
#include "ui/WindowHelpers.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "model/Global.h"
#include "platform/ProgramTitle.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <cmath>

namespace Forms {

namespace {

QList<QPointer<QWidget>> &forms()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void prune()
{
    forms().removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
}

bool isForm(QWidget *w)
{
    if (!w)
        return false;
    // A widget inside an MDI sub-window counts as a form only when it is the sub-window's content
    // widget, although it is not a window itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub->widget() == w;
    if (!w->isWindow())
        return false;
    if (qobject_cast<QMdiSubWindow *>(w) || qobject_cast<QMenu *>(w) || qobject_cast<QMessageBox *>(w)
        || qobject_cast<QFileDialog *>(w) || qobject_cast<QColorDialog *>(w) || qobject_cast<QInputDialog *>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    // Qt's own helper windows (print dialogs and the like) are not forms.
    return !w->inherits("QPrintDialog") && !w->inherits("QPageSetupDialog") && !w->inherits("QFontDialog")
        && !w->inherits("QProgressDialog") && !w->inherits("QErrorMessage");
}

class Watcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        // Returning false lets every event reach its target. add ignores windows already listed,
        // so repeated shows add nothing.
        if (event->type() == QEvent::Show && obj->isWidgetType()) {
            QWidget *w = static_cast<QWidget *>(obj);
            if (isForm(w))
                add(w);
        }
        return false;
    }
};

} // namespace

void install(QWidget *mainWindow)
{
    static Watcher *watcher = nullptr;
    // The filter is created once and parented to the application. Later calls only move the main
    // window.
    if (!watcher && qApp) {
        watcher = new Watcher(qApp);
        qApp->installEventFilter(watcher);
    }
    // Removing and then prepending keeps the main window at index 0 exactly once, which
    // FindFormByCaption relies on.
    forms().removeAll(QPointer<QWidget>(mainWindow));
    forms().prepend(QPointer<QWidget>(mainWindow));
}

void add(QWidget *form)
{
    if (!form)
        return;
    prune();
    for (const QPointer<QWidget> &p : std::as_const(forms()))
        if (p.data() == form)
            return;
    forms().append(QPointer<QWidget>(form));
}

QList<QWidget *> list()
{
    prune();
    QList<QWidget *> result;
    for (const QPointer<QWidget> &p : std::as_const(forms()))
        result.append(p.data());
    return result;
}

int count()
{
    prune();
    return int(forms().size());
}

} // namespace Forms

int FindFormByCaption(const QString &caption)
{
    const QList<QWidget *> all = Forms::list();
    // Searches from the newest form down to index 1, so the latest of several forms with the same
    // title wins. The main window at 0 is never matched, so 0 also means not found.
    for (int i = int(all.size()) - 1; i >= 1; --i)
        if (all.at(i)->windowTitle() == caption)
            return i;
    return 0;
}

namespace {

// The top-level window a form lives in (an MDI child lives in the main window).
const QWidget *topOf(const QWidget *w)
{
    return w ? w->window() : nullptr;
}

bool heldOffByModal(const QWidget *w)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // The modal window itself and the windows it owns stay usable.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == modal)
            return false;
    return true;
}

bool usable(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    // An MDI child is not a window itself, so the enabled state of the window it lives in is
    // checked as well.
    if (!w->isWindow() && !topOf(w)->isEnabled())
        return false;
    return !heldOffByModal(w);
}

} // namespace

bool IsOnlyActiveForm(const QWidget *form)
{
    const QList<QWidget *> all = Forms::list();
    // Any other visible, enabled form that no modal window blocks, the main window included, makes
    // the result false.
    for (const QWidget *w : all)
        if (w != form && usable(w))
            return false;
    return true;
}

void CenterOnOwner(QWidget *window, QWidget *owner)
{
    if (!window || !owner)
        return;
    // A window that was never resized first takes its size hint, so its frame size is meaningful
    // for centring.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect around = owner->window()->frameGeometry();
    QRect placed(QPoint(0, 0), window->frameGeometry().size());
    placed.moveCenter(around.center());
    if (const QScreen *screen = owner->window()->screen()) {
        const QRect free = screen->availableGeometry();
        // With a free area from 0 to 1919 and a width of 800, the left edge is at most 1120. A
        // window wider than the screen has its left edge held at the screen's left by the max.
        placed.moveLeft(std::max(free.left(), std::min(placed.left(), free.right() + 1 - placed.width())));
        placed.moveTop(std::max(free.top(), std::min(placed.top(), free.bottom() + 1 - placed.height())));
    }
    window->move(placed.topLeft());
}

namespace {
const char *const PlacesItselfProperty = "dravixPlacesItself";
}

void SetPlacesItself(QWidget *form)
{
    if (form)
        form->setProperty(PlacesItselfProperty, true);
}

bool PlacesItself(const QWidget *form)
{
    // The flag is a dynamic property, so a form on which it was never set reads as false.
    return form && form->property(PlacesItselfProperty).toBool();
}

void SelectAllText(QLineEdit *textBox)
{
    if (textBox)
        textBox->setSelection(0, int(textBox->text().size()));
}

bool ValidateNumericText(const QString &text, const QString &name, qint32 min, qint32 max)
{
    bool ok = false;
    // Accepts any text that converts to a finite double within min and max inclusive, after
    // trimming. For example, " 3.5 " passes for the range 0 to 10, while "inf" and empty text
    // fail.
    const double v = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && double(min) <= v && v <= double(max))
        return true;
    ShowMessage(QStringLiteral("Please enter a numeric value between") + QStringLiteral("\r\n") + QString::number(min)
                    + QStringLiteral(" and ") + QString::number(max) + QStringLiteral(" for ") + name + QLatin1Char('.'),
                48, ProgramTitle);
    return false;
}

bool ValidateNumericText(QLineEdit *textBox, const QString &name, qint32 min, qint32 max)
{
    // A null text box is checked as empty text, which fails and shows the message.
    return ValidateNumericText(textBox ? textBox->text() : QString(), name, min, max);
}

QString GetFileName(const QString &path)
{
    // Only '/' separates: "a/b/c.txt" gives "c.txt", and a path without '/' is returned whole.
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString GetFilePath(const QString &path)
{
    // The trailing slash is kept: "a/b/c.txt" gives "a/b/", and a bare name gives empty text.
    return path.left(path.size() - GetFileName(path).size());
}

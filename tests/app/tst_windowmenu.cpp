// The Window menu: tiling and the other arrangements of the child windows,
// minimise/restore/close of every loaded window, and the window list.
#include "ui/WindowHelpers.h"
#include "app/WindowMenu.h"
#include "common/TestSupport.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A child window that, like a modified watch window, asks before it closes
// and stays open on Cancel.
class AskingForm : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Only Cancel ignores the event, so both Yes and No let the window close; nothing is saved
    // here. In the close-all test, the scripted No closes "Watch 2" and Cancel keeps "Watch 1".
    void closeEvent(QCloseEvent *event) override
    {
        // The text is the title plus " has been modified.", and the close-all test matches exactly
        // that against the recorded messages.
        const int answer = ShowMessage(windowTitle() + " has been modified.", MessageService::YesNoCancel, "Save Watch Window Changes");
        if (answer == MessageService::IdCancel)
            event->ignore();
    }
};

// Records the order in which windows change state.
class StateLog : public QObject
{
public:
    // Titles of the watched windows in the order their state first changed, each title at most
    // once.
    QStringList titles;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child window may report one change in several steps.
        const QString title = static_cast<QWidget *>(watched)->windowTitle();
        // The contains check keeps only a window's first report, so a change delivered as several
        // events is logged once.
        if (event->type() == QEvent::WindowStateChange && !titles.contains(title))
            titles.append(title);
        // Returning false passes every event on to the window, so logging never changes behaviour.
        return false;
    }
};

// Compares each pair once, with j starting after i; three rects give three checks. Rects that only
// touch, where one's right()+1 is the other's left(), share no area and do not count as
// overlapping.
bool overlaps(const QList<QRect> &rects)
{
    for (int i = 0; i < rects.size(); ++i)
        for (int j = i + 1; j < rects.size(); ++j)
            if (rects.at(i).intersects(rects.at(j)))
                return true;
    return false;
}

} // namespace

// One main widget holding an MDI area serves every test; each test adds child windows through
// addChild, and cleanup deletes them so that only the main window stays in Forms.
class TestWindowMenu : public QObject
{
    Q_OBJECT

    QWidget *m_main = nullptr;
    // Child windows from addChild live here; its viewport rect is what the tiling and icon checks
    // measure against.
    QMdiArea *m_area = nullptr;

    // Wraps the form, or a new plain QWidget, in a subwindow that is deleted on close and starts
    // at 200×150. The form, not the subwindow, is added to Forms, and the order of these calls is
    // the loading order that later tests expect to be walked newest first.
    QMdiSubWindow *addChild(const QString &title, QWidget *form = nullptr)
    {
        if (!form)
            form = new QWidget;
        form->setWindowTitle(title);
        QMdiSubWindow *sub = m_area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(200, 150);
        Forms::add(form);
        sub->show();
        return sub;
    }

    // Keeps the order of subs, so rects.at(i) always belongs to subs.at(i).
    QList<QRect> geometries(const QList<QMdiSubWindow *> &subs) const
    {
        QList<QRect> rects;
        for (QMdiSubWindow *sub : subs)
            rects.append(sub->geometry());
        return rects;
    }

    // Windows with WA_DeleteOnClose are deleted later, through deleteLater; flushing the
    // DeferredDelete events deletes them now, so QPointers to them read null afterwards.
    static void releaseClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    // The main widget gets a layout with zero margins so the MDI area fills it. It is registered
    // with Forms::install and then exposed before any test, so viewport geometry is real when
    // tiling is checked.
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        m_main = new QWidget;
        m_main->setWindowTitle("DravixV2");
        auto *layout = new QVBoxLayout(m_main);
        layout->setContentsMargins(0, 0, 0, 0);
        m_area = new QMdiArea;
        layout->addWidget(m_area);
        m_main->resize(900, 600);
        Forms::install(m_main);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    // Deleting the main widget also deletes the area and any child windows it still parents.
    void cleanupTestCase() { delete m_main; }

    // Clears recorded messages and scripted answers, so each test's records start empty.
    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void cleanup()
    {
        // Nothing refuses here: every answer left unscripted is the default (Yes).
        MessageService::setScriptedAnswers({});
        // A form inside a child window is deleted through its QMdiSubWindow, which takes the form
        // with it; a top-level form is deleted directly.
        for (QWidget *form : Forms::list())
            if (form != m_main)
                delete (qobject_cast<QMdiSubWindow *>(form->parentWidget()) ? form->parentWidget() : form);
        // Back at 1 means every deleted form has left the list, and only the main window remains.
        QCOMPARE(Forms::count(), 1);
    }

    // --- tiling as a layout ---------------------------------------------

    void tileLayout_data()
    {
        // Covers one window, small odd and even counts, and 28 windows, each in both directions:
        // 16 rows.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("vertical");
        for (int n : {1, 2, 3, 4, 5, 7, 10, 28})
            for (bool vertical : {true, false})
                QTest::addRow("%d %s", n, vertical ? "vertical" : "horizontal") << n << vertical;
    }

    // Any number of windows covers the area exactly once.
    void tileLayout()
    {
        QFETCH(int, count);
        QFETCH(bool, vertical);
        // The odd size and non-zero origin make the division uneven (901 wide by 2 leaves a
        // remainder), so leftover pixels must still be placed with no gap.
        const QRect area(10, 20, 901, 577);
        const QList<QRect> rects = WindowMenu::TileLayout(count, area, vertical);
        QCOMPARE(rects.size(), count);
        // qint64 keeps the summed areas from overflowing. Equal total area together with no
        // overlaps means the tiles cover the area exactly once.
        qint64 covered = 0;
        for (const QRect &r : rects) {
            QVERIFY(area.contains(r));
            QVERIFY(!r.isEmpty());
            covered += qint64(r.width()) * r.height();
        }
        QVERIFY(!overlaps(rects));
        QCOMPARE(covered, qint64(area.width()) * area.height());
    }

    void tileLayoutDirection()
    {
        // 900 by 3 gives 300-pixel columns for "vertical" (side by side), and 600 by 3 gives
        // 200-pixel rows for "horizontal" (stacked); zero windows gives an empty list.
        const QRect area(0, 0, 900, 600);
        const QList<QRect> side = WindowMenu::TileLayout(3, area, true);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(side.at(i), QRect(300 * i, 0, 300, 600));
        const QList<QRect> stacked = WindowMenu::TileLayout(3, area, false);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stacked.at(i), QRect(0, 200 * i, 900, 200));
        QVERIFY(WindowMenu::TileLayout(0, area, true).isEmpty());
    }

    // --- arranging real child windows -----------------------------------

    void tileVerticalThreeWindows()
    {
        QList<QMdiSubWindow *> subs = {addChild("One"), addChild("Two"), addChild("Three")};
        // The middle window starts maximised, so Arrange has to un-maximise it before tiling.
        subs.at(1)->showMaximized();
        WindowMenu::Arrange(m_area, WindowMenu::TileVertical);

        const QRect viewport = m_area->viewport()->rect();
        const QList<QRect> rects = geometries(subs);
        QVERIFY(!overlaps(rects));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!subs.at(i)->isMaximized());
            // Every column spans the viewport's full height.
            QCOMPARE(rects.at(i).top(), viewport.top());
            QCOMPARE(rects.at(i).height(), viewport.height());
            if (i > 0)
                QCOMPARE(rects.at(i).left(), rects.at(i - 1).right() + 1);   // side by side, in opening order
        }
        // The first column starts at the viewport's left and the last ends at its right, so the
        // whole width is used.
        QCOMPARE(rects.first().left(), viewport.left());
        QCOMPARE(rects.last().right(), viewport.right());
    }

    void tileHorizontalThreeWindows()
    {
        const QList<QMdiSubWindow *> subs = {addChild("One"), addChild("Two"), addChild("Three")};
        // Horizontal tiling stacks the windows in opening order, each as wide as the viewport,
        // with each top directly below the previous bottom.
        WindowMenu::Arrange(m_area, WindowMenu::TileHorizontal);

        const QRect viewport = m_area->viewport()->rect();
        const QList<QRect> rects = geometries(subs);
        QVERIFY(!overlaps(rects));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rects.at(i).width(), viewport.width());
            if (i > 0)
                QCOMPARE(rects.at(i).top(), rects.at(i - 1).bottom() + 1);
        }
    }

    // Minimised windows keep their icons along the bottom; the tiling leaves
    // them free, and hidden windows take no place.
    void tilingLeavesIconsAndHiddenWindowsAlone()
    {
        const QList<QMdiSubWindow *> open = {addChild("One"), addChild("Two")};
        QMdiSubWindow *icon = addChild("Icon");
        QMdiSubWindow *hidden = addChild("Hidden");
        // The window is hidden before the icon is minimised; its geometry is captured so the test
        // can check that Arrange leaves it untouched.
        hidden->hide();
        const QRect hiddenBefore = hidden->geometry();
        icon->showMinimized();
        WindowMenu::Arrange(m_area, WindowMenu::TileVertical);

        const QRect viewport = m_area->viewport()->rect();
        QVERIFY(icon->isMinimized());
        // The icon keeps its place at the bottom-left of the viewport.
        QCOMPARE(icon->geometry().bottom(), viewport.bottom());
        QCOMPARE(icon->geometry().left(), viewport.left());
        QList<QRect> rects = geometries(open);
        rects.append(icon->geometry());
        QVERIFY(!overlaps(rects));
        // The two open windows alone share the full width, so neither the icon nor the hidden
        // window got a column.
        QCOMPARE(open.at(0)->width() + open.at(1)->width(), viewport.width());
        QVERIFY(hidden->isHidden());
        QCOMPARE(hidden->geometry(), hiddenBefore);
    }

    void arrangeIcons()
    {
        addChild("Open");
        QList<QMdiSubWindow *> icons;
        for (int i = 0; i < 3; ++i) {
            icons.append(addChild(QString("Icon %1").arg(i)));
            icons.last()->showMinimized();
            // Scatters the icons to (0,0), (40,30) and (80,60), so the final positions can only
            // come from ArrangeIcons.
            icons.last()->move(40 * i, 30 * i);   // scattered
        }
        WindowMenu::Arrange(m_area, WindowMenu::ArrangeIcons);

        const QRect viewport = m_area->viewport()->rect();
        const QList<QRect> rects = geometries(icons);
        QVERIFY(!overlaps(rects));
        QCOMPARE(rects.at(0).left(), viewport.left());
        // Every icon sits on the viewport's bottom edge, left to right in opening order, each
        // touching the one before it.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rects.at(i).bottom(), viewport.bottom());
            if (i > 0)
                QCOMPARE(rects.at(i).left(), rects.at(i - 1).right() + 1);
        }
    }

    void iconLayoutWrapsUpwards()
    {
        // Icons are 100 wide in a 250-wide area, so two fit in a row and the third wraps.
        const QRect area(0, 0, 250, 400);
        const QList<QRect> rects = WindowMenu::IconLayout({QSize(100, 30), QSize(100, 30), QSize(100, 40), QSize(100, 30)}, area);
        // The first row sits on the bottom edge: y = 400 − 30 = 370.
        QCOMPARE(rects.at(0), QRect(0, 370, 100, 30));
        QCOMPARE(rects.at(1), QRect(100, 370, 100, 30));
        // The second row's bottom is the first row's top, 370. So the 40-tall icon starts at 330
        // and the 30-tall one at 340, both bottom-aligned.
        QCOMPARE(rects.at(2), QRect(0, 330, 100, 40));
        QCOMPARE(rects.at(3), QRect(100, 340, 100, 30));
        QVERIFY(!overlaps(rects));
    }

    void cascadeShowsEveryWindow()
    {
        const QList<QMdiSubWindow *> subs = {addChild("One"), addChild("Two"), addChild("Three")};
        // All three start exactly on top of each other, so only Cascade can separate them.
        for (QMdiSubWindow *sub : subs)
            sub->move(0, 0);
        WindowMenu::Arrange(m_area, WindowMenu::Cascade);
        QSet<int> tops;
        for (QMdiSubWindow *sub : subs) {
            QVERIFY(m_area->viewport()->rect().intersects(sub->geometry()));
            tops.insert(sub->geometry().top());
        }
        // Three distinct tops, with every window still overlapping the viewport, mean each title
        // bar shows.
        QCOMPARE(tops.size(), 3);   // each title bar in sight
    }

    // --- minimise and restore all ---------------------------------------

    void minimizeAndRestoreAll()
    {
        QMdiSubWindow *first = addChild("First");
        QMdiSubWindow *second = addChild("Second");
        QMdiSubWindow *hidden = addChild("Hidden");
        hidden->hide();
        // A top-level window registered in Forms but outside the MDI area, so the minimise and
        // restore functions must reach beyond the area's subwindows.
        auto *own = new QWidget;   // a window of its own, not a child window
        own->setWindowTitle("Own");
        own->show();
        Forms::add(own);

        // The hidden window gets no filter; it must stay hidden and untouched.
        StateLog log;
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), own})
            w->installEventFilter(&log);

        WindowMenu::MinimizeAll();
        QVERIFY(first->isMinimized());
        QVERIFY(second->isMinimized());
        QVERIFY(own->isMinimized());
        QVERIFY(hidden->isHidden());
        // The main window is left visible and not minimised.
        QVERIFY(m_main->isVisible());
        QVERIFY(!m_main->isMinimized());
        // Most recently loaded first.
        QCOMPARE(log.titles, QStringList({"Own", "Second", "First"}));

        // Restore brings back the minimised windows, while the hidden one stays hidden.
        WindowMenu::RestoreAll();
        QVERIFY(!first->isMinimized());
        QVERIFY(!second->isMinimized());
        QVERIFY(!own->isMinimized());
        QVERIFY(first->isVisible());
        QVERIFY(hidden->isHidden());
    }

    // --- close all ------------------------------------------------------

    void closeAllClosesEveryWindowThatAgrees()
    {
        // QPointer turns null when its window is deleted, which is how the test tells
        // closed-and-deleted from still open.
        QPointer<QMdiSubWindow> plain = addChild("Plain");
        QPointer<QMdiSubWindow> modified = addChild("Watch 1", new AskingForm);
        QPointer<QMdiSubWindow> agreeing = addChild("Watch 2", new AskingForm);
        QPointer<QMdiSubWindow> hidden = addChild("Hidden");
        hidden->hide();
        // A window of its own, released on closing.
        QPointer<QWidget> own = new QWidget;
        own->setAttribute(Qt::WA_DeleteOnClose);
        own->setWindowTitle("Own");
        own->show();
        Forms::add(own);
        // One that somebody else owns (here the stack): closed, not deleted.
        QWidget tool;
        tool.setWindowTitle("Tool");
        tool.show();
        Forms::add(&tool);

        // Closed newest first: "Watch 2" is asked before "Watch 1".
        MessageService::setScriptedAnswers({MessageService::IdNo, MessageService::IdCancel});
        // 1 here matches the one window that refused to close.
        QCOMPARE(WindowMenu::CloseAll(), 1);
        // Deletion on close is deferred, so the QPointers are checked only after the pending
        // deletes run.
        releaseClosed();

        const QList<MessageService::Record> asked = MessageService::records();
        // Only the two AskingForm windows ask; the plain, hidden, own and tool windows close
        // without a message.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).text, QStringLiteral("Watch 2 has been modified."));
        QCOMPARE(asked.at(1).text, QStringLiteral("Watch 1 has been modified."));
        QVERIFY(!plain);
        QVERIFY(!agreeing);
        QVERIFY(!hidden);
        QVERIFY(!own);
        // The stack-owned tool window is hidden but not deleted, so it stays in Forms below.
        QVERIFY(!tool.isVisible());
        QVERIFY(modified);
        QVERIFY(modified->isVisible());
        // Forms keeps the main window, the refusing form and the closed tool window, in loading
        // order.
        QCOMPARE(Forms::list(), QList<QWidget *>({m_main, modified->widget(), &tool}));
        QCOMPARE(FindFormByCaption("Own"), 0);
        QVERIFY(m_main->isVisible());
    }

    // --- window list ----------------------------------------------------

    void windowList()
    {
        QMenu menu;
        // A fixed action placed before the list; refreshing must keep it and change only what
        // follows.
        QAction *fixed = menu.addAction("C&lose All");
        QMdiSubWindow *one = addChild("Analog Input 1");
        // The '&' in this title must come out as "&&" in the menu, so it shows literally rather
        // than as a mnemonic.
        QMdiSubWindow *two = addChild("R&D notes");
        addChild("Hidden")->hide();
        QMdiSubWindow *three = addChild("Watch 1");
        m_area->setActiveSubWindow(two);
        three->showMinimized();

        WindowMenu::RefreshWindowList(&menu, m_area);
        // A second refresh replaces the first list, so no entries are duplicated.
        WindowMenu::RefreshWindowList(&menu, m_area);   // replaces, does not add

        QList<QAction *> actions = menu.actions();
        // Five actions: the fixed one, a separator, and one entry per visible window. The hidden
        // window gets none.
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions.at(0), fixed);
        QVERIFY(actions.at(1)->isSeparator());
        QStringList texts;
        for (int i = 2; i < actions.size(); ++i)
            texts.append(actions.at(i)->text());
        // Entries are numbered "&1", "&2" and so on, giving each a digit mnemonic.
        QCOMPARE(texts, QStringList({"&1 Analog Input 1", "&2 R&&D notes", "&3 Watch 1"}));
        // Compared with the area's current window, not asserted true, because minimising "Watch 1"
        // may move the current window.
        QCOMPARE(actions.at(3)->isChecked(), m_area->currentSubWindow() == two);
        QVERIFY(!actions.at(2)->isChecked());

        // The fifth action is the "&3 Watch 1" entry.
        actions.at(4)->trigger();   // the minimised one comes back and is current
        QVERIFY(!three->isMinimized());
        QCOMPARE(m_area->currentSubWindow(), three);
        Q_UNUSED(one);

        for (QMdiSubWindow *sub : m_area->subWindowList())
            delete sub;
        // With no windows left, the separator goes too and only the fixed action remains.
        WindowMenu::RefreshWindowList(&menu, m_area);
        QCOMPARE(menu.actions(), QList<QAction *>({fixed}));
    }

    void windowListFollowsTheMenu()
    {
        QMenu menu;
        // Attaching rebuilds the list each time the menu is about to show, so a window added
        // afterwards still appears.
        WindowMenu::AttachWindowList(&menu, m_area);
        addChild("Setpoints");
        emit menu.aboutToShow();
        QCOMPARE(menu.actions().size(), 2);
        // cleanup removed earlier tests' windows, so this one is numbered 1.
        QCOMPARE(menu.actions().last()->text(), QStringLiteral("&1 Setpoints"));
    }
};

QTEST_MAIN(TestWindowMenu)
#include "tst_windowmenu.moc"

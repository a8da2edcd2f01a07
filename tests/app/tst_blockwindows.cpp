// The block windows inside the real main window: every Blocks menu item,
// Debug > Show All,
// one instance per window, linking across windows with the link pop-up, and
// a change of the current device.
#include "app/MDIFormMain.h"
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "blocks/FormCurrentLoop.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "ui/FormCatalog.h"
#include "ui/ParameterDrag.h"

#include "common/MainWindowRun.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Temporary directory of the run, handed to MainWindowRun::exec in main; start() dereferences it
// to place the parameter file, so it must point at a directory before the first test slot runs.
QTemporaryDir *world = nullptr;

// Null when no child window is active or the active one holds no BlockWindow; the tests
// dereference the result right after a menu item fires, so they rely on that item having activated
// a block window.
BlockWindow *activeBlock(MDIFormMain &w)
{
    QMdiSubWindow *sub = w.workspace()->activeSubWindow();
    return sub ? qobject_cast<BlockWindow *>(sub->widget()) : nullptr;
}

// QMdiArea lists in creation order by default, so index 0 is the block opened first;
// another_device_shows_in_every_open_window depends on that order.
QList<BlockWindow *> openBlocks(MDIFormMain &w)
{
    QList<BlockWindow *> list;
    for (QMdiSubWindow *sub : w.workspace()->subWindowList())
        if (auto *b = qobject_cast<BlockWindow *>(sub->widget()))
            list << b;
    return list;
}

// Closes every child window and lets the closed ones go for good, so that
// no caption of a closing window is found again.
void closeAll(MDIFormMain &w)
{
    // Posted deferred deletes are flushed at once so the closed windows are destroyed now, not at
    // some later event-loop pass; the wait then holds until no BlockWindow child is left.
    w.workspace()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(w.findChildren<BlockWindow *>().isEmpty());
}

// A block with no Text1 boxes counts as filled; an empty box means the first refresh tick has not
// reached it yet.
bool filled(const BlockWindow *b)
{
    for (const QLineEdit *box : b->Text1)
        if (box->text().isEmpty())
            return false;
    return true;
}

// Runs the item of the link pop-up menu once it pops up.
void chooseFromLinkMenu(MDIFormMain &w, QAction *item)
{
    // The zero-delay timer fires inside the event loop the pop-up runs, so the click that opens
    // the menu returns only after this lambda ran; if no pop-up is active by then nothing happens.
    // A disabled item is left alone but the menu is still closed, so a click on a greyed menu
    // still returns.
    QTimer::singleShot(0, &w, [item] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            if (item->isEnabled())
                item->trigger();
            menu->close();
        }
    });
}

void drop(BlockWindow *from, int fromRow, BlockWindow *to, int toRow)
{
    // The unique_ptr owns the drag data; both events get only the raw pointer, and a null result
    // ends the helper through QVERIFY.
    std::unique_ptr<QMimeData> data(from->dragData(fromRow));
    QVERIFY(data);
    // A drop reaches the control the drag entered last.
    QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent synchronously, so the target label has seen the enter before the drop is delivered to
    // it.
    QCoreApplication::sendEvent(to->Label1[toRow], &enter);
    QDropEvent event(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(to->Label1[toRow], &event);
}

} // namespace

// Shares one main window across all test slots; init() closes its child windows and resets the
// current device, so each slot starts from an empty workspace.
class TestBlockWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<MDIFormMain> m_window;

    // An empty file name stops the whole run with qFatal, since every slot needs the main window
    // this builds.
    MDIFormMain &start()
    {
        const QString file = MainWindowRun::parameterFile(world->filePath(QStringLiteral("blocks.Orva")));
        if (file.isEmpty())
            qFatal("no parameter file");
        m_window = MainWindowRun::start({file});
        m_window->show();
        return *m_window;
    }

    // Every leaf item of a menu, depth first.
    static QList<QAction *> items(QMenu *menu)
    {
        QList<QAction *> list;
        for (QAction *a : menu->actions()) {
            if (a->menu())
                list << items(a->menu());
            else if (!a->isSeparator())
                list << a;
        }
        return list;
    }

private slots:
    // The presets file and the message service are set before start(), because the main window is
    // built there.
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        start();
    }

    // Closes only a window not already unloaded, then destroys it and clears the device list.
    void cleanupTestCase()
    {
        if (m_window && !m_window->unloaded())
            m_window->close();
        m_window.reset();
        Devices::reset();
    }

    // CurrentDevice is reset because another_device_shows_in_every_open_window switches it during
    // its run.
    void init()
    {
        closeAll(*m_window);
        MessageService::clearRecords();
        CurrentDevice = 1;
    }

    // Every item is there and opens its window (its caption), filled after
    // one tick; "All" items open every instance of theirs. Together the items
    // reach every window of the catalog.
    void every_blocks_menu_item()
    {
        MDIFormMain &w = *m_window;
        QStringList reached;
        for (QAction *item : items(w.menuItems.value("mnuBlock")->menu())) {
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
            // Closing first means openBlocks afterwards counts only the windows of this one item.
            closeAll(w);
            item->trigger();
            const QList<BlockWindow *> open = openBlocks(w);
            QVERIFY2(!open.isEmpty(), qPrintable(item->objectName()));
            for (BlockWindow *b : open) {
                QCOMPARE(b->windowTitle(), b->desc().captionOf(b->instance()));
                // QTRY_VERIFY2 waits, because the boxes are filled only once a refresh tick has
                // run.
                QTRY_VERIFY2(filled(b), qPrintable(b->windowTitle()));
                reached << b->windowTitle();
            }
            // Accelerator ampersands are dropped on both sides of the comparison, so an item text
            // "&System" compares as "System".
            const QString expected = item->text().remove(QLatin1Char('&'));
            // One unnumbered window matches its menu caption; one numbered window matches its own
            // title; an item opening several windows gets no text check.
            if (open.size() == 1 && !open.at(0)->desc().numbered)
                QCOMPARE(expected, QString(open.at(0)->desc().menuCaption).remove(QLatin1Char('&')));
            else if (open.size() == 1)
                QCOMPARE(open.at(0)->windowTitle(), expected);
        }
        QStringList catalog;
        // Unnumbered blocks give the single caption of instance 0; a numbered block with
        // firstInstance 1 and lastInstance 3 gives three captions.
        for (const BlockDescription &s : BlockCatalog::all())
            for (int n = s.numbered ? s.firstInstance : 0; n <= (s.numbered ? s.lastInstance : 0); ++n)
                catalog << s.captionOf(n);
        // A window reached both by its own item and by an "All" item is recorded twice; sorting
        // makes the comparison independent of menu order.
        reached.removeDuplicates();
        reached.sort();
        catalog.sort();
        QCOMPARE(reached, catalog);
    }

    // Three windows opened one after another through the Blocks menu in a
    // 1280 x 800 main window each lie wholly inside the workspace.
    void new_windows_open_in_view()
    {
        MDIFormMain &w = *m_window;
        const QRect before = w.geometry();
        // The old geometry is kept and restored at the end so later slots do not inherit the 1280
        // x 800 size.
        w.setGeometry(QRect(w.geometry().topLeft(), QSize(1280, 800)));
        QTRY_COMPARE(w.size(), QSize(1280, 800));
        // Subwindow geometry is in viewport coordinates, so the viewport's own rect is the frame
        // it must fit inside.
        const QRect workspace = w.workspace()->viewport()->rect();
        QList<QRect> frames;
        for (const char *item : {"mnuBlockAccelDecel", "mnuBlockCloop", "mnuBlockAnalogInput(1)"}) {
            w.menuItems.value(QLatin1String(item))->trigger();
            QMdiSubWindow *sub = w.workspace()->activeSubWindow();
            QVERIFY2(sub, item);
            QVERIFY2(workspace.contains(sub->geometry()), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(QLatin1String(item)).arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
            frames << sub->geometry();
        }
        // In cascade: each further down and right than the one before, or back at the top.
        QVERIFY(frames.at(1).topLeft() != frames.at(0).topLeft());
        QVERIFY(frames.at(2).topLeft() != frames.at(1).topLeft());
        w.setGeometry(before);
    }

    // Debug > Show All opens its windows in its order, each once, filled.
    void show_all()
    {
        MDIFormMain &w = *m_window;
        w.menuItems.value(QStringLiteral("mnuDebugShowall"))->trigger();
        QStringList captions;
        // Creation order is asked for explicitly, so the list compares with the menu's own order.
        for (QMdiSubWindow *sub : w.workspace()->subWindowList(QMdiArea::CreationOrder))
            if (qobject_cast<BlockWindow *>(sub->widget()))
                captions << sub->widget()->windowTitle();
        QCOMPARE(captions, QStringList({"Accel/Decel", "Analog Input 1", "Analog Output 1", "Auxillary Parameters",
                                        "Aux PI", "Calibration", "Current Loop", "Date/Time", "Diagnostics",
                                        "Digital Input 1", "Fault Log", "Fault Logic", "Field Loop",
                                        "Frequency/Digital Output", "Frequency Input 1", "Internal Links", "Min/Max",
                                        "MOP (Motor Operated Pot)", "Relay Output 1", "Setpoints", "Setpoint Sum",
                                        "Start/Stop Logic", "System", "Threshold B", "Timer", "Velocity Loop",
                                        "Zero Speed Logic"}));
        for (BlockWindow *b : openBlocks(w))
            QTRY_VERIFY2(filled(b), qPrintable(b->windowTitle()));
        // Asked again: the same windows.
        w.menuItems.value(QStringLiteral("mnuDebugShowall"))->trigger();
        // A second Show All must add no windows: the count stays at the length of the list above.
        QCOMPARE(openBlocks(w).size(), captions.size());
    }

    void asked_again_only_focuses()
    {
        MDIFormMain &w = *m_window;
        w.menuItems.value(QStringLiteral("mnuBlockAuxillary"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockGeneral"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockAuxillary"))->trigger();
        // Auxillary, General, then Auxillary again leaves two windows, with the reused Aux window
        // active.
        QCOMPARE(openBlocks(w).size(), 2);
        QCOMPARE(activeBlock(w)->desc().formName, QStringLiteral("FormAux"));
        w.menuItems.value(QStringLiteral("mnuBlockDigitalInput(3)"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockDigitalInput(3)"))->trigger();
        QCOMPARE(openBlocks(w).size(), 3);
        w.menuItems.value(QStringLiteral("mnuBlockMiscThreshold(0)"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockMiscThreshold(1)"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockMiscThreshold(0)"))->trigger();
        // Threshold instances 0, 1, 0 open two more windows, and instance 0 is the one titled
        // "Threshold A".
        QCOMPARE(openBlocks(w).size(), 5);
        QCOMPARE(activeBlock(w)->windowTitle(), QStringLiteral("Threshold A"));
    }

    void link_then_open_its_source_and_remove_it()
    {
        MDIFormMain &w = *m_window;
        w.menuItems.value(QStringLiteral("mnuBlockAuxillary"))->trigger();
        BlockWindow *aux = activeBlock(w);
        w.menuItems.value(QStringLiteral("mnuBlockGeneral"))->trigger();
        BlockWindow *general = activeBlock(w);
        QTRY_VERIFY(filled(aux) && filled(general));
        ClassOrvanta &d = *CurrentOrva();
        // Without this the hardware count is lower and the general parameters the drop needs are
        // absent.
        d.setParamCountHardware(d.ParamCountSoftware());   // firmware with the general parameters
        // Links 1 and 2 in use: the next free one is link 3.
        QVERIFY(d.setParamValue(366, 116) && d.setParamValue(367, 473));
        QVERIFY(d.setParamValue(368, 117) && d.setParamValue(369, 474));
        // Aux row 0 is tag 115 and General row 0 is tag 472, hence link 3 reads 115 then 472.
        drop(aux, 0, general, 0);
        QCOMPARE(d.ParamValue(370), 115);
        QCOMPARE(d.ParamValue(371), 472);
        // The row state follows on a later tick, so it is waited for rather than read at once.
        QTRY_COMPARE(general->rowState(0), qint32(StateDestinationReadOnly));

        chooseFromLinkMenu(w, w.menuItems.value("mnuLinkOpenSource"));
        QTest::mouseClick(general->Label1[0], Qt::RightButton);
        QCOMPARE(activeBlock(w), aux);

        chooseFromLinkMenu(w, w.menuItems.value("mnuLinkDelete"));
        QTest::mouseClick(general->Label1[0], Qt::RightButton);
        // Deleting the link clears both registers of link 3, and the destination row turns
        // writable again.
        QCOMPARE(d.ParamValue(371), 0);
        QCOMPARE(d.ParamValue(370), 0);
        QTRY_COMPARE(general->rowState(0), qint32(StateReadWrite));
    }

    // "All" opens the instances that are not open and brings the open ones
    // forward; asking for one again gives no second window.
    void all_digital_inputs_and_one_relay_twice()
    {
        MDIFormMain &w = *m_window;
        w.menuItems.value(QStringLiteral("mnuBlockDigitalInput(2)"))->trigger();
        BlockWindow *two = activeBlock(w);
        w.menuItems.value(QStringLiteral("mnuBlockDigitalInput(5)"))->trigger();
        BlockWindow *five = activeBlock(w);
        QList<QString> activated;
        // Records every activation during "All", to show that the already open inputs 2 and 5 were
        // brought forward.
        connect(w.workspace(), &QMdiArea::subWindowActivated, this, [&activated](QMdiSubWindow *sub) {
            if (sub && sub->widget())
                activated << sub->widget()->windowTitle();
        });
        w.menuItems.value(QStringLiteral("mnuBlockDigitalInputsAll"))->trigger();
        // Disconnected before the slot returns, since the lambda captures the local list by
        // reference.
        disconnect(w.workspace(), &QMdiArea::subWindowActivated, this, nullptr);
        QStringList captions;
        for (BlockWindow *b : openBlocks(w))
            captions << b->windowTitle();
        captions.sort();
        QStringList expected;
        for (int n = 1; n <= 7; ++n)
            expected << QStringLiteral("Digital Input %1").arg(n);
        QCOMPARE(captions, expected);
        // The same objects survive, so "All" reused the open windows instead of replacing them.
        QVERIFY(openBlocks(w).contains(two) && openBlocks(w).contains(five));
        QVERIFY(activated.contains(QStringLiteral("Digital Input 2")));
        QVERIFY(activated.contains(QStringLiteral("Digital Input 5")));

        closeAll(w);
        w.menuItems.value(QStringLiteral("mnuBlockRelayOutput(2)"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockAuxillary"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockRelayOutput(2)"))->trigger();
        // Relay 2, Aux, Relay 2 leaves two windows, with the relay window active again.
        QCOMPARE(openBlocks(w).size(), 2);
        QCOMPARE(activeBlock(w)->windowTitle(), QStringLiteral("Relay Output 2"));
    }

    // The current loop's mode box pops up the main window's drive-mode menu:
    // "Torque" chosen while stopped writes 109 = 0 and 110 = 1 and the next
    // tick shows it; while running the items are greyed and nothing changes.
    void current_loop_mode_menu()
    {
        MDIFormMain &w = *m_window;
        ClassOrvanta &d = *CurrentOrva();
        // With 109 and 110 both 0 the label reads "Velocity" before the menu is used.
        QVERIFY(d.setParamValue(109, 0) && d.setParamValue(110, 0));
        w.menuItems.value(QStringLiteral("mnuBlockCloop"))->trigger();
        auto *loop = qobject_cast<FormCurrentLoop *>(activeBlock(w));
        QVERIFY(loop);
        QTRY_COMPARE(loop->LabelDriveMode->text(), QStringLiteral("Velocity"));
        // Queued before the click so the pop-up's item runs inside the menu loop the left click
        // opens.
        chooseFromLinkMenu(w, w.driveModeItem(1));
        QTest::mouseClick(loop->ImageDriveMode, Qt::LeftButton);
        QCOMPARE(d.ParamValue(109), 0);
        QCOMPARE(d.ParamValue(110), 1);
        QTRY_COMPARE(loop->LabelDriveMode->text(), QStringLiteral("Torque"));
        // Only the chosen mode stays checked; the other two items are cleared.
        QVERIFY(w.driveModeItem(1)->isChecked() && !w.driveModeItem(0)->isChecked() && !w.driveModeItem(2)->isChecked());

        // 422 set to 1 puts the drive in the running state in which the mode items are greyed.
        d.ParamUpdate(422, 1);
        chooseFromLinkMenu(w, w.driveModeItem(0));
        QTest::mouseClick(loop->ImageDriveMode, Qt::LeftButton);
        QVERIFY(!w.driveModeItem(0)->isEnabled() && !w.driveModeItem(2)->isEnabled());
        QCOMPARE(d.ParamValue(110), 1);
        // Set back to 0 because init() does not reset the device's values and later slots would
        // see the drive running.
        d.ParamUpdate(422, 0);
    }

    void another_device_shows_in_every_open_window()
    {
        MDIFormMain &w = *m_window;
        w.menuItems.value(QStringLiteral("mnuBlockAuxillary"))->trigger();
        w.menuItems.value(QStringLiteral("mnuBlockGeneral"))->trigger();
        // Adds device 2 beside device 1, so Item(2) below exists.
        QVERIFY(AddNewDevice());
        ClassOrvanta &other = *Devices::Orva().Item(2);
        // Offsets of 3 and 4 from device 1 make device 2's texts differ, so the switch shows in
        // the windows.
        QVERIFY(other.setParamValue(115, CurrentOrva()->ParamValue(115) + 3));
        QVERIFY(other.setParamValue(472, CurrentOrva()->ParamValue(472) + 4));
        CurrentDevice = 2;
        const ClassOrvantas &texts = Devices::Orva();
        // The text comes from a tick after the switch, so it is waited for; Aux was opened first
        // and is at index 0.
        QTRY_COMPARE(openBlocks(w).at(0)->Text1[0]->text(), texts.OrvaFormat(other.ParamValue(115), other.ParamAttributes(115)));
        QTRY_COMPARE(openBlocks(w).at(1)->Text1[0]->text(), texts.OrvaFormat(other.ParamValue(472), other.ParamAttributes(472)));
        // The current device goes back to 1 before device 2 is removed.
        CurrentDevice = 1;
        other.setSoftwareModifiedFlag(false);
        Devices::Orva().Remove(2);
    }
};

int main(int argc, char *argv[])
{
    // The test object's slots run inside MainWindowRun::exec, which receives the run's directory.
    return MainWindowRun::exec<TestBlockWindows>(argc, argv, world);
}

#include "tst_blockwindows.moc"

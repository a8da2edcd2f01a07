// Watch windows: what a row shows and when it may be edited, the order of
// rows added by hand and by drops, the refresh that follows a device by its
// name, the add dialog's tag rule, and, through the main window, opening and
// saving watch files, the closing question and Window > Close All.
#include "app/FileCommands.h"
#include "ui/FormCatalog.h"
#include "app/MDIFormMain.h"
#include "ui/WindowHelpers.h"
#include "app/WindowMenu.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/FakeWindowHost.h"
#include "common/MainWindowRun.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/EnteredValueChecks.h"
#include "model/ParamState.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"
#include "tools/FormNetwork.h"
#include "tools/FormViewParameters.h"
#include "tools/FormWatch.h"
#include "tools/FormWatchAdd.h"
#include "tools/WatchListModel.h"
#include "tools/WatchRowView.h"
#include "ui/FormModifyValue.h"
#include "ui/ParameterDrag.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Expected message texts join their lines with this carriage-return and line-feed pair, so
// comparisons must use it and not a bare newline.
const QString CRLF = QStringLiteral("\r\n");
// A row shows this text in its value column when no device of the row's type carries the row's
// name, as in the rowView rows with state -1 and the renamed device in refreshFollowsTheName.
const QString NotFound = QStringLiteral("Device not found!");
// A count line, then one quoted line per row: tag, device name, description and device type, each
// ending in CRLF. openShowAndSaveBack expects a save of the opened file to give back exactly these
// bytes, and emptyAndShortFiles raises the count to 3 to get a file that ends early.
const QByteArray ExampleFile = "2\r\n\"225\",\"Orvanta1\",\"Ramp Output\",\"Orvanta\"\r\n"
                               "\"189\",\"Orvanta1\",\"Velocity Demand\",\"Orvanta\"\r\n";

constexpr int TagBias = 50;        // read/write, two decimals
constexpr int TagRampOutput = 225; // read only
// Value written to a device's TagDriveStatus row to mark it running; rowView writes 0 there to
// mark a device stopped.
constexpr int Running = 1;

// Installed as the model host in init, so every device in these tests reports itself not online.
class OfflineHost : public ModelHost
{
public:
    bool isOnline() const override { return false; }
};

// One edit request that reached the window host: the device key and the tag. operator== lets
// QCOMPARE compare whole lists of them.
struct Edit {
    QString key;
    int tag;
    bool operator==(const Edit &other) const { return key == other.key && tag == other.tag; }
};

// A watch window with a recording host: edits, and drags carrying a tag
// as the test's own MIME type.
struct Watch {
    // Filled in call order by the host callback; an empty list means no edit request left the
    // watch window.
    QList<Edit> edits;
    FakeWindowHost host;
    FormWatch *form = nullptr;

    // The callback is set before the form is built, so any edit request the form makes from its
    // first moment is recorded.
    Watch()
    {
        host.onEditParamValue = [this](const QString &key, int tag) { edits.append({key, tag}); };
        form = new FormWatch(host);
    }
    // The refresh timer is stopped before the form is deleted, so no tick runs on a form that is
    // being torn down.
    ~Watch()
    {
        form->TimerUpdateWatch.stop();
        delete form;
    }

    // Display texts of column c in row order; the row-order checks compare these lists with the
    // expected tags.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < form->model()->rowCount(); ++r)
            texts.append(form->model()->index(r, c).data().toString());
        return texts;
    }
    QString value(int row) const { return form->model()->index(row, WatchListModel::ColumnValue).data().toString(); }
    // First selected row, or -1 when nothing is selected; Delete and drops both act on this row.
    int selected() const
    {
        const QModelIndexList rows = form->ListView1->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // Makes the row current and the only selected one, whole rows at a time, like a user's click.
    void select(int row)
    {
        form->ListView1->selectionModel()->setCurrentIndex(form->model()->index(row, 0),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Drops a block window's drag of the tag on the list; the action the
    // list chose on entering (which picks the drag's picture).
    Qt::DropAction drop(int tag)
    {
        // The MIME data lives on the stack, so it outlives both events, which sendEvent delivers
        // at once.
        QMimeData data;
        data.setData(ParameterDrag::mimeType(), QByteArray::number(tag));
        QWidget *viewport = form->ListView1->viewport();
        const QPointF at(5, 5);
        // All three actions are offered, so the returned action is the one the list picked for
        // itself.
        const Qt::DropActions offered = Qt::LinkAction | Qt::CopyAction | Qt::MoveAction;
        // Enter comes first because the list decides on enter whether it takes the drag and with
        // which action; the drop then inserts the row.
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // A refused enter gives IgnoreAction, so a caller expecting MoveAction sees the refusal.
        return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
};

using TestSupport::fileBytes;

// Texts of every message recorded since the last clear, in order; an empty list means no message
// came up.
QStringList messageTexts()
{
    QStringList texts;
    for (const MessageService::Record &r : MessageService::records())
        texts.append(r.text);
    return texts;
}

} // namespace

// init gives each test two fresh devices; tests that need the main window build it with startMain,
// and cleanup closes it.
class TestWatch : public QObject
{
    Q_OBJECT

    OfflineHost m_host;
    // Holds the parameter and watch files for the whole run; initTestCase checks it was created.
    QTemporaryDir m_dir;
    std::unique_ptr<MDIFormMain> m_main;
    // m_requests records every file dialog the main window asked for; m_answers supplies one path
    // per request, and once it runs out the chooser returns an empty string, which the tests treat
    // as a cancelled dialog.
    QList<FileCommands::FileDialogRequest> m_requests;
    QStringList m_answers;

    // init adds "Orvanta1" as item 1 and "Orvanta2" as item 2, so device(1) and device(2) are
    // those two.
    ClassOrvanta &device(int index) { return *Devices::Orva().Item(index); }

    // Starts the main window on a parameter file in m_dir, routes every file dialog to m_requests
    // and m_answers, and clears the message records so later checks count only what the test
    // itself caused.
    MDIFormMain &startMain()
    {
        const QString parameters = MainWindowRun::parameterFile(m_dir.filePath("a.Orva"));
        // Without a parameter file no main-window test can run, so the whole run stops here.
        if (parameters.isEmpty())
            qFatal("no parameter file");
        m_main = MainWindowRun::start({parameters});
        m_main->files()->setFileChooser([this](QWidget *, const FileCommands::FileDialogRequest &request) {
            m_requests.append(request);
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
        // The watch rows in these tests name "Orvanta1", so the current device is given that name
        // after start.
        CurrentOrva()->setName("Orvanta1");
        MessageService::clearRecords();
        return *m_main;
    }

    // Watch windows among the MDI children, in the order they were created.
    QList<FormWatch *> watchWindows() const
    {
        QList<FormWatch *> found;
        for (QMdiSubWindow *sub : m_main->workspace()->subWindowList(QMdiArea::CreationOrder))
            if (auto *w = qobject_cast<FormWatch *>(sub->widget()))
                found.append(w);
        return found;
    }

    // The Tools menu's click handler runs before the item is looked up; a missing or disabled item
    // fails the check with the item's name.
    void trigger(const QString &item)
    {
        m_main->mnuTools_Click();
        QAction *action = m_main->menuItems.value(item);
        QVERIFY2(action && action->isEnabled(), qPrintable(item));
        action->trigger();
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        QVERIFY(m_dir.isValid());
    }

    // Each test starts with the offline host, no scripted answers, an empty message record, two
    // devices keyed 1 and 2 with the first current, and no file dialog traffic.
    void init()
    {
        setModelHost(&m_host);
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        Devices::reset();
        Devices::Orva().Add("Orvanta1", 1);
        Devices::Orva().Add("Orvanta2", 2);
        CurrentDevice = 1;
        m_requests.clear();
        m_answers.clear();
    }

    void cleanup()
    {
        if (m_main) {
            // Closing the main window may ask about each modified window; three No answers close
            // them without saving instead of waiting for a user.
            MessageService::setScriptedAnswers({MessageService::IdNo, MessageService::IdNo, MessageService::IdNo});
            // The window is closed only if it finished loading and has not already been unloaded
            // by the test.
            if (m_main->loaded() && !m_main->unloaded())
                m_main->close();
            m_main.reset();
        }
        // The host is removed after the main window is gone, so nothing left running still reaches
        // it.
        setModelHost(nullptr);
        Devices::reset();
    }

    // --- what a row shows ------------------------------------------------

    void rowView_data()
    {
        // setup is "", "running" (the row's device runs) or "linked" (TagBias on the row's device
        // gets a source). A state of -1 means the row has no state and must be of kind
        // DeviceNotFound.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("editable");
        // Rows on the second device while the first is current.
        QTest::newRow("read/write") << "Orvanta" << "Orvanta2" << TagBias << "" << "12.34 %" << 0 << true;
        QTest::newRow("read only") << "Orvanta" << "Orvanta2" << TagRampOutput << "" << "0.00 %" << 3 << false;
        // The same ICR tag is editable while the row's device is stopped and not while it runs;
        // the current device is set the other way round.
        QTest::newRow("ICR while stopped") << "Orvanta" << "Orvanta2" << TagDriveModeMsb << "" << "0" << 1 << true;
        QTest::newRow("ICR while running") << "Orvanta" << "Orvanta2" << TagDriveModeMsb << "running" << "0" << 2 << false;
        QTest::newRow("linked destination") << "Orvanta" << "Orvanta2" << TagBias << "linked" << "12.34 %" << 4 << false;
        // 30000 lies past the parameter table and -1 before it; both show "Invalid tag" with state
        // 5.
        QTest::newRow("tag past the table") << "Orvanta" << "Orvanta2" << 30000 << "" << "Invalid tag" << 5 << false;
        QTest::newRow("negative tag") << "Orvanta" << "Orvanta2" << -1 << "" << "Invalid tag" << 5 << false;
        QTest::newRow("other device type") << "Other" << "Orvanta2" << TagBias << "" << NotFound << -1 << false;
        // Device names are matched case-sensitively: "orvanta2" finds nothing.
        QTest::newRow("name case counts") << "Orvanta" << "orvanta2" << TagBias << "" << NotFound << -1 << false;
    }

    // The view of a row, and the pop-up menu's "Edit value..." that follows
    // it on the row's own device, whatever the current device is.
    void rowView()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(int, tag);
        QFETCH(QString, setup);
        QFETCH(QString, value);
        QFETCH(int, state);
        QFETCH(bool, editable);
        ClassOrvanta &watched = device(2);
        // Raw 1234 with two decimals gives the "12.34 %" the data rows expect.
        watched.setParamValue(TagBias, 1234);
        // The current device is the opposite: running, nothing linked.
        ClassOrvantaTestAccess::row(device(1), TagDriveStatus).value = setup == "running" ? 0 : Running;
        if (setup == "running")
            ClassOrvantaTestAccess::row(watched, TagDriveStatus).value = Running;
        if (setup == "linked")
            ClassOrvantaTestAccess::setSource(watched, TagBias, 1);

        // The row's view is built from type, name and tag alone, without a watch window.
        const WatchRowView view = WatchRowView::of(type, name, tag);
        QCOMPARE(view.value, value);
        QCOMPARE(view.editable(), editable);
        if (state >= 0) {
            QCOMPARE(view.state, state);
            // The row's colour is the StateColors entry for its state.
            QCOMPARE(view.color, StateColors.value(state));
            QVERIFY(!view.tooltip.isEmpty());
        } else {
            QCOMPARE(view.kind, WatchRowView::DeviceNotFound);
        }

        Watch watch;
        // Both 30000 and -1 fit in qint16, so the cast keeps the tags unchanged.
        watch.form->AddWatch(type, qint16(tag), name, "row");
        QMenu *menu = watch.form->popupMenu();
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Edit value..."));
        QCOMPARE(items.at(0)->isEnabled(), editable);
        QVERIFY(items.at(1)->isEnabled());
        QVERIFY(items.at(2)->isEnabled());
        watch.form->editClickedItem();
        // The expected count follows the row's kind, not its editable flag: a row of kind Value
        // reaches the host once, even read-only; any other kind sends nothing.
        QCOMPARE(watch.edits.size(), (view.kind == WatchRowView::Value) ? 1 : 0);
    }

    // --- rows: order, drops, Delete ---------------------------------------

    void rowsAddedAndDropped()
    {
        Watch watch;
        FormWatch &w = *watch.form;
        // With no rows only the middle pop-up item is enabled; Edit and the third item need a row.
        QVERIFY(w.popupMenu()->actions().at(1)->isEnabled());
        QVERIFY(!w.popupMenu()->actions().at(0)->isEnabled());
        QVERIFY(!w.popupMenu()->actions().at(2)->isEnabled());
        w.deleteSelected();   // an empty list: nothing
        // Deleting from an empty list does not mark the window modified.
        QVERIFY(!w.WatchModified());

        // Each new row goes below the selected one and becomes selected, so three adds in a row
        // end up in order with the last one selected.
        for (int tag : {10, 20, 30})
            w.AddWatch("Orvanta", qint16(tag), "Orvanta1", QString::number(tag));
        QCOMPARE(watch.column(0), QStringList({"10", "20", "30"}));
        QCOMPARE(watch.selected(), 2);
        QVERIFY(w.WatchModified());

        // A drop goes below the selected row, for the device current at the drop.
        watch.select(1);
        // The dropped row takes the device current at the drop, so row 2 names "Orvanta2" while
        // the others keep "Orvanta1".
        CurrentDevice = 2;
        QCOMPARE(watch.drop(TagRampOutput), Qt::MoveAction);   // the "DragOverWatch" picture
        QCOMPARE(watch.column(0), QStringList({"10", "20", "225", "30"}));
        QCOMPARE(watch.column(WatchListModel::ColumnDeviceName), QStringList({"Orvanta1", "Orvanta1", "Orvanta2", "Orvanta1"}));
        QCOMPARE(watch.column(WatchListModel::ColumnDescription).at(2), QStringLiteral("Ramp Output"));
        QCOMPARE(watch.column(WatchListModel::ColumnDeviceType).at(2), QStringLiteral("Orvanta"));
        // The dropped row becomes both the selected row and the clicked item.
        QCOMPARE(watch.selected(), 2);
        QCOMPARE(w.ClickedItem().row(), 2);

        // Delete acts on the selected row only; with none selected it does nothing.
        QTest::keyClick(w.ListView1, Qt::Key_Delete);
        // Delete removed the selected row 2, the dropped tag 225.
        QCOMPARE(watch.column(0), QStringList({"10", "20", "30"}));
        w.ListView1->selectionModel()->clear();
        QTest::keyClick(w.ListView1, Qt::Key_Delete);
        QCOMPARE(watch.column(0), QStringList({"10", "20", "30"}));
        // With rows but none selected, a new row goes to the end.
        w.AddWatch("Orvanta", 40, "Orvanta1", "40");
        QCOMPARE(watch.column(0), QStringList({"10", "20", "30", "40"}));
        // DeleteWatch counts from one: from {10, 20, 30, 40}, DeleteWatch(1) removes 10, and the
        // clicked item moves to row 0.
        w.DeleteWatch(1);
        QCOMPARE(watch.column(0), QStringList({"20", "30", "40"}));
        QCOMPARE(w.ClickedItem().row(), 0);
    }

    // --- refresh -------------------------------------------------------------

    // A row follows whichever device carries its name; rows that cannot show
    // a value say so without a message, tick after tick.
    void refreshFollowsTheName()
    {
        Watch watch;
        FormWatch &w = *watch.form;
        // Raw 1234 shows as "12.34 %" in both "Orvanta" rows.
        device(1).setParamValue(TagBias, 1234);
        w.AddWatch("Orvanta", TagBias, "Orvanta1", "a");
        w.AddWatch("Orvanta", TagBias, "Orvanta1", "b");
        // Row c has a device type no device has, so it shows the not-found text; row d has tag
        // 30000 and shows "Invalid tag".
        w.AddWatch("Other", TagBias, "Orvanta1", "c");
        w.AddWatch("Orvanta", 30000, "Orvanta1", "d");
        // Values appear only after a refresh tick, so the check retries until they are filled in.
        w.show();
        QTRY_COMPARE(watch.column(WatchListModel::ColumnValue), QStringList({"12.34 %", "12.34 %", NotFound, "Invalid tag"}));
        const QVariant color = w.model()->index(3, 0).data(Qt::ForegroundRole);
        // The low byte of a StateColors value is compared with the red channel, here for state 5,
        // the invalid-tag row.
        QCOMPARE(color.value<QColor>().red(), int(StateColors.value(5) & 0xFF));

        // A separate network window renames device 1, found by its key; the watch window learns of
        // it only through its next refresh.
        FakeWindowHost offline;
        FormNetwork network(offline);
        network.selectNode(network.nodeForKey(device(1).Key()));
        QVERIFY(network.renameSelected("Renamed"));
        // Rows a and b name "Orvanta1", which no device carries now; the wider timeout leaves room
        // for a tick.
        QTRY_COMPARE_WITH_TIMEOUT(watch.value(0), NotFound, 1500);
        QCOMPARE(watch.value(1), NotFound);
        watch.select(0);
        w.editClickedItem();
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        // Neither editClickedItem nor Return sends an edit while the row's device cannot be found.
        QVERIFY(watch.edits.isEmpty());
        QVERIFY(!w.popupMenu()->actions().at(0)->isEnabled());

        // Raw -500 with two decimals gives "-5.00 %", seen once the name comes back.
        device(1).setParamValue(TagBias, -500);
        QVERIFY(network.renameSelected("Orvanta1"));
        QTRY_COMPARE_WITH_TIMEOUT(watch.column(WatchListModel::ColumnValue), QStringList({"-5.00 %", "-5.00 %", NotFound, "Invalid tag"}), 1500);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        // With the name back, Return on row 0 sends one edit for device 1's key and TagBias.
        QCOMPARE(watch.edits, QList<Edit>({{device(1).Key(), TagBias}}));
        // Rows that never show a value brought up no message at any tick.
        QCOMPARE(messageTexts(), QStringList());
    }

    // --- the add dialog --------------------------------------------------

    void addDialog_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tag");   // -1: refused
        // The highest tag accepted is one below this count taken from a default device.
        const int count = ClassOrvanta().ParamCountSoftware();
        // 1.5 and 2.5 both give tag 2, so an entry halfway between two tags goes to the even one.
        QTest::newRow("1.5") << "1.5" << 2;
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("225") << "225" << 225;
        QTest::newRow("top tag") << QString::number(count - 1) << count - 1;
        QTest::newRow("-1") << "-1" << -1;
        // An entry equal to the count, a negative number or a non-number is refused.
        QTest::newRow("count") << QString::number(count) << -1;
        QTest::newRow("x") << "x" << -1;
    }

    void addDialog()
    {
        QFETCH(QString, entry);
        QFETCH(int, tag);
        Watch watch;
        FormWatchAdd dialog(watch.host);
        // The dialog adds its rows to this watch window.
        dialog.ParentFrm = watch.form;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add to Watch Window"));
        QCOMPARE(dialog.TextTag->maxLength(), 3);
        QCOMPARE(dialog.TextDescription->maxLength(), 50);
        dialog.show();
        // Typing a tag fills the description with that parameter's name at once; a refused entry
        // leaves it empty.
        dialog.TextTag->setText(entry);
        const QString name = tag >= 0 ? device(1).ParamName(tag) : QString();
        QCOMPARE(dialog.TextDescription->text(), name);

        // After Add the dialog stays open and keeps the entry, so more rows can be added from it.
        QTest::keyClick(dialog.TextTag, Qt::Key_Return);   // Add is the default button
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.TextTag->text(), entry);
        if (tag >= 0) {
            QCOMPARE(watch.column(0), QStringList({QString::number(tag)}));
            QCOMPARE(watch.column(WatchListModel::ColumnDescription), QStringList({name}));
            QCOMPARE(messageTexts(), QStringList());
            // Further rows, with a description of the user's own.
            dialog.TextDescription->setText("my own");
            dialog.CommandAdd->click();
            QCOMPARE(watch.column(WatchListModel::ColumnDescription), QStringList({name, "my own"}));
        } else {
            QCOMPARE(watch.form->model()->rowCount(), 0);
            const int count = device(1).ParamCountSoftware();
            // With count 300 the message would read "between 0 and 299.", its two lines joined by
            // CRLF.
            QCOMPARE(messageTexts(), QStringList({"Please enter a numeric value" + CRLF + "between 0 and " + QString::number(count - 1) + "."}));
            QCOMPARE(MessageService::records().first().style, int(MessageService::Exclamation));
            QCOMPARE(MessageService::records().first().title, QStringLiteral("DravixV2"));
        }
        // Escape hides the dialog without adding a row.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // --- through the main window -----------------------------------------

    // A file in the documented format opens from the Tools menu with its rows
    // in order, shows the values, and saves back byte for byte.
    void openShowAndSaveBack()
    {
        const QString path = m_dir.filePath("name.wat");
        QVERIFY(TestSupport::writeFileBytes(path, ExampleFile));
        MDIFormMain &main = startMain();
        // Raw 1500 with two decimals gives the "15.00 %" expected for row 0.
        ClassOrvantaTestAccess::row(*CurrentOrva(), TagRampOutput).value = 1500;
        // One answer: the open dialog returns this path.
        m_answers = {path};
        trigger("mnuToolsWatchOpen");
        QCOMPARE(m_requests.size(), 1);
        const FileCommands::FileDialogRequest open = m_requests.first();
        QCOMPARE(open.save, false);
        QCOMPARE(open.title, QStringLiteral("Open Watch Window"));
        QCOMPARE(open.filters, QStringList({"All Files (*)", "Watch Window Files (*.wat *.WAT)"}));
        QCOMPARE(open.filterIndex, 1);
        QCOMPARE(open.defaultSuffix, QStringLiteral("wat"));
        QCOMPARE(open.fileName, QString());

        // The opened watch window becomes the active form, with the file name as its caption.
        auto *w = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("name.wat"));
        QCOMPARE(w->FileName(), path);
        QVERIFY(!w->WatchModified());
        QTRY_COMPARE_WITH_TIMEOUT(w->model()->index(0, WatchListModel::ColumnValue).data().toString(), QStringLiteral("15.00 %"), 1000);
        QCOMPARE(w->model()->index(1, 0).data().toString(), QStringLiteral("189"));
        // The last row read is the chosen one, as after adding the rows one by one.
        QCOMPARE(w->ClickedItem().row(), 1);
        QCOMPARE(w->ListView1->currentIndex().row(), 1);

        // The file is removed first, so the bytes compared afterwards come from the save alone.
        QVERIFY(QFile::remove(path));
        trigger("mnuToolsWatchSave(0)");
        // Save writes to the window's own file name without asking for a path.
        QCOMPARE(m_requests.size(), 1);   // it has a file name: no dialog
        QCOMPARE(fileBytes(path), ExampleFile);
        QVERIFY(messageTexts().isEmpty());
    }

    // An empty window saves the single line "0" under the name chosen for
    // its caption; that file opens as an empty, unmodified window. A file
    // that ends early keeps the rows read before and the window is modified.
    void emptyAndShortFiles()
    {
        MDIFormMain &main = startMain();
        trigger("mnuToolsWatchNew");
        auto *fresh = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(fresh);
        // A new window's caption starts with "Watch " and is offered as the file name in the save
        // dialog.
        const QString caption = fresh->windowTitle();
        QVERIFY(caption.startsWith("Watch "));
        const QString empty = m_dir.filePath("empty.wat");
        m_answers = {empty};
        trigger("mnuToolsWatchSave(0)");
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().save, true);
        QCOMPARE(m_requests.first().title, QStringLiteral("Save Watch Window"));
        QCOMPARE(m_requests.first().fileName, caption);
        QCOMPARE(m_requests.first().filterIndex, 1);
        // A window with no rows saves only its count line, "0".
        QCOMPARE(fileBytes(empty), QByteArray("0\r\n"));
        QCOMPARE(fresh->windowTitle(), QStringLiteral("empty.wat"));
        QCOMPARE(fresh->FileName(), empty);

        // Save As always asks; cancelled, caption and file name stay.
        trigger("mnuToolsWatchSave(1)");
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(m_requests.last().fileName, QStringLiteral("empty.wat"));
        QCOMPARE(fresh->windowTitle(), QStringLiteral("empty.wat"));
        QCOMPARE(fresh->FileName(), empty);

        m_answers = {empty};
        trigger("mnuToolsWatchOpen");
        auto *opened = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(opened && opened != fresh);
        QCOMPARE(opened->model()->rowCount(), 0);
        QVERIFY(!opened->WatchModified());

        const QString shortFile = m_dir.filePath("short.wat");
        // The count line says 3 but only 2 rows follow: reading stops with "Input past end of
        // file", the two rows stay, and the window is marked modified.
        QVERIFY(TestSupport::writeFileBytes(shortFile, QByteArray(ExampleFile).replace("2\r\n", "3\r\n")));
        m_answers = {shortFile};
        trigger("mnuToolsWatchOpen");
        auto *cut = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(cut && cut != opened);
        QCOMPARE(cut->model()->rowCount(), 2);
        QVERIFY(cut->WatchModified());
        QCOMPARE(messageTexts(), QStringList({"Input past end of file"}));
    }

    void closeQuestion_data()
    {
        // Cancel keeps the window, No closes it unsaved, and Yes saves to its own file or, without
        // one, asks for a path; a cancelled or failed Save As keeps the window open, and a failed
        // one adds a second message.
        QTest::addColumn<bool>("named");           // the window has a file name
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAsPath");   // "" cancels the dialog; "missing" a folder that does not exist
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("failureShown");
        const int yes = MessageService::IdYes, no = MessageService::IdNo, cancel = MessageService::IdCancel;
        QTest::newRow("cancel") << true << cancel << "" << false << false;
        QTest::newRow("no") << true << no << "" << true << false;
        QTest::newRow("yes, named") << true << yes << "" << true << false;
        QTest::newRow("yes, unnamed, save as cancelled") << false << yes << "" << false << false;
        QTest::newRow("yes, unnamed, saved as") << false << yes << "saved.wat" << true << false;
        QTest::newRow("yes, unnamed, folder missing") << false << yes << "missing" << false << true;
    }

    void closeQuestion()
    {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(QString, saveAsPath);
        QFETCH(bool, closed);
        QFETCH(bool, failureShown);
        MDIFormMain &main = startMain();
        trigger("mnuToolsWatchNew");
        QPointer<FormWatch> w = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(w);
        // A fixed caption makes the question's text known in advance.
        w->setWindowTitle("Watch 7");
        // A directory of its own per data row, so files from one row never show up in another.
        QTemporaryDir dir;
        const QString namedPath = dir.filePath("named.wat");
        if (named)
            w->setFileName(namedPath);
        // Adding a row marks the window modified, so closing it asks the question.
        w->AddWatch("Orvanta", TagBias, "Orvanta1", "Bias");
        if (saveAsPath == "missing")
            m_answers = {dir.filePath("no such folder/x.wat")};
        else if (!saveAsPath.isEmpty())
            m_answers = {dir.filePath(saveAsPath)};
        // One scripted answer, taken by the close question.
        MessageService::setScriptedAnswers({answer});

        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        sub->close();
        // Closed windows go away through deferred delete; flushing it lets the QPointer turn null
        // when the window really closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QList<MessageService::Record> records = MessageService::records();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first().text, QStringLiteral("Watch 7 has been modified.") + CRLF + CRLF + "Save Changes?");
        QCOMPARE(records.first().title, QStringLiteral("Save Watch Window Changes"));
        QCOMPARE(records.first().style, int(MessageService::YesNoCancel | MessageService::Question));
        QCOMPARE(w.isNull(), closed);
        // A second record is the message for the failed save.
        QCOMPARE(records.size() > 1, failureShown);
        if (!closed) {
            QVERIFY(w->WatchModified());
            QCOMPARE(w->model()->rowCount(), 1);
        }
        // A file exists only when the answer was Yes and the window closed.
        const bool saved = answer == MessageService::IdYes && closed;
        if (named || !saveAsPath.isEmpty())
            QCOMPARE(QFile::exists(named ? namedPath : dir.filePath(saveAsPath)), saved);
        // Only Yes on a window without a file name asks for a path.
        QCOMPARE(m_requests.size(), answer == MessageService::IdYes && !named ? 1 : 0);
    }

    // Window > Close All: a modified watch window answered Cancel stays; every
    // other window closes.
    void closeAllKeepsTheCancelledOne()
    {
        MDIFormMain &main = startMain();
        trigger("mnuToolsWatchNew");
        QPointer<FormWatch> modified = qobject_cast<FormWatch *>(main.ActiveForm());
        // Only this window gets a row, so only it asks the save question.
        modified->AddWatch("Orvanta", TagBias, "Orvanta1", "Bias");
        trigger("mnuToolsWatchNew");
        QPointer<FormWatch> plain = qobject_cast<FormWatch *>(main.ActiveForm());
        QPointer<QWidget> network = main.OpenSingleForm("FormNetwork");
        QVERIFY(modified && plain && plain != modified && network);
        MessageService::setScriptedAnswers({MessageService::IdCancel});
        // CloseAll returns 1 here, with the one cancelled window left open.
        QCOMPARE(WindowMenu::CloseAll(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(modified);
        QVERIFY(!plain);
        // The network window counts as closed whether it was deleted or only hidden.
        QVERIFY(!network || !network->isVisible());
        QCOMPARE(watchWindows(), QList<FormWatch *>({modified.data()}));
        // Only the modified window asked; the unmodified one and the network window closed without
        // a message.
        QCOMPARE(MessageService::records().size(), 1);
    }

    // A text the file cannot hold fails the save with a message naming the
    // row; the old file and the modified mark stay.
    void unstorableTextKeepsTheOldFile()
    {
        const QString path = m_dir.filePath("keep.wat");
        QVERIFY(TestSupport::writeFileBytes(path, ExampleFile));
        MDIFormMain &main = startMain();
        m_answers = {path};
        trigger("mnuToolsWatchOpen");
        auto *w = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(w);
        // The two rows from the file come first, so this row with a device name the file cannot
        // hold is row 3, which the message names together with its tag.
        w->AddWatch("Orvanta", TagBias, QString::fromUtf8("Antrieb \u2126"), "Bias");
        trigger("mnuToolsWatchSave(0)");
        // The failed save leaves the file's old bytes in place.
        QCOMPARE(fileBytes(path), ExampleFile);
        QVERIFY(w->WatchModified());
        QCOMPARE(MessageService::records().size(), 1);
        QVERIFY2(MessageService::records().first().text.startsWith("Row 3 (tag 50"), qPrintable(MessageService::records().first().text));
    }

    // --- value entry ---------------------------------------------------------

    // Double-clicking a watch row edits the parameter of the row's own device
    // through the value-entry dialog, whichever device is current; the
    // parameter list's double-click edits the current device.
    void editsGoThroughTheValueEntry()
    {
        MDIFormMain &main = startMain();
        ClassOrvanta &first = *CurrentOrva();
        // Orvanta2 is looked up after start and added with key 2 if it is not there.
        ClassOrvanta *other = Devices::Orva().findByName(QStringLiteral("Orvanta2"));
        ClassOrvanta &second = other ? *other : *Devices::Orva().Add("Orvanta2", 2);
        // A parameter both devices may change, to which "1" means a new value.
        int tag = -1;
        qint32 entered = 0;
        for (int t = 1; t < first.ParamCountSoftware() && tag < 0; ++t) {
            const EnteredValue one = EnteredValue::Scale(QStringLiteral("1"), first.ParamAttributes(t));
            if (GetParamState(first, t) == 0 && GetParamState(second, t) == 0
                && !first.IsType(AttrDestinationSelector | AttrSourceSelector, t) && one.value >= first.ParamMin(t)
                && one.value <= first.ParamMax(t) && one.value != first.ParamValue(t) && one.value != second.ParamValue(t)) {
                tag = t;
                entered = one.value;
            }
        }
        // Fails when no tag meets the conditions.
        QVERIFY(tag > 0);
        const qint32 firstBefore = first.ParamValue(tag);
        const qint32 secondBefore = second.ParamValue(tag);
        // The single shot fires inside the modal loop the double-click starts, fills in the value
        // and presses OK.
        auto whenDialogOpensEnterOne = [this] {
            MessageService::reset();   // a real dialog, not a scripted run
            QTimer::singleShot(0, this, [] {
                // The dialog is closed whatever happens, so a failure never hangs.
                if (auto *dialog = qobject_cast<FormModifyValue *>(QApplication::activeModalWidget())) {
                    dialog->TextValue[2]->setText(QStringLiteral("1"));
                    dialog->CommandOK->click();
                    if (dialog->isVisible())
                        dialog->reject();
                }
            });
        };

        trigger("mnuToolsWatchNew");
        auto *w = qobject_cast<FormWatch *>(main.ActiveForm());
        QVERIFY(w);
        w->AddWatch("Orvanta", qint16(tag), "Orvanta2", first.ParamName(tag));
        // The first device is made current, so the edit must follow the row's own device, the
        // second.
        CurrentDevice = QVariant(first.Key());
        const QRect cell = w->ListView1->visualRect(w->model()->index(0, 0));
        // A click selects the row before the double-click opens the value entry.
        QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
        whenDialogOpensEnterOne();
        QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(second.ParamValue(tag), entered);
        QCOMPARE(first.ParamValue(tag), firstBefore);

        // The second device gets its old value back, so the parameter list part can show it
        // unchanged.
        second.setParamValue(tag, secondBefore);
        trigger("mnuListParameters(0)");
        auto *list = qobject_cast<FormViewParameters *>(main.ActiveForm());
        QVERIFY(list);
        QTreeWidgetItem *item = nullptr;
        // The first column's text, trimmed, is compared with the tag to find the parameter's row.
        for (int i = 0; i < list->ListView1->topLevelItemCount() && !item; ++i)
            if (list->ListView1->topLevelItem(i)->text(0).trimmed() == QString::number(tag))
                item = list->ListView1->topLevelItem(i);
        QVERIFY(item);
        // The item is scrolled into view so its rectangle lies inside the viewport for the clicks.
        list->ListView1->scrollToItem(item);
        const QPoint at = list->ListView1->visualItemRect(item).center();
        QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
        whenDialogOpensEnterOne();
        QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(first.ParamValue(tag), entered);
        QCOMPARE(second.ParamValue(tag), secondBefore);
    }

    // Outside checkout mode the hidden Checkout menu leaves Alt+C to the
    // parameter list's "&Compare to File".
    void altCReachesTheParameterList()
    {
        MDIFormMain &main = startMain();
        QVERIFY(!main.menuItems.value("mnuCheckout")->isVisible());
        main.show();
        main.activateWindow();
        // The window must be active for the Alt+C key press to reach the parameter list.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        trigger("mnuListParameters(0)");
        auto *list = qobject_cast<FormViewParameters *>(main.ActiveForm());
        QVERIFY(list);
        QVERIFY(list->OptionView[0]->isChecked());
        list->ListView1->setFocus();
        QTest::keyClick(list->ListView1, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(list->OptionView[2]->isChecked());
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init before and cleanup
// after every test.
QTEST_MAIN(TestWatch)
#include "tst_watch.moc"

// The main window in the test process: its enabling rules online and
// offline, the start-up choice, the caption, the toolbar and the virtual
// operator, the window helpers, and a whole connection to orvanta-sim.
#include "ui/AppSettings.h"
#include "ui/FormCatalog.h"
#include "app/MDIFormMain.h"
#include "app/SingleInstance.h"
#include "ui/WindowHelpers.h"
#include "comms/OnlineEngine.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/MainWindowRun.h"
#include "common/TestSupport.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "platform/serial/CommPort.h"
#include "tools/FormSelectCommMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <cmath>
#include <functional>
#include <utility>

namespace {

QTemporaryDir *world = nullptr;

QString settingsFile()
{
    return world->filePath("config/DravixV2/DravixV2.ini");
}

// A stand-in network window with the three buttons the online switch sets.
class FakeNetwork : public QWidget
{
public:
    explicit FakeNetwork(QWidget *parent) : QWidget(parent)
    {
        for (const char *name : {"CommandFindDevices", "CommandAdd", "CommandRemove"}) {
            auto *b = new QPushButton(QLatin1String(name), this);
            b->setObjectName(QLatin1String(name));
        }
        setWindowTitle("Network");
    }
    QAbstractButton *button(const char *name) const { return findChild<QAbstractButton *>(QLatin1String(name)); }
};

// A window whose close ends something on a drive and takes its time: the
// close waits (processing events) until the test lets it finish.
class SlowEnd : public QWidget
{
public:
    explicit SlowEnd(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose); }
    static inline bool finish = false;
    static inline std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (whileClosing)
            QTimer::singleShot(0, this, std::exchange(whileClosing, nullptr));
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&loop] {
            if (finish)
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        QWidget::closeEvent(event);
    }
};

class FakeBlock : public QWidget
{
public:
    FakeBlock(QWidget *parent, const QString &prefix, int instance) : QWidget(parent), number(instance)
    {
        setWindowTitle(prefix + (prefix == "Threshold " ? QString(number == 0 ? "A" : "B") : QString::number(number)));
    }
    int number;
};

void resetProgramSwitches()
{
    DebugMode = false;
    CheckoutMode = false;
    OnlineAtStartup = false;
    ShowCommandLine = false;
    ClearRegistry = false;
    FileOnCommandLine = false;
}

QString makeParameterFile(const QString &name)
{
    return MainWindowRun::parameterFile(world->filePath(name));
}

// The program's serial line set to the simulator's pty, tips off.
void storeSimulatorLine(const SimProcess &sim)
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.setValue("Options/CommPort", sim.portPath());
    s.setValue("Options/StopBits", "1");
    s.setValue("Options/Show Tips at Startup", "False");
    s.sync();
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    return TestSupport::waitUntil(condition, timeoutMs);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MDIFormMain> window;

    MDIFormMain &start(const QStringList &args)
    {
        window = MainWindowRun::start(args);
        return *window;
    }

    // orvanta-sim started with these arguments on the program's line
    // (writing its request log, with times, to a new file log when given),
    // and the program started online, reading the drive; null (the test
    // has failed) when either did not come.
    MDIFormMain *startOnline(SimProcess &sim, const QString &log = {}, QStringList simArguments = {})
    {
        if (!log.isEmpty()) {
            QFile::remove(log);
            simArguments << "--log" << log << "--log-times";
        }
        QString error;
        if (!sim.start(simArguments, &error)) {
            QTest::qFail(qPrintable("orvanta-sim did not start: " + error), __FILE__, __LINE__);
            return nullptr;
        }
        storeSimulatorLine(sim);
        MessageService::setScriptedAnswers({6});   // Read
        MDIFormMain &w = start({"/ONLINE"});
        if (!waitFor([&] { return w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH && w.portOpen(); }, 30000)) {
            QTest::qFail("the program did not come online", __FILE__, __LINE__);
            return nullptr;
        }
        return &w;
    }

    void finish()
    {
        if (window && window->loaded() && !window->unloaded())
            window->close();
        window.reset();
        Devices::reset();
    }

private slots:
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        FormCatalog::add("FormNetwork", {.create = FormCatalog::make<FakeNetwork>});
        FormCatalog::add("FormSlowEnd", {.create = FormCatalog::make<SlowEnd>, .closeBeforeOffline = true});
        FormCatalog::add("FormAnalogInputs", {.create = [](QWidget *p, WindowHost &, int n) -> QWidget * {
                             return new FakeBlock(p, "Analog Input ", n);
                         }});
        FormCatalog::add("FormThresholds", {.create = [](QWidget *p, WindowHost &, int n) -> QWidget * {
                             return new FakeBlock(p, "Threshold ", n);
                         }});
    }

    void init()
    {
        resetProgramSwitches();
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        for (const char *section : {"Startup", "Colors", "Options", "MRUList"})
            try {
                AppSettings::DeleteSetting(QLatin1String(section));
            } catch (...) {
            }
    }

    void cleanup() { finish(); }

    // The online and offline columns of the switch, item by item; items
    // whose window is not in the program yet stay disabled either way.
    void onlineControls_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("plain") << false;
        QTest::newRow("debug") << true;
    }

    void onlineControls()
    {
        QFETCH(bool, debug);
        const QString file = makeParameterFile("a.Orva");
        MDIFormMain &w = start(debug ? QStringList{file, "/DEBUG"} : QStringList{file});
        auto *network = static_cast<FakeNetwork *>(w.singleForm("FormNetwork", false));
        QVERIFY(network);
        network->button("CommandRemove")->setEnabled(true);

        struct Rule { QAction *item; bool online; bool offline; };
        const QList<Rule> rules = {
            {w.menuItems.value("mnuFileNew"), false, true},
            {w.menuItems.value("mnuToolsReInitDrive(1)"), true, false},
            {w.menuItems.value("mnuToolsReInitDrive(2)"), true, false},
            {w.menuItems.value("mnuToolsSaveDrive"), true, false},
            {w.menuItems.value("mnuToolsLoadDrive"), true, false},
            {w.menuItems.value("mnuToolsSelectModel"), false, true},
            {w.menuItems.value("mnuToolsIOSimulator"), false, true},
            {w.menuItems.value("mnuTutorantDriveTuning"), true, debug},
            {w.toolbarButton("Online"), false, true},
            {w.toolbarButton("Offline"), true, false},
            {w.toolbarButton("Orva Save"), true, false},
            {w.menuItems.value("mnuUpgradeFirmware"), false, true},
        };
        for (bool online : {true, false, true}) {
            w.SetOnlineControls(online);
            for (const Rule &r : rules) {
                const bool expected = (online ? r.online : r.offline) && w.itemAvailable(r.item);
                QVERIFY2(r.item->isEnabled() == expected, qPrintable(r.item->objectName() + (online ? " online" : " offline")));
            }
            QCOMPARE(w.menuItems.value("mnuToolsOnline")->isChecked(), online);
            QCOMPARE(w.statusPanel("ComStatus")->text(), QString(online ? "OnLine" : "OffLine"));
            QCOMPARE(w.TimerEmulateOrva.isActive(), !online);
            QCOMPARE(network->button("CommandFindDevices")->isEnabled(), !online);
            QCOMPARE(network->button("CommandAdd")->isEnabled(), !online);
            // Remove is only ever switched off here.
            QCOMPARE(network->button("CommandRemove")->isEnabled(), false);
        }
        // Items that exist are really switched (not merely kept disabled).
        w.SetOnlineControls(false);
        QVERIFY(w.menuItems.value("mnuToolsSelectModel")->isEnabled());
        QVERIFY(w.toolbarButton("Online")->isEnabled());
        // Start-up's own rules: watch save items and drive commands off,
        // pop-ups and Run/Stop/Jog hidden, Debug menu only with its switch.
        QVERIFY(!w.menuItems.value("mnuToolsWatchSave(0)")->isEnabled());
        QVERIFY(!w.menuItems.value("mnuLinkPopUp")->isVisible());
        QVERIFY(!w.toolbarButton("Run")->isVisible());
        QCOMPARE(w.menuItems.value("mnuDebug")->isVisible(), debug);
        QVERIFY(!w.menuItems.value("mnuCheckout")->isVisible());
    }

    // Offline from the start-up question with a chosen model: the model's
    // code goes into tag 411 and the device is not marked modified.
    void startupDialogOfflineModel()
    {
        MessageService::reset();   // the real dialog this time
        // Answered as soon as it is up; what went wrong in there is reported
        // after start-up has returned (a failed check in here would leave the
        // dialog open and the test waiting for ever).
        QString trouble = QStringLiteral("the start-up question never came");
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<FormSelectCommMode *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            dialog->OptionSerialCommMode(1)->setChecked(true);
            const int model = dialog->ComboModels->findText("ZKR100-000", Qt::MatchStartsWith);
            trouble = !dialog->ComboModels->isEnabled() ? QStringLiteral("the model list is disabled")
                    : model < 0                        ? QStringLiteral("ZKR100-000 is not in the model list")
                                                       : QString();
            dialog->ComboModels->setCurrentIndex(qMax(model, 0));
            dialog->CommandOK->click();
        });
        answer.start(20);
        MDIFormMain &w = start({});
        QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(device);
        QCOMPARE(device->ParamValue(TagDriveModel), 5);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(w.windowTitle(), QString("DravixV2 - [Unnamed]"));
        QVERIFY(!w.portOpen());
        QVERIFY(w.TimerEmulateOrva.isActive());
        QCOMPARE(w.statusPanel("DriveModel")->text(), QString());   // filled by the timer
        QTRY_COMPARE(w.statusPanel("DriveModel")->text(), QString("ZKR100-000"));
        QCOMPARE(w.statusPanel("DriveStatus")->text(), QString());   // offline: empty
        QCOMPARE(w.statusPanel("Network")->text(), device->Name());
    }

    // A second copy says so in a real message box (not only on a console)
    // before it ends.
    void secondCopyShowsItsMessage()
    {
        SingleInstance running(QStringLiteral("DravixV2"));
        QVERIFY(running.tryLock());
        MessageService::reset();   // the real message boxes this time,
        MessageService::setHandler({});   // and none left over from an earlier window
        QString shown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->buttons().first()->click();
            }
        });
        poll.start(20);
        MDIFormMain second;
        second.quitOnUnload = false;
        QVERIFY(!second.load({}));
        QCOMPARE(shown, QString("DravixV2 is already running!"));
    }

    // "Show Tips at Startup": only a value that reads as false keeps the tips
    // away; one that does not read as a truth value is reported and the tips
    // open all the same, with the option's check mark left on.
    void tipsAtStartup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("tipsShown");
        QTest::addColumn<bool>("reported");
        QTest::newRow("missing") << QString() << true << false;
        QTest::newRow("False") << "False" << false << false;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("not a truth value") << "maybe" << true << true;
    }

    void tipsAtStartup()
    {
        QFETCH(QString, stored);
        QFETCH(bool, tipsShown);
        QFETCH(bool, reported);
        if (!stored.isNull()) {
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.setValue("Options/Show Tips at Startup", stored);
            s.sync();
        }
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        bool tips = false;
        for (QWidget *form : Forms::list()) {
            if (!form->inherits("FormGettingStarted"))
                continue;
            tips = true;
            // In the workspace, in a fixed frame without minimise or maximise box.
            auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
            QVERIFY(sub);
            QCOMPARE(sub->minimumSize(), sub->maximumSize());
            QVERIFY(!(sub->windowFlags() & Qt::WindowMinMaxButtonsHint));
            QVERIFY(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(sub->isVisible());
        }
        QCOMPARE(tips, tipsShown);
        int mismatches = 0;
        for (const auto &r : MessageService::records())
            mismatches += r.style == 0 && r.text == QStringLiteral("Type mismatch: \"%1\" in key \"Show Tips at Startup\" of section \"Options\"").arg(stored);
        QCOMPARE(mismatches, reported ? 2 : 0);   // the check mark's reading, then the tips' reading
        QCOMPARE(w.menuItems.value("mnuOptionsShowTipsonStartup")->isChecked(), stored != "False" && stored != "0");
    }

    // A placement stored for another screen set-up (here far off the only
    // screen) brings the window back onto the screen; one on the screen stays
    // where it was stored, the frame's corner at Left and Top.
    void storedPlacementStaysOnScreen_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << "1500" << "1200" << true;
        QTest::newRow("far right and below") << "300000" << "200000" << false;
        QTest::newRow("far left and above") << "-300000" << "-200000" << false;
        QTest::newRow("title bar above the screen") << "1500" << "-2000" << false;
    }

    void storedPlacementStaysOnScreen()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, kept);
        {
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.setValue("Startup/Left", left);
            s.setValue("Startup/Top", top);
            s.setValue("Startup/Width", "6000");
            s.setValue("Startup/Height", "4500");
            s.sync();
        }
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        // The frame's corner on the screen, its title bar reachable (the frame's
        // own margins may reach a few pixels past the screen's edge).
        QVERIFY2(area.contains(frame.topLeft()) && area.intersected(frame).width() >= frame.width() - 16,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        const double tpp = 1440.0 / w.screen()->logicalDotsPerInch();
        if (kept)
            QCOMPARE(w.pos(), QPoint(int(std::lround(left.toDouble() / tpp)), int(std::lround(top.toDouble() / tpp))));
    }

    // The Debug window opens in the workspace wide enough for its caption.
    void debugWindowShowsItsCaption()
    {
        MDIFormMain &w = start({makeParameterFile("a.Orva"), "/DEBUG"});
        w.menuItems.value("mnuDebugDebug")->trigger();
        QMdiSubWindow *sub = nullptr;
        for (QMdiSubWindow *s : w.findChildren<QMdiSubWindow *>())
            if (s->widget() && s->widget()->inherits("FormDebug"))
                sub = s;
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("Debug"));
        // Room for the caption, the icon, the three buttons of the title bar and margins.
        const int caption = sub->fontMetrics().horizontalAdvance(sub->windowTitle());
        QVERIFY2(sub->width() >= caption + 5 * sub->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                 qPrintable(QString::number(sub->width())));
    }

    // The graphical block diagram is reached only through the Debug menu,
    // which only the debug switch shows; one window.
    void graphicalBlockOnlyWithDebugSwitch_data() { onlineControls_data(); }

    void graphicalBlockOnlyWithDebugSwitch()
    {
        QFETCH(bool, debug);
        const QString file = makeParameterFile("a.Orva");
        MDIFormMain &w = start(debug ? QStringList{file, "/DEBUG"} : QStringList{file});
        QAction *debugMenu = w.menuItems.value("mnuDebug");
        QAction *item = w.menuItems.value("mnuGraphicalBlock");
        QVERIFY(debugMenu && item);
        QCOMPARE(item->text(), QStringLiteral("&Graphical Block Diagram"));
        QVERIFY(debugMenu->menu()->actions().contains(item));
        QVERIFY(w.menuBar()->actions().contains(debugMenu));
        QCOMPARE(debugMenu->isVisible(), debug);
        if (!debug)
            return;
        QVERIFY(item->isEnabled());
        const auto graphicalWindows = [&w] {
            QList<QMdiSubWindow *> list;
            for (QMdiSubWindow *s : w.workspace()->subWindowList())
                if (s->widget() && s->widget()->inherits("FormGraphicalBlock"))
                    list << s;
            return list;
        };
        item->trigger();
        QCOMPARE(graphicalWindows().size(), 1);
        QCOMPARE(graphicalWindows().at(0)->windowTitle(), QStringLiteral("Form1"));
        QVERIFY(graphicalWindows().at(0)->isVisible());
        // Asked again: the one window.
        item->trigger();
        QCOMPARE(graphicalWindows().size(), 1);
    }

    void captionShowsCommandLineFile()
    {
        const QString file = makeParameterFile("Line3.Orva");
        MDIFormMain &w = start({file});
        QVERIFY(MessageService::records().isEmpty());
        QCOMPARE(w.windowTitle(), QString("DravixV2 - [Line3.Orva]"));
        CurrentOrva()->setNotes("changed");
        QCOMPARE(w.windowTitle(), QString("DravixV2 - [Line3.Orva*]"));
        QVERIFY(!w.portOpen());
        QCOMPARE(w.statusPanel("ComStatus")->text(), QString("OffLine"));
    }

    void toolbarOptions()
    {
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        QCOMPARE(w.toolbarButton("Help")->text(), QString("Help"));
        QCOMPARE(w.toolbarButton("Help")->toolTip(), QString("Display Help"));
        w.menuItems.value("mnuOptionsToolbarShowText")->trigger();
        QVERIFY(w.toolbarButton("Help")->text().isEmpty());
        QCOMPARE(w.toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        w.menuItems.value("mnuOptionsToolbarShow")->trigger();
        QVERIFY(w.toolbar()->isHidden());
        QVERIFY(!w.menuItems.value("mnuOptionsToolbarShowText")->isEnabled());
        w.menuItems.value("mnuOptionsToolbarShow")->trigger();
        QVERIFY(!w.toolbar()->isHidden());
        QVERIFY(w.menuItems.value("mnuOptionsToolbarShowText")->isEnabled());
    }

    // The virtual operator: Run/Stop/Jog write their tags on the operator's
    // device; when that device is gone the buttons say so and nothing fails.
    void virtualOperator()
    {
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        w.menuItems.value("mnuOptionsToolbarShow")->trigger();   // hidden toolbar comes back with the operator
        QVERIFY(w.toolbar()->isHidden());
        w.menuItems.value("mnuToolsVirtualOperator")->trigger();
        QVERIFY(w.menuItems.value("mnuToolsVirtualOperator")->isChecked());
        QVERIFY(!w.toolbar()->isHidden());
        QVERIFY(w.menuItems.value("mnuOptionsToolbarShow")->isChecked());
        QVERIFY(!w.menuItems.value("mnuOptionsToolbarShow")->isEnabled());
        QVERIFY(w.toolbarButton("Run")->isVisible());
        ClassOrvanta *device = CurrentOrva();
        QCOMPARE(device->ParamValue(TagLogicSelect), 1);

        w.toolbarButton("Run")->trigger();
        QCOMPARE(device->ParamValue(TagRun), 1);
        QVERIFY(!w.toolbarButton("Jog")->isEnabled());
        w.toolbarButton("Stop")->trigger();
        QCOMPARE(device->ParamValue(TagRun), 0);
        QVERIFY(w.toolbarButton("Jog")->isEnabled());
        w.toolbarButton("Jog")->trigger();
        QCOMPARE(device->ParamValue(TagJog), 1);
        QVERIFY(!w.toolbarButton("Run")->isEnabled());
        w.toolbarButton("Jog")->trigger();
        QCOMPARE(device->ParamValue(TagJog), 0);
        QVERIFY(w.toolbarButton("Stop")->isEnabled());

        // The operator's device leaves the collection.
        QVERIFY(AddNewDevice());
        CurrentDevice = 2;
        Devices::Orva().Remove(1);
        w.toolbarButton("Stop")->trigger();
        for (const QString &key : w.toolbarKeys())
            QCOMPARE(w.toolbarButton(key)->text(), QString("Unknown Device!"));
        w.mnuTools_Click();   // the opening rule copes, and lets the operator be switched off
        QVERIFY(w.menuItems.value("mnuToolsVirtualOperator")->isEnabled());
        w.menuItems.value("mnuToolsVirtualOperator")->trigger();
        QVERIFY(!w.menuItems.value("mnuToolsVirtualOperator")->isChecked());
        QVERIFY(!w.toolbarButton("Run")->isVisible());
        w.menuItems.value("mnuOptionsToolbarShowText")->trigger();
        w.menuItems.value("mnuOptionsToolbarShowText")->trigger();
        QCOMPARE(w.toolbarButton("Stop")->text(), QString("Stop"));
        CurrentDevice = 1;
    }

    void numberedWindowsAndHelpers()
    {
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        const int before = int(w.workspace()->subWindowList().size());
        QWidget *a3 = w.OpenNumberedForm("FormAnalogInputs", "Analog Input 3", 3);
        QCOMPARE(a3->windowTitle(), QString("Analog Input 3"));
        w.FormArgument = 9;
        QCOMPARE(w.OpenNumberedForm("FormAnalogInputs", "Analog Input 3", 3), a3);   // only focused
        QCOMPARE(w.FormArgument, quint8(9));
        w.menuItems.value("mnuBlockAnalogInputsAll")->trigger();
        for (int n = 1; n <= 5; ++n)
            QVERIFY(FindFormByCaption(QString("Analog Input %1").arg(n)) > 0);
        QCOMPARE(w.workspace()->subWindowList().size() - before, 5);
        w.menuItems.value("mnuBlockMiscThreshold(0)")->trigger();
        QVERIFY(FindFormByCaption("Threshold A") > 0);
        QCOMPARE(static_cast<FakeBlock *>(Forms::list().value(FindFormByCaption("Threshold A")))->number, 0);

        QCOMPARE(FindFormByCaption(w.windowTitle()), 0);   // the main window is never looked at
        QCOMPARE(Forms::list().first(), static_cast<QWidget *>(&w));
        QVERIFY(!IsOnlyActiveForm(a3));   // the main window is visible and enabled
        for (QMdiSubWindow *sub : w.workspace()->subWindowList())
            sub->hide();
        for (QWidget *f : Forms::list())
            if (f != &w)
                f->hide();
        QVERIFY(IsOnlyActiveForm(&w));
        QWidget tool;
        tool.setWindowTitle("Tool");
        tool.show();   // joins the loaded windows when shown
        QCOMPARE(Forms::list().last(), &tool);
        QVERIFY(!IsOnlyActiveForm(&w));
        tool.setEnabled(false);
        QVERIFY(IsOnlyActiveForm(&w));
        QCOMPARE(FindFormByCaption("Tool"), int(Forms::list().size()) - 1);

        // "C&lose All" closes every loaded window but the main window.
        w.menuItems.value("mnuWindowCloseAll")->trigger();
        QTRY_COMPARE(w.workspace()->subWindowList().size(), 0);
    }

    void commErrorOneAtATime()
    {
        MDIFormMain &w = start({makeParameterFile("a.Orva")});
        MessageService::clearRecords();
        w.DisplayCommError(1, "No Response Timeout", "None");
        QVERIFY(w.DisplayingCommError);
        w.DisplayCommError(1, "CRC Error", "None");
        auto records = MessageService::records();
        QCOMPARE(records.size(), 1);
        QVERIFY(records[0].text.startsWith("Communication error with device Orvanta1 at address 1."));
        QVERIFY(records[0].text.contains("Communication Error: No Response Timeout"));
        // Closing the window lets the next failure through.
        QWidget *error = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowTitle() == "Communications Error" && top->isVisible())
                error = top;
        QVERIFY(error);
        auto *close = error->findChild<QPushButton *>();
        for (QPushButton *b : error->findChildren<QPushButton *>())
            if (b->text() == "Close")
                close = b;
        close->click();
        QVERIFY(!w.DisplayingCommError);
        w.DisplayCommError(1, "CRC Error", "None");
        QCOMPARE(MessageService::records().size(), 2);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowTitle() == "Communications Error" && top->isVisible())
                for (QPushButton *b : top->findChildren<QPushButton *>())
                    if (b->text() == "Close")
                        b->click();
        QVERIFY(!w.DisplayingCommError);

        // While another window holds the program modally, a failure is dropped.
        QDialog modal(&w);
        bool shown = true;
        QTimer::singleShot(100, &modal, [&] {
            w.DisplayCommError(1, "CRC Error", "None");
            shown = w.DisplayingCommError;
            modal.accept();
        });
        modal.exec();
        QVERIFY(!shown);
        QCOMPARE(MessageService::records().size(), 2);
    }

    // Online against the simulated drive: /ONLINE asks read or write, the
    // scan runs, and File > Exit goes offline and ends.
    void onlineAgainstSimulator_data()
    {
        QTest::addColumn<bool>("fromDialog");
        QTest::newRow("/ONLINE") << false;
        QTest::newRow("start-up question") << true;
    }

    void onlineAgainstSimulator()
    {
        QFETCH(bool, fromDialog);
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({}, &error), qPrintable("orvanta-sim did not start: " + error));
        storeSimulatorLine(sim);
        // Online chosen in the question / Read for the drive.
        MessageService::setScriptedAnswers({6});
        MDIFormMain &w = start(fromDialog ? QStringList{} : QStringList{"/online"});
        QVERIFY(waitFor([&] { return w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH && w.portOpen(); }));
        QVERIFY(w.menuItems.value("mnuToolsOnline")->isChecked());
        QCOMPARE(w.statusPanel("ComStatus")->text(), QString("OnLine"));
        QVERIFY(!w.TimerEmulateOrva.isActive());
        bool asked = false;
        for (const auto &r : MessageService::records())
            asked |= r.style == 35 && r.text.startsWith("Read (Yes) or Write (No)");
        QCOMPARE(asked, !fromDialog);
        // The scan goes on: the engine moves through the blocks.
        const qint16 scan = w.onlineEngine()->ScanIndex();
        QVERIFY(waitFor([&] { return w.onlineEngine()->ScanIndex() != scan; }));

        w.menuItems.value("mnuFileExit")->trigger();
        QVERIFY(w.unloaded());
        QVERIFY(!w.portOpen());
        QCOMPARE(Devices::Orva().Count(), 0);
    }

    // A change made in the same turn as the request to go offline, however
    // it is asked for (the program's end too), reaches the drive before the
    // line closes.
    void offlineSendsTheChangeFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("toolbar's Offline") << "toolbar";
        QTest::newRow("Online menu item") << "menu";
        QTest::newRow("status panel") << "panel";
        QTest::newRow("File > Exit") << "exit";
    }

    void offlineSendsTheChangeFirst()
    {
        QFETCH(QString, how);
        SimProcess sim;
        const QString log = world->filePath("offline-requests.log");
        MDIFormMain *program = startOnline(sim, log);
        QVERIFY(program);
        MDIFormMain &w = *program;
        MessageService::setScriptedAnswers({7});   // the changes not saved to a file
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(waitFor([&] { return device->ReadCount() > 0; }));
        QVERIFY(device->setParamValue(120, 4321));
        if (how == "toolbar")
            w.toolbarButton("Offline")->trigger();
        else if (how == "menu")
            w.menuItems.value("mnuToolsOnline")->trigger();
        else if (how == "panel")
            w.StatusBarMain_PanelDblClick("ComStatus");
        else
            w.menuItems.value("mnuFileExit")->trigger();
        QVERIFY(waitFor([&] { return !w.portOpen(); }));
        QCOMPARE(SimRequestLog::valuesOf(log, 120), QList<int>{4321});
    }

    // On a slow line: a change whose write waits for its answer, then the
    // virtual operator's Run (or Jog) and Offline. The change reaches the
    // drive, the run never does, and offline the operator and the model
    // show the drive stopped.
    void offlineDropsTheRunBehindAWrite_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tag");
        QTest::newRow("Run") << "Run" << TagRun;
        QTest::newRow("Jog") << "Jog" << TagJog;
    }

    void offlineDropsTheRunBehindAWrite()
    {
        QFETCH(QString, button);
        QFETCH(int, tag);
        SimProcess sim;
        const QString log = world->filePath("slow-requests.log");
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue("Options/TimeoutTime", "2000");
        }
        MDIFormMain *program = startOnline(sim, log, {"--fault", "delay=500"});
        QVERIFY(program);
        MDIFormMain &w = *program;
        MessageService::setScriptedAnswers({6});   // "Go Offline?" should it come
        ClassOrvanta *device = CurrentOrva();
        w.menuItems.value("mnuToolsVirtualOperator")->trigger();
        QVERIFY(w.toolbarButton(button)->isVisible());
        QVERIFY(device->setParamValue(TagRunAccelDecel, 60));
        QVERIFY(waitFor([&] { return SimRequestLog::valuesOf(log, TagRunAccelDecel) == QList<int>{60}; }, 30000));
        w.toolbarButton(button)->trigger();
        QCOMPARE(device->ParamValue(tag), 1);
        w.toolbarButton("Offline")->trigger();
        QVERIFY(waitFor([&] { return !w.portOpen(); }, 30000));
        QCOMPARE(SimRequestLog::valuesOf(log, TagRunAccelDecel), QList<int>{60});
        QCOMPARE(SimRequestLog::valuesOf(log, tag), QList<int>{});
        QCOMPARE(device->ParamValue(tag), 0);
        QVERIFY(!w.toolbarButton(button)->isChecked());
        for (const char *key : {"Run", "Stop", "Jog"})
            QVERIFY2(w.toolbarButton(key)->isEnabled(), key);
    }

    // The program closed during the second the engine waits after a reset's
    // answer ends once that wait is over, with the line closed.
    void endDuringTheResetWait()
    {
        SimProcess sim;
        MDIFormMain *program = startOnline(sim);
        QVERIFY(program);
        MDIFormMain &w = *program;
        MessageService::setScriptedAnswers({6, 6});   // "Confirm Drive Reset"; "Go Offline?" should it come
        bool closing = false;
        bool held = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &w, [&] {
            if (closing || w.onlineEngine()->CommState() != OnlineEngine::RESET_REPLY)
                return;
            bool answered = false;
            for (const auto &r : MessageService::records())
                answered |= r.text == "Reset/Re-initialze completed!";
            if (!answered)
                return;
            closing = true;
            // Should the end hold the engine in its wait, the line is let go
            // after a while so that the test ends and says so.
            QTimer::singleShot(10000, &w, [&] {
                if (w.portOpen()) {
                    held = true;
                    w.commPort()->setPortOpen(false);
                }
            });
            w.close();
        });
        poll.start(5);
        w.menuItems.value("mnuToolsReInitDrive(2)")->trigger();
        QVERIFY(waitFor([&] { return closing && w.unloaded(); }, 30000));
        QVERIFY2(!held, "the end waited for a line the engine, held in its wait, never closed");
        QVERIFY(!w.portOpen());
    }

    // "Go Offline?" is asked for a drive that holds unsaved parameters,
    // not when a save was given after its last change (the save goes out
    // before the line closes, after that change); a change after the save
    // asks again.
    void goOfflineQuestionAfterASave_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the save after the change") << QStringList{"save"} << false;
        QTest::newRow("a change after the save") << QStringList{"save", "change"} << true;
        QTest::newRow("no save") << QStringList{} << true;
    }

    void goOfflineQuestionAfterASave()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, asked);
        SimProcess sim;
        const QString log = world->filePath("question-requests.log");
        MDIFormMain *program = startOnline(sim, log);
        QVERIFY(program);
        MDIFormMain &w = *program;
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(device->setParamValue(TagMinFieldDemand, 4000));
        QVERIFY(waitFor([&] { return device->ParamValue(TagNotSaved) != 0; }));
        MessageService::setScriptedAnswers({6, 6});   // "Make Parameters Permanent", then "Go Offline?"
        for (const QString &step : steps) {
            if (step == "save")
                w.menuItems.value("mnuToolsSaveDrive")->trigger();
            else
                QVERIFY(device->setParamValue(227, 80));
        }
        w.toolbarButton("Offline")->trigger();
        QVERIFY(waitFor([&] { return !w.portOpen(); }));
        int questions = 0;
        for (const auto &r : MessageService::records())
            questions += r.style == 52 && r.text.endsWith("Go Offline?");
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(SimRequestLog::valuesOf(log, TagMinFieldDemand), QList<int>{4000});
        QCOMPARE(SimRequestLog::valuesOf(log, TagSaveParameters), steps.contains("save") ? QList<int>{1} : QList<int>{});
        const QList<SimRequestLog::Write> writes = SimRequestLog::writes(log);
        QCOMPARE(writes.first().tag, TagMinFieldDemand);
    }

    // Offline while a window that ends something on a drive is still closing
    // waits for it, and is dropped when the connection it was asked for has
    // ended meanwhile: the line lost and the program online again before
    // the window has gone stays online.
    void offlineWaitsForAClosingWindow()
    {
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({}, &error), qPrintable("orvanta-sim did not start: " + error));
        storeSimulatorLine(sim);
        MessageService::setScriptedAnswers({6});   // Read
        MDIFormMain &w = start({"/ONLINE"});
        const auto scanning = [&w] { return w.portOpen() && w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH; };
        QVERIFY(waitFor(scanning));
        QPointer<QWidget> slow = w.OpenSingleForm("FormSlowEnd");
        QVERIFY(slow);
        SlowEnd::finish = false;
        bool waitedForTheWindow = false;
        bool onlineAgain = false;
        SlowEnd::whileClosing = [&] {
            w.toolbarButton("Offline")->trigger();
            waitedForTheWindow = w.portOpen() && !w.onlineEngine()->OfflineRequested();
            // The line goes, comes back, and the user goes online again.
            sim.kill();
            if (waitFor([&w] { return !w.portOpen() && w.onlineEngine()->CommState() == OnlineEngine::OFFLINE; })
                && sim.start({}, &error)) {
                w.setPortLine(sim.portPath(), "38400,N,8,1");
                MessageService::setScriptedAnswers({6});
                w.menuItems.value("mnuToolsOnline")->trigger();
                onlineAgain = waitFor(scanning);
            }
            SlowEnd::finish = true;
        };
        qobject_cast<QMdiSubWindow *>(slow->parentWidget())->close();
        QVERIFY(waitedForTheWindow);
        QVERIFY(onlineAgain);
        QVERIFY(waitFor([&] { return slow.isNull(); }));
        // The scan goes on through a whole pass of the drive's blocks.
        const qint16 scan = w.onlineEngine()->ScanIndex();
        QVERIFY(waitFor([&] { return w.onlineEngine()->ScanIndex() < scan; }));
        QVERIFY(waitFor([&] { return w.onlineEngine()->ScanIndex() > scan; }));
        QVERIFY(w.portOpen());
        QVERIFY(!w.onlineEngine()->OfflineRequested());
    }

    // Exit while a drive holds unsaved parameters: "Go Offline?" answered No
    // keeps the program online and usable; the shut-down completes once the
    // user goes offline.
    void refusedGoOfflineAtExit()
    {
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({}, &error), qPrintable("orvanta-sim did not start: " + error));
        storeSimulatorLine(sim);
        MessageService::setScriptedAnswers({6, 7, 6});   // Read; No at exit; Yes later
        MDIFormMain &w = start({"/ONLINE"});
        QVERIFY(waitFor([&] { return w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH && w.portOpen(); }));
        // A change written to the drive leaves it with unsaved parameters.
        ClassOrvanta *device = CurrentOrva();
        int tag = 1;
        while (tag < 400 && (device->ParamAttributes(tag) & (AttrReadOnly | AttrICR | AttrDestinationSelector | AttrSourceSelector)
                             || device->ParamMin(tag) == device->ParamMax(tag)))
            ++tag;
        const qint32 v = device->ParamValue(tag);
        QVERIFY(device->setParamValue(tag, v == device->ParamMin(tag) ? device->ParamMax(tag) : device->ParamMin(tag)));
        QVERIFY(waitFor([&] { return device->ParamValue(TagNotSaved) != 0; }));

        // After the refusal the scan goes on (the program stays online and
        // usable); then the user goes offline after all.
        const auto goOfflineAsked = [] {
            int asked = 0;
            for (const auto &r : MessageService::records())
                asked += r.style == 52 && r.text.endsWith("Go Offline?");
            return asked;
        };
        bool stillOnline = false;
        int scanAtRefusal = -1;
        QTimer afterRefusal;
        connect(&afterRefusal, &QTimer::timeout, &w, [&] {
            if (goOfflineAsked() < 1)
                return;
            if (scanAtRefusal < 0) {
                scanAtRefusal = w.onlineEngine()->ScanIndex();
                return;
            }
            if (w.onlineEngine()->ScanIndex() == scanAtRefusal)
                return;
            afterRefusal.stop();
            stillOnline = w.portOpen() && !w.unloaded() && w.menuItems.value("mnuToolsOnline")->isEnabled();
            w.StatusBarMain_PanelDblClick("ComStatus");
        });
        afterRefusal.start(20);
        QTimer::singleShot(0, &w, [&] { w.close(); });
        QVERIFY(waitFor([&] { return w.unloaded(); }, 20000));
        QVERIFY(stillOnline);
        QVERIFY(!w.portOpen());
        QCOMPARE(goOfflineAsked(), 2);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestMainWindow>(argc, argv, world);
}

#include "tst_mainwindow.moc"

// SCR diagnostics end to end: the program started in checkout mode and
// online against orvanta-sim, whose drive takes its firmware versions from a
// parameter file; what reaches the drive is read from the simulator's
// request log.
#include "app/MDIFormMain.h"
#include "checkout/FormCheckOutMain.h"
#include "checkout/FormSCRDiagnostic.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "tools/FormNetwork.h"
#include "tools/FormWatch.h"

#include "common/MainWindowRun.h"
#include "common/OnlineProgram.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

using SimRequestLog::valuesOf;

const QList<int> opening{CommandEntryUnlock, CmdFieldPhasingDiagnostics, CmdScrDiagnostics};
const QString endUnanswered = QStringLiteral("The end of SCR Diagnostics was not answered by Orvanta1.\r\n\r\n"
                                             "The drive may still be in SCR Diagnostics.");

// The requests the log holds for one network address.
int requestsTo(const QString &log, int address)
{
    int n = 0;
    for (const QByteArray &frame : SimRequestLog::frames(log))
        if (!frame.isEmpty() && quint8(frame.at(0)) == address)
            ++n;
    return n;
}

// A write of 0 to the command entry of the drive at address 1.
bool isEndWrite(const QByteArray &frame)
{
    return frame.size() >= 9 && quint8(frame.at(0)) == 1 && quint8(frame.at(1)) == 0x10
           && ((quint8(frame.at(2)) << 8) | quint8(frame.at(3))) == TagCommandEntry && frame.at(7) == 0 && frame.at(8) == 0;
}

// The window's own messages (the line's are not among them).
QStringList scrMessages()
{
    QStringList list;
    for (const MessageService::Record &r : MessageService::records())
        if (r.title == QLatin1String("DravixV2") && r.style == 48)
            list << r.text;
    return list;
}

} // namespace

class TestScrDiagnosticOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    // The program online in checkout mode with a drive of these firmware
    // versions; simArguments go to the simulator besides the field phase.
    bool startProgram(int control, int trigger, const QString &phase, const QStringList &simArguments = {})
    {
        const auto versions = [control, trigger](ClassOrvanta &drive) {
            drive.ParamUpdate(TagFirmwareVersion, control);
            drive.ParamUpdate(TagTriggerVersion, trigger);
        };
        const auto versionsRead = [control, trigger](ClassOrvanta &device) {
            return device.ParamValue(TagFirmwareVersion) == control && device.ParamValue(TagTriggerVersion) == trigger;
        };
        if (!m_online.start(versions, versionsRead, {QStringLiteral("/CHECKOUT")},
                            QStringList{QStringLiteral("--field-phase"), phase} + simArguments))
            return false;
        MessageService::clearRecords();
        return true;
    }

    // The same, and the SCR window just opened from the Checkout menu.
    FormSCRDiagnostic *startOnline(int control, int trigger, const QString &phase, const QStringList &simArguments = {})
    {
        return startProgram(control, trigger, phase, simArguments) ? open() : nullptr;
    }

    // A sound opening on a drive of new firmware, with forward SCR 1
    // selected and its code taken by the drive.
    FormSCRDiagnostic *startSelected(const QStringList &simArguments = {})
    {
        FormSCRDiagnostic *w = startOnline(31, 5, QStringLiteral("B"), simArguments);
        if (!w || !QTest::qWaitFor([w] { return !w->opening(); }, 30000))
            return nullptr;
        w->CheckFwdScr[0]->click();
        if (!QTest::qWaitFor([this] { return valuesOf(m_online.log(), TagScrDiagnostic) == QList<int>{192}; }, 10000))
            return nullptr;
        return w;
    }

    FormSCRDiagnostic *open()
    {
        m_online.window().menuItems.value(QStringLiteral("mnuCheckoutSCRDiagnostic"))->trigger();
        return m_online.window().findChild<FormSCRDiagnostic *>();
    }

    void finish() { QVERIFY(m_online.finish()); }

    // The program's settings in the test's world.
    static std::unique_ptr<QSettings> settings()
    {
        return std::make_unique<QSettings>(world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")),
                                           QSettings::IniFormat);
    }

private slots:
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        CurrentDevice = 1;
        settings()->remove(QStringLiteral("Options/TimeoutTime"));
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup() { finish(); }

    // The opening sequence on the wire, the phase found, a box that then
    // reaches the drive, and the end of the diagnostics on the wire however
    // the window is closed.
    void diagnostics_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quit");
        QTest::newRow("phase B, close box") << 31 << 5 << "B" << "B" << QString() << false;
        QTest::newRow("phase C, quit") << 29 << 4 << "C" << "C" << QString() << true;
        QTest::newRow("no phase, close box") << 29 << 4 << "N" << "Error" << QString() << false;
        QTest::newRow("control 28, quit") << 28 << 5 << "B" << "B or C"
                                          << "Current Control Firmware Version: 28\r\nRequired Control Firmware "
                                             "Version: 29 or later\r\n\r\nSCR Diagnostics cannot be performed."
                                          << true;
        QTest::newRow("trigger 3, close box") << 29 << 3 << "B" << "B or C"
                                              << "Current Trigger Firmware Version: 3\r\nRequired Trigger Firmware "
                                                 "Version: 4 or later\r\n\r\nSCR Diagnostics cannot be performed."
                                              << false;
    }

    void diagnostics()
    {
        QFETCH(int, control);
        QFETCH(int, trigger);
        QFETCH(QString, phase);
        QFETCH(QString, label);
        QFETCH(QString, message);
        QFETCH(bool, quit);
        FormSCRDiagnostic *w = startOnline(control, trigger, phase);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        QCOMPARE(w->LabelFieldPhaseActual->text(), label);
        QCOMPARE(scrMessages(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool sound = message.isEmpty();
        const QList<int> sent = sound ? opening : QList<int>{};
        QCOMPARE(valuesOf(m_online.log(), TagCommandEntry), sent);

        // A box while the drive is in SCR diagnostics reaches it; otherwise nothing goes out.
        w->CheckFwdScr[0]->click();
        if (sound)
            QTRY_COMPARE_WITH_TIMEOUT(valuesOf(m_online.log(), TagScrDiagnostic), QList<int>{192}, 10000);

        if (quit) {
            m_online.window().close();
            QTRY_VERIFY_WITH_TIMEOUT(m_online.window().unloaded(), 20000);
        } else {
            qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
            QVERIFY(!m_online.window().findChild<FormSCRDiagnostic *>() || !w->isVisible());
        }
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(m_online.log(), TagCommandEntry), sent + QList<int>{CmdCommandEntryEnd}, 10000);
        QCOMPARE(valuesOf(m_online.log(), TagScrDiagnostic), sound ? QList<int>{192} : QList<int>{});
    }

    // Going offline with a thyristor selected ends the diagnostics first:
    // the end reaches the drive before the port closes, the window closes,
    // and the drive, read again, has left them. A drive that does not
    // answer the end: the message, and offline all the same. Offline asked
    // again from inside the wait of the first one (a double click), or just
    // after the window's Close while its end waits, changes none of that:
    // the end is answered before the line closes and nothing says it was not.
    void offline_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("silent");
        QTest::newRow("toolbar's Offline") << "toolbar" << QString() << false;
        QTest::newRow("launcher's Go OffLine") << "launcher" << QString() << false;
        QTest::newRow("Online menu item, drive silent at the end") << "menu" << QString() << true;
        QTest::newRow("toolbar's Offline twice") << "toolbar" << "toolbar" << false;
        QTest::newRow("Close, then the toolbar's Offline") << "close" << "toolbar" << false;
        QTest::newRow("Close, then the status panel") << "close" << "panel" << false;
    }

    void offline()
    {
        QFETCH(QString, path);
        QFETCH(QString, again);
        QFETCH(bool, silent);
        FormSCRDiagnostic *w = startSelected();
        QVERIFY(w);
        QPointer<FormSCRDiagnostic> window(w);
        MDIFormMain &main = m_online.window();
        QList<int> sentAtClose{-1};
        QObject context;
        connect(main.onlineEngine(), &OnlineEngine::cameOffline, &context,
                [&] { sentAtClose = valuesOf(m_online.log(), TagCommandEntry); });
        const auto ask = [&main](const QString &how) {
            if (how == QLatin1String("launcher")) {
                auto *launcher = main.findChild<FormCheckOutMain *>();
                QVERIFY(launcher);
                QCOMPARE(launcher->CommandToggleComStatus->text(), QStringLiteral("Go OffLine"));
                launcher->CommandToggleComStatus->click();
            } else if (how == QLatin1String("close")) {
                qobject_cast<QMdiSubWindow *>(main.findChild<FormSCRDiagnostic *>()->parentWidget())->close();
            } else if (how == QLatin1String("panel")) {
                main.StatusBarMain_PanelDblClick(QStringLiteral("ComStatus"));
            } else if (how == QLatin1String("toolbar")) {
                main.toolbarButton(QStringLiteral("Offline"))->trigger();
            } else {
                main.menuItems.value(QStringLiteral("mnuToolsOnline"))->trigger();
            }
        };
        // A second request comes from inside the first one's wait for the end.
        bool askedAgain = again.isEmpty();
        if (!again.isEmpty()) {
            QTimer::singleShot(0, &context, [&] {
                ask(again);
                askedAgain = true;
            });
        }
        if (silent)
            m_online.sim().pause();
        MessageService::clearRecords();
        ask(path);
        QTRY_VERIFY_WITH_TIMEOUT(askedAgain, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!main.portOpen(), 15000);
        if (silent) {
            QCOMPARE(scrMessages(), QStringList{endUnanswered});
            QTRY_VERIFY(window.isNull());
            return;
        }
        QCOMPARE(sentAtClose, opening + QList<int>{CmdCommandEntryEnd});
        QTRY_VERIFY(window.isNull());
        QCOMPARE(scrMessages(), QStringList());

        // Online again, reading the drive: its command entry reads 0.
        ClassOrvanta *device = CurrentOrva();
        const quint32 readBefore = device->ReadCount();
        MessageService::setScriptedAnswers({MessageService::IdYes});
        main.menuItems.value(QStringLiteral("mnuToolsOnline"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(device->ParamReadStamp(TagCommandEntry) > readBefore, 15000);
        QCOMPARE(device->ParamValue(TagCommandEntry), 0);
    }

    // The drive that fires stops being reached while online: its scan
    // turned off or its address changed in the network window. The
    // diagnostics end first, on the drive at its old address, answered;
    // then the change takes effect and nothing more goes to that drive.
    void driveLeavesTheLine_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("clickedAgain");
        QTest::newRow("Scan Enabled unticked") << false << false;
        QTest::newRow("Scan Enabled clicked again while the end waits") << false << true;
        QTest::newRow("address changed") << true << false;
    }

    void driveLeavesTheLine()
    {
        QFETCH(bool, address);
        QFETCH(bool, clickedAgain);
        FormSCRDiagnostic *w = startSelected();
        QVERIFY(w);
        QPointer<FormSCRDiagnostic> window(w);
        MDIFormMain &main = m_online.window();
        ClassOrvanta *device = CurrentOrva();
        main.menuItems.value(QStringLiteral("mnuNetwork"))->trigger();
        auto *network = main.findChild<FormNetwork *>();
        QVERIFY(network);
        network->selectNode(network->rootNode()->child(0));
        QCOMPARE(network->CheckEnabled->isChecked(), true);
        MessageService::clearRecords();
        if (address) {
            network->TextNetworkAddress->setFocus();
            network->TextNetworkAddress->selectAll();
            QTest::keyClicks(network->TextNetworkAddress, QStringLiteral("7"));
            network->TreeViewNetwork->setFocus();
            QTRY_COMPARE(device->NetworkAddress(), quint8(7));
        } else {
            bool clicked = false;
            if (clickedAgain) {
                // The second click comes while the first waits for the end.
                QTimer::singleShot(0, network, [&] {
                    network->CheckEnabled->click();
                    clicked = true;
                });
            }
            network->CheckEnabled->click();
            QCOMPARE(clicked, clickedAgain);
            QCOMPARE(device->Enabled(), false);
            QCOMPARE(network->CheckEnabled->isChecked(), false);
        }
        QCOMPARE(valuesOf(m_online.log(), TagCommandEntry, 1), opening + QList<int>{CmdCommandEntryEnd});
        QTRY_VERIFY(window.isNull());
        QCOMPARE(scrMessages(), QStringList());
        // Nothing more for the drive at its old address (a scan turned off
        // leaves no drive to scan: offline; a new address gets no answer),
        // but for a scan read that was on its way as the change took effect.
        QTRY_VERIFY_WITH_TIMEOUT(!main.portOpen() || requestsTo(m_online.log(), 7) > 0, 15000);
        const QList<QByteArray> frames = SimRequestLog::frames(m_online.log());
        qsizetype end = -1;
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (isEndWrite(frames.at(i)))
                end = i;
        QVERIFY(end >= 0);
        QStringList after;
        for (const QByteArray &frame : frames.mid(end + 1))
            if (quint8(frame.at(0)) == 1)
                after << QString::fromLatin1(frame.toHex(' '));
        QVERIFY2(after.size() <= 1 && (after.isEmpty() || after.first().startsWith(QLatin1String("01 03"))),
                 qPrintable(after.join(QLatin1String(", "))));
        QCOMPARE(valuesOf(m_online.log(), TagScrDiagnostic), QList<int>{192});
    }

    // File > Exit while Close waits for a silent drive to answer the end:
    // the end of the program waits for the window, and once the wait is
    // over (its message shown) the program ends by itself, the end on the
    // wire before the line closed. A watch window whose save question is
    // answered Cancel keeps the program open: that refusal is not kept.
    void exitWhileTheEndWaits_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("exit") << false;
        QTest::newRow("exit cancelled by a watch window") << true;
    }

    void exitWhileTheEndWaits()
    {
        QFETCH(bool, cancelled);
        FormSCRDiagnostic *w = startSelected();
        QVERIFY(w);
        QPointer<FormSCRDiagnostic> window(w);
        MDIFormMain &main = m_online.window();
        if (cancelled) {
            main.menuItems.value(QStringLiteral("mnuToolsWatchNew"))->trigger();
            auto *watch = qobject_cast<FormWatch *>(main.ActiveForm());
            QVERIFY(watch);
            watch->AddWatch(QStringLiteral("Orvanta"), TagScrDiagnostic, QStringLiteral("Orvanta1"), QStringLiteral("SCR"));
            // Cancel now; No (close unsaved) when asked again, which only a kept end would do.
            MessageService::setScriptedAnswers({MessageService::IdCancel, MessageService::IdNo});
        }
        bool windowOpenAtOffline = true;
        QObject context;
        connect(main.onlineEngine(), &OnlineEngine::cameOffline, &context,
                [&] { windowOpenAtOffline = !window.isNull() && window->isVisible(); });
        bool refused = false;
        QTimer::singleShot(0, &context, [&] {
            main.menuItems.value(QStringLiteral("mnuFileExit"))->trigger();
            refused = !main.unloaded() && main.portOpen() && !window.isNull();
        });
        m_online.sim().pause();
        const quint32 reads = CurrentOrva()->ReadCount();
        MessageService::clearRecords();
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QVERIFY(refused);
        QCOMPARE(scrMessages(), QStringList{endUnanswered});
        if (cancelled) {
            // The window gone and the drive read again: the program goes on.
            QTRY_VERIFY(window.isNull());
            m_online.sim().resume();
            QTRY_VERIFY_WITH_TIMEOUT(main.unloaded() || (CurrentOrva() && CurrentOrva()->ReadCount() > reads), 15000);
            QVERIFY(!main.unloaded());
            QVERIFY(main.portOpen());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(main.unloaded(), 15000);
        QVERIFY(!windowOpenAtOffline);
        // The drive, answering again, reads what was sent before the line closed.
        m_online.sim().resume();
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(m_online.log(), TagCommandEntry).mid(opening.size(), 1),
                                  QList<int>{CmdCommandEntryEnd}, 10000);
    }

    // The line lost while Offline waits for the end (a pulled cable): the
    // program goes offline by itself, the message says that the drive may
    // still be in SCR diagnostics, and no request to go offline is left
    // over: with the line back, Online takes the program online and it reads
    // the drive.
    void lineLostWhileTheEndWaits()
    {
        FormSCRDiagnostic *w = startSelected();
        QVERIFY(w);
        MDIFormMain &main = m_online.window();
        m_online.sim().pause();
        QTimer::singleShot(300, &main, [this] { m_online.sim().kill(); });
        MessageService::clearRecords();
        main.toolbarButton(QStringLiteral("Offline"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(main.onlineEngine()->CommState(), qint32(OnlineEngine::OFFLINE), 15000);
        QVERIFY(!main.portOpen());
        QVERIFY(scrMessages().contains(endUnanswered));

        QVERIFY(m_online.sim().start({QStringLiteral("--no-pace")}));
        main.setPortLine(m_online.sim().portPath(), QStringLiteral("38400,N,8,2"));
        ClassOrvanta *device = CurrentOrva();
        const quint32 readBefore = device->ReadCount();
        MessageService::setScriptedAnswers({MessageService::IdYes});
        main.menuItems.value(QStringLiteral("mnuToolsOnline"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(device->ReadCount() > readBefore || !main.portOpen(), 15000);
        QVERIFY(main.portOpen());
    }

    // A box clicked just before Close on a slow drive: its code, still
    // waiting for the engine, is withdrawn; only the end goes out, and
    // nothing of the selection follows it.
    void selectionPendingAtClose()
    {
        // Slow, but within the program's time-out.
        settings()->setValue(QStringLiteral("Options/TimeoutTime"), 1000);
        FormSCRDiagnostic *w = startSelected({QStringLiteral("--fault"), QStringLiteral("delay=250")});
        QVERIFY(w);
        ClassOrvanta *device = CurrentOrva();
        w->CheckFwdScr[2]->click();
        QCOMPARE(device->ParamWriteFlag(TagScrDiagnostic), int(WritePending));
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QCOMPARE(valuesOf(m_online.log(), TagCommandEntry), opening + QList<int>{CmdCommandEntryEnd});
        // A scan read after the end: any write still pending would have gone before it.
        const quint32 reads = device->ReadCount();
        QTRY_VERIFY_WITH_TIMEOUT(device->ReadCount() > reads, 10000);
        QCOMPARE(valuesOf(m_online.log(), TagScrDiagnostic), QList<int>{192});
        QCOMPARE(scrMessages(), QStringList());
    }

    // Two drives on the line: the diagnostics started on drive 1 stay there
    // when drive 2 becomes current during the opening or after it; the end
    // goes to drive 1 and drive 2 is told nothing.
    void twoDrives_data()
    {
        QTest::addColumn<bool>("duringOpening");
        QTest::newRow("switched after the opening") << false;
        QTest::newRow("switched during the opening") << true;
    }

    void twoDrives()
    {
        QFETCH(bool, duringOpening);
        QVERIFY(startProgram(31, 5, QStringLiteral("B"), {QStringLiteral("--address"), QStringLiteral("2")}));
        MDIFormMain &main = m_online.window();
        // Drive 2 joins the network offline; online again, both are read.
        main.menuItems.value(QStringLiteral("mnuToolsOnline"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!main.portOpen(), 10000);
        ClassOrvanta *second = Devices::Orva().Add(QStringLiteral("Orvanta2"), 2);
        QVERIFY(second);
        MessageService::setScriptedAnswers({MessageService::IdYes, MessageService::IdYes});
        main.menuItems.value(QStringLiteral("mnuToolsOnline"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(second->ParamReadStamp(TagCommandEntry) > 0, 15000);
        const QString log = m_online.log();

        FormSCRDiagnostic *w = open();
        QVERIFY(w);
        if (duringOpening) {
            QTRY_VERIFY_WITH_TIMEOUT(valuesOf(log, TagCommandEntry, 1).contains(CommandEntryUnlock), 10000);
            CurrentDevice = 2;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        CurrentDevice = 2;
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        CurrentDevice = 1;
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(log, TagCommandEntry, 1), opening + QList<int>{CmdCommandEntryEnd}, 10000);
        QCOMPARE(valuesOf(log, TagCommandEntry, 2), QList<int>{});
        QCOMPARE(scrMessages(), QStringList());
    }

    // A drive that stops answering: the unlock is given up after the wait,
    // and the window's controls then send nothing.
    void silentDrive()
    {
        FormSCRDiagnostic *w = startOnline(31, 5, QStringLiteral("B"));
        QVERIFY(w);
        // Let the first opening end, close it, then open again on a silent drive.
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        QPointer<FormSCRDiagnostic> first(w);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QTRY_VERIFY(first.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(CurrentOrva()->ParamWriteFlag(TagCommandEntry), int(WriteInStep), 10000);
        const int sentBefore = int(valuesOf(m_online.log(), TagCommandEntry).size());
        MessageService::clearRecords();

        m_online.sim().pause();
        QElapsedTimer clock;
        clock.start();
        w = open();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        const qint64 waited = clock.elapsed();
        qInfo("the unlock was given up after %lld ms", waited);
        QCOMPARE(scrMessages(), QStringList{QStringLiteral("Failed to unlock Command Entry.")});
        QVERIFY2(waited >= FormSCRDiagnostic::WriteWaitMs - 300, qPrintable(QString::number(waited)));
        QCOMPARE(w->LabelFieldPhaseActual->text(), QStringLiteral("B or C"));

        ClassOrvanta *device = CurrentOrva();
        const qint32 selection = device->ParamValue(TagScrDiagnostic);
        w->CheckFwdScr[0]->click();
        w->OptionFieldPhase[1]->click();
        QCOMPARE(device->ParamWriteFlag(TagScrDiagnostic), int(WriteInStep));
        QCOMPARE(device->ParamValue(TagScrDiagnostic), selection);
        QVERIFY(w->CheckRevScr[0]->isChecked());

        m_online.sim().resume();
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        // The unlock the drive then takes and the end; never a selection.
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(m_online.log(), TagCommandEntry).mid(sentBefore).endsWith(CmdCommandEntryEnd), 20000);
        QVERIFY(!valuesOf(m_online.log(), TagCommandEntry).mid(sentBefore).contains(CmdFieldPhasingDiagnostics));
        QVERIFY(valuesOf(m_online.log(), TagScrDiagnostic).size() == 0);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestScrDiagnosticOnline>(argc, argv, world);
}

#include "tst_scrdiagnostic_online.moc"

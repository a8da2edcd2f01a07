// Checkout end to end: the program started in checkout mode and online
// against orvanta-sim on a pseudo-terminal. The launcher's parameter memory
// test against a sound drive, a drive whose memory keeps nothing and a drive
// that stops answering; the test pages applying their presets and first
// levels in the drive; the foldback page's seconds while the simulated drive
// runs. What reaches the drive is read from the simulator's request log.
#include "app/MDIFormMain.h"
#include "checkout/CheckoutPage.h"
#include "checkout/FormCheckOutMain.h"
#include "checkout/FormCheckoutFieldControl.h"
#include "checkout/FormCheckoutFoldbackOverCurrent.h"
#include "checkout/FormIOSimulator.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/MainWindowRun.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QTemporaryDir *world = nullptr;

// The register writes (function 16) the simulator took, as (tag, first value).
QList<QPair<int, int>> writes(const QString &log)
{
    QList<QPair<int, int>> list;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // address, function, register (2), count (2), bytes, values..., CRC (2)
        if (parts.size() < 11 || parts.at(1) != "10")
            continue;
        const auto byte = [&parts](int i) { return parts.at(i).toInt(nullptr, 16); };
        list.append({byte(2) << 8 | byte(3), qint16(byte(7) << 8 | byte(8))});
    }
    return list;
}

// Every value a register write (function 16, of one register or a block)
// carried for the tag, in order.
QList<int> valuesCarried(const QString &log, int tag)
{
    QList<int> values;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() < 11 || parts.at(1) != "10")
            continue;
        const auto byte = [&parts](int i) { return parts.at(i).toInt(nullptr, 16); };
        const int start = byte(2) << 8 | byte(3);
        const int count = byte(4) << 8 | byte(5);
        if (tag >= start && tag < start + count && parts.size() >= 7 + 2 * count + 2)
            values << qint16(byte(7 + 2 * (tag - start)) << 8 | byte(8 + 2 * (tag - start)));
    }
    return values;
}

} // namespace

class TestCheckoutOnline : public QObject
{
    Q_OBJECT

    std::unique_ptr<MDIFormMain> m_window;
    SimProcess m_sim;
    QString m_log;

    // The program online in checkout mode against a simulated drive started
    // with the extra arguments; its launcher, or nullptr. beforeOnline runs
    // with the program started offline, before it goes online.
    FormCheckOutMain *startOnline(const QStringList &simArguments = {}, const std::function<void()> &beforeOnline = {})
    {
        m_log = world->filePath(QStringLiteral("requests.log"));
        QFile::remove(m_log);
        QString error;
        if (!m_sim.start(QStringList{QStringLiteral("--no-pace"), QStringLiteral("--log"), m_log} + simArguments, &error)) {
            qWarning("orvanta-sim did not start: %s", qPrintable(error));
            return nullptr;
        }
        {
            QSettings s(world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("Options/CommPort"), m_sim.portPath());
            s.setValue(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("False"));
        }
        // Read the drive; started offline, the start-up question first: offline.
        if (beforeOnline)
            MessageService::setScriptedAnswers({MessageService::IdNo, MessageService::IdYes});
        else
            MessageService::setScriptedAnswers({MessageService::IdYes});
        m_window = MainWindowRun::start(beforeOnline ? QStringList{QStringLiteral("/CHECKOUT")}
                                                     : QStringList{QStringLiteral("/CHECKOUT"), QStringLiteral("/ONLINE")});
        m_window->show();
        MDIFormMain &w = *m_window;
        if (beforeOnline) {
            beforeOnline();
            w.ToggleComStatus();
        }
        if (!QTest::qWaitFor([&] { return w.portOpen() && w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH; }, 15000)) {
            QStringList shown;
            for (const MessageService::Record &r : MessageService::records())
                shown << r.text;
            qWarning("not online (state %d, port %d): %s", w.onlineEngine()->CommState(), int(w.portOpen()), qPrintable(shown.join(u'|')));
            return nullptr;
        }
        // One whole scan: the model holds the drive's values.
        ClassOrvanta *device = CurrentOrva();
        const quint32 from = device->ReadCount();
        if (!QTest::qWaitFor([&] { return device->ParamReadStamp(TagDriveStatus) > from; }, 15000))
            return nullptr;
        MessageService::clearRecords();
        return launcher();
    }

    FormCheckOutMain *launcher() const
    {
        for (QMdiSubWindow *sub : m_window->workspace()->subWindowList())
            if (auto *l = qobject_cast<FormCheckOutMain *>(sub->widget()))
                return l;
        return nullptr;
    }

    template <class Page = CheckoutPage>
    Page *page(const QString &form) const
    {
        for (QMdiSubWindow *sub : m_window->workspace()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == form)
                return qobject_cast<Page *>(sub->widget());
        return nullptr;
    }

    // The model holds a value the drive was read with after every write settled.
    static bool settledAndReadBack(ClassOrvanta *device, int tag)
    {
        if (!QTest::qWaitFor([&] { return !device->WriteEntireSetFlag() && device->ParamWriteFlag(tag) == WriteInStep; }, 15000))
            return false;
        const quint32 from = device->ReadCount();
        return QTest::qWaitFor([&] { return device->ParamReadStamp(tag) > from; }, 15000);
    }

    QStringList memoryTestMessages() const
    {
        QStringList texts;
        for (const MessageService::Record &r : MessageService::records())
            if (r.title == QLatin1String("EEPROM Check"))
                texts << QStringLiteral("%1|%2").arg(r.style).arg(r.text);
        return texts;
    }

    void finish()
    {
        if (m_window && !m_window->unloaded())
            m_window->close();
        QVERIFY(QTest::qWaitFor([this] { return m_window->unloaded(); }, 15000));
        m_window.reset();
        m_sim.stop();
        Devices::reset();
        // The command line's switches are program-wide: the next run starts clean.
        CheckoutMode = false;
        OnlineAtStartup = false;
    }

private slots:
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        // The program folder of the run holds the built preset files (the
        // build's program folder, not the run's, which the world points at).
        QVERIFY(QFile::link(QStringLiteral(DRAVIX_BIN_DIR "/Checkout"), world->filePath(QStringLiteral("bin/Checkout"))));
    }

    void init()
    {
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup()
    {
        if (m_window)
            finish();
    }

    void memoryTest_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<bool>("killDrive");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("sound drive") << QStringList() << false
                                     << "64|EEPROM Check OK\r\nDrive will now re-initialize." << true;
        QTest::newRow("memory keeps nothing") << QStringList{QStringLiteral("--eeprom-fault")} << false
                                              << "48|EEPROM Check Fail\r\n\r\nParam[115]=0" << false;
        QTest::newRow("drive stops answering") << QStringList() << true << "48|EEPROM Check Fail\r\n\r\nParam[115]="
                                               << false;
    }
    void memoryTest()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(bool, killDrive);
        QFETCH(QString, message);
        QFETCH(bool, ticked);
        FormCheckOutMain *l = startOnline(simArguments);
        QVERIFY(l);
        QTRY_VERIFY(l->CommandCheckout[12]->isEnabled());
        if (killDrive)
            QTimer::singleShot(0, this, [this] { m_sim.kill(); });
        l->CommandCheckout[12]->click();
        const QStringList shown = memoryTestMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).startsWith(message), qPrintable(shown.at(0)));
        QCOMPARE(l->CheckDone[12]->isChecked(), ticked);
        if (killDrive)
            return;
        // The sequence on the wire: the test value, make permanent, 0, load permanent.
        QList<QPair<int, int>> sent = writes(m_log);
        const QList<QPair<int, int>> sequence{{115, 16384}, {TagSaveParameters, 1}, {115, 0}, {TagLoadParameters, 1}};
        QCOMPARE(sent.mid(0, 4), sequence);
        // Re-initialised only after the drive was found sound.
        if (ticked)
            QTRY_VERIFY_WITH_TIMEOUT(writes(m_log).contains(qMakePair(int(TagReinitialize), 1)), 10000);
        else
            QVERIFY(!writes(m_log).contains(qMakePair(int(TagReinitialize), 1)));
    }

    void pagesApplyPresetThenLevels_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");   // -1: the drive's rated current (tag 122)
        QTest::newRow("outputs, 115") << 2 << "FormCheckoutAnalogFreqOutputs" << 115 << 10000;
        QTest::newRow("inputs, type 34") << 1 << "FormCheckoutAnalogFreqInputs" << 34 << 1;
        QTest::newRow("field, 330") << 4 << "FormCheckoutFieldControl" << 330 << 6700;
        QTest::newRow("current, 123") << 5 << "FormCheckoutArmIScaling" << 123 << -1;
        QTest::newRow("feedback, 127") << 9 << "FormCheckoutVelocityFeedback" << 127 << 1;
        QTest::newRow("relays follow inputs") << 0 << "FormCheckoutDigInRelayOut" << 69 << 132;
    }
    void pagesApplyPresetThenLevels()
    {
        QFETCH(int, step);
        QFETCH(QString, form);
        QFETCH(int, tag);
        QFETCH(int, value);
        FormCheckOutMain *l = startOnline();
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        // Something else in the drive first, so both the preset and the level show.
        if (value >= 0 && device->ParamValue(tag) == value)
            QVERIFY(device->setParamValue(tag, device->ParamMin(tag) == value ? device->ParamMax(tag) : device->ParamMin(tag)));
        QTRY_VERIFY(l->CommandCheckout[step]->isEnabled());
        l->CommandCheckout[step]->click();
        CheckoutPage *p = page(form);
        QVERIFY(p);
        QTRY_VERIFY(p->isVisible() && p->parentWidget()->isVisible());
        QVERIFY(!FormCheckOutMain::ButtonState);
        // No message but the step's notice: the preset loaded.
        for (const MessageService::Record &r : MessageService::records())
            QVERIFY2(r.text == FormCheckOutMain::Steps().at(step).notice, qPrintable(r.text));
        QVERIFY(settledAndReadBack(device, tag));
        QCOMPARE(device->ParamValue(tag), value < 0 ? device->ParamValue(TagDriveCurrent) : value);
        // The whole set went out (block writes), the level after it or within it.
        QVERIFY(writes(m_log).size() > 1);
        if (auto *field = qobject_cast<FormCheckoutFieldControl *>(p))
            QCOMPARE(field->TextExpectedVoltage->text(), QStringLiteral("150.0 Volts"));
        // Closing the page lets the launcher start pages again within half a second.
        QTRY_VERIFY(!l->CommandCheckout[0]->isEnabled());
        p->CommandClose->click();
        QTRY_VERIFY_WITH_TIMEOUT(l->CommandCheckout[0]->isEnabled(), 1000);
        if (form == QLatin1String("FormCheckoutAnalogFreqOutputs")) {
            for (int t = 115; t <= 117; ++t) {
                QVERIFY(settledAndReadBack(device, t));
                QCOMPARE(device->ParamValue(t), 0);
            }
        }
    }

    // With a test page open the motor-load jog and run wait like the page
    // steps: their presets would write a whole set over the page's test
    // set-up (here the field level the page has just set in the drive).
    void presetStepsWaitForTheOpenPage()
    {
        FormCheckOutMain *l = startOnline();
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(device->ParamValue(330) != 6700);
        QTRY_VERIFY(l->CommandCheckout[4]->isEnabled());
        l->CommandCheckout[4]->click();
        QVERIFY(page(QStringLiteral("FormCheckoutFieldControl")));
        QVERIFY(settledAndReadBack(device, 330));
        QCOMPARE(device->ParamValue(330), 6700);
        QTRY_VERIFY_WITH_TIMEOUT(!l->CommandCheckout[6]->isEnabled() && !l->CommandCheckout[7]->isEnabled(), 10000);
        const qsizetype sent = writes(m_log).size();
        l->CommandCheckout[6]->click();
        l->CommandCheckout[7]->click();
        QVERIFY(MessageService::records().isEmpty());
        // A scan later nothing more has gone to the drive, which keeps the level.
        const quint32 from = device->ReadCount();
        QVERIFY(QTest::qWaitFor([&] { return device->ParamReadStamp(330) > from; }, 15000));
        QCOMPARE(writes(m_log).size(), sent);
        QCOMPARE(device->ParamValue(330), 6700);
        QVERIFY(!l->CheckDone[6]->isChecked() && !l->CheckDone[7]->isChecked());
    }

    // A preset step online: the whole set goes to the drive, but the drive's
    // model and nameplate current stay as the drive has them (a drive set
    // to 100 A on a 140 A model), and the device keeps its file name and is
    // marked changed.
    void presetStepKeepsTheDrivesModelAndCurrents()
    {
        ClassOrvanta drive;
        drive.setNetworkAddress(1);
        QVERIFY(drive.setParamValue(TagDriveModel, 4));   // rated 140 A
        QVERIFY(drive.setParamValue(TagMotorCurrent, 100));
        const QString file = world->filePath(QStringLiteral("rated.Orva"));
        QFile::remove(file);
        QVERIFY(drive.SaveSettingsToFile(file));
        FormCheckOutMain *l = startOnline({QStringLiteral("--address"), QStringLiteral("1:") + file});
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        // (The first scan reads 123 before the model that admits it.)
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(TagMotorCurrent), 100, 10000);
        QCOMPARE(device->FileName(), QStringLiteral("Unnamed"));
        const int forwardSpeed = 190;   // 2000 in the preset
        QVERIFY(device->ParamValue(forwardSpeed) != 2000);
        QTRY_VERIFY(l->CommandCheckout[6]->isEnabled());
        l->CommandCheckout[6]->click();
        QVERIFY(l->CheckDone[6]->isChecked());
        QVERIFY2(MessageService::records().isEmpty(), qPrintable(MessageService::records().value(0).text));
        QVERIFY(settledAndReadBack(device, forwardSpeed));
        QVERIFY(settledAndReadBack(device, TagMotorCurrent));
        QCOMPARE(device->ParamValue(forwardSpeed), 2000);
        QCOMPARE(device->ParamValue(TagDriveModel), 4);
        QCOMPARE(device->ParamValue(TagDriveCurrent), 140);
        QCOMPARE(device->ParamValue(TagMotorCurrent), 100);
        // The whole set carried the drive's own values, and nothing else went
        // to these registers.
        QVERIFY(!valuesCarried(m_log, forwardSpeed).isEmpty());
        const QList<int> current = valuesCarried(m_log, TagMotorCurrent);
        const QList<int> model = valuesCarried(m_log, TagDriveModel);
        QCOMPARE(QSet<int>(current.begin(), current.end()), QSet<int>{100});
        QCOMPARE(QSet<int>(model.begin(), model.end()), QSet<int>{4});
        QCOMPARE(device->FileName(), QStringLiteral("Unnamed"));
        QVERIFY(device->SoftwareModifiedFlag());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("DravixV2 - [Unnamed*]"));
    }

    // A drive at address 2 (the preset file was saved at 1): the preset
    // step's whole set goes to that drive, and to no other address; the
    // device stays at 2.
    void presetStepWritesTheDriveAtItsOwnAddress()
    {
        FormCheckOutMain *l = startOnline({QStringLiteral("--address"), QStringLiteral("2")},
                                          [] { CurrentOrva()->setNetworkAddress(2); });
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        QCOMPARE(int(device->NetworkAddress()), 2);
        const int forwardSpeed = 190;   // 2000 in the preset
        QVERIFY(device->ParamValue(forwardSpeed) != 2000);
        QTRY_VERIFY(l->CommandCheckout[6]->isEnabled());
        l->CommandCheckout[6]->click();
        QVERIFY2(MessageService::records().isEmpty(), qPrintable(MessageService::records().value(0).text));
        QCOMPARE(int(device->NetworkAddress()), 2);
        QVERIFY(settledAndReadBack(device, forwardSpeed));
        QCOMPARE(device->ParamValue(forwardSpeed), 2000);
        const QList<int> carried = valuesCarried(m_log, forwardSpeed);
        QCOMPARE(QSet<int>(carried.begin(), carried.end()), QSet<int>{2000});
        QSet<int> addresses;
        for (const QByteArray &frame : SimRequestLog::frames(m_log))
            addresses << (frame.isEmpty() ? -1 : int(quint8(frame.at(0))));
        QCOMPARE(addresses, QSet<int>{2});
    }

    // Opened offline, then online: the inputs are disabled within half a
    // second and nothing the window does reaches the drive.
    void ioSimulatorWritesNothingOnline()
    {
        // A drive whose analog input 1 reads 1234: a window that wrote while
        // online would send the bar's moves (0, then the reading) back.
        ClassOrvanta drive;
        drive.setNetworkAddress(1);
        drive.ParamUpdate(139, 1234);
        const QString file = world->filePath(QStringLiteral("reading.Orva"));
        QFile::remove(file);
        QVERIFY(drive.SaveSettingsToFile(file));
        FormIOSimulator *simulator = nullptr;
        FormCheckOutMain *l = startOnline({QStringLiteral("--address"), QStringLiteral("1:") + file}, [&] {
            m_window->menuItems.value(QStringLiteral("mnuToolsIOSimulator"))->trigger();
            for (QMdiSubWindow *sub : m_window->workspace()->subWindowList())
                if (auto *w = qobject_cast<FormIOSimulator *>(sub->widget()))
                    simulator = w;
        });
        QVERIFY(l);
        QVERIFY(simulator);
        QVERIFY(!m_window->menuItems.value(QStringLiteral("mnuToolsIOSimulator"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!simulator->HScrollAnalogInputStatus->isEnabled() && !simulator->HScrollFreqInputStatus->isEnabled()
                                     && !simulator->OptionDigitalInputState[0]->isEnabled(),
                                 500);
        // The drive's own readings while the window refreshes: a reading
        // the bar follows, several refreshes and scans later still no write.
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(writes(m_log).isEmpty());
        const quint32 from = device->ReadCount();
        QVERIFY(QTest::qWaitFor([&] { return device->ReadCount() > from + 20; }, 15000));
        QCOMPARE(device->ParamValue(139), 1234);
        QTRY_COMPARE_WITH_TIMEOUT(simulator->HScrollAnalogInputStatus->value(), 1234, 2000);
        QVERIFY2(writes(m_log).isEmpty(), qPrintable(QString::number(writes(m_log).value(0).first)));
    }

    void foldbackSecondsWhileTheDriveRuns()
    {
        FormCheckOutMain *l = startOnline();
        QVERIFY(l);
        ClassOrvanta *device = CurrentOrva();
        FormCheckoutFoldbackOverCurrent::RunSeconds = 0;
        QTRY_VERIFY(l->CommandCheckout[8]->isEnabled());
        l->CommandCheckout[8]->click();
        auto *p = page<FormCheckoutFoldbackOverCurrent>(QStringLiteral("FormCheckoutFoldbackOverCurrent"));
        QVERIFY(p);
        QCOMPARE(p->TextSeconds->text(), QStringLiteral("0"));
        QVERIFY(DriveCommand::write(*device, TagRun, 1));
        QTRY_VERIFY_WITH_TIMEOUT(device->ParamValue(TagDriveStatus) == 1 && p->TimerSeconds.isActive(), 10000);
        // Ticks driven here rather than waited for.
        const quint32 before = FormCheckoutFoldbackOverCurrent::RunSeconds;
        for (int i = 0; i < 260; ++i)
            p->TimerSeconds_Timer();
        p->RefreshScreen();
        QVERIFY(p->TextSeconds->text().toUInt() >= before + 260);
        QVERIFY(DriveCommand::write(*device, TagRun, 0));
        QTRY_COMPARE_WITH_TIMEOUT(p->TextSeconds->text(), QStringLiteral("0"), 10000);
        QVERIFY(!p->TimerSeconds.isActive());
        QCOMPARE(device->ParamValue(TagDriveStatus), 0);
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    world = &dir;
    MainWindowRun::makeWorld(dir);
    QApplication app(argc, argv);
    TestCheckoutOnline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_checkout_online.moc"

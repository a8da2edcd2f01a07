// The firmware upgrade against orvanta-sim in programming mode, reading its
// request log and the memories it dumps when it ends: image files that hold
// no data, upgrades that fail part way, the program's end asked for while
// the drive is written, and modal windows left open meanwhile (real boxes,
// nobody answering them). The wizard's master runs at short timings.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "common/FakeWindowHost.h"
#include "common/FirmwareTestFiles.h"
#include "common/MainWindowRun.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"
#include "firmware/FirmwareImageLoader.h"
#include "firmware/FirmwareTransfer.h"
#include "model/Devices.h"
#include "platform/MessageService.h"
#include "platform/gui/MessageBoxHandler.h"
#include "wizards/FormFirmware.h"

namespace {

QTemporaryDir *world = nullptr;

const QString Title = QStringLiteral("Upgrade Orva Firmware");
const QByteArray Erased(FirmwareTransfer::ImageSize, char(0xFF));

QString message(const QString &text)
{
    return QStringLiteral("48|") + Title + QLatin1Char('|') + text;
}

QString firmwareFolder()
{
    return world->filePath(QStringLiteral("bin/Firmware"));
}

QString imagePath(const QString &name)
{
    return firmwareFolder() + QLatin1Char('/') + name;
}

// The upgrade's six image files, fresh in the program folder.
void writeImageFiles()
{
    QDir(firmwareFolder()).removeRecursively();
    QDir().mkpath(firmwareFolder());
    FirmwareTestFiles::write(firmwareFolder(), FirmwareImageLoader::FirmwareFileName());
    for (const QString &name : FirmwareImageLoader::MenuFileNames())
        FirmwareTestFiles::write(firmwareFolder(), name);
}

QByteArray loadedFirmware()
{
    QByteArray image;
    return FirmwareImageLoader::LoadFirmwareImage(&image) ? image : QByteArray();
}

// The drive at address 1 in programming mode, logging every request and
// dumping its two memories when it ends.
struct Drive {
    SimProcess sim;
    QString log = world->filePath(QStringLiteral("requests.log"));
    QString dump = world->filePath(QStringLiteral("dump"));

    bool start(const QStringList &arguments = {})
    {
        QFile::remove(log);
        QDir(dump).removeRecursively();
        QDir().mkpath(dump);
        QString error;
        const bool started = sim.start(QStringList{QStringLiteral("--programming"), QStringLiteral("--no-pace"),
                                                   QStringLiteral("--log"), log, QStringLiteral("--dump"), dump}
                                           + arguments,
                                       &error);
        if (!started)
            qWarning("orvanta-sim did not start: %s", qPrintable(error));
        return started;
    }
    QString trail() const { return SimRequestLog::pageTrail(SimRequestLog::frames(log)); }
    // Ends the simulator; its memories are then in the dump.
    QByteArray memory(int selector)
    {
        sim.stop();
        QFile file(QStringLiteral("%1/drive1-memory%2.bin").arg(dump).arg(selector));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no dump>");
    }
};

// A short end-of-frame silence for the simulator's whole replies; the
// response time-out stays generous for a loaded machine (it only ends the
// silent drive's case).
void setShortTimings(FormFirmware &form)
{
    form.engine().mbMaster().setMbGotFrameDuration(3);
    form.engine().mbMaster().setMbTimeoutDuration(1000);
}

// The wizard on a fake host whose line is the drive's, on step 3.
struct Wizard {
    FakeWindowHost host;
    std::unique_ptr<FormFirmware> form;

    explicit Wizard(const Drive &drive)
    {
        host.serial.CommPort = drive.sim.portPath();
        host.serial.BaudRate = QStringLiteral("38400");
        host.serial.Parity = QStringLiteral("N");
        host.serial.StopBits = QStringLiteral("2");
        form = std::make_unique<FormFirmware>(host);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        setShortTimings(*form);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
    }
    // Next on step 3 starts the upgrade, which goes on from the drive's
    // replies: true once it has ended (step 5, or its failure).
    bool upgrade()
    {
        form->CmdNav_Click(WizardFrame::NavNext);
        return TestSupport::waitUntil([this] { return !form->upgrading(); }, 120000);
    }
};

// The main window on the drive's line, the wizard opened from its menu and
// brought to step 3 (the menus chosen or not) at the test timings.
struct WizardInMainWindow {
    std::unique_ptr<MDIFormMain> window;
    QPointer<FormFirmware> form;

    WizardInMainWindow(const Drive &drive, bool menus)
    {
        {
            QSettings s(world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("Options/CommPort"), drive.sim.portPath());
            s.setValue(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("False"));
        }
        window = MainWindowRun::start({MainWindowRun::parameterFile(world->filePath(QStringLiteral("a.Orva")))});
        window->menuItems.value(QStringLiteral("mnuUpgradeFirmware"))->trigger();
        form = qobject_cast<FormFirmware *>(window->singleForm(QStringLiteral("FormFirmware"), false));
        if (!form)
            return;
        setShortTimings(*form);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions1"))->setChecked(menus);
    }
    // Ends the program; the questions answered as a user at the desk would.
    void close()
    {
        MessageService::setScriptedAnswers({});
        if (!window->unloaded())
            window->close();
        window.reset();
        Devices::reset();
    }
};

// A modal window opened while the drive is written, left open as a user who
// walks away leaves it. Message boxes are real ones owned by the main window,
// each recorded as it opens. A watch closes the window as its user would
// once `until` holds ("step 5 shown"), or once no transfer has run for three
// seconds ("upgrade stood still": the upgrade waited for the window); a box
// that closes by itself first went with the program's end ("program end").
// What was on the wire when it closed is kept beside.
struct HeldWindow {
    QPointer<FormFirmware> form;
    std::function<QString()> wire;
    std::function<bool()> until = [] { return false; };
    QStringList shown;
    QStringList closedBy;
    QStringList wireWhenClosed;
    int open = 0;
    int closedWhenOpened = 0;
    QTimer watch;
    QElapsedTimer sinceBusy;
    MDIFormMain *window = nullptr;

    HeldWindow(FormFirmware *wizard, const Drive &drive)
        : form(wizard), wire([&drive] { return drive.trail(); })
    {
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, &watch, [this] {
            if (form && form->engine().busy())
                sinceBusy.restart();
            if (open == 0 || closedBy.size() > closedWhenOpened)
                return;
            const bool done = until();
            if (!done && sinceBusy.elapsed() < 3000)
                return;
            closedBy << (done ? QStringLiteral("step 5 shown") : QStringLiteral("upgrade stood still"));
            wireWhenClosed << wire();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        sinceBusy.start();
        watch.start();
    }
    ~HeldWindow()
    {
        MessageService::setHandler(nullptr);
        MessageService::setScriptedAnswers({});
    }

    void showRealBoxes(MDIFormMain *owner)
    {
        window = owner;
        MessageService::reset();
        MessageService::setHandler([this](const QString &text, int style, const QString &title) {
            shown << QString::number(style) + QLatin1Char('|') + title + QLatin1Char('|') + text;
            return held([&] { return MessageBoxHandler::exec(window, text, style, title); });
        });
    }

    // Runs a modal window's loop, counted as open while it runs.
    int held(const std::function<int()> &modal)
    {
        closedWhenOpened = int(closedBy.size());
        ++open;
        const int answer = modal();
        --open;
        if (closedBy.size() == closedWhenOpened) {
            closedBy << QStringLiteral("program end");
            wireWhenClosed << wire();
        }
        return answer;
    }

    // Runs `action` from the event loop once the firmware's page `page` has
    // gone out. `modal`: the action runs a modal window of its own (not a
    // message box), held as the boxes are.
    void openAtPage(int page, const std::function<void()> &action, bool modal = false)
    {
        const auto fired = std::make_shared<bool>(false);
        QObject::connect(&form->engine(), &FirmwareTransfer::progressChanged, form, [=, this] {
            if (*fired || form->engine().MemorySelector() != 1 || form->engine().ProgressValue() < page)
                return;
            *fired = true;
            QTimer::singleShot(0, form, [=, this] {
                if (!modal) {
                    action();
                    return;
                }
                held([&] {
                    action();
                    return 0;
                });
            });
        });
    }
};

} // namespace

class TestFirmwareWizardOnline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageService::setScriptedAnswers({}); }

    void init()
    {
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
        writeImageFiles();
    }

    // An image file that holds no data is a failed load: its path, the
    // upgrade's failure, the window closed, and the drive never addressed.
    void imageFilesWithoutData_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("replacement");   // an image entry's name
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty firmware file") << "B90416.hex" << "empty.hex" << "Error loading firmware file.";
        QTest::newRow("firmware of the end record alone") << "B90416.hex" << "eof-only.hex"
                                                          << "Error loading firmware file.";
        QTest::newRow("empty first menu file") << "e2output.hex" << "empty.hex" << "Error loading menu files.";
    }

    void imageFilesWithoutData()
    {
        QFETCH(QString, file);
        QFETCH(QString, replacement);
        QFETCH(QString, failure);
        FirmwareTestFiles::write(firmwareFolder(), replacement, file);
        Drive drive;
        QVERIFY(drive.start());
        Wizard wizard(drive);
        QVERIFY(wizard.upgrade());

        QCOMPARE(TestSupport::takeMessages(),
                 (QStringList{QStringLiteral("0||Error loading ") + imagePath(file), message(failure)}));
        QVERIFY(!wizard.form->isVisible());
        QVERIFY(!wizard.host.portInUseElsewhere);
        QCOMPARE(drive.trail(), QString());
        QVERIFY(drive.memory(1) == Erased);
        QVERIFY(drive.memory(2) == Erased);
    }

    // An upgrade that fails in the firmware's verify, in the menus' verify
    // or at a drive that stops answering part way leaves the flag bytes as
    // the erase left them (0xFF), also where the firmware was written whole.
    void failuresLeaveTheFlagErased_data()
    {
        QTest::addColumn<QStringList>("simArguments");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("writtenUpTo");        // firmware memory bytes that hold the image
        // The image's byte at 0A1F: generated firmware data, no menu data.
        const QString verifyError = QStringLiteral("Verify Error at 00A1F\r\nEEPROM: %1\r\nBuffer: 5A");
        QTest::newRow("firmware verify")
            << QStringList{"--stuck", "1:0A1F=5A"} << "FF FF W1:1-1023 R1:0-20"
            << QStringList{message(verifyError.arg("08")), message("Upgrading of Firmware Failed\r\nError Code:4")}
            << 0xA1F;
        QTest::newRow("menu verify")
            << QStringList{"--stuck", "2:0A1F=5A"} << "FF FF W1:1-1023 R1:0-1023 W2:0-1023 R2:0-20"
            << QStringList{message(verifyError.arg("FF")), message("Upgrade of Menu Data Failed\r\nError Code:4")}
            << FirmwareTransfer::ImageSize;
        // Request 1 erases the flag page, request n + 2 writes page n.
        QTest::newRow("silent from page 499")
            << QStringList{"--fault", "501@noreply", "--fault", "502@noreply", "--fault", "503@noreply"}
            << "FF FF W1:1-499 W1:499 W1:499"
            << QStringList{message("Communication Error: No Response Timeout\r\nException Code: None"),
                           message("Upgrading of Firmware Failed\r\nError Code:3")}
            << 499 * 128;
    }

    void failuresLeaveTheFlagErased()
    {
        QFETCH(QStringList, simArguments);
        QFETCH(QString, wire);
        QFETCH(QStringList, messages);
        QFETCH(int, writtenUpTo);
        const QByteArray firmware = loadedFirmware();
        QVERIFY(!firmware.isEmpty());
        Drive drive;
        QVERIFY(drive.start(simArguments));
        Wizard wizard(drive);
        QVERIFY(wizard.upgrade());

        QCOMPARE(TestSupport::takeMessages(), messages);
        QVERIFY(!wizard.form->isVisible());
        const QByteArray memory = drive.memory(1);
        QCOMPARE(memory.left(2), QByteArray(2, char(0xFF)));
        QVERIFY(memory.mid(128, writtenUpTo - 128) == firmware.mid(128, writtenUpTo - 128));
        QCOMPARE(drive.trail(), wire);
    }

    // File > Exit while the drive is written (the firmware alone, which is
    // enough to show it): refused with the message that the program ends
    // when the upgrade has finished; the upgrade goes on to its final clear
    // (flag bytes 0), then the program ends, without step 5 and its question.
    // With real message boxes the refusal stays open, unanswered: the
    // upgrade still ends and so does the program, the box closed with it.
    void exitDuringTheUpgrade_data()
    {
        QTest::addColumn<bool>("realBoxes");
        QTest::newRow("recorded answers") << false;
        QTest::newRow("real box left open") << true;
    }

    void exitDuringTheUpgrade()
    {
        QFETCH(bool, realBoxes);
        const QByteArray firmware = loadedFirmware();
        QVERIFY(!firmware.isEmpty());
        Drive drive;
        QVERIFY(drive.start());
        WizardInMainWindow run(drive, false);
        QVERIFY(run.form);
        HeldWindow held(run.form, drive);
        if (realBoxes)
            held.showRealBoxes(run.window.get());

        // File > Exit once the firmware's pages are under way.
        int logLinesAtExit = -1;
        held.openAtPage(100, [&] {
            logLinesAtExit = int(SimRequestLog::frames(drive.log).size());
            run.window->menuItems.value(QStringLiteral("mnuFileExit"))->trigger();
        });
        MessageService::clearRecords();
        run.form->CmdNav_Click(WizardFrame::NavNext);

        QVERIFY(TestSupport::waitUntil([&] { return run.window->unloaded() && !run.form; }, 60000));
        const QStringList refusal{
            message("The firmware upgrade is in progress. The program ends when the upgrade has finished.")};
        const QString wholeUpgrade = QStringLiteral("FF FF W1:1-1023 R1:0-1023 F0");
        if (realBoxes) {
            QCOMPARE(held.shown, refusal);
            // Nobody answered: the box went with the program's end, the
            // upgrade whole on the wire by then.
            QCOMPARE(held.wireWhenClosed, QStringList{wholeUpgrade});
            QCOMPARE(held.closedBy, QStringList{"program end"});
        } else {
            QCOMPARE(TestSupport::takeMessages(), refusal);
        }
        QCOMPARE(drive.trail(), wholeUpgrade);
        QVERIFY2(logLinesAtExit > 0 && logLinesAtExit < 1000, qPrintable(QString::number(logLinesAtExit)));
        const QByteArray memory = drive.memory(1);
        QCOMPARE(memory.left(128), QByteArray(128, char(0)));
        QVERIFY(memory.mid(128) == firmware.mid(128));
        run.close();
    }

    // A modal window opened while the drive is written and left open (the
    // wizard's own refusal of a close, the main window's refusal to go
    // online, About): the pages keep going out, the next image and the final
    // clear follow, and step 5 is shown while the window is still open. (The
    // menus once, which is enough to show that the next image follows.)
    void windowsLeftOpenDuringTheUpgrade_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("menus");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("close refused: please wait")
            << "close" << true
            << QStringList{message("The firmware upgrade is in progress. Please wait until it has finished.")};
        QTest::newRow("going online refused: port in use")
            << "online" << false
            << QStringList{"48|DravixV2|The serial port is in use by the firmware upgrade.\r\nClose the "
                           "Upgrade Orva Firmware window before going online."};
        QTest::newRow("About") << "about" << false << QStringList();
    }

    void windowsLeftOpenDuringTheUpgrade()
    {
        QFETCH(QString, opened);
        QFETCH(bool, menus);
        QFETCH(QStringList, messages);
        const QByteArray firmware = loadedFirmware();
        QByteArray menuImage;
        QVERIFY(FirmwareImageLoader::LoadMenuImages(&menuImage));
        Drive drive;
        QVERIFY(drive.start());
        WizardInMainWindow run(drive, menus);
        QVERIFY(run.form);
        HeldWindow held(run.form, drive);
        held.showRealBoxes(run.window.get());
        held.until = [&run] { return run.form && run.form->CurrentStep() == 5; };
        held.openAtPage(
            100,
            [&] {
                if (opened == QLatin1String("close"))
                    run.form->close();   // as the desktop's close would
                else if (opened == QLatin1String("online"))
                    run.window->ToggleComStatus();
                else
                    run.window->menuItems.value(QStringLiteral("mnuHelpAbout"))->trigger();
            },
            opened == QLatin1String("about"));
        run.form->CmdNav_Click(WizardFrame::NavNext);

        QVERIFY(TestSupport::waitUntil([&] { return !held.closedBy.isEmpty() && !run.form->upgrading(); }, 60000));
        const QString wholeUpgrade = menus ? QStringLiteral("FF FF W1:1-1023 R1:0-1023 W2:0-1023 R2:0-1023 F0")
                                           : QStringLiteral("FF FF W1:1-1023 R1:0-1023 F0");
        QCOMPARE(held.wireWhenClosed, QStringList{wholeUpgrade});
        QCOMPARE(held.closedBy, QStringList{"step 5 shown"});
        QCOMPARE(held.shown, messages);
        QCOMPARE(run.form->CurrentStep(), 5);
        QCOMPARE(drive.trail(), wholeUpgrade);
        QVERIFY(drive.memory(2) == (menus ? menuImage : Erased));
        const QByteArray memory = drive.memory(1);
        QCOMPARE(memory.left(128), QByteArray(128, char(0)));
        QVERIFY(memory.mid(128) == firmware.mid(128));
        run.close();
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestFirmwareWizardOnline>(argc, argv, world);
}
#include "tst_firmwarewizard_online.moc"

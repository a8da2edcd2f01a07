// The firmware upgrade against orvanta-sim in programming mode, reading its
// request log and the memories it dumps when it ends: image files that hold
// no data, upgrades that fail part way, and the program's end asked for
// while the drive is written. The wizard's master runs at short timings.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QtTest>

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
    // Next on step 3: the whole upgrade runs inside it.
    void upgrade() { form->CmdNav_Click(WizardFrame::NavNext); }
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
        wizard.upgrade();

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
        wizard.upgrade();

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
    void exitDuringTheUpgrade()
    {
        const QByteArray firmware = loadedFirmware();
        QVERIFY(!firmware.isEmpty());
        Drive drive;
        QVERIFY(drive.start());
        {
            QSettings s(world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("Options/CommPort"), drive.sim.portPath());
            s.setValue(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("False"));
        }
        auto window = MainWindowRun::start({MainWindowRun::parameterFile(world->filePath(QStringLiteral("a.Orva")))});
        window->menuItems.value(QStringLiteral("mnuUpgradeFirmware"))->trigger();
        QPointer<FormFirmware> form = qobject_cast<FormFirmware *>(window->singleForm(QStringLiteral("FormFirmware"), false));
        QVERIFY(form);
        setShortTimings(*form);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions1"))->setChecked(false);

        // File > Exit once the firmware's pages are under way.
        int logLinesAtExit = -1;
        QObject::connect(&form->engine(), &FirmwareTransfer::progressChanged, form, [&] {
            if (logLinesAtExit >= 0 || form->engine().MemorySelector() != 1 || form->engine().ProgressValue() < 100)
                return;
            logLinesAtExit = 0;
            QTimer::singleShot(0, window.get(), [&] {
                logLinesAtExit = int(SimRequestLog::frames(drive.log).size());
                window->menuItems.value(QStringLiteral("mnuFileExit"))->trigger();
            });
        });
        MessageService::clearRecords();
        form->CmdNav_Click(WizardFrame::NavNext);

        QTRY_VERIFY_WITH_TIMEOUT(window->unloaded(), 15000);
        QVERIFY(!form);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message("The firmware upgrade is in progress. The program ends when the upgrade has finished.")});
        QCOMPARE(drive.trail(), QStringLiteral("FF FF W1:1-1023 R1:0-1023 F0"));
        QVERIFY2(logLinesAtExit > 0 && logLinesAtExit < 1000, qPrintable(QString::number(logLinesAtExit)));
        const QByteArray memory = drive.memory(1);
        QCOMPARE(memory.left(128), QByteArray(128, char(0)));
        QVERIFY(memory.mid(128) == firmware.mid(128));
        window.reset();
        Devices::reset();
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestFirmwareWizardOnline>(argc, argv, world);
}
#include "tst_firmwarewizard_online.moc"

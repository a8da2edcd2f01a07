// The firmware upgrade against orvanta-sim in programming mode, reading its
// request log and the memories it dumps when it ends: image files that hold
// no data. The wizard's master runs at short timings.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtTest>

#include "common/FakeWindowHost.h"
#include "common/FirmwareTestFiles.h"
#include "common/MainWindowRun.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"
#include "firmware/FirmwareImageLoader.h"
#include "firmware/FirmwareTransfer.h"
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
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestFirmwareWizardOnline>(argc, argv, world);
}
#include "tst_firmwarewizard_online.moc"

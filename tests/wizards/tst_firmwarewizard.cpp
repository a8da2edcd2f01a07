// The firmware upgrade wizard against an in-process drive in programming
// mode on a pseudo-terminal, with short master timings and image files
// generated into a scratch program folder: what goes on the wire and in
// which order, the drive's memories afterwards, the failures and their
// messages, the steps' checks and questions, and the serial settings.

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "common/FakeWindowHost.h"
#include "common/FirmwareTestFiles.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"
#include "firmware/FirmwareImageLoader.h"
#include "firmware/FirmwareTransfer.h"
#include "platform/MessageService.h"
#include "sim/SimDrive.h"
#include "sim/SimFault.h"
#include "sim/SimSlave.h"
#include "wizards/FormFirmware.h"

namespace {

const QString Title = QStringLiteral("Upgrade Orva Firmware");
constexpr int Exclamation = 48;
constexpr int Critical = 16;
constexpr int YesNoQuestion = 36;

QString message(int style, const QString &text)
{
    return QString::number(style) + QLatin1Char('|') + Title + QLatin1Char('|') + text;
}

// A scratch program folder whose Firmware folder holds the test images.
struct ProgramFolder {
    QTemporaryDir dir;
    QString firmware;

    ProgramFolder()
    {
        firmware = dir.filePath(QStringLiteral("Firmware"));
        QDir().mkpath(firmware);
        FirmwareTestFiles::write(firmware, FirmwareImageLoader::FirmwareFileName());
        for (const QString &name : FirmwareImageLoader::MenuFileNames())
            FirmwareTestFiles::write(firmware, name);
        qputenv("DRAVIX_BIN_DIR", dir.path().toLocal8Bit());
    }
    ~ProgramFolder() { qunsetenv("DRAVIX_BIN_DIR"); }
    QString path(const QString &name) const { return firmware + QLatin1Char('/') + name; }
};

// The drive at address 1 on a pty, the host pointing at it, the wizard with
// the test timings.
struct Rig {
    ProgramFolder folder;
    SimSlave sim;
    SimDrive *drive = nullptr;
    FakeWindowHost host;
    std::unique_ptr<FormFirmware> form;
    QList<int> stepsAtTransferEnds;
    QStringList itemsAtTransferEnds;   // step 4's item as each transfer ended

    // The drive answers at once; a time-out only ends the failure cases, so
    // the whole upgrades get room for a loaded machine.
    explicit Rig(bool programming = true, int timeoutMs = 200)
    {
        drive = sim.addDrive(std::make_unique<SimDrive>(1, std::make_unique<VectorRegisterStore>(500)));
        drive->setProgramming(programming);
        sim.setPacing(false);
        QString error;
        if (!sim.openPty(&error))
            qFatal("no pty: %s", qPrintable(error));
        host.serial.CommPort = sim.portPath();
        host.serial.BaudRate = QStringLiteral("38400");
        host.serial.Parity = QStringLiteral("N");
        host.serial.StopBits = QStringLiteral("2");
        form = std::make_unique<FormFirmware>(host);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->engine().mbMaster().setMbGotFrameDuration(3);
        form->engine().mbMaster().setMbTimeoutDuration(qint16(timeoutMs));
        QObject::connect(&form->engine(), &FirmwareTransfer::transferEnded, form.get(),
                         [this] {
                             stepsAtTransferEnds << form->CurrentStep();
                             itemsAtTransferEnds << form->findChild<QLabel *>(QStringLiteral("LabelIntro23"))->text();
                         });
    }

    void toStep3()
    {
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(form->CurrentStep(), 3);
    }
    void choose(bool firmware, bool menu)
    {
        form->findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions0"))->setChecked(firmware);
        form->findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions1"))->setChecked(menu);
    }
    // Next on step 3 starts the upgrade, which goes on from the drive's
    // replies: true once it has ended (step 5, or its failure).
    bool upgrade()
    {
        form->CmdNav_Click(WizardFrame::NavNext);
        return TestSupport::waitUntil([this] { return !form->upgrading(); }, 120000);
    }
    bool enabled(int button) const { return form->navButton(button)->isEnabled(); }
};

QByteArray loaded(bool firmware)
{
    QByteArray image;
    const bool ok = firmware ? FirmwareImageLoader::LoadFirmwareImage(&image)
                             : FirmwareImageLoader::LoadMenuImages(&image);
    return ok ? image : QByteArray();
}

} // namespace

class TestFirmwareWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
    }

    void init()
    {
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    // Both images: flag page erased, firmware pages and their read-backs
    // (page 0 goes out as the erase left it, all 0xFF with these files),
    // menu pages and theirs, flag page cleared, and only then step 5. Step
    // 4 names an image only while its pages are written. A close request
    // while the drive is written is refused.
    void upgradeBoth()
    {
        Rig rig(true, 2000);
        const QByteArray firmware = loaded(true);
        const QByteArray menus = loaded(false);
        QVERIFY(!firmware.isEmpty() && !menus.isEmpty());
        QVERIFY(rig.host.portInUseElsewhere);
        rig.toStep3();
        bool refusedWhileWriting = false;
        QTimer::singleShot(300, rig.form.get(), [&] {
            refusedWhileWriting = rig.form->upgrading() && !rig.form->close() && rig.form->upgrading();
        });
        QVERIFY(rig.upgrade());

        QCOMPARE(SimRequestLog::pageTrail(rig.sim.requestFrames()),
                 QStringLiteral("FF FF W1:1-1023 R1:0-1023 W2:0-1023 R2:0-1023 F0"));
        QVERIFY(refusedWhileWriting);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message(Exclamation,
                                     QStringLiteral("The firmware upgrade is in progress. Please wait until it has finished."))});
        // Every transfer ended while step 4 was shown.
        QCOMPARE(rig.stepsAtTransferEnds, QList<int>(4, 4));
        QCOMPARE(rig.form->CurrentStep(), 5);
        QVERIFY(!rig.form->engine().portOpen());
        QCOMPARE(rig.drive->memory(1), QByteArray(128, char(0)) + firmware.mid(128));
        QCOMPARE(rig.drive->memory(2), menus);
        QCOMPARE(rig.itemsAtTransferEnds, (QStringList{"Orvanta...", "Orvanta Firmware", "Orvanta Menus", "Orvanta..."}));

        rig.form->CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(rig.form->CurrentStep(), 6);
        QVERIFY(rig.enabled(WizardFrame::NavFinish));
        QVERIFY(!rig.enabled(WizardFrame::NavCancel));
        rig.form->CmdNav_Click(WizardFrame::NavFinish);
        QVERIFY(!rig.form->isVisible());
        QVERIFY(!rig.host.portInUseElsewhere);
        QCOMPARE(TestSupport::takeMessages(), QStringList());
    }

    // Only the menus, on a drive that stops answering before the final
    // clear: the menu memory written, the firmware memory untouched but for
    // its flag page (left erased), step 5 never shown.
    void menuOnlyAndASilentFinalClear_data()
    {
        QTest::addColumn<bool>("silentAtTheEnd");
        QTest::newRow("silent before the clear") << true;
    }

    void menuOnlyAndASilentFinalClear()
    {
        QFETCH(bool, silentAtTheEnd);
        Rig rig;
        const QByteArray menus = loaded(false);
        if (silentAtTheEnd)
            for (int n = 2050; n <= 2052; ++n)
                rig.sim.setFaultForRequest(n, SimFault::noReply());
        rig.toStep3();
        rig.choose(false, true);
        QVERIFY(rig.upgrade());
        QCOMPARE(SimRequestLog::pageTrail(rig.sim.requestFrames()),
                 silentAtTheEnd ? QStringLiteral("FF W2:0-1023 R2:0-1023 F0 F0 F0")
                                : QStringLiteral("FF W2:0-1023 R2:0-1023 F0"));
        QCOMPARE(rig.drive->memory(2), menus);
        if (!silentAtTheEnd) {
            QCOMPARE(rig.drive->memory(1), QByteArray(128, char(0)) + QByteArray(FirmwareTransfer::ImageSize - 128, char(0xFF)));
            QCOMPARE(rig.form->CurrentStep(), 5);
            QCOMPARE(TestSupport::takeMessages(), QStringList());
            return;
        }
        QCOMPARE(rig.drive->memory(1), QByteArray(FirmwareTransfer::ImageSize, char(0xFF)));
        QCOMPARE(TestSupport::takeMessages(),
                 (QStringList{message(Exclamation, QStringLiteral("Communication Error: No Response Timeout\r\nException Code: None")),
                              message(Exclamation, QStringLiteral("Failure while clearing Byte 0 of EEPROM"))}));
        QVERIFY(!rig.stepsAtTransferEnds.contains(5));
        QVERIFY(!rig.form->isVisible());
        QCOMPARE(rig.form->CurrentStep(), 4);
        QVERIFY(!rig.host.portInUseElsewhere);
    }

    // Images are loaded before anything is sent: a missing or corrupt file
    // gives its messages, nothing reaches the drive and the window closes.
    void badImageFilesSendNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("replacement");    // an image entry's name, or "" to remove the file
        QTest::addColumn<int>("readerStyle");
        QTest::addColumn<QString>("readerText");     // %1 the path
        QTest::addColumn<QString>("finalText");
        QTest::newRow("menu file missing") << "e2pg-output.hex" << "" << Critical << "%1 not found."
                                           << "Error loading menu files.";
        QTest::newRow("firmware corrupt") << "B90416.hex" << "bad-checksum.hex" << Critical
                                          << "Checksum Error in hex file." << "Error loading firmware file.";
    }

    void badImageFilesSendNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, replacement);
        QFETCH(int, readerStyle);
        QFETCH(QString, readerText);
        QFETCH(QString, finalText);
        Rig rig;
        const QString path = rig.folder.path(file);
        QVERIFY(QFile::remove(path));
        if (!replacement.isEmpty())
            FirmwareTestFiles::write(rig.folder.firmware, replacement, file);
        rig.toStep3();
        QVERIFY(rig.upgrade());
        QCOMPARE(rig.sim.requestFrames(), QList<QByteArray>());
        QCOMPARE(TestSupport::takeMessages(),
                 (QStringList{message(readerStyle, readerText.contains(QLatin1String("%1")) ? readerText.arg(path) : readerText),
                              QStringLiteral("0||Error loading ") + path, message(Exclamation, finalText)}));
        QVERIFY(!rig.form->isVisible());
        QVERIFY(!rig.host.portInUseElsewhere);
    }

    // A drive in normal mode does not answer the extended requests: the
    // communication error after three tries, then the erase failure, and
    // nothing more is sent. A byte stuck below page 1023: the verify error,
    // the firmware failure with status 4, the menus not written, the flag
    // page left erased (page 0 of the firmware went out with its flag bytes
    // as the erase left them).
    void driveFailures_data()
    {
        QTest::addColumn<bool>("programming");
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QStringList>("messages");
        const QString silent = QStringLiteral("Communication Error: No Response Timeout\r\nException Code: None");
        const QString eraseFailed = QStringLiteral("Failure while erasing Byte 0 of EEPROM");
        QTest::newRow("normal mode") << false << false << 200 << "FF FF FF"
                                     << QStringList{message(Exclamation, silent), message(Exclamation, eraseFailed)};
        // The erase is given up after its second while its tries go on: the
        // window closes once they have ended.
        QTest::newRow("normal mode, slow time-out") << false << false << 500 << "FF FF FF"
                                                    << QStringList{message(Exclamation, eraseFailed), message(Exclamation, silent)};
        QTest::newRow("stuck byte") << true << true << 200 << "FF FF W1:1-1023 R1:0-20"
                                    << QStringList{message(Exclamation, QStringLiteral("Verify Error at 00A1F\r\nEEPROM: %1\r\nBuffer: 5A")),
                                                   message(Exclamation, QStringLiteral("Upgrading of Firmware Failed\r\nError Code:4"))};
    }

    void driveFailures()
    {
        QFETCH(bool, programming);
        QFETCH(bool, stuck);
        QFETCH(int, timeoutMs);
        QFETCH(QString, wire);
        QFETCH(QStringList, messages);
        Rig rig(programming, timeoutMs);
        const QByteArray firmware = loaded(true);
        if (stuck) {
            rig.drive->setStuckByte(1, 0xA1F, 0x5A);
            messages[0] = messages[0].arg(QString::number(quint8(firmware.at(0xA1F)), 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
        rig.toStep3();
        QVERIFY(rig.upgrade());
        if (stuck) {
            QCOMPARE(rig.drive->memory(1).left(128), QByteArray(128, char(0xFF)));
            QCOMPARE(rig.drive->memory(1).mid(128, 0xA1F - 128), firmware.mid(128, 0xA1F - 128));
            QCOMPARE(rig.drive->memory(2), QByteArray(FirmwareTransfer::ImageSize, char(0xFF)));
        }
        QCOMPARE(SimRequestLog::pageTrail(rig.sim.requestFrames()), wire);
        QCOMPARE(TestSupport::takeMessages(), messages);
        QVERIFY(!rig.form->isVisible());
        QVERIFY(!rig.form->engine().portOpen());
        QVERIFY(!rig.host.portInUseElsewhere);
    }

    // The steps: their buttons, the option check on Next and on Back, the
    // questions of Cancel, Back from 5 to 3; and the register requests.
    void stepsAndQuestions()
    {
        Rig rig;
        FormFirmware &form = *rig.form;
        QCOMPARE(form.windowTitle(), Title);
        QCOMPARE(form.CurrentStep(), 1);
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions0"))->isChecked());
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("CheckUpgradeOptions1"))->isChecked());
        QVERIFY(!(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));

        // Cancel on step 2: "Are you sure?", No keeps the wizard.
        form.CmdNav_Click(WizardFrame::NavNext);
        MessageService::setScriptedAnswers({MessageService::IdNo});
        form.CmdNav_Click(WizardFrame::NavCancel);
        QCOMPARE(TestSupport::takeMessages(), QStringList{message(YesNoQuestion, QStringLiteral("Are you sure?"))});
        QCOMPARE(form.CurrentStep(), 2);

        // Step 3 with no option: Next and Back both refused.
        form.CmdNav_Click(WizardFrame::NavNext);
        rig.choose(false, false);
        for (int button : {int(WizardFrame::NavNext), int(WizardFrame::NavBack)}) {
            form.CmdNav_Click(button);
            QCOMPARE(form.CurrentStep(), 3);
            QCOMPARE(TestSupport::takeMessages(),
                     QStringList{message(Exclamation, QStringLiteral("At least one option must be selected."))});
        }
        QCOMPARE(rig.sim.requestFrames(), QList<QByteArray>());

        // Back on step 5 leads to step 3; a close on step 5 asks its question.
        form.GoToStep(5);
        MessageService::setScriptedAnswers({MessageService::IdNo});
        form.close();
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message(YesNoQuestion, QStringLiteral("Exit the wizard?\r\n\r\nExiting the wizard before "
                                                                   "completion may result in data being corrupted!"))});
        QCOMPARE(form.CurrentStep(), 5);
        rig.choose(true, true);
        form.CmdNav_Click(WizardFrame::NavBack);
        QCOMPARE(form.CurrentStep(), 3);

        // Registers: a read and a write answered; a silent drive reports failure.
        rig.drive->store()->writeRegister(7, 1234);
        bool ok = false;
        QCOMPARE(form.ReadParam(7, &ok), qint16(1234));
        QVERIFY(ok);
        QCOMPARE(form.WriteParam(8, -5, &ok), qint16(1));
        QVERIFY(ok);
        QCOMPARE(rig.drive->store()->readRegister(8), quint16(0xFFFB));
        rig.sim.setAlwaysFault(SimFault::noReply());
        form.ReadParam(7, &ok);
        QVERIFY(!ok);
        QVERIFY(!form.engine().portOpen());
        TestSupport::takeMessages();
    }

    // The serial line is the main window's as it is now: a port number or a
    // device path, and baud, parity, 8 data bits, stop bits.
    void serialSettings()
    {
        FakeWindowHost host;
        host.serial.CommPort = QStringLiteral("2");
        host.serial.BaudRate = QStringLiteral("19200");
        host.serial.Parity = QStringLiteral("E");
        host.serial.StopBits = QStringLiteral("1");
        FormFirmware form(host);
        QCOMPARE(form.commPort(), QStringLiteral("2"));
        QCOMPARE(form.commSettings(), QStringLiteral("19200,E,8,1"));
        QCOMPARE(form.engine().MSComm1().commPort(), QStringLiteral("2"));
        QCOMPARE(form.engine().MSComm1().Settings(), QStringLiteral("19200,E,8,1"));
    }
};

QTEST_MAIN(TestFirmwareWizard)
#include "tst_firmwarewizard.moc"

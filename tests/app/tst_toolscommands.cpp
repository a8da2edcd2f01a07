// The Tools and Tutorants commands that act on the current device: the
// drive commands with their questions and the firmware/run-state check, the
// drive-mode pop-up, Basic Setup's model check, and the menu enabling rules.
#include "app/ToolsCommands.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/EngineRig.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include <QWidget>
#include <QtTest>

// Registers the enum with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ToolsCommands::BasicSetupStep)

// A stand-in watch window: what the menu tests is the window's class name.
class FormWatch : public QWidget
{
    Q_OBJECT
};

namespace {

// A model host whose online state each test sets by hand; isOnline only reports the field, so no
// connection is needed.
class FakeHost : public ModelHost
{
public:
    bool online = false;
    bool isOnline() const override { return online; }
};

// The expected message texts break their lines with CR LF, so every expected string is built from
// this.
const QString CRLF = QStringLiteral("\r\n");
constexpr int Running = 3;   // any drive status but 0 (Stop) and 8 (EStop)

// Puts a value straight into the device's row for the tag through the test access, as a read from
// the drive would, rather than through the commands under test; the tests then check what the
// commands themselves wrote.
void setDrive(ClassOrvanta &device, int tag, qint32 value)
{
    ClassOrvantaTestAccess::row(device, tag).value = value;
}

// Writes (function 16) the simulator received for one register, as
// (register, first value) pairs.
QList<QPair<int, int>> writesOf(const EngineRig &rig, int tag)
{
    QList<QPair<int, int>> writes;
    // Keeps only function-16 frames whose word at offset 2 equals the tag, taking the word at
    // offset 7 as the first value written.
    for (const QByteArray &frame : rig.frames(16))
        if (EngineRig::word(frame, 2) == tag)
            writes.append({tag, EngineRig::word(frame, 7)});
    return writes;
}

// Returns the first message shown and warns when the count is not exactly one; with no message,
// value(0) gives a default Record, so the caller's comparisons fail instead of reading out of
// range.
MessageService::Record onlyMessage()
{
    const QList<MessageService::Record> records = MessageService::records();
    if (records.size() != 1)
        qWarning() << "messages shown:" << records.size();
    return records.value(0);
}

} // namespace

// Each test builds its own device; m_host stands for the application's model host and is what the
// online rows switch.
class TestToolsCommands : public QObject
{
    Q_OBJECT

    FakeHost m_host;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        // Installed once here and again in init, because an engine rig replaces it while it lives.
        setModelHost(&m_host);
    }

    void cleanupTestCase() { setModelHost(nullptr); }

    void init()
    {
        setModelHost(&m_host);   // an engine rig installs its own
        // Every test starts offline, with no messages recorded and no answers queued for the
        // message boxes.
        m_host.online = false;
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    // --- Re-Initialize and Reset ----------------------------------------

    void reInitDrive_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("value408");
        QTest::addColumn<int>("writeState");

        // The two questions differ only in their first line: reset goes back to the last saved
        // state, re-initialise to factory default.
        const QString reset = QStringLiteral("Warning! All settings will be reset to last saved state.") + CRLF + CRLF + "Continue?";
        const QString factory = QStringLiteral("Warning! All settings will be reset to factory default.") + CRLF + CRLF + "Continue?";
        const int yes = MessageService::IdYes, no = MessageService::IdNo;
        // Index 2 is Reset and index 1 Re-Initialize; a Yes writes the index into the register.
        // That write is marked pending only while online, so offline the value changes but the
        // flag stays WriteInStep; a No leaves the value at 0.
        QTest::newRow("reset, yes, online") << 2 << true << yes << reset << "Confirm Drive Reset" << 2 << int(WritePending);
        QTest::newRow("reset, no, online") << 2 << true << no << reset << "Confirm Drive Reset" << 0 << int(WriteInStep);
        QTest::newRow("reset, yes, offline") << 2 << false << yes << reset << "Confirm Drive Reset" << 2 << int(WriteInStep);
        QTest::newRow("re-initialise, yes, online") << 1 << true << yes << factory << "Confirm Re-Initialize" << 1 << int(WritePending);
        QTest::newRow("re-initialise, no, offline") << 1 << false << no << factory << "Confirm Re-Initialize" << 0 << int(WriteInStep);
    }

    void reInitDrive()
    {
        QFETCH(int, index);
        QFETCH(bool, online);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, value408);
        QFETCH(int, writeState);

        ClassOrvanta device;
        m_host.online = online;
        MessageService::setScriptedAnswers({answer});
        // The command reports true exactly when the answer is Yes, online or not.
        QCOMPARE(ToolsCommands::ReInitDrive(&device, index), answer == MessageService::IdYes);

        const MessageService::Record asked = onlyMessage();
        QCOMPARE(asked.text, text);
        QCOMPARE(asked.title, title);
        QCOMPARE(asked.style, MessageService::YesNo | MessageService::Question);
        QCOMPARE(device.ParamValue(TagReinitialize), value408);
        QCOMPARE(device.ParamWriteFlag(TagReinitialize), writeState);
        // The device-wide write flag follows the register's flag: set only when the write is
        // pending.
        QCOMPARE(device.WriteFlag(), writeState == WritePending);
    }

    // A second Reset before the drive has been read again: the model still
    // holds 2, and the confirmed command must still go to the drive.
    void repeatedCommandIsSentAgain()
    {
        ClassOrvanta device;
        m_host.online = true;
        // The model already holds 2, as after an earlier Reset, so writing 2 again is no change of
        // value, yet the write must still be pending.
        setDrive(device, TagReinitialize, 2);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        QVERIFY(ToolsCommands::ReInitDrive(&device, 2));
        QCOMPARE(device.ParamWriteFlag(TagReinitialize), int(WritePending));
        QVERIFY(device.WriteFlag());
        // A command sent to the drive does not count as a change made in the software.
        QVERIFY(!device.SoftwareModifiedFlag());
    }

    // The whole way to a simulated drive: No sends nothing; Yes sends
    // 408 = 2, and the engine reports the drive's answer.
    void resetDriveReachesTheDrive()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning();
        QVERIFY(device);

        MessageService::setScriptedAnswers({MessageService::IdNo});
        QVERIFY(!ToolsCommands::ReInitDrive(device, 2));
        // Lets scan passes run so that a write, had one been queued after the No, would have shown
        // up in the frames.
        QVERIFY(rig.waitScanPasses(1, 2));
        QVERIFY(writesOf(rig, TagReinitialize).isEmpty());

        MessageService::setScriptedAnswers({MessageService::IdYes});
        QVERIFY(ToolsCommands::ReInitDrive(device, 2));
        // The drive's answer reaches the host's messages asynchronously; this waits up to 3000 ms
        // for it.
        QVERIFY(rig.waitFor([&] { return !rig.host.messages.isEmpty(); }, 3000));
        QCOMPARE(rig.host.messages.at(0).text, QStringLiteral("Reset/Re-initialze completed!"));
        QCOMPARE(writesOf(rig, TagReinitialize), (QList<QPair<int, int>>{{TagReinitialize, 2}}));
        // Exactly one write frame in all: the No sent nothing, and the Yes sent only register 408.
        QCOMPARE(rig.frames(16).size(), 1);
        QVERIFY(rig.goOffline());
    }

    // Old firmware in a running drive, as the scan reads it: the message
    // and no write; once the drive has stopped, the question and the write.
    void saveDriveOnOldRunningFirmware()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        // The old firmware and the running state are set on the simulated drive's own model, so
        // the device only learns them by scanning.
        setDrive(*drive->device(), TagFirmwareVersion, 27);
        setDrive(*drive->device(), TagDriveStatus, Running);
        ClassOrvanta *device = rig.addDevice(1);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 2));
        // Confirms the scan has brought the firmware version into the device before the command
        // checks it.
        QCOMPARE(device->ParamValue(TagFirmwareVersion), 27);

        MessageService::setScriptedAnswers({MessageService::IdYes});
        // Refused: one OK-only warning, no question asked even though Yes is queued, and no write
        // frame afterwards.
        QVERIFY(!ToolsCommands::SaveDrive(device));
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().at(0).style, MessageService::OkOnly | MessageService::Exclamation);
        QVERIFY(rig.waitScanPasses(1, 2));
        QVERIFY(rig.frames(16).isEmpty());

        // Stops the simulated drive and waits for a scan so the device sees status 0 before the
        // second try.
        setDrive(*drive->device(), TagDriveStatus, 0);
        QVERIFY(rig.waitScanPasses(1, 2));
        QVERIFY(ToolsCommands::SaveDrive(device));
        // The warning is still the first record; the question is the second.
        QCOMPARE(MessageService::records().size(), 2);
        QCOMPARE(MessageService::records().at(1).title, QStringLiteral("Make Parameters Permanent"));
        QVERIFY(rig.waitFor([&] { return !writesOf(rig, TagSaveParameters).isEmpty(); }, 3000));
        QCOMPARE(writesOf(rig, TagSaveParameters), (QList<QPair<int, int>>{{TagSaveParameters, 1}}));
        QVERIFY(rig.goOffline());
    }

    // --- Make Drive Parameters Permanent --------------------------------

    void saveDrive_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("refused");

        // Refusal needs both firmware below 28 (version 0 included) and a status other than 0
        // (Stop) or 8 (EStop); 28 while running is allowed.
        QTest::newRow("27, running") << 27 << Running << true;
        QTest::newRow("0, running") << 0 << Running << true;
        QTest::newRow("27, stopped") << 27 << 0 << false;
        QTest::newRow("27, emergency stop") << 27 << 8 << false;
        QTest::newRow("28, running") << 28 << Running << false;
        QTest::newRow("31, stopped") << 31 << 0 << false;
    }

    void saveDrive()
    {
        QFETCH(int, version);
        QFETCH(int, status);
        QFETCH(bool, refused);

        // Each row runs twice, once answered Yes and once No, with a fresh device and the message
        // records cleared, since records build up across calls.
        for (int answer : {int(MessageService::IdYes), int(MessageService::IdNo)}) {
            ClassOrvanta device;
            m_host.online = true;
            setDrive(device, TagFirmwareVersion, version);
            setDrive(device, TagDriveStatus, status);
            MessageService::reset();
            MessageService::setScriptedAnswers({answer});
            const bool written = ToolsCommands::SaveDrive(&device);

            // When refused, the same warning is shown whatever answer is queued, and nothing is
            // written.
            const MessageService::Record shown = onlyMessage();
            if (refused) {
                QCOMPARE(shown.text, QStringLiteral("The firmware in the drive requires that the drive be stopped") + CRLF
                                         + "to save parameters. Please stop drive and try again.");
                QCOMPARE(shown.style, MessageService::OkOnly | MessageService::Exclamation);
                QVERIFY(shown.title.isEmpty());
            } else {
                QCOMPARE(shown.text, QStringLiteral("You are about to save the current parameters to permanent memory.") + CRLF + CRLF
                                         + "Are you sure?");
                QCOMPARE(shown.title, QStringLiteral("Make Parameters Permanent"));
                QCOMPARE(shown.style, MessageService::YesNo | MessageService::Question);
            }
            const bool expectWrite = !refused && answer == MessageService::IdYes;
            QCOMPARE(written, expectWrite);
            QCOMPARE(device.ParamValue(TagSaveParameters), expectWrite ? 1 : 0);
            // With no write, the register keeps its value 0 and its WriteInStep flag.
            QCOMPARE(device.ParamWriteFlag(TagSaveParameters), expectWrite ? int(WritePending) : int(WriteInStep));
        }
    }

    // --- Load Permanent Parameters --------------------------------------

    void loadDrive_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("value407");
        QTest::newRow("yes") << int(MessageService::IdYes) << 1;
        QTest::newRow("no") << int(MessageService::IdNo) << 0;
    }

    void loadDrive()
    {
        QFETCH(int, answer);
        QFETCH(int, value407);

        ClassOrvanta device;
        m_host.online = true;
        // Older firmware with the drive running: loading has no such check.
        setDrive(device, TagFirmwareVersion, 20);
        setDrive(device, TagDriveStatus, Running);
        MessageService::setScriptedAnswers({answer});
        // Unlike SaveDrive, there is no firmware or run-state check here, so the question always
        // comes first.
        ToolsCommands::LoadDrive(&device);

        const MessageService::Record asked = onlyMessage();
        QCOMPARE(asked.text, QStringLiteral("You are about to load permanent parameters from memory.") + CRLF
                                 + "All settings changed since last save will be lost." + CRLF + CRLF + "Are you sure?");
        QCOMPARE(asked.title, QStringLiteral("Load Previously Saved Parameters"));
        QCOMPARE(asked.style, MessageService::YesNo | MessageService::Question);
        // A Yes writes 1 into the load register; a No leaves it at 0.
        QCOMPARE(device.ParamValue(TagLoadParameters), value407);
    }

    void noDeviceAsksNothing()
    {
        MessageService::setScriptedAnswers({MessageService::IdYes});
        // With no device every command gives false, or Nothing for Basic Setup, and shows no
        // message even with Yes queued.
        QVERIFY(!ToolsCommands::SaveDrive(nullptr));
        QVERIFY(!ToolsCommands::LoadDrive(nullptr));
        QVERIFY(!ToolsCommands::ReInitDrive(nullptr, 2));
        QVERIFY(!ToolsCommands::DriveMode(nullptr, 0));
        QCOMPARE(ToolsCommands::BasicSetup(nullptr, false, "DravixV2"), ToolsCommands::BasicSetupStep::Nothing);
        QVERIFY(MessageService::records().isEmpty());
    }

    // --- drive-mode pop-up ----------------------------------------------

    void driveMode_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");

        // The device starts in Torque (0, 1) so that every choice changes something.
        QTest::newRow("velocity, stopped") << 0 << 0 << 0 << 0;
        // The choices map to (MSB, LSB): 0 gives (0, 0), 1 gives (0, 1) for Torque, 2 gives (1,
        // 1). Stop and EStop allow a change; any other status keeps the mode at (0, 1).
        QTest::newRow("undefined, emergency stop") << 2 << 8 << 1 << 1;
        QTest::newRow("velocity while running") << 0 << Running << 0 << 1;
        QTest::newRow("undefined while running") << 2 << Running << 0 << 1;
    }

    void driveMode()
    {
        QFETCH(int, index);
        QFETCH(int, status);
        QFETCH(int, msb);
        QFETCH(int, lsb);

        ClassOrvanta device;
        m_host.online = true;
        setDrive(device, TagDriveModeMsb, 0);
        setDrive(device, TagDriveModeLsb, 1);
        setDrive(device, TagDriveStatus, status);
        ToolsCommands::DriveMode(&device, index);
        QCOMPARE(device.ParamValue(TagDriveModeMsb), msb);
        QCOMPARE(device.ParamValue(TagDriveModeLsb), lsb);
        // The pop-up never shows a message, not even when it refuses a change while running.
        QVERIFY(MessageService::records().isEmpty());
    }

    void torqueWhileRunningWritesNothing()
    {
        ClassOrvanta device;
        m_host.online = true;
        setDrive(device, TagDriveStatus, Running);
        // Torque while running is refused: the fresh device keeps LSB 0, neither mode register
        // gets a pending write, and the device-wide flag stays off.
        QVERIFY(!ToolsCommands::DriveMode(&device, 1));
        QCOMPARE(device.ParamValue(TagDriveModeLsb), 0);
        QCOMPARE(device.ParamWriteFlag(TagDriveModeMsb), int(WriteInStep));
        QCOMPARE(device.ParamWriteFlag(TagDriveModeLsb), int(WriteInStep));
        QVERIFY(!device.WriteFlag());
    }

    // --- Tutorants > Basic Setup ----------------------------------------

    void basicSetup_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("online");
        QTest::addColumn<ToolsCommands::BasicSetupStep>("step");
        QTest::addColumn<QString>("message");

        using S = ToolsCommands::BasicSetupStep;
        // Online the model comes from the drive's hardware, so the message points at the board;
        // offline the user is asked to choose a model.
        const QString m6 = QStringLiteral("Invalid Drive Model. Verify CT ID board is correctly") + CRLF
            + "installed on Trigger Board and retry.";
        const QString m7 = QStringLiteral("Invalid Drive Model. Choose a valid drive model.");
        // Models 1 and 17 are valid; 0 and 16 are not. An invalid model gives Nothing online but
        // ChooseModel offline, each with its own warning.
        QTest::newRow("valid, online") << 17 << true << S::OpenWizard << "";
        QTest::newRow("valid, offline") << 1 << false << S::OpenWizard << "";
        QTest::newRow("undefined, online") << 0 << true << S::Nothing << m6;
        QTest::newRow("undefined, offline") << 0 << false << S::ChooseModel << m7;
        QTest::newRow("16, offline") << 16 << false << S::ChooseModel << m7;
    }

    void basicSetup()
    {
        QFETCH(int, model);
        QFETCH(bool, online);
        QFETCH(ToolsCommands::BasicSetupStep, step);
        QFETCH(QString, message);

        ClassOrvanta device;
        setDrive(device, TagDriveModel, model);
        // The third argument is the name shown in the warning's title, "DravixV2 Tutorant".
        QCOMPARE(ToolsCommands::BasicSetup(&device, online, "DravixV2"), step);
        if (message.isEmpty()) {
            QVERIFY(MessageService::records().isEmpty());
        } else {
            const MessageService::Record shown = onlyMessage();
            QCOMPARE(shown.text, message);
            QCOMPARE(shown.title, QStringLiteral("DravixV2 Tutorant"));
            QCOMPARE(shown.style, MessageService::OkOnly | MessageService::Exclamation);
        }
    }

    // --- enabling rules -------------------------------------------------

    void watchSaveEnabled()
    {
        FormWatch watch;
        QWidget other;
        // Judged by the widget's class name: only the class named FormWatch qualifies, and a null
        // widget does not.
        QVERIFY(ToolsCommands::WatchSaveEnabled(&watch));
        QVERIFY(!ToolsCommands::WatchSaveEnabled(&other));
        QVERIFY(!ToolsCommands::WatchSaveEnabled(static_cast<const QWidget *>(nullptr)));
        // The name overload accepts neither a longer name that starts with FormWatch nor the same
        // name in another case.
        QVERIFY(!ToolsCommands::WatchSaveEnabled(QStringLiteral("FormWatchList")));
        QVERIFY(!ToolsCommands::WatchSaveEnabled(QStringLiteral("formwatch")));
    }

    void virtualOperatorEnabled_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("operatorOn");
        QTest::addColumn<int>("status");   // -1: the device concerned is gone
        QTest::addColumn<bool>("enabled");

        // Offline the operator is always enabled; online it is enabled when stopped (0) or in
        // EStop (8) and disabled while running. With no device it stays enabled only if the
        // operator is already on.
        QTest::newRow("offline, running") << false << false << Running << true;
        QTest::newRow("online, stopped") << true << false << 0 << true;
        QTest::newRow("online, emergency stop") << true << true << 8 << true;
        QTest::newRow("online, running") << true << false << Running << false;
        QTest::newRow("online, operator on, device gone") << true << true << -1 << true;
        QTest::newRow("online, operator off, no device") << true << false << -1 << false;
    }

    void virtualOperatorEnabled()
    {
        QFETCH(bool, online);
        QFETCH(bool, operatorOn);
        QFETCH(int, status);
        QFETCH(bool, enabled);

        ClassOrvanta device;
        if (status >= 0)
            setDrive(device, TagDriveStatus, status);
        // Status -1 passes a null device, standing for the device that is gone.
        QCOMPARE(ToolsCommands::VirtualOperatorEnabled(online, operatorOn, status >= 0 ? &device : nullptr), enabled);
    }
};

// Builds the application object and runs every private slot in order; the moc include is needed
// because both Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestToolsCommands)
#include "tst_toolscommands.moc"

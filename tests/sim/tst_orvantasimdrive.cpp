// The simulated drive's firmware behaviour on its command and status tags.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "sim/OrvantaSimDrive.h"

namespace {

// A failed read returns a fixed marker instead of reading an empty vector, so the caller's
// comparison fails rather than the test aborting.
quint16 readOne(OrvantaSimDrive &drive, int reg)
{
    QVector<quint16> values;
    if (drive.readRegisters(reg, 1, &values) != 0)
        return 0xDEAD;
    return values.at(0);
}

// QCOMPARE here returns from this helper only; the failure is recorded but the calling test
// carries on.
void writeOne(OrvantaSimDrive &drive, int reg, quint16 value)
{
    QCOMPARE(drive.writeRegisters(reg, {value}), quint8(0));
}

// A writable plain parameter of the table with a value other than its own.
int plainTag(const ClassOrvanta &device)
{
    // Scans tags 10 to 299 for the first with attribute bit 0x8 clear and a maximum above its
    // minimum, so a different value can be written; -1 if none qualifies.
    for (int t = 10; t < 300; ++t)
        if (!(device.ParamAttributes(t) & 0x8) && device.ParamMax(t) > device.ParamMin(t))
            return t;
    return -1;
}

} // namespace

// Each test builds its own drive from the presets file, so no drive state passes between tests.
class TestOrvantaSimDrive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addressModes_data();
    void addressModes();
    void modeOneMapsRegisterToNextTag();
    void parameterCount();
    void modelAndReadOnlyTags();
    void notSavedAndSave_data();
    void notSavedAndSave();
    void runStatus_data();
    void runStatus();
    void reinitialiseAndReset();
    void resetReplies_data();
    void resetReplies();
    void dataLogger();
    void faultCommands_data();
    void faultCommands();
    void commandEntry_data();
    void commandEntry();
    void fieldPhase_data();
    void fieldPhase();
    void runningClock();
};

void TestOrvantaSimDrive::initTestCase()
{
    // Runs once before any test: user files are isolated first, and the presets file every drive
    // is built from must exist.
    TestSupport::isolateUserFiles();
    QVERIFY(QFile::exists(TestSupport::presetsPath()));
}

void TestOrvantaSimDrive::addressModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("testWord");
    QTest::addColumn<int>("answer");
    // Register 460 answers with a fixed value per mode unless a test word was set, which replaces
    // it in either mode, even when the word is 0.
    QTest::newRow("mode 0") << 0 << -1 << 0x5555;
    QTest::newRow("mode 1") << 1 << -1 << 0xAAAA;
    QTest::newRow("mode 0, other word") << 0 << 0x1234 << 0x1234;
    QTest::newRow("mode 1, other word") << 1 << 0 << 0;
}

void TestOrvantaSimDrive::addressModes()
{
    QFETCH(int, mode);
    QFETCH(int, testWord);
    QFETCH(int, answer);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setAddressMode(mode);
    if (testWord >= 0)
        drive.setTestWord(quint16(testWord));
    QCOMPARE(int(readOne(drive, 460)), answer);
}

void TestOrvantaSimDrive::modeOneMapsRegisterToNextTag()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setAddressMode(1);
    ClassOrvanta *device = drive.device();
    const int tag = plainTag(*device);
    // In mode 1 register r is tag r + 1, so register tag - 1 writes the chosen tag, and reading
    // that register gives the value back.
    writeOne(drive, tag - 1, 77);
    QCOMPARE(device->ParamValue(tag), 77);
    QCOMPARE(int(readOne(drive, tag - 1)), 77);
    // Register r of a block is tag r + 1; the last tag has no register past it.
    QVector<quint16> values;
    // The last register would map to tag ParamCountSoftware(), past the last tag, so exception 2;
    // a block from register 0 starts at tag 1.
    QCOMPARE(drive.readRegisters(device->ParamCountSoftware() - 1, 1, &values), quint8(2));
    QCOMPARE(drive.readRegisters(0, 3, &values), quint8(0));
    QCOMPARE(values.at(0), drive.tagValue(1));
}

void TestOrvantaSimDrive::parameterCount()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    // Register 440 reports the device's software parameter count until setParameterCount overrides
    // it, larger or smaller.
    QCOMPARE(int(readOne(drive, 440)), int(drive.device()->ParamCountSoftware()));
    drive.setParameterCount(600);
    QCOMPARE(int(readOne(drive, 440)), 600);
    drive.setParameterCount(12);
    QCOMPARE(int(readOne(drive, 440)), 12);
}

// A drive reports a real model and its firmware versions, and refuses a
// write that covers a read-only tag (exception 2), changing nothing.
void TestOrvantaSimDrive::modelAndReadOnlyTags()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    QCOMPARE(int(readOne(drive, 411)), 1);
    for (int tag : {409, 419, 491})
        QVERIFY2(readOne(drive, tag) != 0, qPrintable(QString::number(tag)));
    const quint16 version = readOne(drive, 409);
    QCOMPARE(drive.writeRegisters(409, {7}), quint8(2));
    // The run is refused as a whole: 408's part is not applied, 409 keeps its value and 439 stays
    // 0, so the refusal marks nothing unsaved.
    QCOMPARE(drive.writeRegisters(408, {0, 7}), quint8(2));   // a run of 408 and 409
    QCOMPARE(readOne(drive, 409), version);
    QCOMPARE(int(readOne(drive, 439)), 0);
}

void TestOrvantaSimDrive::notSavedAndSave_data()
{
    QTest::addColumn<bool>("eepromFault");
    QTest::newRow("sound memory") << false;
    QTest::newRow("failed memory") << true;
}

void TestOrvantaSimDrive::notSavedAndSave()
{
    QFETCH(bool, eepromFault);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setEepromFault(eepromFault);
    const int tag = plainTag(*drive.device());
    const quint16 original = drive.tagValue(tag);
    // 439 is the not-saved flag: 0 at start, 1 after a change, 0 again once a write of 1 to 406
    // saves.
    QCOMPARE(int(readOne(drive, 439)), 0);
    writeOne(drive, tag, quint16(original + 1));
    QCOMPARE(int(readOne(drive, 439)), 1);
    writeOne(drive, 406, 1);
    QCOMPARE(int(readOne(drive, 439)), 0);
    // Load permanent restores what was saved; a failed memory kept nothing,
    // so the values from before the save come back.
    writeOne(drive, tag, quint16(original + 2));
    QCOMPARE(int(readOne(drive, 439)), 1);
    writeOne(drive, 407, 1);
    // Worked through: original v, saved v + 1, changed to v + 2; loading brings back v + 1, or v
    // with the failed memory, and either way 439 clears.
    QCOMPARE(int(readOne(drive, tag)), eepromFault ? original : original + 1);
    QCOMPARE(int(readOne(drive, 439)), 0);
}

void TestOrvantaSimDrive::runStatus_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("pinned");   // -1: none
    QTest::addColumn<int>("status");
    QTest::newRow("stopped") << 0 << -1 << 0;
    QTest::newRow("running") << 1 << -1 << 1;
    // setStatus pins the status so run writes no longer change it, whether the pin is 8 while
    // stopped or 0 while running.
    QTest::newRow("pinned while stopped") << 0 << 8 << 8;
    QTest::newRow("pinned while running") << 1 << 0 << 0;
}

void TestOrvantaSimDrive::runStatus()
{
    QFETCH(int, run);
    QFETCH(int, pinned);
    QFETCH(int, status);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    if (pinned >= 0)
        drive.setStatus(quint16(pinned));
    writeOne(drive, TagRun, quint16(run));
    QCOMPARE(int(readOne(drive, TagDriveStatus)), status);
    // Stopping again follows at once unless pinned.
    writeOne(drive, TagRun, 0);
    QCOMPARE(int(readOne(drive, TagDriveStatus)), pinned >= 0 ? pinned : 0);
}

void TestOrvantaSimDrive::reinitialiseAndReset()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    ClassOrvanta *device = drive.device();
    const int tag = plainTag(*device);
    // Saves preset + 3, then moves to preset + 5 so the reset has an unsaved change to undo.
    const qint32 preset = device->ParamPreset(tag);
    writeOne(drive, tag, quint16(preset + 3));
    writeOne(drive, 406, 1);
    writeOne(drive, tag, quint16(preset + 5));
    // Reset: back to the saved values.
    writeOne(drive, 408, 2);
    QCOMPARE(device->ParamValue(tag), preset + 3);
    QCOMPARE(int(readOne(drive, 439)), 0);
    // Re-initialise: factory values, not yet saved.
    writeOne(drive, 408, 1);
    QCOMPARE(device->ParamValue(tag), preset);
    // Factory values differ from the saved ones, so the flag turns on.
    QCOMPARE(int(readOne(drive, 439)), 1);
}

void TestOrvantaSimDrive::resetReplies_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("answersReset");
    QTest::addColumn<bool>("deafAfter");
    // Normal answers the reset and stays listening; None is deaf already when the write returns;
    // Quiet answers, then goes deaf once events run.
    QTest::newRow("normal") << int(OrvantaSimDrive::ResetReply::Normal) << true << false;
    QTest::newRow("none") << int(OrvantaSimDrive::ResetReply::None) << false << true;
    QTest::newRow("quiet") << int(OrvantaSimDrive::ResetReply::Quiet) << true << true;
}

void TestOrvantaSimDrive::resetReplies()
{
    QFETCH(int, reply);
    QFETCH(bool, answersReset);
    QFETCH(bool, deafAfter);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setResetReply(OrvantaSimDrive::ResetReply(reply), 150);
    writeOne(drive, 408, 2);
    // What the slave asks right after handling the write decides the reply.
    QCOMPARE(drive.listening(), answersReset);
    // Lets the drive's queued work run, so the deaf period has started by the next check.
    QCoreApplication::processEvents();
    QCOMPARE(drive.listening(), !deafAfter);
    // The drive must listen again within one second.
    QTRY_VERIFY_WITH_TIMEOUT(drive.listening(), 1000);
}

void TestOrvantaSimDrive::dataLogger()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setDataLogRate(3600.0);
    ClassOrvanta *device = drive.device();
    // The log records tag 465's source as the step and tag 464's as the start.
    const int reference = plainTag(*device);
    // The step source tag gets 500, the value the late samples are expected to approach.
    writeOne(drive, reference, 500);
    writeOne(drive, 465, quint16(reference));
    writeOne(drive, 464, 0);

    // A write of 1 to 466 reads back as 1, then drops to 0 by itself within a second.
    writeOne(drive, 466, 1);
    QCOMPARE(int(readOne(drive, 466)), 1);
    QTRY_COMPARE_WITH_TIMEOUT(int(readOne(drive, 466)), 0, 1000);

    // With 467 set to 360, a write of 2 reads 2 at once and turns to 4 within two seconds.
    writeOne(drive, 467, 360);
    writeOne(drive, 466, 2);
    QCOMPARE(int(readOne(drive, 466)), 2);
    QTRY_COMPARE_WITH_TIMEOUT(int(readOne(drive, 466)), 4, 2000);

    QByteArray data;
    // The offset counts samples and the length bytes: 200 bytes are 100 samples, high byte first
    // as sample() assembles them.
    QCOMPARE(drive.readMemory(4, 0, 200, &data), quint8(0));
    QCOMPARE(data.size(), 200);
    auto sample = [&](int i) { return qint16((quint8(data.at(2 * i)) << 8) | quint8(data.at(2 * i + 1))); };
    // The trace stays 0 at first, then rises by sample 60.
    QCOMPARE(sample(0), qint16(0));
    QCOMPARE(sample(35), qint16(0));
    QVERIFY(sample(60) > 0);
    QVERIFY(sample(99) > sample(60));
    QCOMPARE(drive.readMemory(4, 300, 200, &data), quint8(0));
    QVERIFY(qAbs(sample(59) - 500) <= 5);   // sample 359: close to the step's end value
    // Samples from 400 on lie past the recorded ones and read 0.
    QCOMPARE(drive.readMemory(4, 400, 200, &data), quint8(0));
    QCOMPARE(sample(0), qint16(0));           // past the recording
}


// Writes of the fault reset and the command entry: what is left of the
// latched fault word and of the fault history.
void TestOrvantaSimDrive::faultCommands_data()
{
    // Each write: tag, value, and the exception the drive answers (0 none).
    using Writes = QList<QList<int>>;
    // Each row ends with whether the latched fault word and the whole fault history were cleared.
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<bool>("latchedCleared");
    QTest::addColumn<bool>("historyCleared");
    const int u = CommandEntryUnlock;
    // Fault reset 420 clears the latch only for a non-zero value and never touches the history.
    QTest::newRow("fault reset") << Writes{{420, 1, 0}} << true << false;
    QTest::newRow("fault reset 0") << Writes{{420, 0, 0}} << false << false;
    // Command 101 clears the history only right after the unlock; without it, or after another
    // number, it is refused with exception 3.
    QTest::newRow("unlock, clear log") << Writes{{421, u, 0}, {421, 101, 0}} << false << true;
    QTest::newRow("clear log alone") << Writes{{421, 101, 3}} << false << false;
    QTest::newRow("another number first") << Writes{{421, u + 1, 3}, {421, 101, 3}} << false << false;
    // An unlock is spent by the next command even when that command is refused, and a refused
    // command does not block a later unlock.
    QTest::newRow("unlock used up") << Writes{{421, u, 0}, {421, 5, 3}, {421, 101, 3}} << false << false;
    QTest::newRow("unlock after a command") << Writes{{421, 101, 3}, {421, u, 0}, {421, 101, 0}} << false << true;
    // The second 101 has no fresh unlock and is refused; the history stays cleared from the first.
    QTest::newRow("clear log twice") << Writes{{421, u, 0}, {421, 101, 0}, {421, 101, 3}} << false << true;
}

void TestOrvantaSimDrive::faultCommands()
{
    using Writes = QList<QList<int>>;
    QFETCH(Writes, writes);
    QFETCH(bool, latchedCleared);
    QFETCH(bool, historyCleared);
    // A drive with a fault latched and a history, from a parameter file.
    QVector<quint16> history;
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    ClassOrvanta saved;
    saved.setNetworkAddress(1);
    // Each history tag t holds t - 250, so every entry differs and can be checked after loading.
    for (int t = FaultLogTagFirst; t <= FaultLogTagLast; ++t) {
        history << quint16(t - 250);
        saved.ParamUpdate(t, t - 250);
    }
    saved.ParamUpdate(TagLatchedFault, 0x11);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.Orva"));
    QVERIFY(saved.SaveSettingsToFile(file));
    OrvantaSimDrive drive(1, TestSupport::presetsPath(), file);
    // Reads 14 = (FaultLogTagFirst + 1) - 250 only if the drive took its history from the file.
    QCOMPARE(readOne(drive, FaultLogTagFirst + 1), quint16(14));
    for (const QList<int> &w : writes)
        QCOMPARE(int(drive.writeRegisters(w.at(0), {quint16(w.at(1))})), w.at(2));
    QCOMPARE(readOne(drive, TagLatchedFault), quint16(latchedCleared ? 0 : 0x11));
    // The fault reset tag reads back 0 whatever was written to it.
    QCOMPARE(readOne(drive, TagFaultReset), quint16(0));
    QVector<quint16> after;
    // Reads the whole history in one block and compares every entry at once.
    QCOMPARE(drive.readRegisters(FaultLogTagFirst, int(history.size()), &after), quint8(0));
    QCOMPARE(after, historyCleared ? QVector<quint16>(history.size(), 0) : history);
}

// The command entry's states on the way to SCR diagnostics and back: which
// writes of the command entry and of the SCR selection the drive takes
// (exception 3 for the others), and the state it ends in.
void TestOrvantaSimDrive::commandEntry_data()
{
    using Writes = QList<QList<int>>;
    using State = OrvantaSimDrive::CommandEntry;
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<State>("state");
    QTest::addColumn<QVector<quint16>>("selections");
    const int u = CommandEntryUnlock;
    const int e = TagCommandEntry;
    const int s = TagScrDiagnostic;
    // Unlock, 189 and 188 lead through field phasing to SCR diagnostics, where selection writes
    // are taken and kept in order.
    QTest::newRow("to SCR diagnostics") << Writes{{e, u, 0}, {e, 189, 0}, {e, 188, 0}, {s, 196, 0}, {s, 32, 0}}
                                        << State::ScrDiagnostics << QVector<quint16>{196, 32};
    // A write of 0 returns to Normal, after which a selection is refused again.
    QTest::newRow("and back") << Writes{{e, u, 0}, {e, 189, 0}, {e, 188, 0}, {e, 0, 0}, {s, 196, 3}} << State::Normal
                              << QVector<quint16>{};
    // 0 is taken in every state, including right after the unlock.
    QTest::newRow("0 in every state") << Writes{{e, 0, 0}, {e, u, 0}, {e, 0, 0}, {e, u, 0}, {e, 189, 0}, {e, 0, 0}}
                                      << State::Normal << QVector<quint16>{};
    QTest::newRow("189 without the unlock") << Writes{{e, 189, 3}} << State::Normal << QVector<quint16>{};
    // 188 needs field phasing first; its refusal also spends the unlock, so 189 then fails too.
    QTest::newRow("188 straight after the unlock") << Writes{{e, u, 0}, {e, 188, 3}, {e, 189, 3}} << State::Normal
                                                   << QVector<quint16>{};
    // Field phasing refuses a new unlock and stays in its state.
    QTest::newRow("unlock in field phasing") << Writes{{e, u, 0}, {e, 189, 0}, {e, u, 3}} << State::FieldPhasing
                                             << QVector<quint16>{};
    QTest::newRow("selection outside SCR diagnostics") << Writes{{s, 196, 3}, {e, u, 0}, {e, 189, 0}, {s, 196, 3}}
                                                       << State::FieldPhasing << QVector<quint16>{};
    // SCR diagnostics refuses other commands such as 101 and keeps its state.
    QTest::newRow("a command in SCR diagnostics") << Writes{{e, u, 0}, {e, 189, 0}, {e, 188, 0}, {e, 101, 3}}
                                                  << State::ScrDiagnostics << QVector<quint16>{};
}

void TestOrvantaSimDrive::commandEntry()
{
    using Writes = QList<QList<int>>;
    QFETCH(Writes, writes);
    QFETCH(OrvantaSimDrive::CommandEntry, state);
    QFETCH(QVector<quint16>, selections);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    for (const QList<int> &w : writes)
        QCOMPARE(int(drive.writeRegisters(w.at(0), {quint16(w.at(1))})), w.at(2));
    // Checks the end state and the recorded selections, which are empty unless SCR diagnostics
    // took any.
    QCOMPARE(drive.commandEntry(), state);
    QCOMPARE(drive.scrSelections(), selections);
}

// Field phasing: the SCR register reads "searching" until the phase is
// found, then the phase, which it keeps in SCR diagnostics.
void TestOrvantaSimDrive::fieldPhase_data()
{
    QTest::addColumn<OrvantaSimDrive::FieldPhase>("phase");
    QTest::addColumn<int>("reading");
    // None ends the search with 2 rather than staying at the searching value.
    QTest::newRow("B") << OrvantaSimDrive::FieldPhase::B << 1;
    QTest::newRow("C") << OrvantaSimDrive::FieldPhase::C << 0;
    QTest::newRow("none") << OrvantaSimDrive::FieldPhase::None << 2;
}

void TestOrvantaSimDrive::fieldPhase()
{
    QFETCH(OrvantaSimDrive::FieldPhase, phase);
    QFETCH(int, reading);
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    drive.setFieldPhase(phase);
    writeOne(drive, TagCommandEntry, CommandEntryUnlock);
    QElapsedTimer clock;
    // Started before the phasing command, so the elapsed time covers the whole search.
    clock.start();
    writeOne(drive, TagCommandEntry, CmdFieldPhasingDiagnostics);
    QCOMPARE(int(readOne(drive, TagScrDiagnostic)), int(OrvantaSimDrive::PhaseSearching));
    // Polls with QTRY_COMPARE's default timeout until the search ends.
    QTRY_COMPARE(int(readOne(drive, TagScrDiagnostic)), reading);
    QVERIFY(clock.elapsed() >= OrvantaSimDrive::FieldPhasingMs);
    // Moving on to SCR diagnostics keeps the found reading, and the command entry reads back the
    // last command.
    writeOne(drive, TagCommandEntry, CmdScrDiagnostics);
    QCOMPARE(int(readOne(drive, TagScrDiagnostic)), reading);
    QCOMPARE(int(readOne(drive, TagCommandEntry)), CmdScrDiagnostics);
}

// The running clock carries a second over a year's end (Saturday 31.12.22
// 23:59:59 to Sunday 1.1.23 0:00:00) and advances by itself in real time.
void TestOrvantaSimDrive::runningClock()
{
    OrvantaSimDrive drive(1, TestSupport::presetsPath());
    // Seven tags from TagClockSeconds: seconds, minutes, hours, weekday, day, month and two-digit
    // year; per the dates above, weekday 7 is Saturday and 1 Sunday.
    const QList<int> before = {59, 59, 23, 7, 31, 12, 22};
    for (int k = 0; k < 7; ++k)
        writeOne(drive, TagClockSeconds + k, quint16(before.at(k)));
    const auto clock = [&] {
        QList<int> fields;
        for (int k = 0; k < 7; ++k)
            fields << readOne(drive, TagClockSeconds + k);
        return fields;
    };
    // One second added at once, without waiting, carries through every field.
    drive.advanceClock(1);
    QCOMPARE(clock(), (QList<int>{0, 0, 0, 1, 1, 1, 23}));
    // With both set the clock ticks in real time from 0 seconds and must reach at least 1 within
    // five seconds.
    drive.setEmulating(true);
    drive.setClockRunning(true);
    // (A tick held up on a loaded machine may add two seconds at once.)
    QTRY_VERIFY_WITH_TIMEOUT(readOne(drive, TagClockSeconds) >= 1, 5000);
}

// The timers and QTRY waits need an event loop but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestOrvantaSimDrive)
#include "tst_orvantasimdrive.moc"

// The online engine on a line that misbehaves, and what it must never send:
// run, stop, jog and the data logger stay out of a whole-set write; late
// replies never land on another tag; a split reply costs one retry; retry
// levels changed online apply at once; going offline is not held up by a
// drive that went silent.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "common/EngineRig.h"
#include "common/TestSupport.h"
#include "comms/ModbusPdu.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"

namespace {

// Whether a function 16 request covers the tag (in address mode 0).
bool writeCovers(const QByteArray &frame, int tag)
{
    const int start = EngineRig::word(frame, 2);
    return tag >= start && tag < start + EngineRig::word(frame, 4);
}

int countOf(const QList<QByteArray> &frames, const QByteArray &frame)
{
    return int(std::count(frames.begin(), frames.end(), frame));
}

// The simulated drive at that address.
OrvantaSimDrive *simDrive(EngineRig &rig, int address = 1)
{
    return dynamic_cast<OrvantaSimDrive *>(rig.sim.drive(address));
}

// A slow line: every answer comes delayMs late; the master waits up to a second.
void slowLine(EngineRig &rig, int delayMs)
{
    rig.setTimings(1000, 10);
    rig.sim.setAlwaysFault(SimFault::delay(delayMs));
}

} // namespace

class TestOnlineEngineWire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::isolateUserFiles(); }
    void init() { CheckoutMode = false; }

    // Commands never go out with a whole-set write: offline, the virtual
    // operator left Run and Jog at 1, or a parameter file holds the data
    // logger armed with its sources and count; going online with Write
    // writes every run of the plan and none of those tags. The user's (or a
    // window's) own command still goes out as one write.
    void commandsStayOutOfTheWholeSetWrite_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QList<QPair<int, int>>>("values");
        QTest::addColumn<QPair<int, int>>("command");
        QTest::addColumn<QByteArray>("commandFrame");
        using Values = QList<QPair<int, int>>;
        QTest::newRow("run and jog") << false << Values{{TagRun, 1}, {TagJog, 1}} << qMakePair(TagRun, 1)
                                     << QByteArray::fromHex("01 10 00 EF 00 01 02 00 01 71 0F");
        QTest::newRow("data logger from a file")
            << true << Values{{TagDataLogSource1, 111}, {TagDataLogSource2, 112}, {TagDataLogControl, 1}, {TagDataLogCount, 720}}
            << qMakePair(TagDataLogControl, 1) << QByteArray::fromHex("01 10 01 D2 00 01 02 00 01 65 22");
    }

    void commandsStayOutOfTheWholeSetWrite()
    {
        QFETCH(bool, fromFile);
        using Values = QList<QPair<int, int>>;
        QFETCH(Values, values);
        using Command = QPair<int, int>;
        QFETCH(Command, command);
        QFETCH(QByteArray, commandFrame);
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        ClassOrvanta *device = rig.addDevice(1);
        QList<quint16> driveHeld;
        for (const auto &v : values)
            driveHeld << drive->tagValue(v.first);
        QTemporaryDir dir;
        if (fromFile) {
            ClassOrvanta saved;
            saved.setNetworkAddress(1);
            for (const auto &v : values)
                saved.ParamUpdate(v.first, v.second);
            const QString path = dir.filePath(QStringLiteral("armed.fil"));
            QVERIFY(saved.SaveSettingsToFile(path));
            QVERIFY(device->LoadSettingsFromFile(path));
        } else {
            for (const auto &v : values)
                device->ParamUpdate(v.first, v.second);
        }
        for (const auto &v : values)
            QCOMPARE(device->ParamValue(v.first), v.second);
        rig.host.promptAnswers = {OnlineEngineHost::ChoiceWrite};
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("progress off")) > 0; }));
        const QList<QByteArray> writes = rig.frames(ModbusPdu::WriteMultipleRegisters);
        QCOMPARE(writes.size(), device->WriteListCount() + 1);
        for (const QByteArray &frame : writes)
            for (const auto &v : values)
                QVERIFY2(!writeCovers(frame, v.first), qPrintable(QString::fromLatin1(frame.toHex(' '))));
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(drive->tagValue(values.at(i).first), driveHeld.at(i));

        // The command given by the user: one write of that tag.
        QVERIFY(rig.waitScanPasses(1, 2));
        QVERIFY(DriveCommand::write(*device, command.first, command.second));
        QVERIFY(rig.waitFor([&] { return rig.frames(ModbusPdu::WriteMultipleRegisters).size() > writes.size(); }));
        QVERIFY(rig.waitFor([&] { return device->ParamWriteFlag(command.first) == WriteInStep; }));
        QCOMPARE(rig.frames(ModbusPdu::WriteMultipleRegisters).mid(writes.size()), QList<QByteArray>{commandFrame});
        QVERIFY(rig.goOffline());
    }

    // Every reply comes 400 ms after its request, the master gives up after
    // 220 ms: no reply is ever taken for another request's, so after a whole
    // scan each tag holds its own value and the count is the drive's.
    void lateRepliesNeverLandOnAnotherTag()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        ClassOrvanta *device = rig.addDevice(1);
        // Values that tell the tags apart.
        for (int t = 0; t < device->ParamCountSoftware(); ++t)
            if (drive->device()->ParamMax(t) >= 1000 + t && !drive->device()->IsType(AttrReadOnly, t))
                drive->device()->ParamUpdate(t, 1000 + t);
        rig.setTimings(220, 60);
        rig.setLevels(25, 25);
        rig.sim.setAlwaysFault(SimFault::late(400));
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline(20000));
        // Two whole passes: the scan has moved past block 0 (read last in a
        // pass) twice. Counting the reads of block 0 would count its retries.
        int passes = 0;
        qint16 lastIndex = rig.engine.ScanIndex();
        QVERIFY(rig.waitFor([&] {
            const qint16 index = rig.engine.ScanIndex();
            if (lastIndex == 0 && index != 0)
                ++passes;
            lastIndex = index;
            return passes >= 2;
        }, 60000));
        QCOMPARE(int(device->ParamCountHardware()), int(drive->parameterCount()));
        QVERIFY(rig.goOffline(10000));
        int compared = 0;
        for (int t = 0; t < device->ParamCountHardware(); ++t) {
            if (t == 439 || t == 466)
                continue;   // the drive's own state, not a stored value
            qint32 expected = qint16(drive->tagValue(t));
            if (expected < 0 && device->IsType(AttrUnsigned, t))
                expected += 65536;
            QVERIFY2(device->ParamValue(t) == expected,
                     qPrintable(QStringLiteral("tag %1 holds %2, the drive %3").arg(t).arg(device->ParamValue(t)).arg(expected)));
            ++compared;
        }
        QVERIFY(compared > 400);
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    }

    // A reply with a pause longer than the end-of-frame silence in its
    // middle is one CRC error; its tail is drained, the retry answered.
    void splitReplyCostsOneRetry()
    {
        EngineRig rig;
        rig.addDrive(1);
        rig.addDevice(1);
        rig.setTimings(220, 60);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 1));
        const int before = rig.frames().size();
        rig.sim.setFaultForRequest(before + 2, SimFault::split(100));
        QVERIFY(rig.waitScanPasses(1, 2));
        const QList<QByteArray> frames = rig.frames().mid(before);
        // The split request is sent twice; every other once per pass.
        QCOMPARE(frames.at(1), frames.at(2));
        QCOMPARE(rig.engine.CrcErrorCount(), qint16(0));
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
        int repeats = 0;
        for (int i = 1; i < frames.size(); ++i)
            repeats += frames.at(i) == frames.at(i - 1) ? 1 : 0;
        QCOMPARE(repeats, 1);
        QVERIFY(rig.goOffline());
    }

    // The retry levels are read at every error: a level lowered while online
    // applies to the next block that fails.
    void retryLevelChangedOnline()
    {
        EngineRig rig;
        rig.addDrive(1);
        rig.addDevice(1);
        rig.setLevels(25, 25);
        rig.setTimings(40, 10);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 1));
        rig.host.timeoutLevel = 3;
        const int before = rig.frames().size();
        rig.sim.setAlwaysFault(SimFault::noReply());
        QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("commerror")) > 0; }));
        // The block that gave up was sent exactly three times in a row; its
        // first try may come before the silence (a loaded machine can make
        // a reply late), and nothing is sent after the error.
        const QList<QByteArray> frames = rig.frames();
        qsizetype tries = 1;
        while (tries < frames.size() && frames.at(frames.size() - 1 - tries) == frames.last())
            ++tries;
        QCOMPARE(tries, qsizetype(3));
        QVERIFY2(frames.size() - before <= 3, qPrintable(QString::number(frames.size() - before)));
        rig.sim.setAlwaysFault(SimFault());
        QVERIFY(rig.goOffline());
    }

    // Going offline while a whole-set write runs against a drive that has
    // stopped answering ends the write at the first run that gives up.
    void offlineDuringWriteToASilentDrive()
    {
        EngineRig rig;
        rig.addDrive(1);
        ClassOrvanta *device = rig.addDevice(1);
        rig.setLevels(3, 3);
        rig.setTimings(40, 10);
        rig.host.promptAnswers = {OnlineEngineHost::ChoiceWrite};
        // Requests 1 and 2 are the address test and the count; then silence.
        for (int n = 3; n < 200; ++n)
            rig.sim.setFaultForRequest(n, SimFault::noReply());
        QVERIFY(rig.open());
        rig.engine.RunCommStateMachine(true);
        QVERIFY(rig.waitFor([&] { return !rig.frames(ModbusPdu::WriteMultipleRegisters).isEmpty(); }));
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 3000));
        QVERIFY(device->WriteListCount() > 2);
        const QList<QByteArray> writes = rig.frames(ModbusPdu::WriteMultipleRegisters);
        QCOMPARE(writes.size(), 3);
        QCOMPARE(countOf(writes, writes.first()), 3);
        QVERIFY(!rig.host.busy);
        QVERIFY(!rig.host.progressShown);
    }

    // Going offline sends what is pending at that moment first: changes and
    // the commands that leave the drive safer or keep its settings, in tag
    // order, each written once; a command that would set the drive going or
    // act on it is dropped. A whole-set write still to start runs first.
    void offlineSendsWhatIsPending_data()
    {
        QTest::addColumn<QList<QPair<int, int>>>("changes");
        QTest::addColumn<QList<QPair<int, int>>>("commands");
        QTest::addColumn<bool>("wholeSet");
        QTest::addColumn<QList<int>>("written");
        using Values = QList<QPair<int, int>>;
        QTest::newRow("two changes") << Values{{227, 70}, {120, 1234}} << Values{} << false << QList<int>{120, 227};
        QTest::newRow("stop and save go, the rest is dropped")
            << Values{{120, 55}}
            << Values{{TagRun, 1}, {TagJog, 1}, {TagStop, 1}, {TagSaveParameters, 1}, {TagLoadParameters, 1},
                      {TagReinitialize, 2}, {TagFaultReset, 1}, {TagCommandEntry, CommandEntryUnlock},
                      {TagScrDiagnostic, 192}, {TagDataLogControl, 2}}
            << false << QList<int>{120, TagStop, TagSaveParameters};
        QTest::newRow("run and jog let go are sent, a stop let go is not")
            << Values{} << Values{{TagRun, 0}, {TagStop, 0}, {TagJog, 0}} << false << QList<int>{TagRun, TagJog};
        QTest::newRow("the logger's sources and count go, its control does not")
            << Values{} << Values{{TagDataLogSource1, 102}, {TagDataLogSource2, 193}, {TagDataLogControl, 2}, {TagDataLogCount, 400}}
            << false << QList<int>{TagDataLogSource1, TagDataLogSource2, TagDataLogCount};
        QTest::newRow("the end of a command goes, a selection does not")
            << Values{} << Values{{TagCommandEntry, CmdCommandEntryEnd}, {TagScrDiagnostic, 196}} << false
            << QList<int>{TagCommandEntry};
        QTest::newRow("a whole set still to start, then the save")
            << Values{} << Values{{TagSaveParameters, 1}, {TagRun, 1}} << true << QList<int>{-1, TagSaveParameters};
    }

    void offlineSendsWhatIsPending()
    {
        using Values = QList<QPair<int, int>>;
        QFETCH(Values, changes);
        QFETCH(Values, commands);
        QFETCH(bool, wholeSet);
        QFETCH(QList<int>, written);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        QList<quint16> held;
        for (const auto &c : commands)
            held << drive->tagValue(c.first);
        const int before = rig.frames(ModbusPdu::WriteMultipleRegisters).size();

        // All in one turn, as a window's last writes before the program ends.
        for (const auto &c : changes)
            QVERIFY(device->setParamValue(c.first, c.second));
        for (const auto &c : commands)
            QVERIFY(DriveCommand::write(*device, c.first, c.second));
        if (wholeSet) {
            device->setWriteEntireSetFlag(true);
            device->setWriteFlag(true);
        }
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 10000));

        QList<QByteArray> singles = rig.frames(ModbusPdu::WriteMultipleRegisters).mid(before);
        QList<int> expected = written;
        if (wholeSet) {
            // The whole set's runs first, every one of them.
            QVERIFY(singles.size() >= device->WriteListCount() + 1);
            for (int run = 0; run <= device->WriteListCount(); ++run)
                QCOMPARE(EngineRig::word(singles.at(run), 2), device->WriteList(run, 0));
            singles = singles.mid(device->WriteListCount() + 1);
            expected.removeAll(-1);
        }
        QList<int> sent;
        for (const QByteArray &frame : singles) {
            QCOMPARE(EngineRig::word(frame, 4), 1);
            sent << EngineRig::word(frame, 2);
        }
        QCOMPARE(sent, expected);
        for (const auto &c : changes)
            QCOMPARE(int(qint16(drive->tagValue(c.first))), c.second);
        // A dropped command left the drive as it was (one sent may have
        // acted and been cleared by the drive: the frames above show it).
        for (int i = 0; i < commands.size(); ++i)
            if (!written.contains(commands.at(i).first))
                QCOMPARE(drive->tagValue(commands.at(i).first), held.at(i));
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
        QVERIFY(!rig.host.busy);
        QVERIFY(!rig.host.progressShown);
    }

    // Only what is pending when the request is honoured goes out: a change
    // made while those writes are on the wire waits for the next connection,
    // and a pending end of a command made into a new command meanwhile (an
    // opening) is not sent.
    void offlineSendsNothingMadeLater()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        // The changes are made while the first write waits for its answer.
        slowLine(rig, 300);
        QVERIFY(device->setParamValue(120, 77));
        QVERIFY(DriveCommand::write(*device, TagCommandEntry, CmdCommandEntryEnd));
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().contains(120); }));
        QVERIFY(device->setParamValue(227, 80));
        QVERIFY(DriveCommand::write(*device, TagCommandEntry, CommandEntryUnlock));
        QCOMPARE(device->ParamWriteFlag(227), int(WritePending));
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(rig.writtenRegisters(), QList<int>{120});
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        QCOMPARE(drive->tagValue(120), quint16(77));
        QCOMPARE(drive->tagValue(227), quint16(50));
    }

    // An offline request is taken as soon as the write on the wire has
    // settled: a command asked for behind it (or after the request) that
    // would set the drive going or act on it never goes out, and takes back
    // the value it had, so the windows show what the drive was told.
    void offlineSettlesTheWriteInFlight_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("afterRequest");
        QTest::newRow("run") << TagRun << 1 << false;
        QTest::newRow("jog") << TagJog << 1 << false;
        QTest::newRow("fault reset") << TagFaultReset << 1 << false;
        QTest::newRow("reset") << TagReinitialize << 2 << false;
        QTest::newRow("load") << TagLoadParameters << 1 << false;
        QTest::newRow("run given after the request") << TagRun << 1 << true;
    }

    void offlineSettlesTheWriteInFlight()
    {
        QFETCH(int, tag);
        QFETCH(int, value);
        QFETCH(bool, afterRequest);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        slowLine(rig, 300);
        const qint32 modelBefore = device->ParamValue(tag);
        const quint16 driveBefore = drive->tagValue(tag);
        const int before = rig.writtenRegisters().size();
        QVERIFY(device->setParamValue(TagRunAccelDecel, 60));
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().mid(before).contains(TagRunAccelDecel); }));
        if (!afterRequest)
            QVERIFY(DriveCommand::write(*device, tag, value));
        rig.engine.setOfflineRequested(true);
        if (afterRequest)
            QVERIFY(DriveCommand::write(*device, tag, value));
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(rig.writtenRegisters().mid(before), QList<int>{TagRunAccelDecel});
        QCOMPARE(drive->tagValue(TagRunAccelDecel), quint16(60));
        QCOMPARE(drive->tagValue(tag), driveBefore);
        QCOMPARE(device->ParamValue(tag), modelBefore);
        QCOMPARE(device->ParamWriteFlag(tag), int(WriteInStep));
        QCOMPARE(device->ParamWriteOutcome(tag), ClassOrvanta::WriteOutcome::GivenUp);
    }

    // A write that waits for its retry when offline is asked for sends the
    // same tag again, not the run asked for meanwhile; a run that is itself
    // being retried is not sent again.
    void offlineDuringARetry_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("a setting retried, a run given meanwhile")
            << TagJogAccelDecel << 60 << QList<int>{TagJogAccelDecel, TagJogAccelDecel};
        QTest::newRow("a run retried") << TagRun << 1 << QList<int>{TagRun};
    }

    void offlineDuringARetry()
    {
        QFETCH(int, tag);
        QFETCH(int, value);
        QFETCH(QList<int>, written);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        rig.setTimings(200, 10);
        const int before = rig.writtenRegisters().size();
        rig.sim.setAlwaysFault(SimFault::noReply());
        QVERIFY(DriveCommand::write(*device, tag, value));
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().mid(before).contains(tag); }));
        if (tag != TagRun)
            QVERIFY(DriveCommand::write(*device, TagRun, 1));
        rig.engine.setOfflineRequested(true);
        rig.sim.setAlwaysFault(SimFault());   // the retry is answered
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(rig.writtenRegisters().mid(before), written);
        QCOMPARE(device->ParamValue(TagRun), 0);
    }

    // A whole-set write under way when offline is asked for sends all its
    // runs before the line closes.
    void offlineAfterTheWholeSetUnderWay()
    {
        EngineRig rig;
        rig.addDrive(1);
        ClassOrvanta *device = rig.addDevice(1);
        rig.host.promptAnswers = {OnlineEngineHost::ChoiceWrite};
        slowLine(rig, 50);
        QVERIFY(rig.open());
        rig.engine.RunCommStateMachine(true);
        QVERIFY(rig.waitFor([&] { return !rig.frames(ModbusPdu::WriteMultipleRegisters).isEmpty(); }));
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 10000));
        const QList<QByteArray> writes = rig.frames(ModbusPdu::WriteMultipleRegisters);
        QCOMPARE(writes.size(), device->WriteListCount() + 1);
        for (int run = 0; run <= device->WriteListCount(); ++run)
            QCOMPARE(EngineRig::word(writes.at(run), 2), device->WriteList(run, 0));
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    }

    // The drive's memory commands keep their place among the writes: a
    // change asked for before "make permanent" is made permanent, one asked
    // for before a load or reset is wiped by it, one asked for after them
    // survives; online and while going offline alike. After a reset's
    // answer what is still pending goes on.
    void memoryCommandsKeepTheirPlace_data()
    {
        QTest::addColumn<QList<QPair<int, int>>>("asked");
        QTest::addColumn<bool>("goOffline");
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QList<int>>("survive");   // the drive ends with the new value
        QTest::addColumn<QList<int>>("wiped");     // the drive ends with its old value
        QTest::addColumn<bool>("saved");           // the drive holds nothing unsaved, also after a load
        using Asked = QList<QPair<int, int>>;
        QTest::newRow("a change above the save, then the save")
            << Asked{{TagMinFieldDemand, 4000}, {TagSaveParameters, 1}} << false
            << QList<int>{TagMinFieldDemand, TagSaveParameters} << QList<int>{TagMinFieldDemand} << QList<int>{} << true;
        QTest::newRow("the same at an offline request")
            << Asked{{TagMinFieldDemand, 4000}, {TagSaveParameters, 1}} << true
            << QList<int>{TagMinFieldDemand, TagSaveParameters} << QList<int>{TagMinFieldDemand} << QList<int>{} << true;
        QTest::newRow("a change above the load, then the load")
            << Asked{{TagMinFieldDemand, 4000}, {TagLoadParameters, 1}} << false
            << QList<int>{TagMinFieldDemand, TagLoadParameters} << QList<int>{} << QList<int>{TagMinFieldDemand} << false;
        QTest::newRow("the load, then a change below it")
            << Asked{{TagLoadParameters, 1}, {120, 1234}} << false << QList<int>{TagLoadParameters, 120}
            << QList<int>{120} << QList<int>{} << false;
        QTest::newRow("the reset, then a change above it")
            << Asked{{TagReinitialize, 2}, {TagMinFieldDemand, 4000}} << false
            << QList<int>{TagReinitialize, TagMinFieldDemand} << QList<int>{TagMinFieldDemand} << QList<int>{} << false;
    }

    void memoryCommandsKeepTheirPlace()
    {
        using Asked = QList<QPair<int, int>>;
        QFETCH(Asked, asked);
        QFETCH(bool, goOffline);
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, survive);
        QFETCH(QList<int>, wiped);
        QFETCH(bool, saved);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        QMap<int, quint16> old;
        QMap<int, int> wanted;
        for (const auto &a : asked) {
            old[a.first] = drive->tagValue(a.first);
            wanted[a.first] = a.second;
        }
        const int before = rig.writtenRegisters().size();

        // All in one turn, while a scan read waits for its answer.
        for (const auto &a : asked)
            QVERIFY(DriveCommand::write(*device, a.first, a.second));
        if (goOffline) {
            rig.engine.setOfflineRequested(true);
            QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        } else {
            QVERIFY(rig.waitFor([&] { return FindFirstPendingWrite(1) == 0; }, 5000));
            QVERIFY(rig.waitScanPasses(1, 1));
        }
        QCOMPARE(rig.writtenRegisters().mid(before), written);
        for (int tag : survive)
            QCOMPARE(int(qint16(drive->tagValue(tag))), wanted.value(tag));
        for (int tag : wiped)
            QCOMPARE(drive->tagValue(tag), old.value(tag));
        if (saved) {
            QVERIFY(!drive->notSaved());
            // Loading the permanent parameters keeps the change.
            QCOMPARE(drive->writeRegisters(TagLoadParameters, {1}), quint8(0));
            for (int tag : survive)
                QCOMPARE(int(qint16(drive->tagValue(tag))), wanted.value(tag));
        }
    }

    // What the question before going offline may leave out: a drive whose
    // save was given after its last change, while that save is pending, on
    // its way, or answered with the drive's "not saved" flag not read
    // since. A change after the save, or the flag read again, and the flag
    // tells once more.
    void saveCoversTheChangesBeforeIt()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        slowLine(rig, 100);
        QVERIFY(device->setParamValue(120, 1234));
        QVERIFY(rig.waitFor([&] { return device->ParamValue(TagNotSaved) == 1; }, 10000));
        QVERIFY(!device->SaveCoversChanges());
        QVERIFY(DriveCommand::write(*device, TagSaveParameters, 1));
        QVERIFY(device->SaveCoversChanges());
        QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(TagSaveParameters) == ClassOrvanta::WriteOutcome::Answered; }));
        QCOMPARE(device->ParamValue(TagNotSaved), 1);
        QVERIFY(device->SaveCoversChanges());
        QVERIFY(rig.waitFor([&] { return device->ParamValue(TagNotSaved) == 0; }, 10000));
        QVERIFY(!device->SaveCoversChanges());

        QVERIFY(DriveCommand::write(*device, TagSaveParameters, 1));
        QVERIFY(device->setParamValue(120, 4321));
        QVERIFY(!device->SaveCoversChanges());
        QVERIFY(rig.goOffline(10000));
        // The save went first, the change after it.
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive && drive->notSaved());
    }

    // A save given to a drive whose scan is off is never sent: it does not
    // leave that drive out of the question.
    void saveOnADriveNotScanned()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        rig.addDrive(2);
        ClassOrvanta *device = rig.addDevice(1);
        rig.addDevice(2);
        rig.host.promptAnswers = {OnlineEngineHost::ChoiceRead, OnlineEngineHost::ChoiceRead};
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 1));
        QVERIFY(device->setParamValue(120, 1234));
        QVERIFY(rig.waitFor([&] { return device->ParamValue(TagNotSaved) == 1; }, 10000));
        device->setEnabled(false);
        QVERIFY(DriveCommand::write(*device, TagSaveParameters, 1));
        QVERIFY(!device->SaveCoversChanges());
        QVERIFY(rig.goOffline());
        QVERIFY(drive->notSaved());
    }

    // A change pending when offline is asked for, changed again while the
    // pending writes go out (also while its own write is on the wire),
    // still goes, in its newest value and before a save it was pending
    // with; so does a save given again meanwhile (the question before
    // going offline counted on it).
    void offlineSendsAChangeMadeAgain_data()
    {
        QTest::addColumn<QList<QPair<int, int>>>("asked");   // 120 first: its write is on the wire
        QTest::addColumn<QPair<int, int>>("again");
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<bool>("saved");
        using Asked = QList<QPair<int, int>>;
        QTest::newRow("a setting") << Asked{{120, 1234}, {227, 70}} << qMakePair(227, 80) << QList<int>{120, 227} << false;
        QTest::newRow("the save") << Asked{{120, 1234}, {TagSaveParameters, 1}} << qMakePair(TagSaveParameters, 1)
                                  << QList<int>{120, TagSaveParameters} << true;
        QTest::newRow("a setting pending with the save") << Asked{{120, 1234}, {227, 70}, {TagSaveParameters, 1}}
                                                         << qMakePair(227, 80)
                                                         << QList<int>{120, 227, TagSaveParameters} << true;
        QTest::newRow("the setting on the wire") << Asked{{120, 1234}} << qMakePair(120, 4321) << QList<int>{120, 120}
                                                 << false;
    }

    void offlineSendsAChangeMadeAgain()
    {
        using Asked = QList<QPair<int, int>>;
        using Change = QPair<int, int>;
        QFETCH(Asked, asked);
        QFETCH(Change, again);
        QFETCH(QList<int>, written);
        QFETCH(bool, saved);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        slowLine(rig, 300);
        const int before = rig.writtenRegisters().size();
        for (const auto &a : asked)
            QVERIFY(DriveCommand::write(*device, a.first, a.second));
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().mid(before).contains(120); }));
        QVERIFY(DriveCommand::write(*device, again.first, again.second));
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(rig.writtenRegisters().mid(before), written);
        QCOMPARE(drive->notSaved(), !saved);
        if (again.first != TagSaveParameters) {
            QCOMPARE(int(drive->tagValue(again.first)), again.second);
            QCOMPARE(device->ParamWriteFlag(again.first), int(WriteInStep));
        }
    }

    // A write given up after its retries leaves a change made while its
    // last try was on the wire pending: that change reaches the drive.
    void givenUpWriteLeavesANewerChangePending()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        rig.setTimings(150, 10);
        rig.setLevels(3, 2);
        const int before = rig.writtenRegisters().size();
        rig.sim.setAlwaysFault(SimFault::noReply());
        QVERIFY(device->setParamValue(120, 1111));
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().mid(before).count(120) == 2; }));
        QVERIFY(device->setParamValue(120, 2222));
        rig.sim.setAlwaysFault(SimFault());
        QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("commerror")) > 0; }));
        QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(120) == ClassOrvanta::WriteOutcome::Answered; }));
        QCOMPARE(drive->tagValue(120), quint16(2222));
        QCOMPARE(device->ParamValue(120), 2222);
    }

    // However the connection ends, a command that never reached the drive
    // takes back its value: here Run given during the read-or-write
    // question, answered Cancel.
    void commandNeverSentTakesBackItsValue()
    {
        EngineRig rig;
        rig.addDrive(1);
        ClassOrvanta *device = rig.addDevice(1);
        rig.host.promptAnswers = {OnlineEngineHost::ChoiceCancel};
        rig.host.whilePrompting = [&] { DriveCommand::write(*device, TagRun, 1); };
        QVERIFY(rig.open());
        rig.engine.RunCommStateMachine(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(device->ParamValue(TagRun), 0);
        QCOMPARE(device->ParamWriteFlag(TagRun), int(WriteInStep));
        QVERIFY(!rig.writtenRegisters().contains(TagRun));
    }

    // A file loaded online while a write waits for its answer, then "make
    // permanent": the whole set goes first, the save after it, and the
    // drive holds nothing unsaved.
    void saveWaitsForTheWholeSet()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        OrvantaSimDrive *drive = simDrive(rig);
        QVERIFY(drive);
        slowLine(rig, 300);
        const int before = rig.frames(ModbusPdu::WriteMultipleRegisters).size();
        QVERIFY(device->setParamValue(120, 1234));
        QVERIFY(rig.waitFor([&] { return rig.writtenRegisters().contains(120); }));
        // What a file loaded online does: every write held, the whole set asked for.
        device->SetAllWriteFlags(WriteHeld);
        device->setWriteEntireSetFlag(true);
        device->setWriteFlag(true);
        QVERIFY(DriveCommand::write(*device, TagSaveParameters, 1));
        rig.sim.setAlwaysFault(SimFault());
        QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(TagSaveParameters) == ClassOrvanta::WriteOutcome::Answered; },
                            10000));
        const QList<QByteArray> writes = rig.frames(ModbusPdu::WriteMultipleRegisters).mid(before);
        QCOMPARE(writes.size(), device->WriteListCount() + 3);
        QCOMPARE(EngineRig::word(writes.first(), 2), 120);
        QCOMPARE(EngineRig::word(writes.last(), 2), TagSaveParameters);
        QVERIFY(!drive->notSaved());
    }

    // A drive that stopped answering holds the offline no longer than one
    // write's retries: the first write given up ends it, the rest are
    // dropped; also when the request comes while that write is retried.
    void offlineStopsAtTheFirstWriteGivenUp_data()
    {
        QTest::addColumn<bool>("whileRetried");
        QTest::newRow("asked with the changes") << false;
        QTest::newRow("asked while the first write is retried") << true;
    }

    void offlineStopsAtTheFirstWriteGivenUp()
    {
        QFETCH(bool, whileRetried);
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        rig.setLevels(3, 3);
        rig.setTimings(40, 10);
        rig.sim.setAlwaysFault(SimFault::noReply());
        const int before = rig.frames(ModbusPdu::WriteMultipleRegisters).size();
        QVERIFY(device->setParamValue(120, 1));
        QVERIFY(device->setParamValue(226, 60));
        QVERIFY(device->setParamValue(227, 60));
        if (whileRetried)
            QVERIFY(rig.waitFor([&] { return rig.frames(ModbusPdu::WriteMultipleRegisters).size() > before; }));
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        const QList<QByteArray> writes = rig.frames(ModbusPdu::WriteMultipleRegisters).mid(before);
        QCOMPARE(writes.size(), 3);
        QCOMPARE(countOf(writes, writes.first()), 3);
        QCOMPARE(EngineRig::word(writes.first(), 2), 120);
        QCOMPARE(device->ParamWriteOutcome(120), ClassOrvanta::WriteOutcome::GivenUp);
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 1);
    }

    // A request to go offline that the engine did not get to honour (the
    // line went and a write could not be sent) is over with that
    // connection: the next start goes online and reads the drive.
    void leftoverRequestEndsNothing()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning(1);
        QVERIFY(device);
        rig.setTimings(60, 10);
        rig.sim.setAlwaysFault(SimFault::noReply());
        const int before = rig.frames(ModbusPdu::WriteMultipleRegisters).size();
        QVERIFY(device->setParamValue(120, 9));
        QVERIFY(rig.waitFor([&] { return rig.frames(ModbusPdu::WriteMultipleRegisters).size() > before; }));
        // The line goes while the write waits for its answer, and the user
        // asks to go offline in the same moment.
        rig.engine.setOfflineRequested(true);
        rig.port.setPortOpen(false);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 5000));
        QCOMPARE(rig.host.messages.size(), 1);
        QVERIFY(rig.host.messages.first().text.startsWith(QStringLiteral("Single Write Transmit Error")));
        QVERIFY(!rig.engine.OfflineRequested());

        rig.sim.setAlwaysFault(SimFault());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 1));
        QVERIFY(!rig.offline());
        QVERIFY(rig.goOffline());
    }

    // Once offline is requested, a scan block that fails is not tried again.
    void offlineDuringAFailingScan()
    {
        EngineRig rig;
        rig.addDrive(1);
        rig.addDevice(1);
        rig.setLevels(25, 25);
        rig.setTimings(60, 10);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(rig.waitScanPasses(1, 1));
        rig.sim.setAlwaysFault(SimFault::noReply());
        const int before = rig.frames().size();
        QVERIFY(rig.waitFor([&] { return rig.frames().size() >= before + 2; }));
        QElapsedTimer clock;
        clock.start();
        rig.engine.setOfflineRequested(true);
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 2000));
        // 25 tries would take over 2 s; one takes about 70 ms.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    }
};

QTEST_GUILESS_MAIN(TestOnlineEngineWire)
#include "tst_onlineengine_wire.moc"

// The online engine's data-log read end to end against simulated drives.

#include <QtTest>

#include "comms/DataLog.h"
#include "common/EngineRig.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"

namespace {

// A drive that drops or shortens its reply to one data-log block.
class LogFaultDrive : public OrvantaSimDrive
{
public:
    using OrvantaSimDrive::OrvantaSimDrive;
    int silentAt = -1;      // sample address whose reads go unanswered
    int shortOnceAt = -1;   // sample address whose next read is one sample short

    // The base drive answers first, so a fault only alters a real reply; a failing code leaves the
    // data untouched and is returned as is.
    quint8 readMemory(int selector, qint32 address, int count, QByteArray *data) override
    {
        const quint8 code = OrvantaSimDrive::readMemory(selector, address, count, data);
        // silentAt is never reset, so every request for that address is dropped, including the
        // retries.
        if (selector == 4 && address == silentAt)
            m_drop = true;
        if (selector == 4 && address == shortOnceAt && !code) {
            // Cleared before chopping so only the first read at that address comes back short and
            // its retry is whole.
            shortOnceAt = -1;
            // Two bytes are one qint16 sample, so the reply is one sample short of what was asked.
            data->chop(2);
        }
        return code;
    }
    bool listening() override
    {
        // The flag set by the matching read is used up here, so it silences just that one reply.
        if (m_drop) {
            m_drop = false;
            return false;
        }
        return OrvantaSimDrive::listening();
    }

private:
    bool m_drop = false;
};

// A recognisable log: the extremes first, then a pattern over the whole range.
void fillLog(OrvantaSimDrive *drive)
{
    QVector<qint16> &log = drive->dataLog();
    for (int i = 0; i < log.size(); ++i)
        log[i] = qint16((i * 7919) & 0xFFFF);
    // The extremes overwrite the first three samples so the buffer's qint32 values prove sign
    // extension, not zero extension.
    log[0] = qint16(-32768);
    log[1] = 32767;
    log[2] = -1;
}

// The count the engine reads (tag 467), in the drive and the device alike.
void setSampleCount(OrvantaSimDrive *drive, ClassOrvanta *device, int samples)
{
    // Both sides are set so that the count the engine sends from the device and the log length the
    // drive holds agree.
    drive->store()->writeRegister(TagDataLogCount, quint16(samples));
    device->ParamUpdate(TagDataLogCount, samples);
}

// The log-read requests only, picked out by their function code, which the frames carry at byte 1.
QList<QByteArray> logReads(const EngineRig &rig)
{
    return rig.frames(0x43);
}

} // namespace

// Each case builds its own rig, drives and devices, sets DataLogReadPending and waits until the
// engine clears it.
class TestOnlineEngineDataLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blocks_data();
    void blocks();
    void noSamples();
    void pendingWriteFirst();
    void cutByTimeouts();
    void shortBlockIsRetried();
    void connectionLostKeepsRequest();
    void recordedStepResponse();
};

void TestOnlineEngineDataLog::initTestCase()
{
    // Keeps the tests from touching the user's own files; the presets file must exist for the
    // simulated drives.
    TestSupport::isolateUserFiles();
    QVERIFY(QFile::exists(TestSupport::presetsPath()));
}

void TestOnlineEngineDataLog::blocks_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("blocks");
    // The buffer and the requests come in whole blocks of 100 samples: 101 samples need two
    // blocks, 10000 need 100.
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("100") << 100 << 1;
    QTest::newRow("101") << 101 << 2;
    QTest::newRow("10000") << 10000 << 100;
}

void TestOnlineEngineDataLog::blocks()
{
    QFETCH(int, samples);
    QFETCH(int, blocks);

    EngineRig rig;
    rig.addDrive(1);
    OrvantaSimDrive *drive = rig.addDrive(8);
    rig.addDevice(1);
    ClassOrvanta *device = rig.addDevice(8);
    // The frames below are expected at address 8, the second device added.
    CurrentDevice = 2;
    fillLog(drive);
    setSampleCount(drive, device, samples);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(8, 1));

    // Cleared so the progress and error counts below come from the log read alone.
    rig.host.clear();
    DataLogReadPending = true;
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }, 10000));

    // The buffer is padded to whole blocks, so 101 samples leave 200 entries.
    QCOMPARE(DataLogBuffer.size(), blocks * 100);
    for (int i = 0; i < DataLogBuffer.size(); ++i)
        QCOMPARE(DataLogBuffer.at(i), qint32(drive->dataLog().at(i)));
    QCOMPARE(DataLogBuffer.at(0), -32768);
    QCOMPARE(DataLogBuffer.at(1), 32767);
    QCOMPARE(DataLogBuffer.at(2), -1);

    const QList<QByteArray> reads = logReads(rig);
    QCOMPARE(reads.size(), blocks);
    for (int k = 0; k < blocks; ++k) {
        const QByteArray &frame = reads.at(k);
        QCOMPARE(quint8(frame.at(0)), quint8(8));
        QCOMPARE(quint8(frame.at(2)), quint8(4));
        // The start address is three bytes, high first; block 3 starts at 0x00012C, which is 300.
        const int address = (quint8(frame.at(3)) << 16) | (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
        QCOMPARE(address, k * 100);
        // 200 bytes is one block of 100 two-byte samples.
        QCOMPARE(quint8(frame.at(6)), quint8(200));
    }
    // Progress counts blocks, and the bar is gone and busy cleared once the read ends.
    QCOMPARE(rig.host.progressMax, blocks);
    QCOMPARE(rig.host.progressValue, blocks);
    QVERIFY(!rig.host.progressShown);
    QVERIFY(!rig.host.busy);
    QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    // The scan goes on afterwards.
    QVERIFY(rig.waitScanPasses(8, 1));
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::noSamples()
{
    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(1);
    ClassOrvanta *device = rig.addDevice(1);
    setSampleCount(drive, device, 0);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    // Stale contents, so an empty buffer shows that a zero count clears it rather than leaving it
    // alone.
    DataLogBuffer = QVector<qint32>(300, 5);
    DataLogReadPending = true;
    // With no samples the request is cleared without a single log read and the port stays open.
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));
    QVERIFY(DataLogBuffer.isEmpty());
    QVERIFY(logReads(rig).isEmpty());
    QVERIFY(!rig.host.busy);
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::pendingWriteFirst()
{
    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(1);
    ClassOrvanta *device = rig.addDevice(1);
    fillLog(drive);
    setSampleCount(drive, device, 250);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    // Moving tag 50 to whichever end it is not at makes a real change, so a write is queued before
    // the log request.
    QVERIFY(device->setParamValue(50, device->ParamValue(50) == device->ParamMin(50) ? device->ParamMax(50)
                                                                                      : device->ParamMin(50)));
    DataLogReadPending = true;
    const int before = rig.frames().size();
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));
    const QList<QByteArray> after = rig.frames().mid(before);
    int write = -1;
    int firstRead = -1;
    for (int i = 0; i < after.size(); ++i) {
        // Function 16 is the Modbus write of several registers; the first log read must come after
        // it.
        if (write < 0 && quint8(after.at(i).at(1)) == 16)
            write = i;
        if (firstRead < 0 && quint8(after.at(i).at(1)) == 0x43)
            firstRead = i;
    }
    QVERIFY(write >= 0);
    QVERIFY(firstRead > write);
    // 250 samples take three blocks.
    QCOMPARE(logReads(rig).size(), 3);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::cutByTimeouts()
{
    EngineRig rig;
    // With these levels the silent block is asked three times before the read gives up.
    rig.setLevels(3, 3);
    rig.addDrive(1);
    auto *drive = rig.addDrive(std::make_unique<LogFaultDrive>(2, TestSupport::presetsPath()));
    rig.addDevice(1);
    ClassOrvanta *device = rig.addDevice(2);
    CurrentDevice = 2;
    fillLog(drive);
    setSampleCount(drive, device, 1000);
    // Address 300 is the fourth block, so blocks 0 to 2 arrive and everything from 300 on stays
    // zero.
    drive->silentAt = 300;
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(2, 1));
    DataLogReadPending = true;
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));

    // A cut read keeps the full size, zero-filled after the last good block.
    QCOMPARE(DataLogBuffer.size(), 1000);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(DataLogBuffer.at(i), qint32(drive->dataLog().at(i)));
    for (int i = 300; i < 1000; ++i)
        QCOMPARE(DataLogBuffer.at(i), 0);
    // Block 3 asked three times, then the window about the drive that was read.
    const QList<QByteArray> reads = logReads(rig);
    // Three good blocks and three requests for address 300; the last repeats the fourth.
    QCOMPARE(reads.size(), 6);
    QCOMPARE(reads.at(5), reads.at(3));
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
             QStringList{QStringLiteral("commerror %1|No Response Timeout|None").arg(device->Key())});
    QVERIFY(!rig.host.busy);
    QVERIFY(!rig.host.progressShown);
    // The engine's timeout count is back to zero once the cut read has reported its error.
    QCOMPARE(rig.engine.TimeoutErrorCount(), qint16(0));
    // The scan resumes.
    QVERIFY(rig.waitScanPasses(2, 1));
    // Both drives are scanned again, not only the one that failed.
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::shortBlockIsRetried()
{
    EngineRig rig;
    auto *drive = rig.addDrive(std::make_unique<LogFaultDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    fillLog(drive);
    setSampleCount(drive, device, 200);
    // The second block comes back one sample short once; it is asked again, giving three reads for
    // two blocks and no error.
    drive->shortOnceAt = 100;
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    DataLogReadPending = true;
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));
    QCOMPARE(logReads(rig).size(), 3);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(DataLogBuffer.at(i), qint32(drive->dataLog().at(i)));
    QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::connectionLostKeepsRequest()
{
    // A connection that ends during the transfer leaves the request set; the
    // next connection reads the log again from its start.
    EngineRig rig;
    auto *drive = rig.addDrive(std::make_unique<LogFaultDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    fillLog(drive);
    setSampleCount(drive, device, 500);
    // Address 200 is the third block, so waiting for three reads means the silent request has gone
    // out.
    drive->silentAt = 200;
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    DataLogReadPending = true;
    QVERIFY(rig.waitFor([&] { return logReads(rig).size() >= 3; }));
    // Closing the simulator ends the connection while that block is still unanswered.
    rig.sim.close();
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QVERIFY(DataLogReadPending);
    QCOMPARE(rig.host.messages.size(), 1);
    // The engine's text, then the port's reason.
    const QStringList lines = rig.host.messages.at(0).text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("Read Data Log Transmit Error"));
    QVERIFY(lines.last().contains(QStringLiteral("no longer available")));
    // The style value is compared as it stands.
    QCOMPARE(rig.host.messages.at(0).style, 48);
    QVERIFY(!rig.host.busy);
    QVERIFY(!rig.host.progressShown);

    drive->silentAt = -1;
    // Cleared so the counts below cover only the second connection.
    rig.sim.clearRequests();
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));
    const QList<QByteArray> reads = logReads(rig);
    // 500 samples are five blocks, and the first of them starts at address 0 again.
    QCOMPARE(reads.size(), 5);
    QCOMPARE(quint8(reads.at(0).at(5)), quint8(0));
    for (int i = 0; i < 500; ++i)
        QCOMPARE(DataLogBuffer.at(i), qint32(drive->dataLog().at(i)));
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineDataLog::recordedStepResponse()
{
    // The loop-tuning wizard's road: size, clear, arm through writes, wait for
    // the drive to report 4, then ask for the log.
    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(1);
    // The drive's sample rate for the recording.
    drive->setDataLogRate(36000.0);
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));

    const int samples = 1800;
    // The count is written through the device, not set on both sides as in the other cases.
    QVERIFY(device->setParamValue(TagDataLogCount, samples));
    QVERIFY(device->setParamValue(TagDataLogControl, 1));
    // Waiting for the write to be in step first means the 0 that follows is the drive's answer,
    // not the value held before.
    QVERIFY(rig.waitFor([&] { return device->ParamWriteFlag(TagDataLogControl) == WriteInStep; }));
    QVERIFY(rig.waitFor([&] { return device->ParamValue(TagDataLogControl) == 0; }));
    QVERIFY(device->setParamValue(TagDataLogControl, 2));
    // The log is asked for only once the drive reports 4.
    QVERIFY(rig.waitFor([&] { return device->ParamValue(TagDataLogControl) == 4; }));
    DataLogReadPending = true;
    QVERIFY(rig.waitFor([] { return !DataLogReadPending; }));
    QCOMPARE(DataLogBuffer.size(), samples);
    for (int i = 0; i < samples; ++i)
        QCOMPARE(DataLogBuffer.at(i), qint32(drive->dataLog().at(i)));
    // A step: flat at first, then rising to its end value.
    QCOMPARE(DataLogBuffer.at(0), DataLogBuffer.at(samples / 10 - 1));
    QVERIFY(DataLogBuffer.at(samples - 1) != DataLogBuffer.at(0));
    QVERIFY(rig.goOffline());
}

// Runs the cases without a GUI; the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_GUILESS_MAIN(TestOnlineEngineDataLog)
#include "tst_onlineengine_datalog.moc"

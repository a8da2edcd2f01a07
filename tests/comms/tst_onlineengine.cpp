// The online engine end to end against simulated drives on a pseudo-terminal:
// connection set-up, scan, writes, failures and going offline.

#include <QFile>
#include <algorithm>
#include <functional>
#include <QTemporaryDir>
#include <QtTest>

#include "common/EngineRig.h"
#include "common/TestSupport.h"
#include "comms/Log.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/DriveCommand.h"

namespace {

const QString InvalidMode = QStringLiteral("Invalid Addressing Mode Response. Switching offline.");

// Tags the whole-set write covers (the model's write plan) below the count.
bool inWritePlan(const ClassOrvanta &device, int tag)
{
    for (int run = 0; run <= device.WriteListCount(); ++run) {
        const int start = device.WriteList(run, 0);
        if (tag >= start && tag < start + device.WriteList(run, 1))
            return true;
    }
    return false;
}

// Tags whose drive value the simulator computes or answers itself.
bool driveOwned(int tag)
{
    return tag == TagNotSaved || tag == TagParameterCount || tag == TagAddressTest || tag == TagAddressTestMode1 || tag == TagDataLogControl;
}

// A drive with faults of its own: replies one register short, or refuses a
// write of one tag with an exception.
class HookedDrive : public OrvantaSimDrive
{
public:
    using OrvantaSimDrive::OrvantaSimDrive;
    bool shortReads = false;
    int refuseWriteOf = -1;
    std::function<void(int start)> onWrite;   // runs as the drive takes a write

    quint8 readRegisters(int start, int count, QVector<quint16> *values) override
    {
        const quint8 code = OrvantaSimDrive::readRegisters(start, count, values);
        if (!code && shortReads && count > 1)
            values->removeLast();
        return code;
    }
    quint8 writeRegisters(int start, const QVector<quint16> &values) override
    {
        if (start == refuseWriteOf)
            return 4;
        if (onWrite)
            onWrite(start);
        return OrvantaSimDrive::writeRegisters(start, values);
    }
};

} // namespace

class TestOnlineEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressModeAccepted_data();
    void addressModeAccepted();
    void addressModeRefused_data();
    void addressModeRefused();
    void noEnabledDevice();
    void parameterCount_data();
    void parameterCount();
    void parameterCountException();
    void readAnswerReadsTheDrive();
    void writeAnswerWritesTheDrive();
    void cancelAnswerGoesOffline();
    void cancelSecondDevice();
    void skipPromptForFirstDevice();

    void scanTwoDrives();
    void scanModeOneSkipsTagZero();
    void scanSkipsDisabledDevice();
    void pendingWritesInOrder();
    void wholeSetWrite_data();
    void wholeSetWrite();
    void wholeSetWriteException();

    void timeoutLevelWhileConnecting_data();
    void timeoutLevelWhileConnecting();
    void timeoutLevelOnline_data();
    void timeoutLevelOnline();
    void crcLevelDuringAddressTest();
    void addressTestExceptionRetries();
    void shortReplyIsRetried();
    void simulatorGoneMidScan();
    void offlineRequestAtNextRequestState();
    void offlineAfterPendingWrites();
    void changeDuringItsWriteIsSentToo();
    void resetReply_data();
    void resetReply();
    void commandDuringWholeSetWriteIsSentAfter();
    void writeOutcome_data();
    void writeOutcome();
    void refusedWriteLeavesTheSeriesGoing();
    void readStampAfterWrite();
    void portCannotOpen();
    void errorTrapInStatusRefresh();
    void nestedRunsDoNothing();

private:
    QTemporaryDir m_dir;
    QString m_logFile;
    QStringList logLines() const;
};

void TestOnlineEngine::initTestCase()
{
    TestSupport::isolateUserFiles();
    QVERIFY(QFile::exists(TestSupport::presetsPath()));
    m_logFile = m_dir.filePath(QStringLiteral("Log.txt"));
}

void TestOnlineEngine::init()
{
    QFile::remove(m_logFile);
    AppLog().setFile(m_logFile);
    AppLog().setSeverityLevel(1);
    CheckoutMode = false;
}

void TestOnlineEngine::cleanup()
{
    AppLog().setActive(false);
}

QStringList TestOnlineEngine::logLines() const
{
    QFile file(m_logFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section(QLatin1Char('\t'), 2);
    return lines;
}

// ---- connection set-up -------------------------------------------------------

// Starts the connection with a drive at address 5 that answers the address
// test in `mode` (with testWord unless -1); the test itself reads register
// 460, one register, in mode 0.
static bool startAddressTest(EngineRig &rig, int mode, int testWord)
{
    OrvantaSimDrive *drive = rig.addDrive(5);
    drive->setAddressMode(mode);
    if (testWord >= 0)
        drive->setTestWord(quint16(testWord));
    rig.addDevice(5);
    if (!rig.open() || !rig.goOnline())
        return false;
    return rig.frames().value(0).toHex(' ') == QByteArray("05 03 01 cc 00 01 44 4d");
}

void TestOnlineEngine::addressModeAccepted_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("mode 0") << 0;
    QTest::newRow("mode 1") << 1;
}

void TestOnlineEngine::addressModeAccepted()
{
    QFETCH(int, mode);
    EngineRig rig;
    QVERIFY(startAddressTest(rig, mode, -1));
    QCOMPARE(rig.master.mbAddrMode(), mode);
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.host.controlsOnline);
    QVERIFY(rig.host.messages.isEmpty());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::addressModeRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("testWord");
    QTest::newRow("zero word") << 0 << 0;
    QTest::newRow("other word") << 1 << 0x1234;
}

void TestOnlineEngine::addressModeRefused()
{
    QFETCH(int, mode);
    QFETCH(int, testWord);
    EngineRig rig;
    QVERIFY(startAddressTest(rig, mode, testWord));
    QVERIFY(rig.offline());
    QCOMPARE(rig.host.messages.size(), 1);
    QCOMPARE(rig.host.messages.at(0).text, InvalidMode);
    QCOMPARE(rig.host.messages.at(0).style, 64);
    QCOMPARE(rig.host.messages.at(0).title, QStringLiteral("DravixV2"));
    QCOMPARE(rig.frames().size(), 1);
    QVERIFY(!rig.host.controlsOnline);
}

void TestOnlineEngine::noEnabledDevice()
{
    EngineRig rig;
    rig.addDrive(1);
    rig.addDevice(1)->setEnabled(false);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.offline());
    QVERIFY(rig.frames().isEmpty());
    QVERIFY(rig.host.messages.isEmpty());
    QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
}

void TestOnlineEngine::parameterCount_data()
{
    QTest::addColumn<int>("offset");        // drive's count - the program's
    QTest::addColumn<bool>("inhibit");
    QTest::addColumn<bool>("conflict");

    QTest::newRow("above") << 9 << false << true;
    QTest::newRow("above, notice inhibited") << 9 << true << false;
    QTest::newRow("equal") << 0 << false << false;
    QTest::newRow("below") << -60 << false << false;
}

void TestOnlineEngine::parameterCount()
{
    QFETCH(int, offset);
    QFETCH(bool, inhibit);
    QFETCH(bool, conflict);

    EngineRig rig;
    rig.host.inhibitVersionConflicts = inhibit;
    OrvantaSimDrive *drive = rig.addDrive(2);
    ClassOrvanta *device = rig.addDevice(2);
    const int software = device->ParamCountSoftware();
    drive->setParameterCount(software + offset);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(2, 2));

    const int expected = qMin(software, software + offset);
    QCOMPARE(int(device->ParamCountHardware()), expected);
    QCOMPARE(rig.host.count(QStringLiteral("version")), conflict ? 1 : 0);
    // The count was asked at tag 440, and the scan never reads past the count.
    QCOMPARE(EngineRig::word(rig.frames().at(1), 2), 440);
    int highest = 0;
    for (const QByteArray &frame : rig.frames(3))
        if (EngineRig::word(frame, 2) != 460 && EngineRig::word(frame, 2) != 440)
            highest = qMax(highest, EngineRig::word(frame, 2) + EngineRig::word(frame, 4) - 1);
    QCOMPARE(highest, expected - 1);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::parameterCountException()
{
    // An exception answer keeps the device's count and moves on to the next
    // device; a disabled device is not asked at all.
    EngineRig rig;
    rig.addDrive(1)->setParameterCount(300);
    rig.addDrive(2)->setParameterCount(200);
    ClassOrvanta *first = rig.addDevice(1);
    ClassOrvanta *second = rig.addDevice(2);
    ClassOrvanta *third = rig.addDevice(3);
    third->setEnabled(false);
    const int software = first->ParamCountSoftware();
    rig.sim.setFaultForRequest(2, SimFault::exception(2));   // request 1 is the address test
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QCOMPARE(int(first->ParamCountHardware()), software);
    QCOMPARE(int(second->ParamCountHardware()), 200);
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
             QStringList{QStringLiteral("commerror 1|Exception Response|Illegal Data Address")});
    int countRequests = 0;
    for (const QByteArray &frame : rig.frames(3))
        if (EngineRig::word(frame, 2) == 440) {
            ++countRequests;
            QVERIFY(frame.at(0) != 3);
        }
    QCOMPARE(countRequests, 2);
    QVERIFY(rig.goOffline());
}

namespace {

// A drive at address 1 and a device whose tag 100 was changed offline (so
// it differs from the drive's) and that names a file; connecting asks read
// or write, answered `answer` (0 read, 1 write, 2 cancel).
struct ChangedOffline {
    static constexpr int tag = 100;
    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(1);
    ClassOrvanta *device = rig.addDevice(1);
    qint32 local = 0;
    qint32 driveValue = 0;

    bool connect(qint16 answer)
    {
        local = device->ParamMin(tag) != device->ParamValue(tag) ? device->ParamMin(tag) : device->ParamMax(tag);
        if (!device->setParamValue(tag, local) || !device->SoftwareModifiedFlag())
            return false;
        device->setFileName(QStringLiteral("/tmp/somefile.Orva"));
        driveValue = qint32(qint16(drive->tagValue(tag)));
        if (driveValue == local)
            return false;
        rig.host.promptAnswers = {answer};
        return rig.open() && rig.goOnline() && rig.host.count(QStringLiteral("prompt")) == 1;
    }
};

} // namespace

// Read: the save question, the file name "Unnamed", values from the drive.
void TestOnlineEngine::readAnswerReadsTheDrive()
{
    ChangedOffline c;
    QVERIFY(c.connect(0));
    QCOMPARE(c.rig.host.callsStartingWith(QStringLiteral("save")), QStringList{QStringLiteral("save Orvanta1")});
    QVERIFY(!c.device->SoftwareModifiedFlag());
    QCOMPARE(c.device->FileName(), QStringLiteral("Unnamed"));
    // the caption is refreshed with the new name, not the old file's
    QVERIFY(!c.rig.captionFiles().isEmpty());
    QCOMPARE(c.rig.captionFiles().last(), QStringLiteral("Unnamed"));
    QVERIFY(c.rig.waitScanPasses(1, 2));
    QCOMPARE(c.device->ParamValue(c.tag), c.driveValue);
    QCOMPARE(c.rig.frames(16).size(), 0);
    QVERIFY(c.rig.goOffline());
}

// Write: the drive receives the local value.
void TestOnlineEngine::writeAnswerWritesTheDrive()
{
    ChangedOffline c;
    QVERIFY(c.connect(1));
    QVERIFY(c.rig.waitScanPasses(1, 1));
    QCOMPARE(c.rig.host.count(QStringLiteral("save")), 0);
    QCOMPARE(qint32(qint16(c.drive->tagValue(c.tag))), c.local);
    QCOMPARE(c.device->ParamValue(c.tag), c.local);
    QVERIFY(c.rig.goOffline());
}

// Cancel: offline, nothing read or written after the set-up.
void TestOnlineEngine::cancelAnswerGoesOffline()
{
    ChangedOffline c;
    QVERIFY(c.connect(2));
    QVERIFY(c.rig.offline());
    QCOMPARE(c.rig.frames().size(), 2);
    QVERIFY(!c.rig.host.controlsOnline);
    QCOMPARE(c.device->ParamValue(c.tag), c.local);
}

void TestOnlineEngine::cancelSecondDevice()
{
    EngineRig rig;
    rig.addDrive(1);
    rig.addDrive(2);
    ClassOrvanta *first = rig.addDevice(1);
    rig.addDevice(2);
    QVERIFY(first->setParamValue(100, first->ParamMin(100) == first->ParamValue(100) ? first->ParamMax(100)
                                                                                      : first->ParamMin(100)));
    rig.host.promptAnswers = {0, 2};
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.offline());
    QCOMPARE(rig.host.count(QStringLiteral("prompt")), 2);
    QVERIFY(!first->SoftwareModifiedFlag());
    QCOMPARE(first->FileName(), QStringLiteral("Unnamed"));
    // The controls went online at the first answer and offline again.
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("controls")),
             (QStringList{QStringLiteral("controls on"), QStringLiteral("controls off")}));
}

void TestOnlineEngine::skipPromptForFirstDevice()
{
    EngineRig rig;
    rig.addDrive(1);
    rig.addDrive(2);
    rig.addDevice(1);
    rig.addDevice(2);
    rig.engine.setSkipReadWritePrompt(true);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("prompt")), QStringList{QStringLiteral("prompt Orvanta2")});
    QVERIFY(!rig.engine.SkipReadWritePrompt());
    // With two enabled devices only device 2 is tested.
    QCOMPARE(quint8(rig.frames().at(0).at(0)), quint8(2));
    QCOMPARE(EngineRig::word(rig.frames().at(0), 2), 460);
    // Then the counts of both, in collection order.
    QCOMPARE(EngineRig::word(rig.frames().at(1), 2), 440);
    QCOMPARE(quint8(rig.frames().at(1).at(0)), quint8(1));
    QCOMPARE(EngineRig::word(rig.frames().at(2), 2), 440);
    QCOMPARE(quint8(rig.frames().at(2).at(0)), quint8(2));
    QVERIFY(rig.goOffline());
}

// ---- scan and writes ---------------------------------------------------------

void TestOnlineEngine::scanTwoDrives()
{
    EngineRig rig;
    OrvantaSimDrive *driveA = rig.addDrive(3);
    OrvantaSimDrive *driveB = rig.addDrive(7);
    ClassOrvanta *deviceA = rig.addDevice(3);
    ClassOrvanta *deviceB = rig.addDevice(7);

    // Find an unsigned tag and two plain writable ones.
    int unsignedTag = -1;
    for (int t = 1; t < deviceA->ParamCountSoftware() && unsignedTag < 0; ++t)
        if (deviceA->IsType(AttrUnsigned, t) && !driveOwned(t))
            unsignedTag = t;
    QVERIFY(unsignedTag > 0);
    const int heldTag = 120;
    const int pendingTag = 121;

    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());

    // Values that differ per drive, written behind the engine's back.
    for (int t = 1; t < 300; ++t) {
        if (driveOwned(t) || t == unsignedTag)
            continue;
        driveA->store()->writeRegister(t, quint16(t * 3 + 1));
        driveB->store()->writeRegister(t, quint16(t * 5 + 2));
    }
    driveA->store()->writeRegister(unsignedTag, 0xFFFF);
    driveB->store()->writeRegister(unsignedTag, 0xFFFE);

    // A held tag and a pending tag of device B keep their local values; the
    // same tag held on device A does not matter to device B.
    deviceB->setParamWriteFlag(heldTag, WriteHeld);
    deviceB->setParamWriteFlag(pendingTag, WritePending);
    const qint32 heldValue = deviceB->ParamValue(heldTag);
    const qint32 pendingValue = deviceB->ParamValue(pendingTag);

    QVERIFY(rig.waitScanPasses(3, 2));
    QVERIFY(rig.waitScanPasses(7, 2));

    auto expected = [](OrvantaSimDrive *drive, ClassOrvanta *device, int tag) {
        qint32 v = qint16(drive->tagValue(tag));
        if (v < 0 && device->IsType(AttrUnsigned, tag))
            v += 65536;
        return v;
    };
    for (int t = 0; t < deviceA->ParamCountHardware(); ++t) {
        if (t == TagDataLogControl)
            continue;
        QCOMPARE(deviceA->ParamValue(t), expected(driveA, deviceA, t));
        if (t != heldTag && t != pendingTag)
            QCOMPARE(deviceB->ParamValue(t), expected(driveB, deviceB, t));
    }
    QCOMPARE(deviceA->ParamValue(unsignedTag), 65535);
    QCOMPARE(deviceB->ParamValue(unsignedTag), 65534);
    QCOMPARE(deviceB->ParamValue(heldTag), heldValue);
    QCOMPARE(deviceB->ParamValue(pendingTag), pendingValue);
    QCOMPARE(deviceA->ParamValue(heldTag), expected(driveA, deviceA, heldTag));

    // A value that changes in the drive reaches the device with the next pass.
    driveA->store()->writeRegister(200, 4242);
    QVERIFY(rig.waitScanPasses(3, 2));
    QCOMPARE(deviceA->ParamValue(200), 4242);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::scanModeOneSkipsTagZero()
{
    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(1);
    drive->setAddressMode(1);
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    for (int t = 1; t < 300; ++t)
        if (!driveOwned(t))
            drive->store()->writeRegister(t, quint16(1000 + t));
    QVERIFY(rig.waitScanPasses(1, 2));
    for (const QByteArray &frame : rig.frames(3))
        QVERIFY2(EngineRig::word(frame, 2) != 0xFFFF, "register -1 read");
    // Register r answered tag r + 1, and the device stored it at tag r + 1.
    for (int t = 1; t < 300; ++t)
        if (!driveOwned(t))
            QCOMPARE(device->ParamValue(t), 1000 + t);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::scanSkipsDisabledDevice()
{
    // A disabled device between two enabled ones is neither counted nor
    // scanned, and the scan goes round both enabled drives.
    EngineRig rig;
    for (int address : {1, 2, 3})
        rig.addDrive(address);
    rig.addDevice(1);
    rig.addDevice(2)->setEnabled(false);
    rig.addDevice(3);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 2));
    QVERIFY(rig.waitScanPasses(3, 2));
    QCOMPARE(rig.host.count(QStringLiteral("prompt")), 2);
    for (const QByteArray &frame : rig.frames())
        QVERIFY(frame.at(0) != 2);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::pendingWritesInOrder()
{
    EngineRig rig;
    rig.addDrive(4);
    OrvantaSimDrive *driveB = rig.addDrive(9);
    ClassOrvanta *deviceA = rig.addDevice(4);
    ClassOrvanta *deviceB = rig.addDevice(9);
    CurrentDevice = 1;
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(9, 1));

    // Changes on device 2 while device 1 is current.
    const QList<int> tags{12, 5, 307};
    QMap<int, qint32> values;
    for (int tag : tags) {
        const qint32 v = deviceB->ParamValue(tag) == deviceB->ParamMin(tag) ? deviceB->ParamMax(tag)
                                                                              : deviceB->ParamMin(tag);
        QVERIFY(deviceB->setParamValue(tag, v));
        values[tag] = v;
    }
    const int before = rig.frames().size();
    QVERIFY(rig.waitFor([&] {
        for (int tag : tags)
            if (deviceB->ParamWriteFlag(tag) != WriteInStep)
                return false;
        return true;
    }));
    QVERIFY(rig.waitScanPasses(9, 1));

    const QList<QByteArray> after = rig.frames().mid(before);
    QList<int> written;
    int firstWrite = -1;
    for (int i = 0; i < after.size(); ++i) {
        if (quint8(after.at(i).at(1)) != 16)
            continue;
        if (firstWrite < 0)
            firstWrite = i;
        QCOMPARE(quint8(after.at(i).at(0)), quint8(9));
        QCOMPARE(EngineRig::word(after.at(i), 4), 1);
        written << EngineRig::word(after.at(i), 2);
    }
    QCOMPARE(written, (QList<int>{5, 12, 307}));
    // One request each, one after the other, before the next scan block.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(quint8(after.at(firstWrite + i).at(1)), quint8(16));
    for (int tag : tags)
        QCOMPARE(qint32(qint16(driveB->tagValue(tag))), qint32(qint16(values[tag])));
    for (int t = 0; t < deviceA->ParamCountSoftware(); ++t)
        QCOMPARE(deviceA->ParamWriteFlag(t), qint32(WriteInStep));
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::wholeSetWrite_data()
{
    // The factory table's write plan as the drive receives it: the header of
    // the first request, then each request's first register and count (the
    // SCR selection, tag 496, is a command and never among them). In
    // mode 1 register r holds tag r + 1, and tag 0 has no register.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("firstHeader");
    QTest::addColumn<QList<QPair<int, int>>>("runs");
    const QList<QPair<int, int>> mode0 = {
        {0, 37}, {38, 63}, {104, 2}, {107, 4}, {115, 7}, {123, 6}, {130, 2}, {177, 5}, {183, 5}, {190, 2},
        {197, 1}, {199, 1}, {201, 4}, {206, 4}, {213, 12}, {226, 5}, {232, 6}, {245, 7}, {253, 2}, {305, 10},
        {316, 8}, {325, 3}, {329, 4}, {339, 13}, {353, 8}, {365, 41}, {410, 4}, {423, 3}, {429, 2}, {432, 1},
        {441, 9}, {456, 2}, {462, 1}, {468, 1}, {472, 12}, {485, 6}, {493, 3}, {497, 4}};
    const QList<QPair<int, int>> mode1 = {
        {0, 36}, {37, 63}, {103, 2}, {106, 4}, {114, 7}, {122, 6}, {129, 2}, {176, 5}, {182, 5}, {189, 2},
        {196, 1}, {198, 1}, {200, 4}, {205, 4}, {212, 12}, {225, 5}, {231, 6}, {244, 7}, {252, 2}, {304, 10},
        {315, 8}, {324, 3}, {328, 4}, {338, 13}, {352, 8}, {364, 41}, {409, 4}, {422, 3}, {428, 2}, {431, 1},
        {440, 9}, {455, 2}, {461, 1}, {467, 1}, {471, 12}, {484, 6}, {492, 3}, {496, 4}};
    QTest::newRow("mode 0") << 0 << QByteArray::fromHex("06 10 0000 0025 4a") << mode0;
    QTest::newRow("mode 1") << 1 << QByteArray::fromHex("06 10 0000 0024 48") << mode1;
}

void TestOnlineEngine::wholeSetWrite()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, firstHeader);
    using Runs = QList<QPair<int, int>>;
    QFETCH(Runs, runs);

    EngineRig rig;
    OrvantaSimDrive *drive = rig.addDrive(6);
    drive->setAddressMode(mode);
    ClassOrvanta *device = rig.addDevice(6);
    // A set of values that differ from the drive's everywhere they may.
    for (int t = 0; t < device->ParamCountSoftware(); ++t) {
        if (!inWritePlan(*device, t) || device->ParamMax(t) == device->ParamMin(t))
            continue;
        const qint32 v = device->ParamValue(t) == device->ParamMax(t) ? device->ParamMin(t) : device->ParamMax(t);
        device->ParamUpdate(t, v);
    }
    // Commands the drive would act on are left alone.
    for (int t : {TagSaveParameters, TagLoadParameters, TagReinitialize, TagDataLogControl})
        device->ParamUpdate(t, 0);
    rig.host.promptAnswers = {1};
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("progress off")) > 0; }));

    // One request per run of the plan, in order. A retry (a reply made late
    // by a loaded machine) repeats its request.
    QList<QByteArray> writes = rig.frames(16);
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    QCOMPARE(writes.value(0).left(7), firstHeader);
    Runs sent;
    for (const QByteArray &w : writes)
        sent.append({EngineRig::word(w, 2), EngineRig::word(w, 4)});
    QCOMPARE(sent, runs);
    QCOMPARE(writes.size(), device->WriteListCount() + 1);
    for (int t = mode; t < device->ParamCountHardware(); ++t)
        if (inWritePlan(*device, t) && !driveOwned(t) && t != TagSaveParameters && t != TagLoadParameters && t != TagReinitialize)
            QCOMPARE(quint16(drive->tagValue(t)), quint16(device->ParamValue(t) & 0xFFFF));
    QCOMPARE(rig.host.progressMax, device->WriteListCount() + 1);
    QCOMPARE(rig.host.progressValue, device->WriteListCount() + 1);
    QVERIFY(!rig.host.busy);
    QVERIFY(!rig.host.progressShown);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::wholeSetWriteException()
{
    EngineRig rig;
    rig.addDrive(1);
    ClassOrvanta *device = rig.addDevice(1);
    rig.host.promptAnswers = {1};
    // Requests 1 and 2 are the address test and the count; 3 the first run.
    rig.sim.setFaultForRequest(4, SimFault::exception(4));
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    const int start = device->WriteList(1, 0);
    const int end = start + device->WriteList(1, 1) - 1;
    QCOMPARE(rig.host.messages.size(), 1);
    QCOMPARE(rig.host.messages.at(0).text,
             QStringLiteral("Modbus Exception ocurred during multi-register write of \r\nparameters %1 thru %2. "
                            "One or more of the above parameters\r\nand all following were not transferred to "
                            "drive. Software\r\nswitching offline. Select ONLINE from TOOLS menu to try again.")
                 .arg(start)
                 .arg(end));
    QCOMPARE(rig.host.messages.at(0).style, 0);
    QCOMPARE(rig.host.count(QStringLiteral("commerror")), 1);
    QVERIFY(!rig.host.busy);
    QVERIFY(!rig.host.progressShown);
    QCOMPARE(rig.frames(16).size(), 2);
}

// ---- failures ----------------------------------------------------------------

// While connecting, the fourth time-out in a row (level 4) ends the
// connection: the error window once, the log line, offline. Each time-out of
// the address test starts the connection again.
void TestOnlineEngine::timeoutLevelWhileConnecting_data()
{
    QTest::addColumn<int>("firstSilent");   // the first request left unanswered
    QTest::addColumn<int>("backToInit");
    QTest::addColumn<int>("frames");
    QTest::newRow("address test") << 1 << 3 << 4;
    QTest::newRow("parameter count") << 2 << 0 << 5;
}

void TestOnlineEngine::timeoutLevelWhileConnecting()
{
    QFETCH(int, firstSilent);
    QFETCH(int, backToInit);
    QFETCH(int, frames);

    EngineRig rig;
    rig.setLevels(3, 4);
    rig.addDrive(1);
    rig.addDevice(1);
    QVERIFY(rig.open());
    for (int n = firstSilent; n < firstSilent + 4; ++n)
        rig.sim.setFaultForRequest(n, SimFault::noReply());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QStringList expectedLog;
    for (int i = 0; i < backToInit; ++i)
        expectedLog << QStringLiteral("Going Back to ONLINE_INIT");
    expectedLog << QStringLiteral("Timeout Error Level = 4");
    QCOMPARE(logLines(), expectedLog);
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
             QStringList{QStringLiteral("commerror 1|No Response Timeout|None")});
    QCOMPARE(rig.frames().size(), frames);
    QCOMPARE(rig.engine.TimeoutErrorCount(), qint16(0));
    QVERIFY(!rig.host.controlsOnline);
}

// Online, the same request goes out four times (level 4), the error window
// shows once, and the loop goes on with the next request; nothing is
// logged and the connection stays.
void TestOnlineEngine::timeoutLevelOnline_data()
{
    QTest::addColumn<bool>("pendingWrite");
    QTest::addColumn<int>("function");   // of the repeated request
    QTest::newRow("scan") << false << 3;
    QTest::newRow("single write") << true << 16;
}

void TestOnlineEngine::timeoutLevelOnline()
{
    QFETCH(bool, pendingWrite);
    QFETCH(int, function);

    EngineRig rig;
    rig.setLevels(3, 4);
    ClassOrvanta *device = rig.scanning();
    QVERIFY(device);
    const int tag = 150;
    if (pendingWrite)
        QVERIFY(device->setParamValue(tag, device->ParamValue(tag) == device->ParamMin(tag) ? device->ParamMax(tag)
                                                                                            : device->ParamMin(tag)));
    const int before = rig.frames().size();
    rig.sim.setAlwaysFault(SimFault::noReply());
    QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("commerror")) > 0; }));
    rig.sim.setAlwaysFault(SimFault());
    QVERIFY(rig.waitScanPasses(1, 1));
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
             QStringList{QStringLiteral("commerror 1|No Response Timeout|None")});
    const QList<QByteArray> after = rig.frames().mid(before);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(after.at(i), after.at(0));
    QVERIFY(after.at(4) != after.at(0));
    QCOMPARE(int(quint8(after.at(0).at(1))), function);
    if (pendingWrite)
        QCOMPARE(device->ParamWriteFlag(tag), qint32(WriteInStep));
    QVERIFY(logLines().isEmpty());
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::crcLevelDuringAddressTest()
{
    EngineRig rig;
    rig.setLevels(3, 3);
    rig.addDrive(1);
    rig.addDevice(1);
    rig.sim.setAlwaysFault(SimFault::badCrc());
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QCOMPARE(logLines(), QStringList{QStringLiteral("CrcError level = 3")});
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
             QStringList{QStringLiteral("commerror 1|CRC Error|None")});
    QCOMPARE(rig.frames().size(), 3);
}

void TestOnlineEngine::addressTestExceptionRetries()
{
    // The address test is asked again after an exception until the user goes offline.
    EngineRig rig;
    rig.addDrive(1);
    rig.addDevice(1);
    rig.sim.setAlwaysFault(SimFault::exception(1));
    QVERIFY(rig.open());
    rig.engine.RunCommStateMachine(true);
    QVERIFY(rig.waitFor([&] { return rig.frames().size() >= 5; }));
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.goOffline());
    for (const QByteArray &frame : rig.frames())
        QCOMPARE(EngineRig::word(frame, 2), 460);
    QVERIFY(rig.host.count(QStringLiteral("commerror")) >= 5);
}

void TestOnlineEngine::shortReplyIsRetried()
{
    // A reply with a good CRC that holds fewer registers than asked for is a
    // failed attempt: retried like a CRC error, then given up like one, and
    // the values already held stay; the scan goes on.
    EngineRig rig;
    rig.setLevels(2, 3);
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    const qint32 held = device->ParamValue(10);
    drive->store()->writeRegister(10, quint16(held + 1));
    drive->shortReads = true;
    const int before = rig.frames().size();
    QVERIFY(rig.waitFor([&] { return rig.host.count(QStringLiteral("commerror")) > 0; }));
    const QList<QByteArray> after = rig.frames().mid(before);
    QCOMPARE(after.at(1), after.at(0));
    QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")).at(0),
             QStringLiteral("commerror 1|CRC Error|None"));
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.host.messages.isEmpty());
    QCOMPARE(device->ParamValue(10), held);
    drive->shortReads = false;
    QVERIFY(rig.waitScanPasses(1, 2));
    QCOMPARE(device->ParamValue(10), held + 1);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::simulatorGoneMidScan()
{
    EngineRig rig;
    QVERIFY(rig.scanning());
    rig.sim.close();
    verifyOfflineAfterLineLost(rig);
}

void TestOnlineEngine::offlineRequestAtNextRequestState()
{
    // An offline request made while the address test is outstanding closes
    // the port only after its reply, at the next request state.
    EngineRig rig;
    rig.addDrive(1);
    rig.addDevice(1);
    rig.setTimings(2000, 10);
    rig.sim.injectFault(SimFault::delay(400));
    QVERIFY(rig.open());
    rig.engine.RunCommStateMachine(true);
    QCOMPARE(rig.engine.CommState(), qint32(OnlineEngine::ADDRESS_TEST_REPLY));
    rig.engine.setOfflineRequested(true);
    QTest::qWait(50);
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QVERIFY(!rig.engine.OfflineRequested());
    // The reply was taken (mode 0), then the count request state went offline.
    QCOMPARE(rig.master.mbState(), qint32(ReceivedFrame));
    QCOMPARE(rig.frames().size(), 1);
    QCOMPARE(rig.host.count(QStringLiteral("prompt")), 0);
}

void TestOnlineEngine::offlineAfterPendingWrites()
{
    EngineRig rig;
    ClassOrvanta *device = rig.scanning();
    QVERIFY(device);
    const QList<int> tags{30, 31, 32, 33};
    for (int tag : tags)
        QVERIFY(device->setParamValue(tag, device->ParamValue(tag) == device->ParamMin(tag) ? device->ParamMax(tag)
                                                                                            : device->ParamMin(tag)));
    // Requested as soon as the first write is on its way.
    const int before = rig.frames(16).size();
    QVERIFY(rig.waitFor([&] { return rig.frames(16).size() > before; }));
    rig.engine.setOfflineRequested(true);
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QCOMPARE(rig.frames(16).size(), before + tags.size());
    for (int tag : tags)
        QCOMPARE(device->ParamWriteFlag(tag), qint32(WriteInStep));
}

void TestOnlineEngine::changeDuringItsWriteIsSentToo()
{
    EngineRig rig;
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    const int tag = 12;
    const qint32 first = device->ParamMin(tag) == device->ParamValue(tag) ? device->ParamMax(tag) : device->ParamMin(tag);
    const qint32 second = device->ParamValue(tag);
    QVERIFY(first != second);
    // The user changes the value again while the first write is in flight.
    bool changed = false;
    drive->onWrite = [&](int start) {
        if (start == tag && !changed)
            changed = device->setParamValue(tag, second);
    };
    const int before = rig.frames(16).size();
    QVERIFY(device->setParamValue(tag, first));
    QVERIFY(rig.waitFor([&] { return rig.frames(16).size() >= before + 2 && device->ParamWriteFlag(tag) == WriteInStep; }));
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(changed);
    QCOMPARE(rig.frames(16).size(), before + 2);
    QCOMPARE(qint32(qint16(drive->tagValue(tag))), qint32(qint16(second)));
    QCOMPARE(device->ParamValue(tag), second);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::resetReply_data()
{
    QTest::addColumn<int>("reply");        // 0 normal, 1 none, 2 quiet, 3 exception
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("outcome");      // ClassOrvanta::WriteOutcome
    QTest::newRow("normal") << 0 << QStringLiteral("Reset/Re-initialze completed!") << 1;
    QTest::newRow("no reply") << 1 << QStringLiteral("Reset/Re-initialze failed!") << 3;
    QTest::newRow("quiet after reply") << 2 << QStringLiteral("Reset/Re-initialze completed!") << 1;
    QTest::newRow("exception") << 3 << QStringLiteral("Reset/Re-initialze failed!") << 2;
}

void TestOnlineEngine::resetReply()
{
    QFETCH(int, reply);
    QFETCH(QString, message);
    QFETCH(int, outcome);

    EngineRig rig;
    rig.setLevels(3, 25);
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    if (reply == 3)
        drive->refuseWriteOf = TagReinitialize;
    if (reply == 1)
        drive->setResetReply(OrvantaSimDrive::ResetReply::None, 300);
    else if (reply == 2)
        drive->setResetReply(OrvantaSimDrive::ResetReply::Quiet, 300);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(device->setParamValue(TagReinitialize, 2));
    QVERIFY(rig.waitFor([&] { return !rig.host.messages.isEmpty(); }, 3000));
    QCOMPARE(rig.host.messages.size(), 1);
    QCOMPARE(rig.host.messages.at(0).text, message);
    QCOMPARE(rig.host.messages.at(0).style, 64);
    QCOMPARE(rig.host.messages.at(0).title, QStringLiteral("DravixV2"));
    QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    QCOMPARE(rig.frames(16).size(), 1);
    QCOMPARE(device->ParamWriteFlag(TagReinitialize), qint32(WriteInStep));
    QCOMPARE(int(device->ParamWriteOutcome(TagReinitialize)), outcome);
    QVERIFY(device->TestAddressMode());
    QVERIFY(rig.waitScanPasses(1, 1, 5000));
    QVERIFY(rig.port.PortOpen());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::commandDuringWholeSetWriteIsSentAfter()
{
    // A parameter file loaded while online, then a command before the whole
    // set has gone out: the set does not swallow the command.
    EngineRig rig;
    rig.addDrive(1);
    ClassOrvanta *device = rig.scanning(1);
    QVERIFY(device);
    device->SetAllWriteFlags(WriteHeld);
    device->ParamUpdate(115, 0);
    device->setWriteEntireSetFlag(true);
    device->setWriteFlag(true);
    QVERIFY(device->setParamValue(TagSaveParameters, 1));
    QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(TagSaveParameters) == ClassOrvanta::WriteOutcome::Answered; },
                        15000));
    const QList<int> registers = rig.writtenRegisters();
    QCOMPARE(registers.count(TagSaveParameters), 1);
    QCOMPARE(registers.last(), TagSaveParameters);
    QVERIFY(registers.size() > 1);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::writeOutcome_data()
{
    QTest::addColumn<int>("fault");     // 0 none, 1 exception answer, 2 no answer
    QTest::addColumn<int>("outcome");   // ClassOrvanta::WriteOutcome
    QTest::newRow("answered") << 0 << int(ClassOrvanta::WriteOutcome::Answered);
    QTest::newRow("refused") << 1 << int(ClassOrvanta::WriteOutcome::Refused);
    QTest::newRow("given up") << 2 << int(ClassOrvanta::WriteOutcome::GivenUp);
}

void TestOnlineEngine::writeOutcome()
{
    QFETCH(int, fault);
    QFETCH(int, outcome);
    const int tag = 115;
    EngineRig rig;
    rig.setLevels(3, 3);
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    if (fault == 1)
        drive->refuseWriteOf = tag;
    else if (fault == 2)
        rig.sim.setAlwaysFault(SimFault::noReply());
    QVERIFY(device->setParamValue(tag, 1234));
    QCOMPARE(int(device->ParamWriteOutcome(tag)), int(ClassOrvanta::WriteOutcome::None));
    QVERIFY(rig.waitFor([&] { return device->ParamWriteFlag(tag) == WriteInStep; }, 10000));
    QCOMPARE(int(device->ParamWriteOutcome(tag)), outcome);
    // A new write forgets the last outcome until the drive has answered it.
    rig.sim.setAlwaysFault(SimFault());
    drive->refuseWriteOf = -1;
    QVERIFY(device->setParamValue(tag, 4321));
    QCOMPARE(int(device->ParamWriteOutcome(tag)), int(ClassOrvanta::WriteOutcome::None));
    QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(tag) == ClassOrvanta::WriteOutcome::Answered; }, 10000));
    QVERIFY(rig.goOffline(10000));
}

// A refused write leaves the series going: a save asked for behind it
// still reaches the drive.
void TestOnlineEngine::refusedWriteLeavesTheSeriesGoing()
{
    EngineRig rig;
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(device->setParamValue(120, 1234));
    QVERIFY(rig.waitFor([&] { return drive->notSaved() && device->ParamWriteFlag(120) == WriteInStep; }));
    drive->refuseWriteOf = TagMinFieldDemand;
    const int before = rig.writtenRegisters().size();
    QVERIFY(device->setParamValue(TagMinFieldDemand, 4000));
    QVERIFY(DriveCommand::write(*device, TagSaveParameters, 1));
    QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(TagSaveParameters) == ClassOrvanta::WriteOutcome::Answered; }));
    QCOMPARE(rig.writtenRegisters().mid(before), (QList<int>{TagMinFieldDemand, TagSaveParameters}));
    QCOMPARE(device->ParamWriteOutcome(TagMinFieldDemand), ClassOrvanta::WriteOutcome::Refused);
    QVERIFY(!drive->notSaved());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::readStampAfterWrite()
{
    // A value read after a moment is told apart from one read before it: the
    // load command brings back a kept value, and only a read stamped after
    // the command's answer is sure to show it.
    const int tag = 115;
    EngineRig rig;
    HookedDrive *drive = rig.addDrive(std::make_unique<HookedDrive>(1, TestSupport::presetsPath()));
    ClassOrvanta *device = rig.addDevice(1);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(rig.waitFor([&] { return device->ParamReadStamp(tag) > 0; }));
    QVERIFY(device->ReadCount() >= device->ParamReadStamp(tag));
    QCOMPARE(drive->writeRegisters(tag, {77}), quint8(0));
    QCOMPARE(drive->writeRegisters(TagSaveParameters, {1}), quint8(0));
    QCOMPARE(drive->writeRegisters(tag, {5}), quint8(0));
    QVERIFY(device->setParamValue(TagLoadParameters, 1));
    QVERIFY(rig.waitFor([&] { return device->ParamWriteOutcome(TagLoadParameters) == ClassOrvanta::WriteOutcome::Answered; }));
    const quint32 answeredAt = device->ReadCount();
    QVERIFY(rig.waitFor([&] { return device->ParamReadStamp(tag) > answeredAt; }));
    QCOMPARE(device->ParamValue(tag), 77);
    QVERIFY(device->ReadCount() > answeredAt);
    QVERIFY(rig.goOffline());
}

void TestOnlineEngine::portCannotOpen()
{
    EngineRig rig;
    rig.addDevice(1);
    rig.port.setCommPort(QStringLiteral("/nonexistent/tty-of-no-one"));
    QVERIFY(rig.goOnline());
    QVERIFY(rig.offline());
    QCOMPARE(rig.host.messages.size(), 1);
    QVERIFY(rig.host.messages.at(0).text.contains(QStringLiteral("tty-of-no-one")));
    QCOMPARE(rig.host.messages.at(0).style, 0);
    QVERIFY(rig.host.messages.at(0).title.isEmpty());
    QCOMPARE(rig.host.count(QStringLiteral("controls")), 0);
}

void TestOnlineEngine::errorTrapInStatusRefresh()
{
    // A lookup that fails in the status refresh is trapped in every run: the
    // first still goes on to connect, the next one ends the connection.
    EngineRig rig;
    rig.addDrive(1);
    rig.addDevice(1);
    rig.host.failStatusPanels = true;
    QVERIFY(rig.open());
    rig.engine.RunCommStateMachine(true);
    QCOMPARE(rig.engine.CommState(), qint32(OnlineEngine::ADDRESS_TEST_REPLY));
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QCOMPARE(rig.host.messages.size(), 2);
    for (const RecordingEngineHost::Message &message : rig.host.messages) {
        QCOMPARE(message.text, QStringLiteral("Subscript out of range"));
        QCOMPARE(message.style, 0);
        QVERIFY(message.title.isEmpty());
    }
    QCOMPARE(rig.frames().size(), 1);
    QCOMPARE(rig.host.count(QStringLiteral("controls off")), 1);
}

void TestOnlineEngine::nestedRunsDoNothing()
{
    // Events that a modal question lets through start no second run.
    EngineRig rig;
    rig.addDrive(1);
    rig.addDevice(1);
    rig.host.whilePrompting = [&] {
        const int before = rig.frames().size();
        rig.engine.RunCommStateMachine(false);
        rig.engine.RunCommStateMachine(true);
        QTest::qWait(50);
        QCOMPARE(rig.frames().size(), before);
        QCOMPARE(rig.engine.CommState(), qint32(OnlineEngine::SELECT_TRANSFER));
    };
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QVERIFY(rig.waitScanPasses(1, 1));
    QVERIFY(rig.host.messages.isEmpty());
    QVERIFY(rig.goOffline());
}

QTEST_GUILESS_MAIN(TestOnlineEngine)
#include "tst_onlineengine.moc"

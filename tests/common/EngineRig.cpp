/*
 * Wires the online engine, Modbus master and comm port to simulated slaves on a pseudo-terminal,
 * with a recording host. The constructor resets the global device list and data-log state and
 * installs the rig's model host; the destructor closes port and simulator and undoes those
 * globals. Tests add drives and devices, open the pty, go online, then wait on request counts the
 * simulator recorded, which the frame helpers decode.
 */
#include "EngineRig.h"

#include "TestSupport.h"
#include "comms/DataLog.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"

#include <QCoreApplication>
#include <QtTest>
#include <ctime>

// The engine takes host, port and master, so those members must be declared before it, as they
// are.
EngineRig::EngineRig(bool pacing, const QString &settings)
    : engine(host, port, master), m_modelHost(port), m_settings(settings)
{
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    Devices::reset();
    CurrentDevice = 1;
    DataLogReadPending = false;
    DataLogBuffer.clear();
    setModelHost(&m_modelHost);
    sim.setPacing(pacing);
    sim.setSettings(settings);
    master.bindPort(port);
    // Defaults: a 100 ms response time-out, 10 ms frame silence, and retry levels of 3 for CRC and
    // time-out errors.
    setTimings(100, 10);
    setLevels(3, 3);
}

EngineRig::~EngineRig()
{
    // The port is closed first, then the pty; the model host is removed before the devices are
    // cleared.
    if (port.PortOpen())
        port.setPortOpen(false);
    sim.close();
    setModelHost(nullptr);
    Devices::reset();
    DataLogReadPending = false;
}

OrvantaSimDrive *EngineRig::addDrive(int address)
{
    return addDrive(std::make_unique<OrvantaSimDrive>(address, TestSupport::presetsPath()));
}

ClassOrvanta *EngineRig::addDevice(int address)
{
    // For address 5 the device is named "Orvanta5"; the address is narrowed to quint8.
    return Devices::Orva().Add(QStringLiteral("Orvanta") + QString::number(address), quint8(address));
}

bool EngineRig::open(QString *error)
{
    QString reason;
    // On failure the port is left untouched and the reason is stored only when a pointer was
    // given.
    if (!sim.openPty(&reason)) {
        if (error)
            *error = reason;
        return false;
    }
    port.setCommPort(sim.portPath());
    port.setSettings(m_settings);
    return true;
}

void EngineRig::setTimings(int timeoutMs, int frameMs)
{
    master.setMbTimeoutDuration(qint16(timeoutMs));
    master.setMbGotFrameDuration(qint16(frameMs));
}

void EngineRig::setLevels(int crcLevel, int timeoutLevel)
{
    host.crcLevel = quint8(crcLevel);
    host.timeoutLevel = quint8(timeoutLevel);
}

bool EngineRig::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return TestSupport::waitUntil(condition, timeoutMs);
}

bool EngineRig::goOnline(int timeoutMs)
{
    engine.RunCommStateMachine(true);
    return waitFor([this] {
        const qint32 state = engine.CommState();
        // Either outcome ends the wait, so a start that falls back to OFFLINE also returns true.
        return state == OnlineEngine::OFFLINE || state >= OnlineEngine::DISPATCH;
    }, timeoutMs);
}

ClassOrvanta *EngineRig::scanning(int address)
{
    addDrive(address);
    ClassOrvanta *device = addDevice(address);
    // The first failing step stops the chain, leaving the drive and device added.
    if (!open() || !goOnline() || !waitScanPasses(address, 1))
        return nullptr;
    return device;
}

bool EngineRig::goOffline(int timeoutMs)
{
    engine.setOfflineRequested(true);
    return waitFor([this] { return offline(); }, timeoutMs);
}

bool EngineRig::offline() const
{
    // Offline needs both the engine state and a closed port.
    return engine.CommState() == OnlineEngine::OFFLINE && !port.PortOpen();
}

QList<QByteArray> EngineRig::frames(int function) const
{
    QList<QByteArray> out;
    for (const SimSlave::Request &request : sim.requests()) {
        if (!request.addressed)
            continue;
        // Byte 1 is the function code; frames the simulator saw but that were not addressed are
        // dropped.
        if (function < 0 || quint8(request.frame.at(1)) == function)
            out << request.frame;
    }
    return out;
}

int EngineRig::word(const QByteArray &frame, int index)
{
    // Bytes 0x01 0x2C at index give 300.
    return (quint8(frame.at(index)) << 8) | quint8(frame.at(index + 1));
}

QList<int> EngineRig::writtenRegisters() const
{
    QList<int> registers;
    for (const QByteArray &f : frames())
        if (quint8(f.at(1)) == 6 || quint8(f.at(1)) == 16)
            registers << word(f, 2);
    return registers;
}

bool EngineRig::waitScanPasses(int address, int passes, int timeoutMs)
{
    // Counts reads of block 0 for that address: function 3, start register (bytes 2-3) at most 0,
    // and more than one register asked for (bytes 4-5).
    auto count = [this, address] {
        int n = 0;
        for (const SimSlave::Request &request : sim.requests())
            if (request.addressed && quint8(request.frame.at(0)) == address && request.frame.at(1) == 3
                && word(request.frame, 4) > 1 && word(request.frame, 2) <= 0)
                ++n;
        return n;
    };
    // The target is relative to reads already seen. With 4 recorded and passes = 1, the wait ends
    // at the fifth.
    const int target = count() + passes;
    return waitFor([&] { return count() >= target; }, timeoutMs);
}

void verifyOfflineAfterLineLost(EngineRig &rig)
{
    QVERIFY(rig.waitFor([&] { return rig.offline(); }));
    QCOMPARE(rig.host.messages.size(), 1);
    // "... Transmit Error", then why the port went away.
    const QStringList lines = rig.host.messages.at(0).text.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.first().endsWith(QStringLiteral("Transmit Error")), qPrintable(lines.first()));
    QVERIFY2(lines.size() == 3 && lines.last().contains(QStringLiteral("no longer available")),
             qPrintable(rig.host.messages.at(0).text));
    QVERIFY(!rig.host.controlsOnline);
    QCOMPARE(rig.host.count(QStringLiteral("controls off")), 1);

    // Resting offline costs nothing: the process stays idle.
    const std::clock_t cpuBefore = std::clock();
    QTest::qWait(300);
    const double cpuMs = double(std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
    QVERIFY2(cpuMs < 100, qPrintable(QStringLiteral("%1 ms of CPU while offline").arg(cpuMs)));
    QCOMPARE(rig.host.messages.size(), 1);
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "RecordingEngineHost.h"
#include "comms/ModbusMaster.h"
#include "comms/OnlineEngine.h"
#include "model/Devices.h"
#include "model/ModelHost.h"
#include "platform/serial/CommPort.h"
#include "sim/OrvantaSimDrive.h"
#include "sim/SimSlave.h"

class ClassOrvanta;

// The online engine wired as the main window wires it, against simulated
// drives on a pseudo-terminal of this process, with a recording host.
// Devices of the program are those of Devices::Orva(), which the rig empties
// when it is created and when it goes.
class EngineRig
{
public:
    // pacing: whether the simulator sends at the line rate of settings.
    explicit EngineRig(bool pacing = false, const QString &settings = QStringLiteral("38400,N,8,1"));
    ~EngineRig();

    // A simulated drive on the line, built on the program's factory table.
    OrvantaSimDrive *addDrive(int address);
    // A drive of the caller's making (a subclass with faults of its own).
    template <class Drive>
    Drive *addDrive(std::unique_ptr<Drive> drive)
    {
        Drive *raw = drive.get();
        sim.addDrive(std::move(drive));
        return raw;
    }
    // A device of the program at that network address (enabled, counting its parameters).
    ClassOrvanta *addDevice(int address);

    // Opens the simulator's pty and points the port at it; false with *error.
    bool open(QString *error = nullptr);
    // The master's response time-out and end-of-frame silence, and the
    // engine's retry levels.
    void setTimings(int timeoutMs, int frameMs);
    void setLevels(int crcLevel, int timeoutLevel);

    // Lets events run until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    // The start request, then waits until the engine scans (or rests offline).
    bool goOnline(int timeoutMs = 5000);
    // The usual start: a simulated drive and a device at that address, the
    // port open, online and one whole scan pass done. The device, or nullptr
    // when a step failed.
    ClassOrvanta *scanning(int address = 1);
    // Requests offline and waits until the engine rests in OFFLINE.
    bool goOffline(int timeoutMs = 5000);
    bool offline() const;

    // Addressed request frames the simulator received (CRC included), all or
    // of one function.
    QList<QByteArray> frames(int function = -1) const;
    // The 16-bit word at index of a frame, high byte first.
    static int word(const QByteArray &frame, int index);
    // The first register of every write request (functions 6 and 16), in order.
    QList<int> writtenRegisters() const;

    // Whole scan passes: waits until the simulator has seen `passes` more
    // reads of block 0 of the device at `address`.
    bool waitScanPasses(int address, int passes, int timeoutMs = 5000);

    SimSlave sim;
    CommPort port;
    ModbusMaster master;
    RecordingEngineHost host;
    OnlineEngine engine;
    // The current device's file name at each caption refresh, as a caption would show it.
    QStringList captionFiles() const { return m_modelHost.captionFiles; }

private:
    class RigModelHost : public ModelHost
    {
    public:
        explicit RigModelHost(CommPort &port) : m_port(port) {}
        bool isOnline() const override { return m_port.PortOpen(); }
        void updateCaption() override
        {
            if (ClassOrvanta *device = CurrentOrva())
                captionFiles.append(device->FileName());
        }
        QStringList captionFiles;

    private:
        CommPort &m_port;
    };
    RigModelHost m_modelHost;
    QString m_settings;
};

// For a test whose line went away while the engine scanned: the engine comes
// to rest offline with one "... Transmit Error" message that gives the port's
// reason, and the controls
// switched off once, and resting offline then costs next to no CPU. Returns
// after the first failed check (see QTest::currentTestFailed()).
void verifyOfflineAfterLineLost(EngineRig &rig);

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/serial/CommLink.h"
#include "sim/SimDrive.h"
#include "sim/SimFault.h"

// A Modbus RTU slave that plays one or more drives on one line.
//
// It answers functions 3, 8 (sub-function 0, the echo), 16, 0x43 and 0x50
// for each of its drives; exception 1 for any other function, 2 for an
// address outside the table or memory, 3 for a bad count or byte count. It
// is silent on a bad CRC, on frames for other addresses, and on extended
// requests for memories 1 and 2 of a drive not in programming mode. A write
// to address 0 (broadcast) is carried out by every drive and answered by
// none. A request ends with a silence of 3.5 characters; what arrived before
// the silence is split where each whole request with a good CRC ends, so
// requests that came one after the other (or were read together because the
// simulator woke late) are each answered. Input that is not a run of whole
// requests - bytes glued to a request, a request cut short - is one frame
// that gets no reply.
//
// Replies are paced at the line rate (the settings' bits per character, after the
// request's own wire time) unless pacing is off. Faults can be queued for
// the next requests or pinned to a request number; every received frame is
// recorded (and optionally appended to a log file, one hex line each).
//
// In-process use (tests):
//   SimSlave sim;  sim.addDrive(1);  sim.setPacing(false);
//   sim.openPty(&error);  port.setCommPort(sim.portPath());
class SimSlave : public QObject
{
    Q_OBJECT
public:
    // One frame that arrived, as recorded.
    struct Request {
        QByteArray frame;
        bool crcValid = false;
        bool addressed = false;     // for one of our drives
        int number = 0;             // 1-based among addressed requests, 0 otherwise
    };

    using DriveFactory = std::function<std::unique_ptr<SimDrive>(int address)>;

    explicit SimSlave(QObject *parent = nullptr);
    ~SimSlave() override;

    // Drives. The default factory gives a drive with a plain register table;
    // the program sets one that builds drives from the factory table.
    void setDriveFactory(DriveFactory factory) { m_factory = std::move(factory); }
    SimDrive *addDrive(int address);
    SimDrive *addDrive(std::unique_ptr<SimDrive> drive);
    SimDrive *drive(int address) const;
    QList<int> addresses() const;

    // The line. Pacing uses the baud rate of the settings.
    bool setSettings(const QString &text, QString *error = nullptr);
    const LineSettings &settings() const { return m_settings; }
    void setPacing(bool on) { m_pacing = on; }
    bool pacing() const { return m_pacing; }

    // Opens a pseudo-terminal of our own; portPath() is its slave side.
    bool openPty(QString *error);
    // Opens an existing serial device or pty path.
    bool openPort(const QString &path, QString *error);
    // Any other link (taken over).
    void attachLink(CommLink *link);
    QString portPath() const { return m_portPath; }
    void close();

    // Faults: queued ones apply to the next addressed requests in order;
    // pinned ones to the request with that number; an "always" fault to
    // every request without a queued or pinned one.
    void injectFault(const SimFault &fault) { m_queuedFaults.append(fault); }
    void setFaultForRequest(int requestNumber, const SimFault &fault) { m_pinnedFaults[requestNumber] = fault; }
    void setAlwaysFault(const SimFault &fault) { m_alwaysFault = fault; }
    // A line that never goes quiet: random bytes at this rate, besides any
    // reply (0 stops it).
    void setBabble(int bytesPerSecond);
    void clearFaults();

    // The record of received frames.
    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestFrames() const;    // addressed requests only
    void clearRequests() { m_requests.clear(); }
    bool setLogFile(const QString &path, QString *error = nullptr);
    // Log lines begin with the time the request was taken, in milliseconds of
    // the system's monotonic clock (comparable across processes), and a blank.
    void setLogTimes(bool on) { m_logTimes = on; }
    // Writes memories 1 and 2 of every drive to FOLDER/driveN-memoryS.bin.
    bool dumpMemories(const QString &folder, QString *error = nullptr) const;

    // The reply the drives give to one complete frame, without faults or
    // timing; empty when silent. Exposed for protocol tests.
    QByteArray replyTo(const QByteArray &frame);

    // True while a reply is still being sent.
    bool busy() const;

    static QByteArray withCrc(QByteArray bytes);
    static bool crcValid(const QByteArray &frame);

signals:
    void requestReceived(const QByteArray &frame);
    void replySent(const QByteArray &reply);

private:
    struct Chunk {
        QByteArray bytes;
        qint64 startAfterUs = 0;   // since the chunk before it ended (or since queued)
        qint64 atUs = -1;          // when not -1: the time on the slave's clock it starts at
    };

    void onReadyRead();
    void endOfFrame();
    static QList<QByteArray> wholeRequests(const QByteArray &input);
    void carryOutBroadcast(const QByteArray &frame);
    void babble();
    void handleFrame(const QByteArray &frame, bool crcOk);
    QByteArray exceptionReply(quint8 address, quint8 function, quint8 code) const;
    SimFault takeFault(int requestNumber);
    void sendReply(const QByteArray &reply, const SimFault &fault, qint64 requestBytes);
    void pump();
    void record(const Request &request);

    DriveFactory m_factory;
    std::vector<std::unique_ptr<SimDrive>> m_drives;
    LineSettings m_settings;
    bool m_pacing = true;
    CommLink *m_link = nullptr;
    QString m_portPath;

    QByteArray m_buffer;
    QTimer m_silence;
    qint64 m_requestEndUs = 0;   // when the last byte of the last request arrived

    QTimer m_babble;
    QElapsedTimer m_babbleClock;
    int m_babbleRate = 0;
    qint64 m_babbleSent = 0;

    QList<SimFault> m_queuedFaults;
    QMap<int, SimFault> m_pinnedFaults;
    SimFault m_alwaysFault;
    int m_requestCount = 0;

    QList<Request> m_requests;
    QString m_logFile;
    bool m_logTimes = false;

    // Outgoing bytes with their timing.
    QList<Chunk> m_chunks;
    qint64 m_sent = 0;
    bool m_lineBusy = false;
    QElapsedTimer m_clock;
    qint64 m_chunkStartUs = 0;
    bool m_chunkStarted = false;
    QTimer m_pump;
};

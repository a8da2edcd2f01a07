#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class ClassOrvanta;
class CommPort;
class ModbusMaster;
class OnlineEngineHost;

// The online engine: the one state machine through which the program talks
// to its drives while online. It tests the line's register addressing, reads
// the drives' parameter counts, asks per drive whether to read or write,
// then scans every enabled drive, writes pending changes and whole sets, and
// reads the data log when the loop-tuning wizard asks for it.
//
// The main window owns it together with the port and the master, which it
// lends to the engine. A run (RunCommStateMachine) goes from state to state
// until it has sent exactly one request or comes to rest in OFFLINE; the next
// run starts from the master's mbEvent, which the engine connects itself. So
// at most one request is ever outstanding.
//
// Going online: RunCommStateMachine(true) while the port is closed (the port
// number and line settings already applied). Going offline:
// setOfflineRequested(true); the engine honours it at its next address test,
// parameter-count request or dispatch, and emits cameOffline when it rests.
// A single write goes to the dispatch as soon as it has settled once offline
// is asked for (a series does not run on to its end), a whole-set write once
// its runs are done. Honoured at a dispatch, the request first sends what is
// pending for the enabled drives at that moment (see "Going offline" in the
// source), so no change a user or a window made before going offline is
// lost, and no command that would set a drive going or act on it goes out;
// a request never outlives the connection it was made for (OFFLINE clears
// it, whichever way it came).
//
// Single writes go out in the order FindFirstPendingWrite gives (the lowest
// tag first, the memory commands in the order they were asked for against
// the rest); a retry sends the same tag again. An answer, or a give-up,
// settles only the write it is for: a tag asked for again while on its way
// stays pending and is sent again.
// Only the OFFLINE state closes the port; a port that went away by itself is
// noticed at the next request, reported once ("... Transmit Error" and the
// port's reason) and ends the connection the same way. A port that cannot be
// opened is reported through the host's PortUnavailable; nothing is sent.
// The retry levels are read from the host at every error, so a change made
// while online applies to the next error. Once offline is requested, a scan
// block that fails is not tried again, and a whole-set write ends at the
// first run that reaches its retry level. The windows are reached through the host; the
// data log through DataLogReadPending and DataLogBuffer (comms/DataLog.h).
//
// A main window that also forwards mbEvent to RunCommStateMachine(false) does
// no harm: a run with no reply of ours to handle does nothing.
class OnlineEngine : public QObject
{
    Q_OBJECT
public:
    enum CommStates : qint32 {
        OFFLINE = 0,
        ONLINE_INIT = 1,
        ADDRESS_TEST = 2,
        ADDRESS_TEST_REPLY = 3,
        READ_PARAM_COUNT = 4,
        READ_PARAM_COUNT_REPLY = 5,
        SELECT_TRANSFER = 6,
        DISPATCH = 7,
        SCAN_READ = 8,
        SCAN_READ_REPLY = 9,
        SINGLE_WRITE = 10,
        RESET_REPLY = 11,
        SINGLE_WRITE_REPLY = 12,
        BLOCK_WRITE = 13,
        BLOCK_WRITE_REPLY = 14,
        DATALOG_START = 15,
        DATALOG_READ = 16,
        DATALOG_READ_REPLY = 17,
        DATALOG_DONE = 18,
    };

    static constexpr int DataLogBlockSize = 100;   // samples per extended read

    // Neither the host, the port nor the master is owned; all must outlive
    // the engine. Connects the master's mbEvent to RunCommStateMachine(false).
    OnlineEngine(OnlineEngineHost &host, CommPort &port, ModbusMaster &master,
                 QObject *parent = nullptr);
    ~OnlineEngine() override;

    // One run of the engine. StartRequest true asks to go online and is
    // consumed by OFFLINE (the main window's ToggleComStatus passes it only
    // while the port is closed; outside OFFLINE it is ignored). A call made
    // while a run is already in progress (from the nested event loop of a
    // modal question or of the wait after a reset), or with no reply of ours
    // to handle, does nothing.
    void RunCommStateMachine(bool StartRequest);

    qint32 CommState() const { return m_commState; }
    // A run is under way: the caller is inside one of its waits (a question,
    // the second after a reset's answer), which return to the run.
    bool isRunning() const { return m_running; }

    // Set by ToggleComStatus to ask for going offline; cleared by the engine
    // when it comes to rest offline, whatever brought it there.
    bool OfflineRequested() const { return m_offlineRequested; }
    void setOfflineRequested(bool requested) { m_offlineRequested = requested; }
    // Counts the connections opened so far: a request made for one
    // connection can tell whether it still stands.
    quint32 connectionNumber() const { return m_connectionNumber; }

    // Whether a command pending when offline is honoured still goes out:
    // only those that leave the drive safer or keep its settings (stop, run
    // and jog let go, the save, the end of a command-entry command, and the
    // data logger's sources and sample count, which are settings). Run, jog,
    // a stop let go, fault reset, load, reset, a command-entry command, an
    // SCR selection and the logger's control are dropped.
    static bool sentOnGoingOffline(int tag, qint32 value);

    // Set by start-up when the user chose Online in the start-up dialog: the
    // first enabled drive is then read without the read-or-write question.
    bool SkipReadWritePrompt() const { return m_skipReadWritePrompt; }
    void setSkipReadWritePrompt(bool skip) { m_skipReadWritePrompt = skip; }

    // The engine's position and counters (status display, tests).
    qint16 CrcErrorCount() const { return m_crcErrorCount; }
    qint16 TimeoutErrorCount() const { return m_timeoutErrorCount; }
    qint16 DeviceIndex() const { return m_deviceIndex; }
    qint16 ScanIndex() const { return m_scanIndex; }
    qint16 WriteTag() const { return m_writeTag; }
    qint16 WriteListIndex() const { return m_writeListIndex; }
    qint16 DataLogBlock() const { return m_dataLogBlock; }
    qint16 DataLogBlockCount() const { return m_dataLogBlockCount; }

    // True as soon as a device of Devices::Orva(), from position 1 up, is enabled.
    static bool AnyDeviceEnabled();
    // Moves deviceIndex on to the next enabled device, wrapping after the
    // last, or back to where it started when no other device is enabled.
    static void NextEnabledDevice(qint16 &deviceIndex);
    // The scan position one block on; after a device's last block, block 0
    // of the next enabled device (or of the same one when no other is).
    static void AdvanceScanPosition(qint16 &scanIndex, qint16 &deviceIndex);

signals:
    // The engine came to rest in OFFLINE with the port closed.
    void cameOffline();

private:
    bool runState(bool &startRequest);
    void handleFailure(const QString &description);
    void ResetErrorCounts();
    bool portOpen() const;

    // One method per state; each returns true to dispatch again in the same
    // run, false when it has sent a request or comes to rest.
    bool stateOffline(bool &startRequest);
    bool stateOnlineInit();
    bool stateAddressTest();
    bool stateAddressTestReply();
    bool stateReadParamCount();
    bool stateReadParamCountReply();
    bool stateSelectTransfer();
    bool stateDispatch();
    bool stateScanRead();
    bool stateScanReadReply();
    bool stateSingleWrite();
    bool stateResetReply();
    bool stateSingleWriteReply();
    bool stateBlockWrite();
    bool stateBlockWriteReply();
    bool stateDataLogStart();
    bool stateDataLogRead();
    bool stateDataLogReadReply();
    bool stateDataLogDone();

    // Reply classification shared by the reply states.
    enum class Outcome { Frame, CrcRetry, CrcGiveUp, TimeoutRetry, TimeoutGiveUp, Exception, Other };
    // A frame whose words (registers, or a data-log page) are fewer than
    // wordsNeeded counts as a CRC error; the words are kept in m_replyWords.
    Outcome classifyReply(int wordsNeeded);
    bool sendFailure(const QString &text);
    void showCommError(const QVariant &index);
    // Sets the next state; true, so that a state can end with `return goTo(...)`
    // and dispatch again in the same run.
    bool goTo(qint32 state) { m_commState = state; return true; }
    bool takeOfflineRequest();
    // Going offline: what was pending at the request goes out first.
    void beginSendingPendingForOffline();
    bool dispatchPendingForOffline();
    bool endSendingPendingForOffline();
    // The one choice of the next single write to the drive being served:
    // FindFirstPendingWrite's order, and while going offline only what was
    // asked for before the request was honoured. 0: nothing.
    int nextWrite(const ClassOrvanta &device) const;
    // After a write has settled: the drive's next write, or the dispatch,
    // which from an offline request on decides what still goes out.
    bool nextAfterWrite(const ClassOrvanta &device);
    bool offlineAsked() const;
    void setProgressShown(bool shown);
    void setBusy(bool busy);
    // Starts the whole-set write of the device at DeviceIndex.
    void startWholeSetWrite(ClassOrvanta &device);

    // The ways a reply state gives up on a request once its retries are spent
    // or the drive answered with an exception.
    void reportFailure(const QVariant &index);
    bool giveUp(qint32 next);
    bool giveUpAndSkipBlock(qint32 next);
    bool giveUpAfterCrcErrors(qint32 next);
    bool giveUpAfterTimeouts(qint32 next);
    bool waitIn(qint32 state);
    bool stillWaiting();

    OnlineEngineHost &m_host;
    CommPort &m_port;
    ModbusMaster &m_master;

    qint32 m_commState = OFFLINE;
    bool m_offlineRequested = false;
    bool m_skipReadWritePrompt = false;
    qint16 m_crcErrorCount = 0;
    qint16 m_timeoutErrorCount = 0;
    qint16 m_deviceIndex = 0;
    qint16 m_scanIndex = 0;
    qint16 m_writeTag = 0;
    qint16 m_writeListIndex = 0;
    qint16 m_dataLogBlock = 0;
    qint16 m_dataLogBlockCount = 0;

    bool m_running = false;        // a run is in progress (guards nested event loops)
    bool m_awaitingReply = false;  // a request was sent and its mbEvent not yet handled
    bool m_connected = false;      // the engine opened the port and has not gone offline since
    bool m_progressShown = false;  // the progress bar lies over the status bar
    bool m_busy = false;           // the busy pointer is shown
    QString m_lastStateDesc;       // what the communication-error window reports
    QString m_lastExceptionDesc;
    qint32 m_writeValue = 0;       // the value the single write in flight carries
    quint32 m_writeOrder = 0;      // and when that tag was made pending (its PendingOrder)
    QVector<qint16> m_replyWords;  // the words of the last frame received
    int m_scanStart = 0;           // the block in flight, as it is stored
    int m_scanCount = 0;
    QString m_dataLogDevice;       // key of the drive whose log is being read
    QString m_portLostReason;      // why the port went away, while it is closed
    quint32 m_connectionNumber = 0;

    // What goes out before going offline: per enabled drive (by key) the
    // writes pending when the request was honoured (those made pending up to
    // its PendingOrder() then), and whether its whole-set write was still to
    // start. Sent one after another; the first write given up ends it.
    struct PendingForOffline {
        QString key;
        bool wholeSet = false;
        quint32 madeBy = 0;
    };
    bool m_sendingForOffline = false;
    bool m_resendWrite = false;    // the single write in flight is to be sent again (a retry)
    QList<PendingForOffline> m_pendingForOffline;
};

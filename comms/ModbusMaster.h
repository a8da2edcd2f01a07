#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <functional>

#include "comms/ModbusPdu.h"
#include "platform/serial/CommPort.h"



// The master's states; mbEvent reports 2 to 5.
enum MasterState : qint32 {
    WaitingForResponse = 0,
    ReceivingResponse = 1,
    NoResponseTimeout = 2,
    ReceivedFrame = 3,
    CrcError = 4,
    ExceptionResponse = 5,
};

// Modbus RTU master bound to one serial port that its owner lends it.
//
// A request method builds the frame, hands it to the port and returns at
// once; the outcome arrives later as exactly one mbEvent for that request
// (unless another request is sent first), always from the event loop, never
// from inside a request method. Replies are not parsed: mbRxFrame() holds the
// reply as received, slave address to CRC.
//
// Owner's duties:
//   master.bindPort(port);     // the port lent to the master, its receive events forwarded
//   connect(&master, &ModbusMaster::mbEvent, ..., handler);
//   open the port (the master never opens or closes it), then send requests
//   only from the mbEvent handler or when no request is outstanding.
//
// The end of a reply is a silence of mbGotFrameDuration ms (60); a missing
// reply is one that has not started mbTimeoutDuration ms (220) after the
// request's last byte left the port (the request's wire time at the port's
// baud rate is added). Durations of 0 or less fall back to 60 and 220. On a
// line that never goes quiet the reply is over, as a CrcError, when 256
// bytes (the longest frame) are waiting or when the time-out plus the wire
// time of 256 bytes has passed since the request went out.
//
// Requests go out at once, except after a CrcError: the next request then
// waits until the line has been quiet for mbGotFrameDuration from the error
// (the tail of a cut reply is drained, not merged into the next reply). The
// wait is bounded (a babbling line) and whatever arrives during it is
// discarded; the request still gets exactly one mbEvent.
//
// A slave that was asked and did not answer (a time-out, a reply not taken,
// a request abandoned) may still answer, however late. Until it is known to
// have answered everything, a retry of the very same request goes out as it
// is (a late answer to it carries the same data), but before any other
// request to that slave the master re-synchronises: it sends an echo
// (function 8, sub-function 0) carrying a word not used before, discards
// everything that arrives until that echo comes back (the slave answers in
// order, so nothing from before can follow it), and only then sends the
// request. An echo that does not come back within the time-out is reported
// as the request's NoResponseTimeout; the next attempt sends the same echo
// again, so a late answer to it still counts. Requests to other slaves are
// not held: the slave address refuses a late answer. A line without failures
// never sees an echo.
//
// A reply is a CrcError also when its CRC is good but it does not answer the
// request (ModbusPdu::checkReply: the address, the function or its exception
// form, the byte count or the echo): a reply to another request is never
// taken for the answer to this one. Bytes that arrive while no request is
// outstanding raise no event; the next request discards them.
//
// Failures to build or send a frame are shown through ShowMessage (style 0,
// no title) and the request method returns false; no event follows.
class ModbusMaster : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxFrameBytes = ModbusPdu::MaxFrameBytes;
    static constexpr int MaxWriteRegisters = ModbusPdu::MaxWriteRegisters;
    static constexpr int MaxExtendedWriteBytes = ModbusPdu::MaxExtendedWriteBytes;
    static constexpr qint16 DefaultTimeoutDuration = 220;
    static constexpr qint16 DefaultGotFrameDuration = 60;

    // The extended functions' memory selectors.
    enum ExtensionCodes : quint8 {
        ExtFirmwareMemory = ModbusPdu::FirmwareMemory,
        ExtMenuMemory = ModbusPdu::MenuMemory,
        ExtDataLogMemory = ModbusPdu::DataLogMemory,
    };

    explicit ModbusMaster(QObject *parent = nullptr);
    ~ModbusMaster() override;

    qint32 mbState() const { return m_state; }
    QString mbStateDesc() const { return StateText(m_state); }
    qint32 mbExceptionCode() const { return m_exceptionCode; }
    QString mbExceptionDesc() const { return ExceptionText(m_exceptionCode); }
    QByteArray mbRxFrame() const { return m_rxFrame; }

    qint16 mbTimeoutDuration() const { return m_timeoutDuration; }
    void setMbTimeoutDuration(qint16 ms) { m_timeoutDuration = ms; }
    qint16 mbGotFrameDuration() const { return m_gotFrameDuration; }
    void setMbGotFrameDuration(qint16 ms) { m_gotFrameDuration = ms; }

    CommPort *mbCommControl() const { return m_port; }
    void setMbCommControl(CommPort *port);
    // Lends the port to the master (mbCommControl) and forwards the port's
    // receive events to mmReceiveEvent: what every owner of a master does.
    void bindPort(CommPort &port);

    qint32 mbAddrMode() const { return m_addrMode; }
    void setMbAddrMode(qint32 mode) { m_addrMode = mode; }

    // Requests. Integer arguments are checked against their frame fields
    // (address and byte fields 0..255, 16-bit fields -32768..65535); a value
    // that does not fit is an "Overflow" and the request is refused.
    // Function 3; address mode 1 sends RegisterAddress - 1.
    bool mmRead(int SlaveAddress, int RegisterAddress, int NumOfRegisters);
    // Function 8 (sub-function 0 is the echo).
    bool mmDiagnostic(int SlaveAddress, qint32 SubFunction, int Data);
    // Function 16, 1..123 registers from SourceArray[0 .. 2n-1], each
    // register high byte first; address mode 1 sends RegisterAddress - 1.
    bool mmWrite(int SlaveAddress, int RegisterAddress, const QByteArray &SourceArray, int NumOfRegisters);
    // Function 0x43: NumOfBytes from the 24-bit StartAddress of memory ExtensionCode.
    bool mmExtendedRead(int SlaveAddress, int ExtensionCode, qint32 StartAddress, int NumOfBytes);
    // Function 0x50: 1..247 bytes SourceArray[SourceIndex ..] to StartAddress.
    bool mmExtendedWrite(int SlaveAddress, int ExtensionCode, qint32 StartAddress,
                         const QByteArray &SourceArray, qint32 SourceIndex, int NumOfBytes);

    // The owner calls this on every receive event of the port.
    void mmReceiveEvent();
    // "Modbus State: <state>\r\nExceptionCode: <exception>" through ShowMessage.
    void mmDisplayError();

    // True from a successful request call until its mbEvent (also while it
    // waits for a quiet line).
    bool requestOutstanding() const { return m_outstanding; }
    // The request being served or last served (a re-synchronising echo
    // sent before it is not shown here).
    QByteArray txFrame() const { return m_txFrame; }
    // True while the slave at this address may still answer an earlier
    // request, so that another request to it is re-synchronised first.
    bool unsettled(int slaveAddress) const { return m_unsettled.contains(slaveAddress); }

    static QString StateText(qint32 state);
    static QString ExceptionText(qint32 code);

    // The durations actually used (defaults for 0 or less).
    int effectiveTimeoutMs() const;
    int effectiveGotFrameMs() const;

signals:
    // Raised once per request with its final state (2, 3, 4 or 5).
    void mbEvent(qint32 state);

private:
    bool buildAndSend(const std::function<QByteArray()> &build);
    bool SendFrame();
    void holdCheck();
    void transmit();
    void stopTimers();
    int longestReplyMs() const;
    void ResponseTimedOut();
    void ReplyDeadlinePassed();
    void FrameReceived();
    void endReply(bool cut);
    void finish(qint32 state, qint32 exceptionCode);
    bool needsResync(const QByteArray &request);
    void startResync();
    void resyncBytes(bool deadline);
    void markUnanswered(const QByteArray &frame);

    QPointer<CommPort> m_port;
    qint32 m_state = WaitingForResponse;
    qint32 m_exceptionCode = 0;
    QByteArray m_txFrame;
    QByteArray m_rxFrame;
    qint32 m_addrMode = 0;
    qint16 m_timeoutDuration = DefaultTimeoutDuration;
    qint16 m_gotFrameDuration = DefaultGotFrameDuration;
    QTimer m_responseTimer;
    QTimer m_frameGapTimer;
    QTimer m_deadlineTimer;        // the reply is over, whatever keeps arriving
    QTimer m_holdTimer;            // the request waits for a quiet line
    QElapsedTimer m_clock;

    // Waiting for a quiet line before the request goes out.
    bool m_holding = false;
    bool m_afterError = false;     // the last request ended in a CRC error
    qint64 m_holdStart = 0;
    qint64 m_lastByteAt = 0;
    qint64 m_holdBytes = 0;
    qint64 m_quietNeeded = 0;

    // Slaves that may still answer an earlier request, by address: the
    // request not answered (a retry of it needs no re-synchronising) and the
    // echo of a re-synchronising in progress. (A late copy of an echo can
    // only pass for an identical echo, whose answer it is word for word.)
    struct Unsettled {
        QByteArray frame;
        QByteArray echo;
    };
    QHash<int, Unsettled> m_unsettled;
    quint16 m_echoWord = 0;
    // The frame on the wire for the request being served: the request or
    // the echo that re-synchronises its slave first.
    QByteArray m_wireFrame;
    bool m_resyncing = false;
    bool m_resyncBoundPassed = false;
    QByteArray m_resyncSeen;       // the last bytes read while re-synchronising
    QMetaObject::Connection m_receiveConnection;
    bool m_outstanding = false;
};

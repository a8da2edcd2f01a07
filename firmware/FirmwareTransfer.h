#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include "comms/ModbusMaster.h"
#include "platform/serial/CommPort.h"

// Writes the 128-byte pages of a memory image into one of the drive's
// memories with the extended write, reads them back with the extended read
// and compares them with the image; it also reads pages into the image and
// reads or writes one register. It talks to the drive at address 1 over a
// serial port of its own, open only while a transfer runs.
//
// Event-driven: a call advances the machine until a request is outstanding
// or it is idle again; the master's mbEvent calls it again, so exactly one
// request is outstanding and the next one goes out from the previous one's
// completion. A start command given while a transfer runs is carried out
// when that transfer has ended.
//
// Replies: a good one clears both retry counters; CRC errors and missing
// replies are counted apart and the third of either, or any exception
// reply, ends the transfer with the communication-error message. A page-read
// reply counts only when it carries exactly PageSize bytes; anything else is
// taken as a CRC error. A register write of the value 104 is quiet: its
// third missing reply or an exception ends it without the message.
//
// Outcome of an image write in TransferStatus: 1 busy (the caller sets it),
// 2 written and verified, 3 write failed, 4 verify failed, 0 cancelled;
// every way a write ends sets one of them. The write pass covers pages
// FirstPage to LastPage, and so does the read-back; only the flag page
// (WriteByte0Page) is written without read-back.
//
// Every message has the title "Upgrade Orva Firmware" and the exclamation icon.
class FirmwareTransfer : public QObject
{
    Q_OBJECT
public:
    enum TransferCommand : qint32 {
        CMD_CONTINUE = 0,
        CMD_READ_PAGES = 1,
        CMD_WRITE_AND_VERIFY = 2,
        CMD_VERIFY_PAGES = 3,
        CMD_READ_TAG = 4,
        CMD_WRITE_TAG = 5,
    };
    enum EngineStates : qint32 {
        IDLE = 0,
        START = 1,
        READ_PAGE = 2,
        READ_PAGE_REPLY = 3,
        WRITE_PAGE = 4,
        WRITE_PAGE_REPLY = 5,
        VERIFY_START = 6,
        VERIFY_PAGE = 7,
        VERIFY_PAGE_REPLY = 8,
        READ_TAG = 9,
        READ_TAG_REPLY = 10,
        WRITE_TAG = 11,
        WRITE_TAG_REPLY = 12,
    };
    enum TransferStatusCode : qint32 {
        TransferIdle = 0,
        TransferBusy = 1,
        TransferVerified = 2,
        TransferWriteFailed = 3,
        TransferVerifyFailed = 4,
    };

    static constexpr int ImageSize = 0x20000;
    static constexpr int DefaultPageSize = 128;
    static constexpr int MaxPageSize = ModbusMaster::MaxExtendedWriteBytes;
    static constexpr int RetryLevel = 3;
    static constexpr qint16 QuietValue = 104;

    explicit FirmwareTransfer(QObject *parent = nullptr);
    ~FirmwareTransfer() override;

    // The port ("1".."16" or a device path) and its settings text; applied
    // at once, raising AppError for values the port refuses.
    void setSerialPort(const QString &port, const QString &settings);
    bool portOpen() const { return m_port.PortOpen(); }

    // The transfer settings.
    qint16 SlaveAddress() const { return m_slaveAddress; }
    qint32 PageSize() const { return m_pageSize; }
    void setPageSize(qint32 size) { m_pageSize = size; }
    qint32 FirstPage() const { return m_firstPage; }
    void setFirstPage(qint32 page) { m_firstPage = page; }
    qint32 LastPage() const { return m_lastPage; }
    void setLastPage(qint32 page) { m_lastPage = page; }
    qint32 MemorySelector() const { return m_memorySelector; }
    void setMemorySelector(qint32 selector) { m_memorySelector = selector; }
    qint32 CurrentPage() const { return m_currentPage; }

    // The image: data of the page writes, reference of the verify, target
    // of the read command. Erased (0xFF) at first.
    const QByteArray &FirmwareImage() const { return m_image; }
    void setFirmwareImage(const QByteArray &image) { m_image = image; }
    const QByteArray &ReadBackBuffer() const { return m_readBack; }

    qint32 TransferStatus() const { return m_transferStatus; }
    void setTransferStatus(qint32 status);
    bool TransferDone() const { return m_transferDone; }
    void setTransferDone(bool done) { m_transferDone = done; }
    qint16 RegisterValue() const { return m_registerValue; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    qint32 EngineState() const { return m_engineState; }
    qint16 CrcRetries() const { return m_crcRetries; }
    qint16 TimeoutRetries() const { return m_timeoutRetries; }
    bool QuietWrite() const { return m_quietWrite; }

    // What step 4 of the upgrade shows: the progress bar's range and value,
    // the status text and the percentage text ("37%").
    qint32 ProgressMin() const { return m_progressMin; }
    qint32 ProgressMax() const { return m_progressMax; }
    qint32 ProgressValue() const { return m_progressValue; }
    QString StatusText() const { return m_statusText; }
    QString PercentageText() const { return m_percentageText; }

    // Advances the machine; Tag and Value matter only to the register
    // commands. CMD_CONTINUE given from outside while a transfer runs waits
    // (processing events) until the machine is idle, then closes the port.
    void RunEepromTransfer(qint32 Command, qint16 Tag = 0, qint16 Value = 0);
    // A transfer runs or a start command waits for its turn.
    bool busy() const { return m_engineState != IDLE || !m_queued.isEmpty(); }

    // Starts writing FirstPage..LastPage of FirmwareImage and verifying them;
    // false when the page size is refused or the port cannot be opened
    // (then TransferStatus is 3 if it was 1).
    bool StartImageWrite();
    // PageSize 1..247 (what one extended write carries), else "Incorrect Page Size".
    bool CheckPageSize();
    // Page 0 of the firmware memory, all 0xFF (erase) or all 0, without
    // read-back; true when acknowledged within a second.
    bool WriteByte0Page(bool Erase);
    // The same write without waiting for it: byte0PageEnded tells the
    // outcome once the page has been acknowledged, a second has passed
    // without that, or the transfer has ended without it (also at once when
    // the write could not start). A transfer still running after the second
    // goes on to its own end.
    void StartByte0Page(bool Erase);
    // Processes events until TransferDone or the time is up (100 ms when
    // below 1); returns TransferDone.
    bool WaitForTransfer(int Milliseconds);

    // For tests: the master (to shorten its timings) and the port.
    ModbusMaster &mbMaster() { return m_master; }
    CommPort &MSComm1() { return m_port; }

signals:
    void progressChanged();
    void transferStatusChanged(qint32 status);
    void transferDoneChanged(bool done);
    // The machine came back to IDLE from a transfer.
    void transferEnded();
    // The outcome of StartByte0Page: true when the page was acknowledged.
    void byte0PageEnded(bool acknowledged);

private:
    enum class Reply { Waiting, Good, Resend, Failed };
    enum class Expect { AnyReply, Page, RegisterRead, RegisterWrite };

    struct Queued {
        qint32 command;
        qint16 tag;
        qint16 value;
    };

    void mbMaster_mbEvent(qint32 state);
    void advance(qint32 Command, qint16 Tag, qint16 Value);
    Reply applyReplyRule(qint32 failureStatus, Expect expect, bool quietRules);
    bool replyUsable(Expect expect) const;
    void failTransfer(qint32 failureStatus, const QString &stateText, const QString &exceptionText, bool show);
    void enterIdleFromTransfer();

    bool SendPageWrite();
    bool SendPageRead();
    bool SendTagRead(qint16 Tag);
    bool SendTagWrite(qint16 Tag, qint16 Value);
    void StoreReceivedPage(QByteArray &Buffer);
    bool VerifyPage();
    static void FillBytes(QByteArray &Bytes, char Value);
    void ShowTransferError(const QString &StateText, const QString &ExceptionText);
    void ShowPercentComplete();
    void setProgressRange();
    void setProgressValue(qint32 value);
    void setStatusText(const QString &text);
    void showMessage(const QString &text);
    void setTransferDoneTrue();
    void endByte0Page(bool acknowledged);

    CommPort m_port;
    ModbusMaster m_master;

    qint16 m_slaveAddress = 1;
    qint32 m_pageSize = DefaultPageSize;
    qint32 m_firstPage = 0;
    qint32 m_lastPage = 0;
    qint32 m_memorySelector = ModbusMaster::ExtFirmwareMemory;
    qint32 m_currentPage = 0;
    QByteArray m_image;
    QByteArray m_readBack;
    qint32 m_transferStatus = TransferIdle;
    bool m_transferDone = false;
    qint16 m_registerValue = 0;
    bool m_cancel = false;
    qint32 m_engineState = IDLE;
    qint16 m_crcRetries = 0;
    qint16 m_timeoutRetries = 0;
    bool m_quietWrite = false;

    // The running transfer.
    qint32 m_command = CMD_CONTINUE;
    qint16 m_tag = 0;
    qint16 m_value = 0;
    bool m_readBackPass = true;        // false for the flag page
    bool m_nextWithoutReadBack = false;
    bool m_startFailed = false;
    QList<Queued> m_queued;
    bool m_running = false;            // inside RunEepromTransfer
    bool m_byte0Pending = false;       // StartByte0Page awaits its outcome
    QTimer m_byte0Timer;               // its second

    qint32 m_progressMin = 0;
    qint32 m_progressMax = 100;
    qint32 m_progressValue = 0;
    QString m_statusText;
    QString m_percentageText;
};

/*
 * Drives page and register transfers to a drive's memory, one request at a time, through a Modbus
 * master bound to the member serial port. advance is a state machine that sends one request,
 * returns to the event loop, and is re-entered with CMD_CONTINUE by each event of the master until
 * the transfer returns to IDLE. Starts that arrive while a transfer runs are queued and taken in
 * order as each one ends. applyReplyRule turns the master's state into wait, resend, fail or
 * success, counting CRC errors and time-outs apart. The flag page (page 0 alone, no read-back) and
 * WaitForTransfer wait in nested event loops on the signals the machine emits.
 */
#include "firmware/FirmwareTransfer.h"

#include <QEventLoop>
#include <QTimer>

#include "comms/ClassBinaryBits.h"
#include "comms/DelaySeconds.h"
#include "comms/IntegerByte.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

namespace {
const QString &Title()
{
    static const QString title = QStringLiteral("Upgrade Orva Firmware");
    return title;
}
const QString CRLF = QStringLiteral("\r\n");
} // namespace

// The image starts erased to 0xFF, and every request goes out through the member port bound here.
FirmwareTransfer::FirmwareTransfer(QObject *parent) : QObject(parent), m_image(ImageSize, char(0xFF))
{
    m_master.bindPort(m_port);
    // Every event of the master (a reply, an error, a time-out) re-enters the state machine as a
    // continue.
    connect(&m_master, &ModbusMaster::mbEvent, this, &FirmwareTransfer::mbMaster_mbEvent);

    // The flag page's outcome: acknowledged, or not within its second, or
    // its transfer over without it (a transfer queued behind it still could).
    m_byte0Timer.setSingleShot(true);
    // Its whole second: a coarse timer may end up to 5 % early.
    m_byte0Timer.setTimerType(Qt::PreciseTimer);
    // When the second runs out, the page ends with whatever m_transferDone holds then.
    connect(&m_byte0Timer, &QTimer::timeout, this, [this] { endByte0Page(m_transferDone); });
    // endByte0Page ignores this when no flag page is pending, so the done signal of ordinary reads
    // and writes has no effect on it.
    connect(this, &FirmwareTransfer::transferDoneChanged, this, [this](bool done) {
        if (done)
            endByte0Page(true);
    });
    connect(this, &FirmwareTransfer::transferEnded, this, [this] {
        if (m_queued.isEmpty())
            endByte0Page(m_transferDone);
    });
}

// The port is closed whatever state the machine is in.
FirmwareTransfer::~FirmwareTransfer()
{
    m_port.setPortOpen(false);
}

void FirmwareTransfer::setSerialPort(const QString &port, const QString &settings)
{
    m_port.setCommPort(port);
    m_port.setSettings(settings);
}

// Emits only on a real change, so listeners see each status once.
void FirmwareTransfer::setTransferStatus(qint32 status)
{
    if (m_transferStatus == status)
        return;
    m_transferStatus = status;
    emit transferStatusChanged(status);
}

// Emits every time, even when already true, because the waiting loops react to the signal rather
// than to a change.
void FirmwareTransfer::setTransferDoneTrue()
{
    m_transferDone = true;
    emit transferDoneChanged(true);
}

void FirmwareTransfer::mbMaster_mbEvent(qint32)
{
    advance(CMD_CONTINUE, 0, 0);
}

void FirmwareTransfer::showMessage(const QString &text)
{
    ShowMessage(text, MessageService::Exclamation, Title());
}

void FirmwareTransfer::RunEepromTransfer(qint32 Command, qint16 Tag, qint16 Value)
{
    // A continue from outside while a transfer runs (the window closing)
    // waits, keeping the program alive, until the transfer has ended; only
    // then does it close the port. Inside the machine's own pass it could
    // not end, so there it returns at once.
    if (Command == CMD_CONTINUE && !m_running && busy()) {
        QEventLoop loop;
        const auto quitWhenIdle = [this, &loop] {
            if (!busy())
                loop.quit();
        };
        // Each transferEnded is checked against busy(), since a queued transfer may start as soon
        // as one ends.
        connect(this, &FirmwareTransfer::transferEnded, &loop, quitWhenIdle);
        loop.exec();
    }
    advance(Command, Tag, Value);
}

void FirmwareTransfer::advance(qint32 Command, qint16 Tag, qint16 Value)
{
    // A start while a transfer runs waits for its end; a continue while the
    // machine is already being advanced has nothing to add.
    if (m_running || (Command != CMD_CONTINUE && m_engineState != IDLE)) {
        if (Command != CMD_CONTINUE)
            m_queued.append({Command, Tag, Value});
        return;
    }
    // m_running marks a pass in progress; a signal emitted inside it that calls back into advance
    // is queued or dropped instead of nesting.
    m_running = true;
    qint32 command = Command;
    if (command != CMD_CONTINUE) {
        m_tag = Tag;
        m_value = Value;
        // A QuietValue marks the request quiet; only the tag-write reply rule reads and clears the
        // flag.
        if (Value == QuietValue)
            m_quietWrite = true;
    }
    bool carryOn = true;
    // Each case either moves to another state and loops, or sends a request and leaves the loop
    // (carryOn false) to wait for the master's next event.
    while (carryOn) {
        switch (m_engineState) {
        case IDLE:
            m_cancel = false;
            m_currentPage = 0;
            m_port.setPortOpen(false);
            // Transfers that end inside the loop fall back here with command CMD_CONTINUE, so the
            // oldest queued request starts in the same pass.
            if (command == CMD_CONTINUE && !m_queued.isEmpty()) {
                const Queued next = m_queued.takeFirst();
                command = next.command;
                m_tag = next.tag;
                m_value = next.value;
                if (m_value == QuietValue)
                    m_quietWrite = true;
            }
            // No request is left, so the pass ends with the port closed.
            if (command == CMD_CONTINUE) {
                carryOn = false;
                break;
            }
            m_command = command;
            m_engineState = START;
            break;

        case START:
            // A transfer after a cancelled one gets its full retries.
            m_crcRetries = 0;
            m_timeoutRetries = 0;
            // The no-read-back flag applies to this transfer only and is cleared for the next one.
            m_readBackPass = !m_nextWithoutReadBack;
            m_nextWithoutReadBack = false;
            try {
                m_port.setPortOpen(true);
            } catch (const AppError &e) {
                // StartImageWrite reads m_startFailed; the state returns to IDLE with a continue,
                // so a queued request is tried next in this same pass.
                m_startFailed = true;
                if (m_command == CMD_WRITE_AND_VERIFY && m_transferStatus == TransferBusy)
                    setTransferStatus(TransferWriteFailed);
                m_engineState = IDLE;
                showMessage(e.description());
                command = CMD_CONTINUE;
                emit transferEnded();
                break;
            }
            m_currentPage = m_firstPage;
            setProgressRange();
            if (m_command == CMD_WRITE_AND_VERIFY)
                setStatusText(QStringLiteral("Writing to EEPROM"));
            switch (m_command) {
            case CMD_READ_PAGES: m_engineState = READ_PAGE; break;
            case CMD_WRITE_AND_VERIFY: m_engineState = WRITE_PAGE; break;
            case CMD_VERIFY_PAGES: m_engineState = VERIFY_START; break;
            case CMD_READ_TAG: m_engineState = READ_TAG; break;
            case CMD_WRITE_TAG: m_engineState = WRITE_TAG; break;
            default: m_engineState = IDLE; break;
            }
            command = CMD_CONTINUE;
            break;

        case READ_PAGE:
            // Pages run from m_firstPage to m_lastPage inclusive; a cancel or the page after the
            // last ends the read.
            if (m_cancel || m_currentPage > m_lastPage) {
                enterIdleFromTransfer();
            } else if (SendPageRead()) {
                setProgressValue(m_currentPage);
                m_engineState = READ_PAGE_REPLY;
                carryOn = false;
            } else {
                showMessage(QStringLiteral("Read Transmission Error"));
                enterIdleFromTransfer();
            }
            break;

        case READ_PAGE_REPLY:
            // -1 leaves the transfer status unchanged on failure; the reply must hold one full
            // page.
            switch (applyReplyRule(-1, Expect::Page, false)) {
            case Reply::Waiting: carryOn = false; break;
            case Reply::Resend: m_engineState = READ_PAGE; break;
            case Reply::Failed: enterIdleFromTransfer(); break;
            case Reply::Good:
                StoreReceivedPage(m_image);
                ++m_currentPage;
                // Set after each good page, not only the last, so a WaitForTransfer waiter wakes
                // at the first page.
                setTransferDoneTrue();
                m_engineState = READ_PAGE;
                break;
            }
            break;

        case WRITE_PAGE:
            if (m_cancel) {
                // A cancelled write returns the status to TransferIdle rather than a failure.
                setTransferStatus(TransferIdle);
                enterIdleFromTransfer();
            } else if (m_currentPage > m_lastPage) {
                m_engineState = VERIFY_START;
            } else if (SendPageWrite()) {
                setProgressValue(m_currentPage);
                m_engineState = WRITE_PAGE_REPLY;
                carryOn = false;
            } else {
                showMessage(QStringLiteral("Write Transmission Error"));
                setTransferStatus(TransferWriteFailed);
                enterIdleFromTransfer();
            }
            break;

        case WRITE_PAGE_REPLY:
            // Any received frame counts as an acknowledgement; its contents are not checked.
            switch (applyReplyRule(TransferWriteFailed, Expect::AnyReply, false)) {
            case Reply::Waiting: carryOn = false; break;
            case Reply::Resend: m_engineState = WRITE_PAGE; break;
            case Reply::Failed: enterIdleFromTransfer(); break;
            case Reply::Good:
                ++m_currentPage;
                setTransferDoneTrue();
                m_engineState = WRITE_PAGE;
                break;
            }
            break;

        case VERIFY_START:
            setStatusText(QStringLiteral("Verifying EEPROM"));
            if (!m_readBackPass) {
                // The flag page: acknowledged is done.
                setTransferStatus(TransferVerified);
                enterIdleFromTransfer();
                break;
            }
            // The read-back starts erased, the size of the image, and is filled page by page from
            // m_firstPage.
            m_readBack = QByteArray(m_image.size(), char(0xFF));
            m_currentPage = m_firstPage;
            m_engineState = VERIFY_PAGE;
            break;

        case VERIFY_PAGE:
            if (m_cancel) {
                setTransferStatus(TransferIdle);
                enterIdleFromTransfer();
            } else if (m_currentPage > m_lastPage) {
                setTransferStatus(TransferVerified);
                enterIdleFromTransfer();
            } else if (SendPageRead()) {
                setProgressValue(m_currentPage);
                m_engineState = VERIFY_PAGE_REPLY;
                carryOn = false;
            } else {
                showMessage(QStringLiteral("Verify Transmission Error"));
                setTransferStatus(TransferVerifyFailed);
                enterIdleFromTransfer();
            }
            break;

        case VERIFY_PAGE_REPLY:
            switch (applyReplyRule(TransferVerifyFailed, Expect::Page, false)) {
            case Reply::Waiting: carryOn = false; break;
            case Reply::Resend: m_engineState = VERIFY_PAGE; break;
            case Reply::Failed: enterIdleFromTransfer(); break;
            case Reply::Good:
                // The page goes into m_readBack, not m_image, and is then compared byte by byte;
                // the first difference ends the verify as failed.
                StoreReceivedPage(m_readBack);
                if (VerifyPage()) {
                    ++m_currentPage;
                    m_engineState = VERIFY_PAGE;
                } else {
                    setTransferStatus(TransferVerifyFailed);
                    enterIdleFromTransfer();
                }
                break;
            }
            break;

        case READ_TAG:
            if (m_cancel) {
                enterIdleFromTransfer();
            } else if (SendTagRead(m_tag)) {
                m_engineState = READ_TAG_REPLY;
                carryOn = false;
            } else {
                showMessage(QStringLiteral("Read Transmission Error in reading tag"));
                // After the message, the machine pauses one second before closing the port.
                DelaySeconds(1);
                enterIdleFromTransfer();
            }
            break;

        case READ_TAG_REPLY:
            switch (applyReplyRule(-1, Expect::RegisterRead, false)) {
            case Reply::Waiting: carryOn = false; break;
            case Reply::Resend: m_engineState = READ_TAG; break;
            case Reply::Failed: enterIdleFromTransfer(); break;
            case Reply::Good: {
                const QByteArray reply = m_master.mbRxFrame();
                // A register read reply is 7 bytes (address, function, byte count 2, two value
                // bytes, two CRC bytes); bytes 3 and 4 form the value.
                m_registerValue = BytesToInteger(quint8(reply.at(3)), quint8(reply.at(4)));
                setTransferDoneTrue();
                enterIdleFromTransfer();
                break;
            }
            }
            break;

        case WRITE_TAG:
            if (m_cancel) {
                enterIdleFromTransfer();
            } else if (SendTagWrite(m_tag, m_value)) {
                m_engineState = WRITE_TAG_REPLY;
                carryOn = false;
            } else {
                showMessage(QStringLiteral("Read Transmission Error in writing tag"));
                DelaySeconds(1);
                enterIdleFromTransfer();
            }
            break;

        case WRITE_TAG_REPLY:
            // quietRules lets a quiet tag write end on a time-out or an exception reply without a
            // message.
            switch (applyReplyRule(-1, Expect::RegisterWrite, true)) {
            case Reply::Waiting: carryOn = false; break;
            case Reply::Resend: m_engineState = WRITE_TAG; break;
            case Reply::Failed: enterIdleFromTransfer(); break;
            case Reply::Good: {
                const QByteArray reply = m_master.mbRxFrame();
                // Bytes 4 and 5 of the 8-byte reply are kept as m_registerValue.
                m_registerValue = BytesToInteger(quint8(reply.at(4)), quint8(reply.at(5)));
                setTransferDoneTrue();
                enterIdleFromTransfer();
                break;
            }
            }
            break;

        // An unknown state falls back to IDLE, which closes the port.
        default:
            m_engineState = IDLE;
            break;
        }
    }
    m_running = false;
}

// Ends a transfer: the state, the cancel flag and the page are reset and the port is closed, then
// transferEnded goes to the flag page and the waiting loops.
void FirmwareTransfer::enterIdleFromTransfer()
{
    m_engineState = IDLE;
    m_cancel = false;
    m_currentPage = 0;
    m_port.setPortOpen(false);
    emit transferEnded();
}

// Checks only the shape of a received frame; applyReplyRule treats a frame that fails this check
// as a CRC error.
bool FirmwareTransfer::replyUsable(Expect expect) const
{
    const QByteArray reply = m_master.mbRxFrame();
    switch (expect) {
    case Expect::AnyReply:
        return true;
    case Expect::Page:
        // Address and function are the master's to check; the count and
        // the length are ours.
        return reply.size() == 3 + m_pageSize + 2 && quint8(reply.at(2)) == m_pageSize;
    case Expect::RegisterRead:
        return reply.size() == 7 && quint8(reply.at(2)) == 2;
    case Expect::RegisterWrite:
        return reply.size() == 8;
    }
    return false;
}

// The count is raised before the comparison, so the RetryLevel-th CRC error (or time-out) of a
// request fails after RetryLevel − 1 resends. CRC errors and time-outs are counted apart, and both
// counts reset on a good frame.
FirmwareTransfer::Reply FirmwareTransfer::applyReplyRule(qint32 failureStatus, Expect expect, bool quietRules)
{
    qint32 state = m_master.mbState();
    if (state == WaitingForResponse || state == ReceivingResponse)
        return Reply::Waiting;
    QString stateText = m_master.mbStateDesc();
    QString exceptionText = m_master.mbExceptionDesc();
    // A frame of the wrong shape is handled exactly as a CRC error, with that state's text and the
    // exception text for 0.
    if (state == ReceivedFrame && !replyUsable(expect)) {
        state = CrcError;
        stateText = ModbusMaster::StateText(CrcError);
        exceptionText = ModbusMaster::ExceptionText(0);
    }
    switch (state) {
    case ReceivedFrame:
        m_crcRetries = 0;
        m_timeoutRetries = 0;
        if (quietRules)
            m_quietWrite = false;
        return Reply::Good;
    case CrcError:
        // A CRC error clears the quiet flag at once, so if that quiet write later fails, the
        // failure is reported.
        if (quietRules)
            m_quietWrite = false;
        if (++m_crcRetries < RetryLevel)
            return Reply::Resend;
        failTransfer(failureStatus, stateText, exceptionText, true);
        return Reply::Failed;
    case NoResponseTimeout: {
        if (++m_timeoutRetries < RetryLevel)
            return Reply::Resend;
        // A quiet tag write that runs out of time-outs fails without a message; the flag is
        // cleared either way.
        const bool show = !(quietRules && m_quietWrite);
        if (quietRules)
            m_quietWrite = false;
        failTransfer(failureStatus, stateText, exceptionText, show);
        return Reply::Failed;
    }
    default: {   // an exception reply ends it at once
        const bool show = !(quietRules && m_quietWrite);
        if (quietRules)
            m_quietWrite = false;
        failTransfer(failureStatus, stateText, exceptionText, show);
        return Reply::Failed;
    }
    }
}

void FirmwareTransfer::failTransfer(qint32 failureStatus, const QString &stateText, const QString &exceptionText,
                                    bool show)
{
    // A negative failureStatus (read and tag transfers) leaves the status as it was; the counters
    // are reset for the next request.
    if (failureStatus >= 0)
        setTransferStatus(failureStatus);
    if (show)
        ShowTransferError(stateText, exceptionText);
    m_crcRetries = 0;
    m_timeoutRetries = 0;
}

bool FirmwareTransfer::SendPageWrite()
{
    // Page n starts at byte n × page size, both in the device memory and in m_image; for example,
    // page 3 of 128-byte pages starts at byte 384.
    const qint32 address = m_currentPage * m_pageSize;
    return m_master.mmExtendedWrite(m_slaveAddress, m_memorySelector, address, m_image, address, m_pageSize);
}

bool FirmwareTransfer::SendPageRead()
{
    return m_master.mmExtendedRead(m_slaveAddress, m_memorySelector, m_currentPage * m_pageSize, m_pageSize);
}

bool FirmwareTransfer::SendTagRead(qint16 Tag)
{
    return m_master.mmRead(m_slaveAddress, Tag, 1);
}

bool FirmwareTransfer::SendTagWrite(qint16 Tag, qint16 Value)
{
    quint8 bytes[2];
    IntegerToBytes(Value, bytes);
    QByteArray highFirst;
    highFirst.append(char(bytes[1]));
    highFirst.append(char(bytes[0]));
    return m_master.mmWrite(m_slaveAddress, Tag, highFirst, 1);
}

// Copies the reply's data (count from byte 2, data from byte 3) into the current page of Buffer,
// stopping before the two CRC bytes and at the buffer's end; a frame under 3 bytes is ignored.
void FirmwareTransfer::StoreReceivedPage(QByteArray &Buffer)
{
    const QByteArray reply = m_master.mbRxFrame();
    if (reply.size() < 3)
        return;
    const int count = quint8(reply.at(2));
    const qint64 base = qint64(m_currentPage) * m_pageSize;
    for (int i = 0; i < count; ++i) {
        const qint64 at = base + i;
        // For a 133-byte frame with count 128, bytes 3 to 130 are copied, and byte 131 would be
        // the first CRC byte.
        if (3 + i >= reply.size() - 2 || at < 0 || at >= Buffer.size())
            break;
        Buffer[qsizetype(at)] = reply.at(3 + i);
    }
}

// Compares the current page of the image with the read-back; on the first mismatch it shows the
// position and both bytes and gives false.
bool FirmwareTransfer::VerifyPage()
{
    const ClassBinaryBits bits;
    const qint64 base = qint64(m_currentPage) * m_pageSize;
    for (int i = 0; i < m_pageSize; ++i) {
        const qint64 p = base + i;
        if (p >= m_image.size() || p >= m_readBack.size())
            break;
        const quint8 written = quint8(m_image.at(qsizetype(p)));
        const quint8 read = quint8(m_readBack.at(qsizetype(p)));
        if (written != read) {
            showMessage(QStringLiteral("Verify Error at ") + bits.HexStr(qint32(p), 20) + CRLF
                        + QStringLiteral("EEPROM: ") + bits.HexStr(written, 8) + CRLF
                        + QStringLiteral("Buffer: ") + bits.HexStr(read, 8));
            return false;
        }
    }
    return true;
}

void FirmwareTransfer::FillBytes(QByteArray &Bytes, char Value)
{
    Bytes.fill(Value);
}

void FirmwareTransfer::ShowTransferError(const QString &StateText, const QString &ExceptionText)
{
    showMessage(QStringLiteral("Communication Error: ") + StateText + CRLF + QStringLiteral("Exception Code: ")
                + ExceptionText);
}

// A one-page range gets a maximum of last + 1, so page 0 alone gives maximum 1 and 0 %. A longer
// range uses the last page as maximum, so its last page shows 100 %. Minimum and value end at
// m_firstPage either way.
void FirmwareTransfer::setProgressRange()
{
    if (m_firstPage == m_lastPage) {
        m_progressMin = 0;
        m_progressValue = 0;
        m_progressMax = m_lastPage + 1;
    } else {
        m_progressMax = m_lastPage;
    }
    m_progressMin = m_firstPage;
    m_progressValue = m_firstPage;
    emit progressChanged();
}

void FirmwareTransfer::setProgressValue(qint32 value)
{
    m_progressValue = value;
    ShowPercentComplete();
}

void FirmwareTransfer::ShowPercentComplete()
{
    // The result is rounded: value 511 of maximum 1023 gives 49.95, shown as 50 %; a zero maximum
    // shows 0 %.
    const qint64 percent = m_progressMax != 0 ? qRound64(m_progressValue * 100.0 / m_progressMax) : 0;
    m_percentageText = QString::number(percent) + QLatin1Char('%');
    emit progressChanged();
}

void FirmwareTransfer::setStatusText(const QString &text)
{
    m_statusText = text;
    emit progressChanged();
}

bool FirmwareTransfer::CheckPageSize()
{
    if (m_pageSize >= 1 && m_pageSize <= MaxPageSize)
        return true;
    showMessage(QStringLiteral("Incorrect Page Size"));
    return false;
}

// Gives false only when the page size is refused or the port failed to open during this call; a
// write queued behind a running transfer starts later, so its port failure does not show here.
bool FirmwareTransfer::StartImageWrite()
{
    m_startFailed = false;
    if (!CheckPageSize()) {
        if (m_transferStatus == TransferBusy)
            setTransferStatus(TransferWriteFailed);
        // The skip-read-back flag is dropped so it cannot carry over to a later write.
        m_nextWithoutReadBack = false;
        return false;
    }
    RunEepromTransfer(CMD_WRITE_AND_VERIFY, 0, 0);
    return !m_startFailed;
}

// Blocks in a nested event loop until byte0PageEnded, then gives whether the page was
// acknowledged.
bool FirmwareTransfer::WriteByte0Page(bool Erase)
{
    StartByte0Page(Erase);
    if (m_byte0Pending) {
        QEventLoop loop;
        connect(this, &FirmwareTransfer::byte0PageEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_transferDone;
}

// The flag page is page 0 alone, filled with 0xFF to erase or 0 otherwise, written to
// ExtFirmwareMemory without read-back, and given one second to be acknowledged.
void FirmwareTransfer::StartByte0Page(bool Erase)
{
    m_byte0Timer.stop();
    m_byte0Pending = true;
    try {
        m_pageSize = DefaultPageSize;
        // The whole image is filled, though only page 0 is sent.
        FillBytes(m_image, Erase ? char(0xFF) : char(0));
        m_firstPage = 0;
        m_lastPage = 0;
        m_memorySelector = ModbusMaster::ExtFirmwareMemory;
        m_transferDone = false;
        m_nextWithoutReadBack = true;
        StartImageWrite();
    } catch (const std::exception &) {
        showMessage(QStringLiteral("An Error Occured during Initialization"));
        m_transferDone = false;
        endByte0Page(false);
        return;
    }
    // The page may already have ended inside StartImageWrite, for example when the port failed to
    // open with nothing queued and transferEnded ended it.
    if (!m_byte0Pending)
        return;
    // Nothing runs that could acknowledge it.
    if (m_transferDone || !busy()) {
        endByte0Page(m_transferDone);
        return;
    }
    m_byte0Timer.start(1000);
}

// Runs once per flag page: once the pending flag is cleared, later timer, done and ended signals
// do nothing.
void FirmwareTransfer::endByte0Page(bool acknowledged)
{
    if (!m_byte0Pending)
        return;
    m_byte0Pending = false;
    m_byte0Timer.stop();
    emit byte0PageEnded(acknowledged);
}

// Waits up to Milliseconds (100 when under 1) for m_transferDone, and returns early when a
// transfer ends with nothing queued after it.
bool FirmwareTransfer::WaitForTransfer(int Milliseconds)
{
    if (m_transferDone)
        return true;
    if (m_engineState == IDLE && m_queued.isEmpty())
        return false;   // nothing runs that could set it
    QEventLoop loop;
    QTimer commandTimeout;
    commandTimeout.setSingleShot(true);
    connect(&commandTimeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &FirmwareTransfer::transferDoneChanged, &loop, &QEventLoop::quit);
    // A transfer that has ended without it will not set it any more.
    connect(this, &FirmwareTransfer::transferEnded, &loop, [this, &loop] {
        if (m_queued.isEmpty())
            loop.quit();
    });
    commandTimeout.start(Milliseconds < 1 ? 100 : Milliseconds);
    loop.exec();
    return m_transferDone;
}

#include "comms/ModbusMaster.h"

#include "comms/ModbusPdu.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/serial/CommPort.h"

namespace {

const char *const StateTexts[] = {
    "Waiting for response", "Receiving response", "No Response Timeout",
    "Received Frame", "CRC Error", "Exception Response",
};

const char *const ExceptionTexts[] = {
    "None", "Illegal Function", "Illegal Data Address", "Illegal Data Value",
    "Slave Device Failure", "Acknowledge", "Slave Device Busy",
    "Negative Acknowledge", "Memory Parity Error",
};

} // namespace

ModbusMaster::ModbusMaster(QObject *parent) : QObject(parent)
{
    for (QTimer *timer : {&m_responseTimer, &m_frameGapTimer, &m_deadlineTimer, &m_holdTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_responseTimer, &QTimer::timeout, this, &ModbusMaster::ResponseTimedOut);
    connect(&m_frameGapTimer, &QTimer::timeout, this, &ModbusMaster::FrameReceived);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &ModbusMaster::ReplyDeadlinePassed);
    connect(&m_holdTimer, &QTimer::timeout, this, &ModbusMaster::holdCheck);
    m_clock.start();
}

ModbusMaster::~ModbusMaster() = default;

QString ModbusMaster::StateText(qint32 state)
{
    if (state < 0 || state > 5)
        return QString();
    return QString::fromLatin1(StateTexts[state]);
}

QString ModbusMaster::ExceptionText(qint32 code)
{
    if (code >= 0 && code <= 8)
        return QString::fromLatin1(ExceptionTexts[code]);
    return QStringLiteral("%1 (%2h)").arg(code).arg(QString::number(quint32(code), 16).toUpper());
}

int ModbusMaster::effectiveTimeoutMs() const
{
    return m_timeoutDuration > 0 ? m_timeoutDuration : DefaultTimeoutDuration;
}

int ModbusMaster::effectiveGotFrameMs() const
{
    return m_gotFrameDuration > 0 ? m_gotFrameDuration : DefaultGotFrameDuration;
}

void ModbusMaster::setMbCommControl(CommPort *port)
{
    m_port = port;
    if (port)
        port->setInputMode(1);
}

void ModbusMaster::bindPort(CommPort &port)
{
    disconnect(m_receiveConnection);
    setMbCommControl(&port);
    m_receiveConnection = connect(&port, &CommPort::OnComm, this, [this, &port] {
        if (port.CommEvent() == CommPort::comEvReceive && m_port == &port)
            mmReceiveEvent();
    });
}

bool ModbusMaster::buildAndSend(const std::function<QByteArray()> &build)
{
    try {
        m_txFrame = build();
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::mmRead(int SlaveAddress, int RegisterAddress, int NumOfRegisters)
{
    return buildAndSend([&] { return ModbusPdu::readRequest(SlaveAddress, RegisterAddress, NumOfRegisters, m_addrMode); });
}

bool ModbusMaster::mmDiagnostic(int SlaveAddress, qint32 SubFunction, int Data)
{
    return buildAndSend([&] { return ModbusPdu::diagnosticRequest(SlaveAddress, SubFunction, Data); });
}

bool ModbusMaster::mmWrite(int SlaveAddress, int RegisterAddress, const QByteArray &SourceArray, int NumOfRegisters)
{
    return buildAndSend([&] {
        return ModbusPdu::writeRequest(SlaveAddress, RegisterAddress, SourceArray, NumOfRegisters, m_addrMode);
    });
}

bool ModbusMaster::mmExtendedRead(int SlaveAddress, int ExtensionCode, qint32 StartAddress, int NumOfBytes)
{
    return buildAndSend([&] { return ModbusPdu::extendedReadRequest(SlaveAddress, ExtensionCode, StartAddress, NumOfBytes); });
}

bool ModbusMaster::mmExtendedWrite(int SlaveAddress, int ExtensionCode, qint32 StartAddress,
                                   const QByteArray &SourceArray, qint32 SourceIndex, int NumOfBytes)
{
    return buildAndSend([&] {
        return ModbusPdu::extendedWriteRequest(SlaveAddress, ExtensionCode, StartAddress, SourceArray, SourceIndex,
                                               NumOfBytes);
    });
}

bool ModbusMaster::SendFrame()
{
    try {
        if (!m_port)
            throw AppError(CommPort::ErrPortNotOpen, QStringLiteral("No serial port is bound to the Modbus master"));
        if (!m_port->PortOpen())
            throw AppError(CommPort::ErrPortNotOpen, QStringLiteral("Port %1 is not open").arg(m_port->commPort()));
    } catch (const AppError &e) {
        stopTimers();
        m_outstanding = false;
        m_holding = false;
        m_resyncing = false;
        ShowMessage(e.description(), 0);
        return false;
    }
    // A request sent while another is outstanding abandons the older one,
    // whose answer may still come.
    stopTimers();
    if (m_outstanding && !m_holding && !m_wireFrame.isEmpty())
        markUnanswered(m_wireFrame);
    m_outstanding = true;
    m_state = WaitingForResponse;
    // Whatever arrived since the last reply ended belongs to no request.
    m_port->setInBufferCount(0);
    m_port->setRThreshold(1);

    m_resyncing = needsResync(m_txFrame);
    if (m_resyncing)
        startResync();
    else
        m_wireFrame = m_txFrame;

    // After a CRC error the tail of a cut reply may still be coming: let it end first.
    m_quietNeeded = m_afterError ? effectiveGotFrameMs() : 0;
    if (m_quietNeeded == 0) {
        transmit();
        return true;
    }
    const qint64 now = m_clock.elapsed();
    m_holding = true;
    m_holdStart = now;
    m_lastByteAt = now;
    m_holdBytes = 0;
    holdCheck();
    return true;
}

bool ModbusMaster::needsResync(const QByteArray &request)
{
    const int slave = quint8(request.at(0));
    // Nobody answers a broadcast.
    if (slave == 0)
        return false;
    const auto unsettled = m_unsettled.constFind(slave);
    return unsettled != m_unsettled.constEnd() && request != unsettled->frame;
}

void ModbusMaster::startResync()
{
    const int slave = quint8(m_txFrame.at(0));
    Unsettled &line = m_unsettled[slave];
    if (line.echo.isEmpty()) {
        // A word this master has not sent for a while, and an echo that is
        // neither the request itself nor the one not answered.
        do {
            ++m_echoWord;
            line.echo = ModbusPdu::diagnosticRequest(slave, 0, m_echoWord);
        } while (line.echo == m_txFrame || line.echo == line.frame);
    }
    m_wireFrame = line.echo;
    m_resyncBoundPassed = false;
    m_resyncSeen.clear();
}

void ModbusMaster::markUnanswered(const QByteArray &frame)
{
    const int slave = quint8(frame.at(0));
    if (slave == 0)
        return;
    auto it = m_unsettled.find(slave);
    if (it == m_unsettled.end())
        m_unsettled.insert(slave, Unsettled{frame, {}});
    // Otherwise the frame is the one not answered or the echo: both kept.
}

void ModbusMaster::holdCheck()
{
    if (!m_holding)
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 sendAt = m_lastByteAt + m_quietNeeded;
    // A line that never goes quiet must not hold the request for ever: a
    // longest frame of bytes is no tail, and the wait is bounded in time.
    const qint64 giveUpAt = m_holdStart + longestReplyMs();
    const bool babbling = m_holdBytes >= MaxFrameBytes;
    if (now >= sendAt || now >= giveUpAt || babbling) {
        transmit();
        return;
    }
    m_holdTimer.start(int(qMin(sendAt, giveUpAt) - now));
}

void ModbusMaster::transmit()
{
    m_holding = false;
    m_holdTimer.stop();
    m_afterError = false;
    if (!m_resyncing) {
        // A request goes to a slave still unsettled only when it is the one
        // not answered; an echo sent before it no longer shows that the line
        // is clear, so the next re-synchronising takes a new word.
        const auto it = m_unsettled.find(quint8(m_wireFrame.at(0)));
        if (it != m_unsettled.end())
            it->echo.clear();
    }
    const int txMs = m_port->lineSettings().wireMilliseconds(m_wireFrame.size());
    try {
        m_port->setInBufferCount(0);
        m_port->setRThreshold(1);
        m_port->Output(m_wireFrame);
    } catch (const AppError &) {
        // The port went away while the request waited for a quiet line:
        // nothing was sent, so nothing answers.
        m_wireFrame.clear();
        QTimer::singleShot(0, this, [this, frame = m_txFrame] {
            if (m_outstanding && !m_holding && m_state == WaitingForResponse && m_txFrame == frame) {
                m_resyncing = false;
                finish(NoResponseTimeout, 0);
            }
        });
        return;
    }
    // The wait for the reply begins when the request's last byte has left,
    // so long writes at low baud rates do not time out early. Whatever keeps
    // arriving, the reply is over once the longest frame could have come.
    m_responseTimer.start(effectiveTimeoutMs() + txMs);
    m_deadlineTimer.start(txMs + longestReplyMs());
}

int ModbusMaster::longestReplyMs() const
{
    const int wire = m_port ? m_port->lineSettings().wireMilliseconds(MaxFrameBytes) : 0;
    return effectiveTimeoutMs() + wire;
}

void ModbusMaster::stopTimers()
{
    m_responseTimer.stop();
    m_frameGapTimer.stop();
    m_deadlineTimer.stop();
    m_holdTimer.stop();
}

void ModbusMaster::mmReceiveEvent()
{
    if (!m_port)
        return;
    if (!m_outstanding || m_holding) {
        // Bytes that belong to no request (late, or a babbling line) are
        // dropped at once, so they neither pile up nor reach the owner.
        const qint32 waiting = m_port->InBufferCount();
        m_port->setInBufferCount(0);
        m_port->setRThreshold(1);
        if (m_holding) {
            m_holdBytes += waiting;
            m_lastByteAt = m_clock.elapsed();
            holdCheck();
        }
        return;
    }
    const qint32 waiting = m_port->InBufferCount();
    if (m_resyncing) {
        // Everything up to the echo is discarded; the wait for the echo
        // itself is not ended by other bytes.
        if (waiting >= MaxFrameBytes) {
            resyncBytes(false);
            return;
        }
        m_port->setRThreshold(waiting + 1);
        m_frameGapTimer.start(effectiveGotFrameMs());
        return;
    }
    if (m_state == WaitingForResponse) {
        m_state = ReceivingResponse;
        m_responseTimer.stop();
    }
    if (waiting >= MaxFrameBytes) {
        // Longer than any reply can be: the line is babbling.
        endReply(true);
        return;
    }
    m_port->setRThreshold(waiting + 1);
    m_frameGapTimer.start(effectiveGotFrameMs());
}

void ModbusMaster::resyncBytes(bool deadline)
{
    m_frameGapTimer.stop();
    const int slave = quint8(m_wireFrame.at(0));
    m_resyncSeen += m_port->Input();
    m_port->setRThreshold(1);
    if (m_resyncSeen.contains(m_wireFrame)) {
        // The slave has answered everything sent before the echo; later
        // copies of the echo may still be answered, which nothing but the
        // same echo could take.
        m_unsettled.remove(slave);
        stopTimers();
        m_resyncing = false;
        m_resyncSeen.clear();
        m_wireFrame = m_txFrame;
        transmit();
        return;
    }
    // Keep what could be the start of the echo, split across reads.
    m_resyncSeen = m_resyncSeen.right(m_wireFrame.size() - 1);
    if (deadline || m_resyncBoundPassed)
        finish(NoResponseTimeout, 0);
}

void ModbusMaster::ResponseTimedOut()
{
    if (!m_outstanding || m_holding || m_state != WaitingForResponse)
        return;
    if (m_resyncing) {
        // Bytes still arriving may be the echo: their end decides.
        if (m_frameGapTimer.isActive()) {
            m_resyncBoundPassed = true;
            return;
        }
    }
    finish(NoResponseTimeout, 0);
}

void ModbusMaster::ReplyDeadlinePassed()
{
    if (!m_outstanding || m_holding)
        return;
    if (m_resyncing) {
        resyncBytes(true);
        return;
    }
    if (m_state != ReceivingResponse)
        return;
    endReply(true);
}

void ModbusMaster::FrameReceived()
{
    m_frameGapTimer.stop();
    if (!m_outstanding || m_holding)
        return;
    if (m_resyncing) {
        resyncBytes(false);
        return;
    }
    endReply(false);
}

void ModbusMaster::endReply(bool cut)
{
    m_rxFrame = m_port ? m_port->Input() : QByteArray();
    if (cut) {
        finish(CrcError, 0);
        return;
    }
    switch (ModbusPdu::checkReply(m_txFrame, m_rxFrame)) {
    case ModbusPdu::ReplyCheck::Reply:
        finish(ReceivedFrame, 0);
        break;
    case ModbusPdu::ReplyCheck::Exception:
        finish(ExceptionResponse, ModbusPdu::exceptionCode(m_rxFrame));
        break;
    case ModbusPdu::ReplyCheck::Invalid:
        finish(CrcError, 0);
        break;
    }
}

void ModbusMaster::finish(qint32 state, qint32 exceptionCode)
{
    stopTimers();
    m_outstanding = false;
    m_holding = false;
    m_state = state;
    m_exceptionCode = exceptionCode;
    if (m_resyncing) {
        // The echo did not come back: the request itself was never sent.
        // The slave stays unsettled and the next attempt repeats the echo.
        m_resyncing = false;
        m_rxFrame.clear();
    } else if (state == NoResponseTimeout || state == CrcError) {
        // Not answered, or answered with something not taken: its answer
        // may still come.
        if (!m_wireFrame.isEmpty())
            markUnanswered(m_wireFrame);
    }
    m_wireFrame.clear();
    // After a time-out nothing came at all: the line has been quiet since the
    // request. A CRC error may have cut a reply whose tail is still coming.
    if (state == CrcError)
        m_afterError = true;
    // The handler may send the next request; nothing of ours follows.
    emit mbEvent(state);
}

void ModbusMaster::mmDisplayError()
{
    ShowMessage(QStringLiteral("Modbus State: ") + mbStateDesc() + QStringLiteral("\r\nExceptionCode: ")
                    + mbExceptionDesc(),
                0);
}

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
        ShowMessage(e.description(), 0);
        return false;
    }
    // A request sent while another is outstanding abandons the older one.
    stopTimers();
    m_outstanding = true;
    m_state = WaitingForResponse;
    // Whatever arrived since the last reply ended belongs to no request.
    m_port->setInBufferCount(0);
    m_port->setRThreshold(1);

    const qint64 now = m_clock.elapsed();
    m_quietNeeded = 0;
    m_earliestSend = now;
    if (m_afterError) {
        // The tail of a cut reply may still be coming: let it end first.
        m_quietNeeded = effectiveGotFrameMs();
    }
    const bool lateAnswerCouldPass = !m_lateFrame.isEmpty() && m_txFrame != m_lateFrame
        && m_txFrame.left(2) == m_lateFrame.left(2);
    if (lateAnswerCouldPass) {
        // A request that timed out may still be answered, and an answer from
        // the same slave to the same function could pass for this request's.
        // Its latest attempt would have been answered by m_lateUntil at the
        // time-out's pace: wait one more time-out past that, and for a
        // time-out of silence. (Another slave's or function's answer is
        // refused by its address or function anyway.)
        m_quietNeeded = qMax(m_quietNeeded, effectiveTimeoutMs());
        m_earliestSend = qMax(now, m_lateUntil + effectiveTimeoutMs());
    }
    if (m_quietNeeded == 0 && m_earliestSend <= now) {
        transmit();
        return true;
    }
    m_holding = true;
    m_holdStart = now;
    m_lastByteAt = now;
    m_holdBytes = 0;
    holdCheck();
    return true;
}

void ModbusMaster::holdCheck()
{
    if (!m_holding)
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 quietAt = m_lastByteAt + m_quietNeeded;
    const qint64 sendAt = qMax(quietAt, m_earliestSend);
    // A line that never goes quiet must not hold the request for ever: a
    // longest frame of bytes is no tail, and the wait is bounded in time.
    const qint64 giveUpAt = qMax(m_holdStart, m_earliestSend) + longestReplyMs();
    const bool babbling = m_holdBytes >= MaxFrameBytes && now >= m_earliestSend;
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
    const qint64 now = m_clock.elapsed();
    const int txMs = m_port->lineSettings().wireMilliseconds(m_txFrame.size());
    if (!m_lateFrame.isEmpty()) {
        if (m_txFrame == m_lateFrame)
            m_lateUntil = now + txMs + effectiveTimeoutMs();
        else
            m_lateFrame.clear();
    }
    try {
        m_port->setInBufferCount(0);
        m_port->setRThreshold(1);
        m_port->Output(m_txFrame);
    } catch (const AppError &) {
        // The port went away while the request waited for a quiet line:
        // nothing was sent, so nothing answers.
        QTimer::singleShot(0, this, [this, frame = m_txFrame] {
            if (m_outstanding && !m_holding && m_state == WaitingForResponse && m_txFrame == frame)
                finish(NoResponseTimeout, 0);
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
    if (m_state == WaitingForResponse) {
        m_state = ReceivingResponse;
        m_responseTimer.stop();
    }
    const qint32 waiting = m_port->InBufferCount();
    if (waiting >= MaxFrameBytes) {
        // Longer than any reply can be: the line is babbling.
        endReply(true);
        return;
    }
    m_port->setRThreshold(waiting + 1);
    m_frameGapTimer.start(effectiveGotFrameMs());
}

void ModbusMaster::ResponseTimedOut()
{
    if (!m_outstanding || m_holding || m_state != WaitingForResponse)
        return;
    finish(NoResponseTimeout, 0);
}

void ModbusMaster::ReplyDeadlinePassed()
{
    if (!m_outstanding || m_holding || m_state != ReceivingResponse)
        return;
    endReply(true);
}

void ModbusMaster::FrameReceived()
{
    m_frameGapTimer.stop();
    if (!m_outstanding || m_holding)
        return;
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
    // After a time-out nothing came at all: the line has been quiet since the
    // request. A CRC error may have cut a reply whose tail is still coming.
    if (state == CrcError)
        m_afterError = true;
    if (state == NoResponseTimeout) {
        m_lateFrame = m_txFrame;
        m_lateUntil = m_clock.elapsed();
    }
    // The handler may send the next request; nothing of ours follows.
    emit mbEvent(state);
}

void ModbusMaster::mmDisplayError()
{
    ShowMessage(QStringLiteral("Modbus State: ") + mbStateDesc() + QStringLiteral("\r\nExceptionCode: ")
                    + mbExceptionDesc(),
                0);
}

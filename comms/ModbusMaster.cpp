#include "comms/ModbusMaster.h"

#include "comms/IntegerByte.h"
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

void checkRange(qint64 value, qint64 low, qint64 high)
{
    if (value < low || value > high)
        throw AppError::overflow();
}

void checkByte(qint64 value) { checkRange(value, 0, 255); }
void checkWord(qint64 value) { checkRange(value, -32768, 65535); }

} // namespace

ModbusMaster::ModbusMaster(QObject *parent) : QObject(parent)
{
    for (QTimer *timer : {&m_responseTimer, &m_frameGapTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_responseTimer, &QTimer::timeout, this, &ModbusMaster::ResponseTimedOut);
    connect(&m_frameGapTimer, &QTimer::timeout, this, &ModbusMaster::FrameReceived);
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

void ModbusMaster::AddTxByte(int value, bool updateCrc, bool startFrame)
{
    checkByte(value);
    if (startFrame) {
        m_txFrame.clear();
    } else if (m_txFrame.size() >= MaxFrameBytes) {
        // The frame index is one byte: a 257th byte does not fit.
        throw AppError::overflow();
    }
    m_txFrame.append(char(value));
    if (updateCrc)
        m_crc.CrcRevUpdate(quint8(value));
}

void ModbusMaster::addWord(int value)
{
    quint8 bytes[2];
    IntegerToBytes(qint16(value), bytes);
    AddTxByte(bytes[1], true, false);
    AddTxByte(bytes[0], true, false);
}

bool ModbusMaster::mmRead(int SlaveAddress, int RegisterAddress, int NumOfRegisters)
{
    try {
        checkByte(SlaveAddress);
        checkWord(RegisterAddress);
        checkWord(NumOfRegisters);
        const int address = m_addrMode == 1 ? RegisterAddress - 1 : RegisterAddress;
        checkWord(address);
        m_crc.CrcRevReset();
        AddTxByte(SlaveAddress, true, true);
        AddTxByte(3, true, false);
        addWord(address);
        addWord(NumOfRegisters);
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::mmDiagnostic(int SlaveAddress, qint32 SubFunction, int Data)
{
    try {
        checkByte(SlaveAddress);
        checkRange(SubFunction, -32768, 32767);
        checkWord(Data);
        m_crc.CrcRevReset();
        AddTxByte(SlaveAddress, true, true);
        AddTxByte(8, true, false);
        addWord(SubFunction);
        addWord(Data);
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::mmWrite(int SlaveAddress, int RegisterAddress, const QByteArray &SourceArray, int NumOfRegisters)
{
    try {
        checkByte(SlaveAddress);
        checkWord(RegisterAddress);
        checkRange(NumOfRegisters, 1, MaxWriteRegisters);
        const int count = 2 * NumOfRegisters;
        if (SourceArray.size() < count)
            throw AppError::subscript();
        const int address = m_addrMode == 1 ? RegisterAddress - 1 : RegisterAddress;
        checkWord(address);
        m_crc.CrcRevReset();
        AddTxByte(SlaveAddress, true, true);
        AddTxByte(0x10, true, false);
        addWord(address);
        addWord(NumOfRegisters);
        AddTxByte(count, true, false);
        for (int i = 0; i < count; ++i)
            AddTxByte(quint8(SourceArray.at(i)), true, false);
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::mmExtendedRead(int SlaveAddress, int ExtensionCode, qint32 StartAddress, int NumOfBytes)
{
    try {
        checkByte(SlaveAddress);
        checkByte(ExtensionCode);
        checkByte(NumOfBytes);
        quint8 address[4];
        LongToBytes(StartAddress, address);
        m_crc.CrcRevReset();
        AddTxByte(SlaveAddress, true, true);
        AddTxByte(0x43, true, false);
        AddTxByte(ExtensionCode, true, false);
        AddTxByte(address[2], true, false);
        AddTxByte(address[1], true, false);
        AddTxByte(address[0], true, false);
        AddTxByte(NumOfBytes, true, false);
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::mmExtendedWrite(int SlaveAddress, int ExtensionCode, qint32 StartAddress,
                                   const QByteArray &SourceArray, qint32 SourceIndex, int NumOfBytes)
{
    try {
        checkByte(SlaveAddress);
        checkByte(ExtensionCode);
        checkByte(NumOfBytes);
        checkRange(NumOfBytes, 1, MaxExtendedWriteBytes);
        if (SourceIndex < 0 || qint64(SourceIndex) + NumOfBytes > SourceArray.size())
            throw AppError::subscript();
        quint8 address[4];
        LongToBytes(StartAddress, address);
        m_crc.CrcRevReset();
        AddTxByte(SlaveAddress, true, true);
        AddTxByte(0x50, true, false);
        AddTxByte(ExtensionCode, true, false);
        AddTxByte(address[2], true, false);
        AddTxByte(address[1], true, false);
        AddTxByte(address[0], true, false);
        AddTxByte(NumOfBytes, true, false);
        for (int i = 0; i < NumOfBytes; ++i)
            AddTxByte(quint8(SourceArray.at(SourceIndex + i)), true, false);
    } catch (const AppError &e) {
        ShowMessage(e.description(), 0);
        return false;
    }
    return SendFrame();
}

bool ModbusMaster::SendFrame()
{
    try {
        const quint16 crc = m_crc.CRC();
        AddTxByte(crc & 0xFF, false, false);
        AddTxByte(crc >> 8, false, false);
        if (!m_port)
            throw AppError(CommPort::ErrPortNotOpen, QStringLiteral("No serial port is bound to the Modbus master"));
        // A request sent while another is outstanding abandons the older one.
        m_outstanding = false;
        m_responseTimer.stop();
        m_frameGapTimer.stop();
        m_port->setRThreshold(1);
        m_port->setInBufferCount(0);
        m_state = WaitingForResponse;
        m_crc.CrcRevReset();
        m_port->Output(m_txFrame);
        // The wait for the reply begins when the request's last byte has
        // left, so long writes at low baud rates do not time out early.
        const int txMs = m_port->lineSettings().wireMilliseconds(m_txFrame.size());
        m_outstanding = true;
        m_responseTimer.start(effectiveTimeoutMs() + txMs);
    } catch (const AppError &e) {
        m_outstanding = false;
        m_responseTimer.stop();
        ShowMessage(e.description(), 0);
        return false;
    }
    return true;
}

void ModbusMaster::mmReceiveEvent()
{
    // Bytes with no request outstanding are left for the next request to
    // discard; they never reach the owner.
    if (!m_outstanding || !m_port)
        return;
    if (m_state == WaitingForResponse) {
        m_state = ReceivingResponse;
        m_responseTimer.stop();
    }
    m_port->setRThreshold(m_port->InBufferCount() + 1);
    m_frameGapTimer.start(effectiveGotFrameMs());
}

void ModbusMaster::ResponseTimedOut()
{
    if (!m_outstanding || m_state != WaitingForResponse)
        return;
    finish(NoResponseTimeout, 0);
}

bool ModbusMaster::replyMatchesRequest(const QByteArray &reply) const
{
    if (m_txFrame.size() < 2 || reply.at(0) != m_txFrame.at(0))
        return false;
    const quint8 function = quint8(m_txFrame.at(1));
    const quint8 replied = quint8(reply.at(1));
    if (replied == function)
        return true;
    // The exception form carries a code byte, so it is at least five bytes.
    return replied == (function | 0x80) && reply.size() >= 5;
}

void ModbusMaster::FrameReceived()
{
    m_frameGapTimer.stop();
    if (!m_outstanding)
        return;
    m_rxFrame = m_port ? m_port->Input() : QByteArray();
    for (char byte : std::as_const(m_rxFrame))
        m_crc.CrcRevUpdate(quint8(byte));
    const bool valid = m_rxFrame.size() >= 4 && m_crc.CRC() == 0 && replyMatchesRequest(m_rxFrame);
    if (!valid)
        finish(CrcError, 0);
    else if (quint8(m_rxFrame.at(1)) & 0x80)
        finish(ExceptionResponse, quint8(m_rxFrame.at(2)));
    else
        finish(ReceivedFrame, 0);
}

void ModbusMaster::finish(qint32 state, qint32 exceptionCode)
{
    m_responseTimer.stop();
    m_frameGapTimer.stop();
    m_outstanding = false;
    m_state = state;
    m_exceptionCode = exceptionCode;
    // The handler may send the next request; nothing of ours follows.
    emit mbEvent(state);
}

void ModbusMaster::mmDisplayError()
{
    ShowMessage(QStringLiteral("Modbus State: ") + mbStateDesc() + QStringLiteral("\r\nExceptionCode: ")
                    + mbExceptionDesc(),
                0);
}

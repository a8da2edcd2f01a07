/*
 * Builds and checks Modbus RTU frames with stateless functions. Each request builder range-checks
 * its arguments, which throws AppError, and starts from a slave-and-function head. It then appends
 * fields high byte first and ends with withCrc. requestLength and replyLength tell from the
 * function byte how long a frame must be, so a receiver knows when it has all of it. checkReply
 * matches a complete reply against the request it answers, and registers, page and words read the
 * data back out.
 */
#include "comms/ModbusPdu.h"

#include "comms/ClassCrc.h"
#include "platform/AppError.h"

namespace {

// Both bounds are inclusive; callers check before appending, so no frame is built from a value
// that does not fit.
void checkRange(qint64 value, qint64 low, qint64 high)
{
    if (value < low || value > high)
        throw AppError::overflow();
}

void checkByte(qint64 value) { checkRange(value, 0, 255); }
// Signed and unsigned 16-bit values both pass; appendWord keeps only the low 16 bits, so -1 goes
// out as 0xFF 0xFF.
void checkWord(qint64 value) { checkRange(value, -32768, 65535); }

void appendWord(QByteArray &frame, qint64 value)
{
    frame.append(char((value >> 8) & 0xFF));
    frame.append(char(value & 0xFF));
}

// The extended functions' address: its low three bytes, most significant first.
void appendAddress24(QByteArray &frame, qint32 address)
{
    frame.append(char((address >> 16) & 0xFF));
    frame.append(char((address >> 8) & 0xFF));
    frame.append(char(address & 0xFF));
}

QByteArray head(int slave, quint8 function)
{
    checkByte(slave);
    QByteArray frame;
    frame.reserve(ModbusPdu::MaxFrameBytes);
    frame.append(char(slave));
    frame.append(char(function));
    return frame;
}

quint8 byteAt(const QByteArray &frame, int offset)
{
    return quint8(frame.at(offset));
}

} // namespace

QByteArray ModbusPdu::readRequest(int slave, int registerAddress, int count, int addrMode)
{
    checkWord(registerAddress);
    checkWord(count);
    // In address mode 1, register 100 goes out as 99; the shifted value is checked again before it
    // is appended.
    const qint64 address = addrMode == 1 ? qint64(registerAddress) - 1 : registerAddress;
    checkWord(address);
    QByteArray frame = head(slave, ReadHoldingRegisters);
    appendWord(frame, address);
    appendWord(frame, count);
    return withCrc(frame);
}

QByteArray ModbusPdu::diagnosticRequest(int slave, qint32 subFunction, int data)
{
    checkRange(subFunction, -32768, 32767);
    checkWord(data);
    QByteArray frame = head(slave, Diagnostics);
    appendWord(frame, subFunction);
    appendWord(frame, data);
    return withCrc(frame);
}

QByteArray ModbusPdu::writeRequest(int slave, int registerAddress, const QByteArray &source, int count, int addrMode)
{
    checkWord(registerAddress);
    checkRange(count, 1, MaxWriteRegisters);
    // Two bytes per register: 123 registers give 246 data bytes, which still fits the one-byte
    // count appended below.
    const int bytes = 2 * count;
    if (source.size() < bytes)
        throw AppError::subscript();
    const qint64 address = addrMode == 1 ? qint64(registerAddress) - 1 : registerAddress;
    checkWord(address);
    QByteArray frame = head(slave, WriteMultipleRegisters);
    appendWord(frame, address);
    appendWord(frame, count);
    frame.append(char(bytes));
    // Only the first 2 * count bytes are sent; any further source bytes are ignored.
    frame.append(source.left(bytes));
    return withCrc(frame);
}

QByteArray ModbusPdu::extendedReadRequest(int slave, int selector, qint32 startAddress, int count)
{
    checkByte(selector);
    checkByte(count);
    QByteArray frame = head(slave, ExtendedRead);
    frame.append(char(selector));
    // The start address is not range-checked; appendAddress24 keeps its low three bytes.
    appendAddress24(frame, startAddress);
    frame.append(char(count));
    return withCrc(frame);
}

QByteArray ModbusPdu::extendedWriteRequest(int slave, int selector, qint32 startAddress, const QByteArray &source,
                                           qint32 sourceIndex, int count)
{
    checkByte(selector);
    checkRange(count, 1, MaxExtendedWriteBytes);
    // The sum is taken in 64 bits so that a large sourceIndex plus count cannot wrap past the size
    // check.
    if (sourceIndex < 0 || qint64(sourceIndex) + count > source.size())
        throw AppError::subscript();
    QByteArray frame = head(slave, ExtendedWrite);
    frame.append(char(selector));
    appendAddress24(frame, startAddress);
    frame.append(char(count));
    frame.append(source.mid(sourceIndex, count));
    return withCrc(frame);
}

int ModbusPdu::requestLength(const QByteArray &head)
{
    if (head.size() < 2)
        return -1;
    switch (byteAt(head, 1)) {
    case ReadHoldingRegisters:
    case Diagnostics:
        return 8;
    case ExtendedRead:
        return 9;
    case WriteMultipleRegisters:
    case ExtendedWrite:
        // Functions 0x10 and 0x50 both carry a byte count at offset 6: 7 header bytes, the data
        // and 2 CRC bytes, so a count of 4 gives 13.
        return head.size() < 7 ? -1 : 9 + byteAt(head, 6);
    default:
        return 0;
    }
}

int ModbusPdu::replyLength(const QByteArray &request)
{
    if (request.size() < 2)
        return 0;
    switch (byteAt(request, 1)) {
    case ReadHoldingRegisters:
        // The reply is slave, function, byte count, two bytes per register and the CRC: 10
        // registers asked for give 25 bytes.
        return request.size() < 6 ? 0 : 5 + 2 * wordAt(request, 4);
    case Diagnostics:
        return 8;
    case WriteMultipleRegisters:
        return 8;
    case ExtendedRead:
        // Offset 6 holds a byte count rather than a register count, so it is not doubled.
        return request.size() < 7 ? 0 : 5 + byteAt(request, 6);
    case ExtendedWrite:
        return 9;
    default:
        return 0;
    }
}

ModbusPdu::ReplyCheck ModbusPdu::checkReply(const QByteArray &request, const QByteArray &reply)
{
    if (request.size() < 4 || reply.size() < 4 || !crcValid(reply))
        return ReplyCheck::Invalid;
    if (reply.at(0) != request.at(0))
        return ReplyCheck::Invalid;
    const quint8 function = byteAt(request, 1);
    const quint8 answered = byteAt(reply, 1);
    // The exception form is the function with the high bit set. A request whose function already
    // has that bit cannot have an exception form. An exception reply must be exactly five bytes.
    if (answered == (function | ExceptionBit) && !(function & ExceptionBit))
        return reply.size() == ExceptionReplyBytes ? ReplyCheck::Exception : ReplyCheck::Invalid;
    if (answered != function)
        return ReplyCheck::Invalid;

    const int expected = replyLength(request);
    // An unknown function gives 0 here and skips the length check.
    if (expected > 0 && reply.size() != expected)
        return ReplyCheck::Invalid;
    auto echoes = [&](int from, int count) { return reply.mid(from, count) == request.mid(from, count); };
    bool matches = true;
    switch (function) {
    case ReadHoldingRegisters:
        // expected - 5 equals twice the registers asked for, because replyLength built expected
        // from that count.
        matches = byteAt(reply, 2) == expected - 5;
        break;
    case Diagnostics:
        matches = echoes(2, 4);
        break;
    case WriteMultipleRegisters:
        matches = echoes(2, 4);
        break;
    case ExtendedRead:
        matches = byteAt(reply, 2) == byteAt(request, 6);
        break;
    case ExtendedWrite:
        matches = echoes(2, 5);
        break;
    default:
        break;
    }
    return matches ? ReplyCheck::Reply : ReplyCheck::Invalid;
}

quint8 ModbusPdu::exceptionCode(const QByteArray &reply)
{
    return reply.size() > 2 ? byteAt(reply, 2) : 0;
}

QVector<qint16> ModbusPdu::registers(const QByteArray &reply)
{
    if (reply.size() < 5)
        return {};
    // The count is capped at the bytes before the CRC, so an inflated byte count never reads the
    // CRC as data.
    const int count = qMin<int>(byteAt(reply, 2), reply.size() - 5);
    return words(reply.mid(3, count));
}

QByteArray ModbusPdu::page(const QByteArray &reply)
{
    if (reply.size() < 5)
        return {};
    return reply.mid(3, qMin<int>(byteAt(reply, 2), reply.size() - 5));
}

QVector<qint16> ModbusPdu::words(const QByteArray &bytes)
{
    QVector<qint16> out;
    out.reserve(bytes.size() / 2);
    // The loop needs two bytes left, so an odd trailing byte is skipped.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        out.append(qint16(wordAt(bytes, i)));
    return out;
}

QByteArray ModbusPdu::registerBytes(const QVector<qint32> &values)
{
    QByteArray out;
    out.reserve(2 * values.size());
    for (qint32 value : values)
        appendWord(out, value);
    return out;
}

quint16 ModbusPdu::wordAt(const QByteArray &frame, int offset)
{
    return quint16((byteAt(frame, offset) << 8) | byteAt(frame, offset + 1));
}

QByteArray ModbusPdu::withCrc(QByteArray bytes)
{
    const quint16 crc = ClassCrc::modbus(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

bool ModbusPdu::crcValid(const QByteArray &frame)
{
    // The Modbus CRC taken over a frame that includes its own CRC is zero when the frame is
    // intact.
    return frame.size() >= 4 && ClassCrc::modbus(frame) == 0;
}

#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// Modbus RTU frames as pure functions, shared by the master, the online
// engine and the simulated drive: building requests, the length a request
// or its reply must have, whether a reply answers its request, and reading
// registers and memory pages out of a reply. A frame here is the whole RTU
// frame: slave address, function, data, CRC (low byte first).
//
// Functions: 3 read holding registers, 8 diagnostics (sub-function 0 echoes),
// 16 write multiple registers, 0x43 the drive's extended read and 0x50 its
// extended write (a memory selector, a 24-bit address sent high byte first
// and a one-byte byte count).
class ModbusPdu
{
public:
    enum Function : quint8 {
        ReadHoldingRegisters = 0x03,
        Diagnostics = 0x08,
        WriteMultipleRegisters = 0x10,
        ExtendedRead = 0x43,
        ExtendedWrite = 0x50,
    };
    static constexpr quint8 ExceptionBit = 0x80;

    // The extended functions' memory selectors.
    enum Selector : quint8 { FirmwareMemory = 1, MenuMemory = 2, DataLogMemory = 4 };

    static constexpr int MaxFrameBytes = 256;
    static constexpr int MaxReadRegisters = 125;        // 5 + 250 bytes in the reply
    static constexpr int MaxWriteRegisters = 123;       // 9 + 246 bytes in the request
    static constexpr int MaxExtendedReadBytes = 251;    // 5 + 251 bytes in the reply
    static constexpr int MaxExtendedWriteBytes = 247;   // 9 + 247 bytes in the request
    static constexpr int ExceptionReplyBytes = 5;

    // Requests. Each argument must fit its field: addresses and byte fields
    // 0..255, 16-bit fields -32768..65535 (a negative value is sent as its
    // two's complement), the sub-function -32768..32767; writes carry 1..123
    // registers or 1..247 bytes and the source must hold them. A value that
    // does not fit raises AppError "Overflow", a source too short "Subscript
    // out of range". Address mode 1 sends the register address of functions
    // 3 and 16 one lower; the other functions ignore the mode.
    static QByteArray readRequest(int slave, int registerAddress, int count, int addrMode = 0);
    static QByteArray diagnosticRequest(int slave, qint32 subFunction, int data);
    // source holds the registers high byte first, 2 * count bytes from index 0.
    static QByteArray writeRequest(int slave, int registerAddress, const QByteArray &source, int count,
                                   int addrMode = 0);
    static QByteArray extendedReadRequest(int slave, int selector, qint32 startAddress, int count);
    static QByteArray extendedWriteRequest(int slave, int selector, qint32 startAddress, const QByteArray &source,
                                           qint32 sourceIndex, int count);

    // The length of a request frame from its first bytes: -1 when more bytes
    // are needed to tell, 0 for a function of unknown layout.
    static int requestLength(const QByteArray &head);
    // The length of the normal reply to a request (0 for an unknown
    // function or a request too short to tell). An exception reply is
    // ExceptionReplyBytes long whatever the request.
    static int replyLength(const QByteArray &request);

    enum class ReplyCheck {
        Reply,       // the normal reply to this request
        Exception,   // the exception form of this request's function
        Invalid,     // a bad CRC, or not an answer to this request
    };
    // Whether a complete reply answers the request: the CRC, the slave
    // address, the function or its exception form (five bytes), and the
    // layout per function: function 3 a byte count of twice the registers
    // asked for, 16 the start and quantity echoed, 8 the whole request
    // echoed, 0x43 the byte count asked for, 0x50 the selector, address and
    // count echoed. A function of unknown layout needs only a good CRC, the
    // address and the function.
    static ReplyCheck checkReply(const QByteArray &request, const QByteArray &reply);
    // The code of an exception reply (its third byte).
    static quint8 exceptionCode(const QByteArray &reply);

    // The registers of a function 3 reply as 16-bit signed values, in order.
    static QVector<qint16> registers(const QByteArray &reply);
    // The data bytes of a function 0x43 reply.
    static QByteArray page(const QByteArray &reply);
    // 16-bit signed values from bytes sent high byte first (a page of the
    // data log, the data of a write); an odd last byte is ignored.
    static QVector<qint16> words(const QByteArray &bytes);
    // The bytes of registers, each high byte first: the low 16 bits of each value.
    static QByteArray registerBytes(const QVector<qint32> &values);

    // The unsigned 16-bit field at a byte offset, high byte first.
    static quint16 wordAt(const QByteArray &frame, int offset);
    static QByteArray withCrc(QByteArray bytes);
    static bool crcValid(const QByteArray &frame);
};

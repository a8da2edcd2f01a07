// Modbus RTU frames as pure functions: requests byte for byte, the lengths
// of requests and replies, whether a reply answers its request, and the
// words read out of a reply. Every frame is a literal (CRCs computed apart).

#include <QtTest>
#include <functional>

#include "comms/ModbusPdu.h"
#include "platform/AppError.h"

namespace {

// fromHex skips the spaces between byte pairs in the literals.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

using Check = ModbusPdu::ReplyCheck;

} // namespace

// Registering ReplyCheck as a metatype lets it serve as a QTest data column in checkReply_data().
Q_DECLARE_METATYPE(ModbusPdu::ReplyCheck)

class TestModbusPdu : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray source = hex("1234ABCD");
        // In mode 0 the register goes out as given: 300 = 0x012C. Mode 1 subtracts one, giving
        // 0x012B.
        QTest::newRow("3 mode 0") << ModbusPdu::readRequest(5, 300, 2, 0) << hex("05 03 01 2C 00 02 05 BA");
        QTest::newRow("3 mode 1") << ModbusPdu::readRequest(5, 300, 2, 1) << hex("05 03 01 2B 00 02 B4 7B");
        // Register 0 in mode 1 becomes -1, sent as its low 16 bits, FF FF.
        QTest::newRow("3 register 0 mode 1") << ModbusPdu::readRequest(1, 0, 1, 1) << hex("01 03 FF FF 00 01 84 2E");
        QTest::newRow("3 of 0 registers") << ModbusPdu::readRequest(1, 0, 0, 0) << hex("01 03 00 00 00 00 45 CA");
        QTest::newRow("8 echo") << ModbusPdu::diagnosticRequest(1, 0, 0xAA55) << hex("01 08 00 00 AA 55 5E 94");
        QTest::newRow("16 mode 0") << ModbusPdu::writeRequest(1, 100, source, 2, 0)
                                   << hex("01 10 00 64 00 02 04 12 34 AB CD 0E 67");
        QTest::newRow("16 mode 1") << ModbusPdu::writeRequest(1, 100, source, 2, 1)
                                   << hex("01 10 00 63 00 02 04 12 34 AB CD 4F 81");
        // Only 2 registers' worth of the six source bytes are taken; the trailing EE EE is
        // ignored.
        QTest::newRow("16 takes only its registers") << ModbusPdu::writeRequest(1, 100, source + hex("EEEE"), 2, 0)
                                                     << hex("01 10 00 64 00 02 04 12 34 AB CD 0E 67");
        // Function 0x43 carries the slave, memory type 04, a 3-byte address (00 00 C8 = 200) and a
        // byte count C8.
        QTest::newRow("43") << ModbusPdu::extendedReadRequest(1, 4, 200, 200) << hex("01 43 04 00 00 C8 C8 A2 A5");
        // Only the low three address bytes are sent, so 0x12345678 becomes 34 56 78.
        QTest::newRow("43 top address byte dropped") << ModbusPdu::extendedReadRequest(7, 1, 0x12345678, 16)
                                                     << hex("07 43 01 34 56 78 10 93 1F");
        // Three bytes are taken from source index 1: BB CC DD.
        QTest::newRow("50 from a source index") << ModbusPdu::extendedWriteRequest(2, 1, 0x010203, hex("AABBCCDDEE"), 1, 3)
                                                << hex("02 50 01 01 02 03 03 BB CC DD 5C 18");
    }

    void requests()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        // Comparing the spaced hex text makes a failure print both frames readably.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void requestFrameLimits()
    {
        const QByteArray source(300, char(0x5A));
        // 123 registers: 7 header bytes + 246 data bytes + 2 CRC bytes = 255.
        QCOMPARE(ModbusPdu::writeRequest(1, 10, source, 123).size(), 255);
        // 247 bytes: 7 header bytes (address, function, type, 3 address bytes, count) + 247 + 2
        // CRC = 256.
        QCOMPARE(ModbusPdu::extendedWriteRequest(1, 1, 0, source, 0, 247).size(), 256);
    }

    void refusedRequests_data()
    {
        // The call column indexes the calls array in refusedRequests(), so the row order here must
        // match that array.
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("slave address 256") << 0 << "Overflow";
        // In mode 1, register -32768 would become -32769, which is out of range.
        QTest::newRow("register -32768 in mode 1") << 1 << "Overflow";
        QTest::newRow("sub-function 32768") << 2 << "Overflow";
        QTest::newRow("write of 124 registers") << 3 << "Overflow";
        QTest::newRow("write of 0 registers") << 4 << "Overflow";
        // The source holds five bytes, but three registers need six.
        QTest::newRow("write source too short") << 5 << "Subscript out of range";
        QTest::newRow("extended write of 248 bytes") << 6 << "Overflow";
        // Three bytes from index 3 need indices 3..5, and the source has only four bytes.
        QTest::newRow("extended write past its source") << 7 << "Subscript out of range";
        QTest::newRow("extended read of 256 bytes") << 8 << "Overflow";
    }

    void refusedRequests()
    {
        QFETCH(int, call);
        QFETCH(QString, message);
        const QByteArray source(300, char(1));
        const std::function<QByteArray()> calls[] = {
            [] { return ModbusPdu::readRequest(256, 1, 1); },
            [] { return ModbusPdu::readRequest(1, -32768, 1, 1); },
            [] { return ModbusPdu::diagnosticRequest(1, 32768, 0); },
            [&] { return ModbusPdu::writeRequest(1, 1, source, 124); },
            [&] { return ModbusPdu::writeRequest(1, 1, source, 0); },
            [] { return ModbusPdu::writeRequest(1, 1, hex("0102030405"), 3); },
            [&] { return ModbusPdu::extendedWriteRequest(1, 1, 0, source, 0, 248); },
            [] { return ModbusPdu::extendedWriteRequest(1, 1, 0, hex("01020304"), 3, 3); },
            [] { return ModbusPdu::extendedReadRequest(1, 1, 0, 256); },
        };
        // Each call must throw an AppError. A built frame fails the row, and the error's
        // description must equal the expected text.
        try {
            calls[call]();
            QFAIL("the request was built");
        } catch (const AppError &e) {
            QCOMPARE(e.description(), message);
        }
    }

    void lengths_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("requestLength");
        QTest::addColumn<int>("replyLength");
        // A read reply is 5 + 2n bytes: 2 registers give 9 and 125 registers give 255.
        QTest::newRow("3 of 2 registers") << hex("05 03 01 2C 00 02 05 BA") << 8 << 9;
        QTest::newRow("3 of 125 registers") << hex("01 03 00 05 00 7D 95 EA") << 8 << 255;
        QTest::newRow("8") << hex("01 08 00 00 AA 55 5E 94") << 8 << 8;
        QTest::newRow("16 of 2 registers") << hex("01 10 00 64 00 02 04 12 34 AB CD 0E 67") << 13 << 8;
        // An extended read reply is 5 + count bytes: 200 gives 205.
        QTest::newRow("43 of 200 bytes") << hex("01 43 04 00 00 C8 C8 A2 A5") << 9 << 205;
        QTest::newRow("50 of 3 bytes") << hex("02 50 01 01 02 03 03 BB CC DD 5C 18") << 12 << 9;
        // For a function code it does not know, both lengths are 0.
        QTest::newRow("unknown function") << hex("01 11 C0 2C") << 0 << 0;
    }

    void lengths()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, requestLength);
        QFETCH(int, replyLength);
        QCOMPARE(ModbusPdu::requestLength(request), requestLength);
        QCOMPARE(ModbusPdu::replyLength(request), replyLength);
        // The length of a request shows from its first bytes: a byte count
        // from its seventh on, a fixed layout from its second.
        const bool counted = request.at(1) == 0x10 || request.at(1) == 0x50;
        // A single byte never settles the length.
        QCOMPARE(ModbusPdu::requestLength(request.left(1)), -1);
        // For functions 0x10 and 0x50 the byte count is the seventh byte, so six bytes still give
        // -1. The others' lengths follow from the function code alone.
        QCOMPARE(ModbusPdu::requestLength(request.left(6)), counted ? -1 : requestLength);
    }

    // A reply passes only if the address, the function, the byte count, the data length and the
    // CRC all agree, with no trailing byte. The exception form is accepted only when it carries
    // the request's function with bit 0x80 and a code byte.
    void checkReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Check>("check");
        const QByteArray read = hex("05 03 01 2C 00 02 05 BA");
        QTest::newRow("3 reply") << read << hex("05 03 04 12 34 AB CD 45 E0") << Check::Reply;
        QTest::newRow("3 from another address") << read << hex("06 03 04 12 34 AB CD 76 E0") << Check::Invalid;
        QTest::newRow("3 answered as another function") << read << hex("05 04 04 12 34 AB CD 44 57") << Check::Invalid;
        QTest::newRow("3 short byte count") << read << hex("05 03 02 12 34 44 F3") << Check::Invalid;
        QTest::newRow("3 byte count without its data") << read << hex("05 03 04 12 34 AB B2 04") << Check::Invalid;
        QTest::newRow("3 exception form") << read << hex("05 83 02 81 30") << Check::Exception;
        // 0x90 is the exception form of function 0x10, not of the 0x03 request.
        QTest::newRow("3 exception of another function") << read << hex("05 90 02 8C 00") << Check::Invalid;
        QTest::newRow("3 exception without its code") << read << hex("05 83 43 41") << Check::Invalid;
        QTest::newRow("3 bad CRC") << read << hex("05 03 04 12 34 AB CD 45 E1") << Check::Invalid;
        QTest::newRow("3 trailing byte") << read << hex("05 03 04 12 34 AB CD 45 E0 00") << Check::Invalid;
        QTest::newRow("3 empty") << read << QByteArray() << Check::Invalid;
        const QByteArray write = hex("01 10 00 64 00 02 04 12 34 AB CD 0E 67");
        // A write reply echoes the start and quantity, so a different value in either is Invalid.
        QTest::newRow("16 echo") << write << hex("01 10 00 64 00 02 00 17") << Check::Reply;
        QTest::newRow("16 other quantity") << write << hex("01 10 00 64 00 03 C1 D7") << Check::Invalid;
        QTest::newRow("16 other start") << write << hex("01 10 00 63 00 02 B1 D6") << Check::Invalid;
        QTest::newRow("16 exception form") << write << hex("01 90 03 0C 01") << Check::Exception;
        const QByteArray echo = hex("01 08 00 00 AA 55 5E 94");
        QTest::newRow("8 echo") << echo << echo << Check::Reply;
        QTest::newRow("8 other data") << echo << hex("01 08 00 00 AA 56 1E 95") << Check::Invalid;
        const QByteArray page = hex("01 43 04 00 00 64 04 DF F0");
        // Byte count 04 matches the 4 bytes the request asked for.
        QTest::newRow("43 reply") << page << hex("01 43 04 00 01 FF FE 65 43") << Check::Reply;
        QTest::newRow("43 short byte count") << page << hex("01 43 03 00 01 FF 05 91") << Check::Invalid;
        QTest::newRow("43 exception form") << page << hex("01 C3 02 F1 31") << Check::Exception;
        const QByteArray store = hex("02 50 01 01 02 03 03 BB CC DD 5C 18");
        // The reply echoes the request's type, address and count without the data.
        QTest::newRow("50 echo") << store << hex("02 50 01 01 02 03 03 E9 9D") << Check::Reply;
        QTest::newRow("50 other address") << store << hex("02 50 01 01 02 04 03 EB AD") << Check::Invalid;
        QTest::newRow("50 exception form") << store << hex("02 D0 04 8C 03") << Check::Exception;
    }

    void checkReply()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(Check, check);
        QCOMPARE(ModbusPdu::checkReply(request, reply), check);
    }

    void decoding()
    {
        // Registers decode as signed 16-bit, high byte first: 80 00 gives -32768. registerBytes
        // keeps only the low 16 bits, so 70000 = 0x11170 gives 11 70 and -1 gives FF FF.
        QCOMPARE(ModbusPdu::registers(hex("05 03 04 80 00 7F FF F6 43")), (QVector<qint16>{-32768, 32767}));
        // page() drops the 3-byte header and the 2 CRC bytes, leaving the 4 data bytes.
        const QByteArray page = ModbusPdu::page(hex("01 43 04 00 01 FF FE 65 43"));
        QCOMPARE(page, hex("00 01 FF FE"));
        QCOMPARE(ModbusPdu::words(page), (QVector<qint16>{1, -2}));
        QCOMPARE(ModbusPdu::exceptionCode(hex("05 83 02 81 30")), quint8(2));
        // A register carries the low 16 bits of a value, high byte first.
        QCOMPARE(ModbusPdu::registerBytes({0x1234, -1, 70000}), hex("12 34 FF FF 11 70"));
    }
};

QTEST_APPLESS_MAIN(TestModbusPdu)
#include "tst_modbuspdu.moc"

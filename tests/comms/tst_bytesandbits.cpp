/*
 * Checks the CRC-16/MODBUS helper and the bit and byte helpers against fixed expected values. The
 * CRC test compares every table entry with a bitwise computation and checks a framed request end
 * to end. The helper cases are rows of one data table: each row names an operation, two integer
 * inputs and the expected text, and bitsAndBytes dispatches on the operation name and formats the
 * result so one string comparison covers every case. bitTexts covers bit-string parsing, the
 * refused widths that throw AppError, and carry chaining across two 16-bit words.
 */
#include "comms/ClassBinaryBits.h"
#include "comms/ClassCrc.h"
#include "comms/IntegerByte.h"
#include "platform/AppError.h"

#include <QtTest>

class TestBytesAndBits : public QObject
{
    Q_OBJECT

private slots:
    // Four table entries are spot-checked first, then all 256 are compared with a bitwise
    // computation, and a reset must leave the running CRC at the 0xFFFF starting value.
    void crcTable()
    {
        ClassCrc crc;
        QCOMPARE(crc.tableEntry(0), quint16(0));
        QCOMPARE(crc.tableEntry(1), quint16(0xC0C1));
        QCOMPARE(crc.tableEntry(128), quint16(0xA001));
        QCOMPARE(crc.tableEntry(255), quint16(0x4040));
        // every entry against the bitwise definition of CRC-16/MODBUS
        for (int i = 0; i < 256; ++i) {
            quint16 v = quint16(i);
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? quint16((v >> 1) ^ 0xA001) : quint16(v >> 1);
            QCOMPARE(crc.tableEntry(i), v);
        }
        crc.CrcRevReset();
        QCOMPARE(crc.CRC(), quint16(0xFFFF));
    }

    void crcOfFrames()
    {
        // "123456789" is the standard check input for this CRC, so this ties the helper to the
        // published algorithm rather than to its own table.
        QCOMPARE(ClassCrc::modbus("123456789"), quint16(0x4B37));
        const QByteArray request = QByteArray::fromHex("010300000001");
        const quint16 c = ClassCrc::modbus(request);
        QCOMPARE(c, quint16(0x0A84));
        QByteArray framed = request;
        // The CRC goes on the wire low byte first, so 0x0A84 is appended as 84 0A, as the hex
        // comparison below shows.
        framed.append(char(c & 0xFF)).append(char(c >> 8));
        QCOMPARE(framed.toHex(), QByteArray("010300000001840a"));
        // Running the CRC over a frame that already ends with its own CRC yields 0, which is the
        // property a receiver can use to accept a whole reply in one pass.
        QCOMPARE(ClassCrc::modbus(framed), quint16(0));
    }

    // For the shift operations, x is the word shifted in place and n is the carry in; their
    // expected text is the word after the shift followed by the carry out. For the byte
    // operations, x and n hold the input bytes.
    void bitsAndBytes_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");

        QTest::newRow("BitsStr 5/8") << "BitsStr" << qint64(5) << qint64(8) << "00000101";
        QTest::newRow("BitsStr 5/16") << "BitsStr" << qint64(5) << qint64(16) << "0000000000000101";
        QTest::newRow("BitsStr 5/12") << "BitsStr" << qint64(5) << qint64(12) << "000000000000";
        QTest::newRow("HexStr 255/8") << "HexStr" << qint64(255) << qint64(8) << "FF";
        QTest::newRow("HexStr 4660/16") << "HexStr" << qint64(4660) << qint64(16) << "1234";
        QTest::newRow("HexStr -1/16") << "HexStr" << qint64(-1) << qint64(16) << "FFFF";
        QTest::newRow("HexStr 5/2") << "HexStr" << qint64(5) << qint64(2) << "";
        // 0x8001 shifted right with carry in 1: the low 1 falls out as carry 1, the rest becomes
        // 0x4000, and the carry enters bit 15, giving 0xC000 = 49152. With carry in 0 the result
        // is 0x4000 = 16384.
        QTest::newRow("ShiftRight_16 8001 c1") << "ShiftRight_16" << qint64(0x8001) << qint64(1) << "49152 1";
        QTest::newRow("ShiftRight_16 8001 c0") << "ShiftRight_16" << qint64(0x8001) << qint64(0) << "16384 1";
        QTest::newRow("ShiftLeft_16 8001 c0") << "ShiftLeft_16" << qint64(0x8001) << qint64(0) << "2 1";
        QTest::newRow("ShiftRight_8 3 c1") << "ShiftRight_8" << qint64(3) << qint64(1) << "129 1";
        QTest::newRow("ShiftLeft_8 129 c1") << "ShiftLeft_8" << qint64(129) << qint64(1) << "3 1";
        // Rotation needs no carry: 0x4001 rotated left is 0x8002 = 32770, and 0x8001 wraps its top
        // bit round to give 3.
        QTest::newRow("RotateLeft_16 4001") << "RotateLeft_16" << qint64(0x4001) << qint64(0) << "32770";
        QTest::newRow("RotateLeft_16 8001") << "RotateLeft_16" << qint64(0x8001) << qint64(0) << "3";
        QTest::newRow("RotateRight_16 8001") << "RotateRight_16" << qint64(0x8001) << qint64(0) << "49152";
        QTest::newRow("RotateLeft_8 129") << "RotateLeft_8" << qint64(129) << qint64(0) << "3";
        QTest::newRow("RotateRight_8 1") << "RotateRight_8" << qint64(1) << qint64(0) << "128";
        QTest::newRow("GetBit 8000/15") << "GetBit" << qint64(0x8000) << qint64(15) << "1";
        QTest::newRow("GetBit 1/16") << "GetBit" << qint64(1) << qint64(16) << "0";
        QTest::newRow("ClearBit 1FFFF/0") << "ClearBit" << qint64(0x1FFFF) << qint64(0) << "65534";
        QTest::newRow("SetBit 0/31") << "SetBit" << qint64(0) << qint64(31) << "0";
        QTest::newRow("SetBit 0/4") << "SetBit" << qint64(0) << qint64(4) << "16";
        // The first byte is the high byte and the result is a signed 16-bit value: FF FE gives
        // 0xFFFE = -2, and 80 00 gives the lowest value, -32768.
        QTest::newRow("BytesToInteger FF FE") << "BytesToInteger" << qint64(0xFF) << qint64(0xFE) << "-2";
        QTest::newRow("BytesToInteger 7F FF") << "BytesToInteger" << qint64(0x7F) << qint64(0xFF) << "32767";
        QTest::newRow("BytesToInteger 80 00") << "BytesToInteger" << qint64(0x80) << qint64(0x00) << "-32768";
        // The 32-bit value in x is split into four bytes, most significant first, by the
        // BytesToLong branch of bitsAndBytes.
        QTest::newRow("BytesToLong 0 0 FF FE") << "BytesToLong" << qint64(0x0000FFFE) << qint64(0) << "65534";
        QTest::newRow("BytesToLong FFFFFFFE") << "BytesToLong" << qint64(0xFFFFFFFE) << qint64(0) << "-2";
        // IntegerToBytes and LongToBytes write the low byte first, so 0x1234 becomes 0x34 = 52
        // followed by 0x12 = 18.
        QTest::newRow("IntegerToBytes 1234") << "IntegerToBytes" << qint64(0x1234) << qint64(0) << "52 18";
        QTest::newRow("IntegerToBytes -2") << "IntegerToBytes" << qint64(-2) << qint64(0) << "254 255";
        QTest::newRow("LongToBytes 12345678") << "LongToBytes" << qint64(0x12345678) << qint64(0) << "120 86 52 18";
    }

    void bitsAndBytes()
    {
        QFETCH(QString, op);
        QFETCH(qint64, x);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        ClassBinaryBits b;
        QString got;
        // Inputs are narrowed to the width each helper takes, so qint16(n) and qint32(x) follow
        // C++ conversion rules. For example, 0xFFFFFFFE becomes -2 as a qint32.
        if (op == "BitsStr") got = b.BitsStr(qint32(x), qint16(n));
        else if (op == "HexStr") got = b.HexStr(qint32(x), qint16(n));
        else if (op == "ShiftRight_16" || op == "ShiftLeft_16") {
            // The shift helpers update their word argument through a reference, so v is read back
            // after the call and printed next to the returned carry.
            qint32 v = qint32(x);
            const qint16 out = op == "ShiftRight_16" ? b.ShiftRight_16(v, qint16(n)) : b.ShiftLeft_16(v, qint16(n));
            got = QString("%1 %2").arg(v).arg(out);
        } else if (op == "ShiftRight_8" || op == "ShiftLeft_8") {
            qint16 v = qint16(x);
            const qint16 out = op == "ShiftRight_8" ? b.ShiftRight_8(v, qint16(n)) : b.ShiftLeft_8(v, qint16(n));
            got = QString("%1 %2").arg(v).arg(out);
        }
        else if (op == "RotateLeft_16") got = QString::number(b.RotateLeft_16(qint32(x)));
        else if (op == "RotateRight_16") got = QString::number(b.RotateRight_16(qint32(x)));
        else if (op == "RotateLeft_8") got = QString::number(b.RotateLeft_8(qint16(x)));
        else if (op == "RotateRight_8") got = QString::number(b.RotateRight_8(qint16(x)));
        else if (op == "GetBit") got = QString::number(b.GetBit(qint32(x), qint16(n)));
        else if (op == "ClearBit") got = QString::number(b.ClearBit(qint32(x), qint16(n)));
        else if (op == "SetBit") got = QString::number(b.SetBit(qint32(x), qint16(n)));
        else if (op == "BytesToInteger") got = QString::number(BytesToInteger(quint8(x), quint8(n)));
        else if (op == "BytesToLong") {
            const quint32 u = quint32(x);
            got = QString::number(BytesToLong(quint8(u >> 24), quint8(u >> 16), quint8(u >> 8), quint8(u)));
        } else if (op == "IntegerToBytes") {
            quint8 bytes[2];
            IntegerToBytes(qint16(x), bytes);
            got = QString("%1 %2").arg(bytes[0]).arg(bytes[1]);
        } else if (op == "LongToBytes") {
            quint8 bytes[4];
            LongToBytes(qint32(x), bytes);
            got = QString("%1 %2 %3 %4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
        } else QFAIL("unknown op");
        QCOMPARE(got, expected);
    }

    void bitTexts()
    {
        ClassBinaryBits b;
        // Bits reads the text as binary, most significant character first. Any character other
        // than '1' adds nothing, so "1x1" is 5 and empty text is 0.
        QCOMPARE(b.Bits("101"), 5);
        QCOMPARE(b.Bits("1x1"), 5);
        QCOMPARE(b.Bits(""), 0);
        QCOMPARE(b.Bits(QString(40, '1')), 0x7FFFFFFF);  // weights beyond 32 bits are skipped
        QVERIFY_THROWS_EXCEPTION(AppError, b.BitsStr(5, 0));
        QVERIFY_THROWS_EXCEPTION(AppError, b.HexStr(5, -1));
        // a shift register of two 16-bit words carries through
        qint32 lo = 0x8000, hi = 0;
        const qint16 c = b.ShiftLeft_16(lo, 0);
        b.ShiftLeft_16(hi, c);
        QCOMPARE(lo, 0);
        QCOMPARE(hi, 1);
    }
};

QTEST_APPLESS_MAIN(TestBytesAndBits)
#include "tst_bytesandbits.moc"

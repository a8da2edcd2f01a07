/*
 * Parses two image file formats into a byte image: Intel HEX text with word addresses, and
 * fixed-length binary records. ReadIntelHexFile reads the whole file, cuts it into lines and hands
 * each one to a HexLine reader. That reader pulls byte pairs and adds each one to a running sum,
 * so a good line, checksum byte included, sums to zero modulo 256. ReadRecordFile sums each
 * record's bytes after the "-" the same way. Malformed text and positions outside the image raise
 * AppError; format faults return the negative codes, keeping the data stored before them.
 */
#include "firmware/HexFileFunctions.h"

#include <QIODevice>

#include "platform/AppError.h"

namespace {

// Reads byte pairs from one HEX line, keeping the running checksum.
class HexLine
{
public:
    HexLine(const QByteArray &text, qint64 number) : m_text(text), m_number(number) {}

    // The byte at the read position; restart goes back to the first pair
    // after ":".
    quint8 ReadHexByte(bool restart = false)
    {
        // Restart does not clear the checksum, so it is used only for the first byte read from a
        // fresh HexLine.
        if (restart)
            m_position = 1;
        // Two characters must remain: for ":10" the first read (position 1, size 3) passes, and
        // the next one (3 + 2 > 3) fails.
        if (m_position + 2 > m_text.size())
            fail(QStringLiteral("the line ends before its checksum"));
        const int high = digit(m_text.at(m_position));
        const int low = digit(m_text.at(m_position + 1));
        if (high < 0 || low < 0)
            fail(QStringLiteral("characters that are not hexadecimal at column %1").arg(m_position + 1));
        // For example, "A5" gives 10 * 16 + 5 = 165.
        const quint8 value = quint8(high * 16 + low);
        // The sum wraps modulo 256: 0xF0 + 0x20 gives 0x10.
        m_checksum = quint8(m_checksum + value);
        m_position += 2;
        return value;
    }

    // The next two bytes, high byte first.
    quint16 ReadHexWord()
    {
        // The high byte is read in its own statement because the order in which operands of one
        // expression are evaluated is unspecified; the bytes must come off the line left to right.
        const quint16 high = ReadHexByte();
        return quint16((high << 8) | ReadHexByte());
    }

    quint8 checksum() const { return m_checksum; }
    // The characters after the read position.
    QByteArray rest() const { return m_text.mid(m_position); }

    // Every format fault inside a line leaves through here, so callers never continue past a
    // failed read.
    [[noreturn]] void fail(const QString &why) const
    {
        throw AppError(AppError::SubscriptOutOfRange, QStringLiteral("line %1: %2").arg(m_number).arg(why));
    }

private:
    static int digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    QByteArray m_text;
    qint64 m_number;
    // Column 0 holds the ":", so reading starts at column 1.
    int m_position = 1;
    quint8 m_checksum = 0;
};

} // namespace

QString HexFileFunctions::PositionText(qint64 position)
{
    // Hexadecimal, padded to five digits but not cut: 0x1A3 gives "001A3" and 0x123456 gives
    // "123456".
    return QString::number(position, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

qint32 HexFileFunctions::ReadIntelHexFile(QIODevice &file, QByteArray &image, qint32 base, QBitArray *written)
{
    qint32 total = 0;
    // The line number counts from 1 and only names the line in error messages.
    qint64 number = 0;
    const QByteArray all = file.readAll();
    qsizetype next = 0;
    while (next < all.size()) {
        // A line ends at LF, CR LF or a lone CR.
        qsizetype end = next;
        while (end < all.size() && all.at(end) != '\n' && all.at(end) != '\r')
            ++end;
        const QByteArray text = all.mid(next, end - next);
        next = end;
        // After a CR, a directly following LF belongs to the same line end. The end after the last
        // line leaves next equal to the size, so no empty line follows; an empty line in the
        // middle fails the ":" test.
        if (next < all.size() && all.at(next++) == '\r' && next < all.size() && all.at(next) == '\n')
            ++next;
        ++number;
        if (!text.startsWith(':'))
            return InvalidHexFile;
        HexLine line(text, number);
        const int count = line.ReadHexByte(true);
        const quint16 address = line.ReadHexWord();
        // The address counts 16-bit words: address 0x0100 with base 0 puts data byte k at 0x200 +
        // k.
        const qint64 start = qint64(address) * 2 + base;
        const int type = line.ReadHexByte();
        if (type == 0x00) {
            for (int k = 0; k < count; ++k) {
                const qint64 position = start + k;
                const quint8 value = line.ReadHexByte();
                // Each byte is checked just before it is stored, so a line that runs off the image
                // keeps its earlier bytes in the image before AppError is raised.
                if (position < 0 || position >= image.size())
                    line.fail(QStringLiteral("data position %1 is outside the image").arg(PositionText(position)));
                image[qsizetype(position)] = char(value);
                if (written)
                    written->setBit(qsizetype(position));
            }
            total += count;
        } else if (type == 0x04) {
            // Returns at once, without judging this line's checksum; data from earlier lines stay
            // in the image.
            return ExtendedLinearAddress;
        } else if (type != 0x01) {
            return InvalidRecordType;
        }
        // The checksum byte completes the sum: ":00000001FF" gives 0 + 0 + 0 + 0x01 + 0xFF =
        // 0x100, which wraps to 0.
        line.ReadHexByte();
        if (line.checksum() != 0)
            return ChecksumError;
        // What follows the checksum is not read, unless it is a record of
        // its own: that one would be lost without a word.
        if (line.rest().contains(':'))
            line.fail(QStringLiteral("a second record follows the checksum"));
    }
    return total;
}

qint32 HexFileFunctions::ReadRecordFile(QIODevice &file, QByteArray &image, QBitArray *written)
{
    const qint64 length = file.size();
    // The length is checked before any record is read, so a badly sized file changes nothing in
    // the image.
    if (length % RecordFileRecordBytes != 0)
        throw AppError(AppError::SubscriptOutOfRange,
                       QStringLiteral("the length of %1 bytes is not a whole number of %2-byte records")
                           .arg(length).arg(RecordFileRecordBytes));
    const qint64 records = length / RecordFileRecordBytes;
    qint32 total = 0;
    for (qint64 r = 0; r < records; ++r) {
        const QByteArray record = file.read(RecordFileRecordBytes);
        if (record.size() != RecordFileRecordBytes)
            throw AppError(AppError::SubscriptOutOfRange,
                           QStringLiteral("record %1: the file ends inside the record").arg(r + 1));
        // Returns with the data of earlier records already stored.
        if (record.at(0) != '-')
            return InvalidHexFile;
        // Bytes 1 to 132 (address, data and checksum byte) must sum to 0 modulo 256; the "-" is
        // not part of the sum.
        quint8 checksum = 0;
        for (int i = 1; i < RecordFileRecordBytes; ++i)
            checksum = quint8(checksum + quint8(record.at(i)));
        // The address is big-endian: bytes 01 02 00 give 0x010200.
        const qint64 address = (qint64(quint8(record.at(1))) << 16) | (quint8(record.at(2)) << 8) | quint8(record.at(3));
        // The whole 128-byte span must fit: in a 0x20000-byte image, address 0x1FF80 fits exactly
        // and 0x1FF81 is refused.
        if (address + RecordDataBytes > image.size())
            throw AppError(AppError::SubscriptOutOfRange,
                           QStringLiteral("record %1: data position %2 is outside the image").arg(r + 1).arg(PositionText(address)));
        // The data stand in the image before the checksum is judged, as the
        // HEX reader stores a line before reading its checksum.
        image.replace(qsizetype(address), RecordDataBytes, record.mid(4, RecordDataBytes));
        if (written)
            written->fill(true, qsizetype(address), qsizetype(address + RecordDataBytes));
        total += RecordDataBytes;
        if (checksum != 0)
            return ChecksumError;
    }
    return total;
}

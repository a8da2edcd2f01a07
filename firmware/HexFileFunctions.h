#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The two readers of the drive's image files.
//
// Intel HEX with word addresses: every line is ":" followed by byte pairs
// (count, address high and low, type, data, checksum). A data record's byte k
// goes to image[base + 2 * address + k]; an end-of-file record (01) stores
// nothing and reading goes on after it; type 04 and every type but 00 and 01
// refuse the file. Characters after the checksum pair are not read, but a
// second record there (another ":") refuses the file. A line ends at LF,
// CR LF or a lone CR; the line end after the last line is no empty line.
//
// Record files: 133-byte records of "-", a 24-bit byte address (high byte
// first), 128 data bytes and a checksum byte; the data go to image[address]
// as they stand.
//
// Both return the number of data bytes read, or one of the codes below. Any
// other fault (a position outside the image, characters that are not
// hexadecimal, a line that ends before its checksum, a record file whose
// length is not a whole number of records) raises AppError with a
// description that names the line or record. The image is never written
// outside its bounds. When `written` is given (sized like the image), every
// position a data byte was stored at is set in it.
class HexFileFunctions
{
public:
    enum ReadCode : qint32 {
        InvalidHexFile = -1,          // a line without ":" (or empty); a record without "-"
        ChecksumError = -2,
        ExtendedLinearAddress = -3,   // a type-04 record
        InvalidRecordType = -4,       // any type but 00, 01 and 04
    };

    static constexpr int RecordFileRecordBytes = 133;
    static constexpr int RecordDataBytes = 128;

    // An image position as messages show it: five hexadecimal digits (more when needed).
    static QString PositionText(qint64 position);

    static qint32 ReadIntelHexFile(QIODevice &file, QByteArray &image, qint32 base, QBitArray *written = nullptr);
    static qint32 ReadRecordFile(QIODevice &file, QByteArray &image, QBitArray *written = nullptr);
};

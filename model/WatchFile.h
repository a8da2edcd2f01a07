#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The watch file: the rows of a watch window, kept as text in ISO 8859-1.
// Line 1 holds the number of rows; then one line per row, top to bottom, of
// four fields between double quotes, separated by commas: the tag, the
// device name, the description and the device type. Lines end in CR LF;
// there is no header and nothing after the last row:
//
//     2
//     "225","Orvanta1","Ramp Output","Orvanta"
//     "189","Orvanta1","Velocity Demand","Orvanta"
//
// A double quote inside a text is written doubled ("") and read back as
// one. Reading goes by fields, not lines, so a file with LF alone (or with
// its rows wrapped differently) reads the same.
class WatchFile
{
public:
    struct Row {
        qint16 tag = 0;
        QString deviceName;
        QString description;
        QString deviceType;
        bool operator==(const Row &other) const = default;
    };

    struct ReadResult {
        // The rows read, in file order; when reading failed, those read
        // before the failure.
        QList<Row> rows;
        // Empty when the whole file was read, else what went wrong.
        QString error;
    };

    // The file's bytes for these rows, or an empty array with *error set when
    // a text holds a character ISO 8859-1 cannot store.
    static QByteArray encode(const QList<Row> &rows, QString *error);
    // Reads the counted rows from the bytes; what follows them is ignored.
    static ReadResult decode(const QByteArray &bytes);

    // Reads a file; a file that cannot be opened is an error too.
    static ReadResult read(const QString &path);
    // Writes a file beside the old one and puts it in the old one's place
    // only when it is complete, so a failure leaves the old file as it was.
    // Empty when written, else what went wrong.
    static QString write(const QString &path, const QList<Row> &rows);
};

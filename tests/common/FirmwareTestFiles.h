#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Image files for the firmware tests, generated from the committed
// description tests/firmware/images.txt and its fixed seed (never copied
// from anywhere), written into a folder the test owns.
namespace FirmwareTestFiles {

struct Entry {
    QString name;
    QString format;      // "hex", "records" or "raw"
    qint64 start = 0;    // word address (hex) or byte address (records)
    int bytes = 0;
    int perRecord = 0;
    QString changes;     // "-" for none; for raw files the file's text
    int line = 0;        // its line in the description (seeds its data)
};

// Every entry of the description (fails the calling test when unreadable).
QList<Entry> entries();
Entry entry(const QString &name);

// The entry's data bytes, in file order.
QByteArray data(const Entry &entry);
// The file's whole content.
QByteArray content(const Entry &entry);
// Writes the file into `folder` under `asName` (its own name when empty);
// returns its path.
QString write(const QString &folder, const QString &name, const QString &asName = QString());

// An Intel HEX line (":" count address type data checksum) with a right checksum.
QByteArray hexLine(int count, quint16 address, int type, const QByteArray &data);

// The image a successful HEX load of `entry` gives when loaded alone into
// an erased image: data at 130 + 2 * word, word count and sum.
QByteArray expectedHexImage(const Entry &entry);

} // namespace FirmwareTestFiles

/*
 * Generates firmware image files for tests from a description that is read once. Each entry line
 * gives name, format, start, size, record size and a comma list of changes, and a "seed" line sets
 * the seed. Data bytes come from a generator seeded per entry, so every run yields the same files.
 * content dispatches on the format to a HEX writer, a binary record writer or raw text, applying
 * the changes to numbered records.
 */
#include "FirmwareTestFiles.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <random>

namespace FirmwareTestFiles {

namespace {

struct Description {
    quint32 seed = 0;
    QList<Entry> entries;
};

const Description &description()
{
    // Parsed once, on first use; an unreadable file or a line without six columns ends the test
    // program.
    static const Description parsed = [] {
        Description d;
        QFile file(QDir(TestSupport::sourceDir()).filePath(QStringLiteral("tests/firmware/images.txt")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("cannot read the image description %s", qPrintable(file.fileName()));
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
            if (f.size() == 2 && f.at(0) == QLatin1String("seed")) {
                d.seed = f.at(1).toUInt();
                continue;
            }
            if (f.size() != 6)
                qFatal("image description line %d: six columns expected", number);
            Entry e;
            e.name = f.at(0);
            e.format = f.at(1);
            // A "-" column means 0; start uses base 0, so "0x100" and "256" both give 256.
            e.start = f.at(2) == QLatin1String("-") ? 0 : f.at(2).toLongLong(nullptr, 0);
            e.bytes = f.at(3) == QLatin1String("-") ? 0 : f.at(3).toInt();
            e.perRecord = f.at(4) == QLatin1String("-") ? 0 : f.at(4).toInt();
            e.changes = f.at(5);
            e.line = number;
            d.entries.append(e);
        }
        return d;
    }();
    return parsed;
}

QByteArray hexByte(int value)
{
    // Keeps the low byte as two uppercase digits: 10 gives "0A" and 300 gives "2C".
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// "name@N" in the changes: N, else 0.
int changeAt(const QStringList &changes, const QString &name, QString *argument = nullptr)
{
    // Matches the part before '=' and '@'. With no '@', a present change answers 1, so "crlf"
    // gives 1 and "checksum@3" gives 3.
    for (const QString &c : changes) {
        const QString head = c.section(QLatin1Char('@'), 0, 0);
        if (head.section(QLatin1Char('='), 0, 0) != name)
            continue;
        if (argument)
            *argument = head.section(QLatin1Char('='), 1);
        return c.contains(QLatin1Char('@')) ? c.section(QLatin1Char('@'), 1).toInt() : 1;
    }
    return 0;
}

QByteArray hexContent(const Entry &e)
{
    const QStringList changes = e.changes.split(QLatin1Char(','));
    const QByteArray bytes = data(e);
    QList<QByteArray> lines;
    QString type;
    const int typeLine = changeAt(changes, QStringLiteral("type"), &type);
    for (int offset = 0; offset < bytes.size(); offset += e.perRecord) {
        const QByteArray chunk = bytes.mid(offset, e.perRecord);
        const int n = int(lines.size()) + 1;
        const int recordType = n == typeLine ? type.toInt(nullptr, 16) : 0;
        // start counts words, so the byte offset is halved: with start 0x100 and 16 bytes per
        // record, record 2 lands at 0x108.
        QByteArray line = hexLine(int(chunk.size()), quint16(e.start + offset / 2), recordType, chunk);
        if (n == changeAt(changes, QStringLiteral("checksum")))
            line = line.left(line.size() - 2) + hexByte(line.right(2).toInt(nullptr, 16) + 1);
        if (n == changeAt(changes, QStringLiteral("nonhex")))
            line[9] = 'G';
        if (n == changeAt(changes, QStringLiteral("short")))
            line.chop(6);
        if (n == changeAt(changes, QStringLiteral("nocolon")))
            line.remove(0, 1);
        if (n == changeAt(changes, QStringLiteral("drop")))
            line.clear();
        lines.append(line);
    }
    const QByteArray eof = hexLine(0, 0, 1, QByteArray());
    if (changeAt(changes, QStringLiteral("eof-first")))
        lines.prepend(eof);
    else
        lines.append(eof);
    // Only "empty@N" inserts. The marker goes before what was line N, counting the end-of-file
    // record.
    if (const int before = changeAt(changes, QStringLiteral("empty")))
        lines.insert(before - 1, QByteArray("\x01"));   // marks the empty line
    const QByteArray end = changeAt(changes, QStringLiteral("crlf")) ? "\r\n" : "\n";
    QByteArray out;
    for (const QByteArray &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;   // a dropped line
        out += (line == "\x01" ? QByteArray() : line) + end;
    }
    return out;
}

QByteArray recordContent(const Entry &e)
{
    const QStringList changes = e.changes.split(QLatin1Char(','));
    const QByteArray bytes = data(e);
    QByteArray out;
    // Each record holds a '-' lead byte ('+' for the "dash" record), a three-byte big-endian byte
    // address, up to 128 data bytes and a check byte.
    for (int offset = 0, n = 1; offset < bytes.size(); offset += 128, ++n) {
        const qint64 address = e.start + offset;
        QByteArray record;
        record.append(n == changeAt(changes, QStringLiteral("dash")) ? '+' : '-');
        record.append(char(address >> 16));
        record.append(char(address >> 8));
        record.append(char(address));
        record.append(bytes.mid(offset, 128));
        quint8 sum = 0;
        // The lead byte is left out of the sum. The check byte is its negation, so address, data
        // and check add to 0 modulo 256.
        for (int i = 1; i < record.size(); ++i)
            sum = quint8(sum + quint8(record.at(i)));
        quint8 check = quint8(-sum);
        if (n == changeAt(changes, QStringLiteral("checksum")))
            ++check;
        record.append(char(check));
        out += record;
    }
    QString tail;
    if (changeAt(changes, QStringLiteral("tail"), &tail))
        out += QByteArray(tail.toInt(), char(0x2D));
    return out;
}

} // namespace

QList<Entry> entries()
{
    return description().entries;
}

Entry entry(const QString &name)
{
    for (const Entry &e : description().entries)
        if (e.name == name)
            return e;
    qFatal("no image file %s in the description", qPrintable(name));
}

QByteArray data(const Entry &e)
{
    // Seeding with seed plus the entry's line gives each entry fixed bytes, so moving a line in
    // the description changes its data.
    std::mt19937 random(description().seed + quint32(e.line));
    QByteArray bytes(e.bytes, Qt::Uninitialized);
    for (int i = 0; i < e.bytes; ++i)
        bytes[i] = char(random() & 0xFF);
    return bytes;
}

QByteArray hexLine(int count, quint16 address, int type, const QByteArray &payload)
{
    QByteArray line(":");
    quint8 sum = 0;
    auto put = [&](int value) {
        line += hexByte(value);
        sum = quint8(sum + quint8(value));
    };
    put(count);
    put(address >> 8);
    put(address & 0xFF);
    put(type);
    for (char c : payload)
        put(quint8(c));
    // The checksum negates the byte sum: count 0, address 0 and type 1 sum to 1 and give "FF".
    line += hexByte(quint8(-sum));
    return line;
}

QByteArray content(const Entry &e)
{
    if (e.format == QLatin1String("hex"))
        return hexContent(e);
    if (e.format == QLatin1String("records"))
        return recordContent(e);
    // Any other format is raw text taken from the changes column, with literal \n and \r turned
    // into line breaks; "-" gives an empty file.
    if (e.changes == QLatin1String("-"))
        return QByteArray();
    QByteArray raw = e.changes.toLatin1();
    raw.replace("\\n", "\n").replace("\\r", "\r");
    return raw;
}

QString write(const QString &folder, const QString &name, const QString &asName)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(asName.isEmpty() ? name : asName);
    if (!TestSupport::writeFileBytes(path, content(entry(name))))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray expectedHexImage(const Entry &e)
{
    // Erased image of 0xFF bytes; data goes at byte 130 + 2 * start because start counts words.
    QByteArray image(0x20000, char(0xFF));
    const QByteArray bytes = data(e);
    image.replace(qsizetype(130 + 2 * e.start), bytes.size(), bytes);
    // Bytes 0 and 1 are zeroed and 128 and 129 hold the big-endian word count. The big-endian
    // 16-bit sum of the data words follows the data.
    const int words = int(bytes.size() / 2);
    image[0] = 0;
    image[1] = 0;
    image[128] = char(words >> 8);
    image[129] = char(words);
    quint16 sum = 0;
    for (int i = 130; i < 130 + bytes.size(); i += 2)
        sum = quint16(sum + ((quint8(image.at(i)) << 8) | quint8(image.at(i + 1))));
    image[130 + bytes.size()] = char(sum >> 8);
    image[131 + bytes.size()] = char(sum);
    return image;
}

} // namespace FirmwareTestFiles

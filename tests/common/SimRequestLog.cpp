/*
 * Parses the simulator's request log (one hex frame per line) either into decoded register writes
 * or into raw frames, and sums up the firmware-memory traffic as a short trail. writes keeps only
 * the twelve-field function-16 lines, and writesOf and valuesOf filter that list by register and
 * address. frames turns any line into bytes, and pageTrail folds a list of frames into the text
 * form described with its declaration.
 */
#include "SimRequestLog.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

namespace SimRequestLog {

QList<Write> writes(const QString &log)
{
    QList<Write> list;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // time, address, function, register (2), count (2), bytes, value (2), CRC (2)
        if (parts.size() != 12 || parts.at(2) != "10")
            continue;
        const auto byte = [&parts](int i) { return parts.at(i).toInt(nullptr, 16); };
        // Register and value are big-endian byte pairs, and field 1 is the drive address. For
        // example, fields 01 9B give tag 411. The time is read as decimal.
        list.append({parts.at(0).toLongLong(), byte(3) << 8 | byte(4), byte(8) << 8 | byte(9), byte(1)});
    }
    return list;
}

QList<Write> writesOf(const QString &log, int tag)
{
    QList<Write> list;
    for (const Write &w : writes(log))
        if (w.tag == tag)
            list << w;
    return list;
}

QList<int> valuesOf(const QString &log, int tag)
{
    QList<int> values;
    for (const Write &w : writesOf(log, tag))
        values << w.value;
    return values;
}

QList<int> valuesOf(const QString &log, int tag, int address)
{
    QList<int> values;
    for (const Write &w : writesOf(log, tag))
        if (w.address == address)
            values << w.value;
    return values;
}

QList<QByteArray> frames(const QString &log)
{
    QList<QByteArray> list;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (const QByteArray &line : file.readAll().split('\n')) {
        QList<QByteArray> parts = line.simplified().split(' ');
        // A time before the bytes is longer than a byte's two digits.
        if (!parts.isEmpty() && parts.first().size() > 2)
            parts.removeFirst();
        QByteArray frame;
        for (const QByteArray &part : parts)
            if (!part.isEmpty())
                frame.append(char(part.toInt(nullptr, 16)));
        if (!frame.isEmpty())
            list << frame;
    }
    return list;
}

QString pageTrail(const QList<QByteArray> &frames)
{
    QStringList items;
    QString runKind;
    int runFirst = -1;
    int runLast = -1;
    const auto flush = [&] {
        if (runFirst < 0)
            return;
        items << (runFirst == runLast ? QStringLiteral("%1%2").arg(runKind).arg(runFirst)
                                      : QStringLiteral("%1%2-%3").arg(runKind).arg(runFirst).arg(runLast));
        runFirst = -1;
    };
    for (const QByteArray &f : frames) {
        // A frame too short to hold a function code is given 0, so it counts as "T".
        const quint8 function = f.size() > 1 ? quint8(f.at(1)) : 0;
        if ((function != 0x50 && function != 0x43) || f.size() < 7) {
            flush();
            items << QStringLiteral("T");
            continue;
        }
        const int selector = quint8(f.at(2));
        // The three address bytes form a byte offset, which is divided by 128 bytes per page. For
        // example, 00 01 80 is offset 384, which is page 3.
        const int page = ((quint8(f.at(3)) << 16) | (quint8(f.at(4)) << 8) | quint8(f.at(5))) / 128;
        // The page data starts at byte 7; byte 6 is not read here.
        const QByteArray data = f.mid(7, 128);
        // The flag page is recognised only when all 128 bytes are present and uniform; any other
        // page 0 write of memory 1 falls through to "W1:".
        if (function == 0x50 && selector == 1 && page == 0
            && (data == QByteArray(128, char(0xFF)) || data == QByteArray(128, char(0)))) {
            flush();
            items << (data.at(0) == 0 ? QStringLiteral("F0") : QStringLiteral("FF"));
            continue;
        }
        const QString kind = QStringLiteral("%1%2:").arg(function == 0x50 ? 'W' : 'R').arg(selector);
        // A page extends the run only with the same kind and the next page number. For example,
        // W1:3, W1:4 and W1:5 become "W1:3-5", while W1:3 followed by R1:4 starts a new run.
        if (runFirst >= 0 && kind == runKind && page == runLast + 1) {
            runLast = page;
            continue;
        }
        flush();
        runKind = kind;
        runFirst = runLast = page;
    }
    // The last run is still open when the loop ends and must be emitted here.
    flush();
    return items.join(QLatin1Char(' '));
}

} // namespace SimRequestLog

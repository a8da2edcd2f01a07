#include "SimRequestLog.h"

#include <QByteArray>
#include <QFile>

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

} // namespace SimRequestLog

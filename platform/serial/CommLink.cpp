#include "platform/serial/CommLink.h"

#include <QStringList>

bool LineSettings::parse(const QString &text, LineSettings *settings, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Invalid settings \"%1\": %2").arg(text, why);
        return false;
    };
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return fail(QStringLiteral("expected baud rate, parity, data bits and stop bits"));
    bool ok = false;
    const qint64 baud = parts[0].trimmed().toLongLong(&ok);
    if (!ok || baud < 50 || baud > 4000000)
        return fail(QStringLiteral("bad baud rate"));
    const QString parity = parts[1].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return fail(QStringLiteral("bad parity"));
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return fail(QStringLiteral("bad data bits"));
    const int stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (stopBits != 1 && stopBits != 2))
        return fail(QStringLiteral("bad stop bits"));
    if (settings) {
        settings->baudRate = qint32(baud);
        settings->parity = parity.at(0).toLatin1();
        settings->dataBits = dataBits;
        settings->stopBits = stopBits;
    }
    return true;
}

QString LineSettings::toString() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(baudRate).arg(QLatin1Char(parity)).arg(dataBits).arg(stopBits);
}

qint64 LineSettings::characterMicroseconds() const
{
    return (11LL * 1000000LL + baudRate - 1) / qMax<qint64>(1, baudRate);
}

int LineSettings::wireMilliseconds(qint64 bytes) const
{
    const qint64 bits = bytes * 11;
    return int((bits * 1000 + baudRate - 1) / qMax<qint64>(1, baudRate));
}

/*
 * Parses, prints and times serial line settings. parse() checks a four-field text and fills a
 * LineSettings only when every field is valid. The timing methods build on bitsPerCharacter() and
 * round up with integer arithmetic, treating a baud rate below 1 as 1.
 */
#include "platform/serial/CommLink.h"

#include <QStringList>

bool LineSettings::parse(const QString &text, LineSettings *settings, QString *error)
{
    // Builds the message, stores it when an error pointer is given and returns false, so each
    // check can end with return fail(...).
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
    // The size check keeps a substring such as "NE" from passing the contains() test.
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return fail(QStringLiteral("bad parity"));
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return fail(QStringLiteral("bad data bits"));
    const int stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (stopBits != 1 && stopBits != 2))
        return fail(QStringLiteral("bad stop bits"));
    // settings stays untouched on any failure, so a caller's old values survive a bad text.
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

int LineSettings::bitsPerCharacter() const
{
    return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits;
}

qint64 LineSettings::characterMicroseconds() const
{
    const qint64 baud = qMax<qint64>(1, baudRate);
    // At 9600 baud 8N1: (10 × 1000000 + 9599) / 9600 = 1042 µs.
    return (bitsPerCharacter() * 1000000LL + baud - 1) / baud;
}

int LineSettings::wireMilliseconds(qint64 bytes) const
{
    const qint64 baud = qMax<qint64>(1, baudRate);
    const qint64 bits = bytes * bitsPerCharacter();
    // 100 bytes at 9600 8N1 are 1000 bits, giving (1000000 + 9599) / 9600 = 105 ms.
    return int((bits * 1000 + baud - 1) / baud);
}

int LineSettings::frameSilenceMilliseconds() const
{
    const qint64 baud = qMax<qint64>(1, baudRate);
    // 3.5 characters = 7 half characters.
    const qint64 halfBits = 7LL * bitsPerCharacter();
    // At 9600 8N1 there are 70 half bits, giving (70000 + 19199) / 19200 = 4 ms for a real 3.65
    // ms. At 38400 the real 0.91 ms rounds up to 1.
    return int(qMax<qint64>(1, (halfBits * 1000 + 2 * baud - 1) / (2 * baud)));
}

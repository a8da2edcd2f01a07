/*
 * Converts between the text form of a fault and a SimFault. parse splits at the first '=' and
 * lowercases the trimmed name. It reads any argument as a non-negative number in C notation (0x
 * for hex, a leading 0 for octal), except for garbage, whose argument is hex bytes. It then checks
 * the limits of each kind; both fault and error may be null. toString indexes a name table by
 * kind, so the table's order must match the enum.
 */
#include "sim/SimFault.h"

bool SimFault::parse(const QString &text, SimFault *fault, QString *error)
{
    const int eq = text.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? text : text.left(eq)).trimmed().toLower();
    const QString arg = eq < 0 ? QString() : text.mid(eq + 1).trimmed();
    // Fills error only when the caller gave one, and always returns false, so each failing branch
    // can return its result.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Invalid fault \"%1\": %2").arg(text, why);
        return false;
    };
    SimFault f;
    bool ok = true;
    int number = -1;
    // Without an argument number stays -1, meaning the kind's default: "delay" gives -1, and
    // "delay=0x10" gives 16.
    if (!arg.isEmpty() && name != QLatin1String("garbage")) {
        number = arg.toInt(&ok, 0);
        if (!ok || number < 0)
            return fail(QStringLiteral("bad number"));
    }
    if (name == QLatin1String("noreply")) {
        f.kind = NoReply;
    } else if (name == QLatin1String("crc")) {
        f.kind = BadCrc;
    } else if (name == QLatin1String("exception")) {
        // Exception has no default; a missing argument leaves -1 and fails here.
        if (number < 1 || number > 255)
            return fail(QStringLiteral("exception needs a code 1 to 255"));
        f.kind = Exception;
    } else if (name == QLatin1String("delay")) {
        f.kind = Delay;
    } else if (name == QLatin1String("late")) {
        f.kind = Late;
    } else if (name == QLatin1String("babble")) {
        // Babble also needs an explicit rate, and "babble=0" is refused.
        if (number < 1)
            return fail(QStringLiteral("babble needs a rate in bytes per second"));
        f.kind = Babble;
    } else if (name == QLatin1String("split")) {
        f.kind = Split;
    } else if (name == QLatin1String("otheraddress")) {
        // A missing argument (-1) passes this check and selects the default address.
        if (number > 255)
            return fail(QStringLiteral("address 0 to 255"));
        f.kind = OtherAddress;
    } else if (name == QLatin1String("short")) {
        f.kind = ShortReply;
    } else if (name == QLatin1String("function")) {
        if (number > 255)
            return fail(QStringLiteral("function 0 to 255"));
        f.kind = OtherFunction;
    } else if (name == QLatin1String("garbage")) {
        f.kind = TrailingGarbage;
        if (!arg.isEmpty()) {
            const QByteArray hex = arg.toLatin1();
            f.garbage = QByteArray::fromHex(hex);
            // The hex is re-encoded and its length compared with the input without blanks. "00 FF"
            // passes (4 against 4), while input with other characters or an odd count of digits
            // comes out a different length.
            if (f.garbage.isEmpty() || f.garbage.toHex().size() != QByteArray(hex).replace(' ', "").size())
                return fail(QStringLiteral("garbage needs hex bytes"));
        }
    } else {
        return fail(QStringLiteral("unknown fault"));
    }
    // Garbage keeps -1 because its argument is never read as a number.
    f.value = number;
    if (fault)
        *fault = f;
    return true;
}

QString SimFault::toString() const
{
    // Order follows the Kind enum from None to Babble.
    static const char *const names[] = {"none", "noreply", "crc", "exception", "delay", "split", "otheraddress", "garbage",
                                        "short", "function", "late", "babble"};
    QString text = QString::fromLatin1(names[kind]);
    // delay(250) prints "delay=250", and the default garbage prints just "garbage".
    if (kind == TrailingGarbage && !garbage.isEmpty())
        text += QLatin1Char('=') + QString::fromLatin1(garbage.toHex().toUpper());
    else if (value >= 0)
        text += QLatin1Char('=') + QString::number(value);
    return text;
}

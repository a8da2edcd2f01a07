/*
 * Converts between decimal text and a device's scaled 32-bit value using digit strings only.
 * FormatByDecimals parses the text and rounds it to the attributes' decimal places.
 * DecimalTextToLong drops the point and parses the integer, TextToScaledValue chains the two, and
 * FormatScaledValue turns a scaled value back into text. The file also holds the state colour
 * tables, a file check, the message-box pass-through and the command-line switches.
 */
#include "model/Global.h"

#include "platform/AppError.h"
#include "platform/MessageService.h"

#include <QFileInfo>
#include <algorithm>

// Both tables are filled by InitStateColors.
QVector<quint32> DefaultStateColors;
QVector<quint32> StateColors;

namespace {

struct Decimal {
    bool negative = false;
    QString whole;      // digits before the point, at least "0"
    QString fraction;   // digits after the point, may be empty
};

// Parses an optional sign, digits, an optional point and digits; at least one
// digit. Surrounding blanks are allowed. Anything else is a type mismatch.
Decimal parseDecimal(const QString &text)
{
    const QString t = text.trimmed();
    Decimal d;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    int digits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? d.fraction : d.whole).append(c);
            ++digits;
        } else {
            throw AppError::typeMismatch();
        }
    }
    if (digits == 0)
        throw AppError::typeMismatch();
    // Leading zeros go, keeping one: "007" becomes "7", and the empty whole of ".5" becomes "0"
    // below.
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

// Adds one unit in the last place of a digit string; may grow it by a digit.
QString incrementDigits(QString digits)
{
    // Carries from the right: "129" becomes "130"; all nines, as "99", become "100".
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

} // namespace

qint32 DecimalTextToLong(const QString &text)
{
    const int point = text.indexOf(QLatin1Char('.'));
    // A point past index 255 is an overflow, raised before any digit is checked.
    if (point > 255)
        throw AppError::overflow();
    // Dropping the point turns "1.01" into "101", the scaled value, because FormatByDecimals has
    // already written exactly the needed places.
    QString joined = text;
    if (point >= 0)
        joined.remove(point, 1);
    const QString t = joined.trimmed();
    if (t.isEmpty())
        throw AppError::typeMismatch();
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))
        i = 1;
    if (i >= t.size())
        throw AppError::typeMismatch();
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            throw AppError::typeMismatch();
    bool ok = false;
    // More digits than a 64-bit parse holds also count as overflow.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw AppError::overflow();
    return qint32(v);
}

QString FormatByDecimals(const QString &text, qint32 attributes)
{
    const int places = DecimalPlaces(attributes);
    Decimal d = parseDecimal(text);
    // Padding to places+1 makes index places the first dropped digit; a longer fraction is not
    // cut. Example: "1.005" with 2 places gives fraction "005", '5' rounds up, "100" becomes
    // "101", giving "1.01".
    QString fraction = d.fraction.leftJustified(places + 1, QLatin1Char('0'));
    const bool roundUp = fraction[places] >= QLatin1Char('5');  // halves away from zero
    QString digits = d.whole + fraction.left(places);
    if (roundUp)
        digits = incrementDigits(digits);
    // With 0 places the whole string is the whole part and the fraction is empty.
    QString whole = digits.left(digits.size() - places);
    const QString frac = digits.right(places);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString result = places ? whole + QLatin1Char('.') + frac : whole;
    // A result that rounds to zero gets no sign: "-0.001" with 2 places gives "0.00", not "-0.00".
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    if (d.negative && !zero)
        result.prepend(QLatin1Char('-'));
    return result;
}

qint32 TextToScaledValue(const QString &text, qint32 attributes)
{
    return DecimalTextToLong(FormatByDecimals(text, attributes));
}

QString FormatScaledValue(qint32 value, qint32 attributes)
{
    const int places = DecimalPlaces(attributes);
    if (places == 0)
        return QString::number(value);
    // Indexed by places 1 to 3, the most the two-bit decimals mask allows. The magnitude is taken
    // in 64 bits so the lowest 32-bit value negates without overflow. Example: -105 with 2 places
    // gives "-1.05".
    static const qint64 powers[] = {1, 10, 100, 1000};
    const qint64 v = value;
    const qint64 magnitude = v < 0 ? -v : v;
    const qint64 whole = magnitude / powers[places];
    const qint64 frac = magnitude % powers[places];
    QString s = QString::number(whole) + QLatin1Char('.')
              + QString::number(frac).rightJustified(places, QLatin1Char('0'));
    if (v < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

void InitStateColors()
{
    DefaultStateColors = {0x000000u, 0x008000u, 0x0000FFu, 0x7F7F7Fu, 0xFF0000u, 0x7F7F7Fu};
    // Same size as the defaults but all zero until something else sets them.
    StateColors = QVector<quint32>(DefaultStateColors.size(), 0u);
}

quint8 BoolToByte(bool flag)
{
    return flag ? 1 : 0;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An empty path is refused without a lookup; hidden files and directories count as absent.
    return info.exists() && info.isFile() && !info.isHidden();
}

int ShowMessage(const QString &text, int style, const QString &title)
{
    return MessageService::show(text, style, title);
}

bool DebugMode = false;
bool CheckoutMode = false;

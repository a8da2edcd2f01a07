#include "model/DecimalNumber.h"

namespace {
// Whole parts are held up to here; anything longer is out of every range.
constexpr qint64 WholeLimit = Q_INT64_C(1000000000000000);
}

std::optional<DecimalNumber> DecimalNumber::parse(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    DecimalNumber number;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        number.m_negative = t[i] == QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits)
        number.m_whole = qMin(WholeLimit, number.m_whole * 10 + (t[i].unicode() - '0'));
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        // The first fraction digit against 5 decides, unless it is 5: then
        // any later non-zero digit makes it more than a half.
        bool first = true;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            const int d = t[i].unicode() - '0';
            if (first) {
                number.m_fraction = d == 0 ? Fraction::Zero : d < 5 ? Fraction::BelowHalf : d == 5 ? Fraction::Half : Fraction::AboveHalf;
                first = false;
            } else if (d != 0) {
                if (number.m_fraction == Fraction::Zero)
                    number.m_fraction = Fraction::BelowHalf;
                else if (number.m_fraction == Fraction::Half)
                    number.m_fraction = Fraction::AboveHalf;
            }
        }
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;
    return number;
}

qint64 DecimalNumber::floor() const
{
    const bool fraction = m_fraction != Fraction::Zero;
    return m_negative ? -m_whole - (fraction ? 1 : 0) : m_whole;
}

qint64 DecimalNumber::ceil() const
{
    const bool fraction = m_fraction != Fraction::Zero;
    return m_negative ? -m_whole : m_whole + (fraction ? 1 : 0);
}

bool DecimalNumber::isWithin(qint64 min, qint64 max) const
{
    // With whole bounds, a number lies at or above min exactly when its floor
    // does, and at or below max exactly when its ceiling does.
    return floor() >= min && ceil() <= max;
}

qint64 DecimalNumber::rounded() const
{
    const bool up = m_fraction == Fraction::AboveHalf || (m_fraction == Fraction::Half && (m_whole % 2) != 0);
    const qint64 magnitude = m_whole + (up ? 1 : 0);
    return m_negative ? -magnitude : magnitude;
}

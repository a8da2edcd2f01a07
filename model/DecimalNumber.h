#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A number as the user typed it ("12", "-0.5", "1.5"): its sign, its whole
// part and where its fraction lies against one half. Enough to test a range
// on the number as written and to round it, without going through binary
// floating point (so "2.5000000000000001" still rounds up).
class DecimalNumber
{
public:
    // A plain decimal number, spaces around it allowed: an optional sign,
    // digits, an optional point and more digits (at least one digit in all).
    // Nothing for any other text.
    static std::optional<DecimalNumber> parse(const QString &text);

    // Whether min <= the number <= max, the number taken as written.
    bool isWithin(qint64 min, qint64 max) const;
    // The nearest whole number, halves to the even neighbour (1.5 and 2.5
    // both give 2).
    qint64 rounded() const;

private:
    enum class Fraction { Zero, BelowHalf, Half, AboveHalf };

    qint64 floor() const;
    qint64 ceil() const;

    bool m_negative = false;
    qint64 m_whole = 0;   // saturates far beyond any range the program tests
    Fraction m_fraction = Fraction::Zero;
};

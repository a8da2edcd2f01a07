/*
 * Turns the basic set-up wizard's entry texts into numbers; each parser first requires
 * EnteredValue::IsNumeric and answers nothing otherwise.
 */
#include "wizards/BasicSetupMath.h"

#include "model/DecimalNumber.h"
#include "model/EnteredValueChecks.h"

#include <QLocale>
#include <cmath>

namespace BasicSetupMath {

QString shortestDecimal(double value)
{
    if (value == 0)
        return QStringLiteral("0");   // no "-0"
    // The 'f' format with FloatingPointShortest gives the fewest digits that read back as the same
    // double, never an exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<qint64> roundedEntry(const QString &text)
{
    if (!EnteredValue::IsNumeric(text))
        return std::nullopt;
    const std::optional<DecimalNumber> n = DecimalNumber::parse(text);
    if (!n)
        return std::nullopt;
    return n->rounded();
}

std::optional<double> entryValue(const QString &text)
{
    if (!EnteredValue::IsNumeric(text))
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> percentText(const QString &numerator, double denominator)
{
    const std::optional<double> n = entryValue(numerator);
    if (!n || denominator == 0)
        return std::nullopt;
    // For example, "3" with denominator 4 gives 75, written "75"; an overflow to infinity gives
    // nothing.
    const double percent = *n * 100.0 / denominator;
    if (!std::isfinite(percent))
        return std::nullopt;
    return shortestDecimal(percent);
}

} // namespace BasicSetupMath

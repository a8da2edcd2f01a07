#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The arithmetic the basic set-up wizard does on its entries. Products are
// formed wide, so no entry overflows them.
namespace BasicSetupMath {

// A number in its shortest decimal form, without an exponent ("18",
// "17.25", "199.98").
QString shortestDecimal(double value);
// The entry's number rounded to a whole number, halves to the even
// neighbour ("12.5" gives 12); nothing when the text is no number.
std::optional<qint64> roundedEntry(const QString &text);
// The entry's number; nothing when the text is no number.
std::optional<double> entryValue(const QString &text);
// numerator / denominator x 100 as a text in shortest decimal form; nothing
// when the numerator is no number or the denominator is 0.
std::optional<QString> percentText(const QString &numerator, double denominator);

} // namespace BasicSetupMath

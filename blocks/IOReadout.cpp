#include "blocks/IOReadout.h"

#include <algorithm>
#include <cmath>

int IOReadout::digitalInputCommon(int n)
{
    if (n <= 2)
        return 3;
    return n <= 5 ? 4 : 5;
}

IOReadout::RelayTerminals IOReadout::relayTerminals(int n)
{
    switch (n) {
    case 1:
        return {25, 26, 27};
    case 2:
        return {28, 29, 30};
    default:
        return {54, 55, 56};
    }
}

QString IOReadout::relayStateText(qint32 status)
{
    return relayEnergized(status) ? QStringLiteral("Energized") : QStringLiteral("De-Energized");
}

bool IOReadout::shownNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) {
        *value = v;
        return true;
    }
    return false;
}

namespace {

QString twoDecimals(double value, const char *unit)
{
    QString text = QString::number(value, 'f', 2);
    // No "-0.00" for a value that rounds to zero from below.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace

QString IOReadout::analogInputLevel(const QString &statusText, qint32 polarity, qint32 type)
{
    double s = 0;
    if (!shownNumber(statusText, &s))
        return QString();
    const double divisor = polarity == 0 ? 4095.0 : 2048.0;
    if (type == 1)
        return twoDecimals(s / divisor * 10.0, "V");
    // Rounded once to two decimals: 2048 of 4095 is 10.0024 mA and reads 10.00.
    return twoDecimals(s / divisor * 20.0, "mA");
}

QString IOReadout::analogOutputVoltage(const QString &statusText)
{
    double v = 0;
    if (!shownNumber(statusText, &v))
        return QString();
    return twoDecimals(v / 4095.0 * 10.0, "V");
}

IOReadout::FreqScale IOReadout::freqScale(qint32 mode, qint32 calibrationMin, qint32 calibrationMax)
{
    return mode == 0 ? FreqScale{0, calibrationMax} : FreqScale{calibrationMin, calibrationMax};
}

int IOReadout::freqPosition(qint32 status, FreqScale scale)
{
    const double width = double(scale.high) - double(scale.low);
    if (width == 0)
        return 0;
    const qint64 p = roundHalfEven((double(status) - double(scale.low)) * FreqBarMaximum / width);
    return int(std::clamp<qint64>(p, 0, FreqBarMaximum));
}

qint32 IOReadout::freqStatus(int position, FreqScale scale)
{
    const double width = double(scale.high) - double(scale.low);
    return qint32(roundHalfEven(double(position) / FreqBarMaximum * width + double(scale.low)));
}

qint64 IOReadout::roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));   // the default rounding mode: halves to even
}

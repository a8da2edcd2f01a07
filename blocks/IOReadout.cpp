/*
 * Computes the readouts and positions the I/O windows show, as static functions with no shared
 * state. They cover terminal numbers, relay text, analog levels and the frequency bar's mapping.
 */
#include "blocks/IOReadout.h"

#include "model/AnalogLevel.h"

#include <algorithm>
#include <cmath>

int IOReadout::digitalInputCommon(int n)
{
    // Inputs 1 and 2 (and any n of 0 or less) give 3. Inputs 3 to 5 give 4. Every higher n gives
    // 5.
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
        // Every n other than 1 and 2, relay 3 included, gets 54 to 56.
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
    // NaN and infinite values are refused. On failure *value is left untouched.
    if (ok && std::isfinite(v)) {
        *value = v;
        return true;
    }
    return false;
}

QString IOReadout::analogInputLevel(const QString &statusText, qint32 polarity, qint32 type)
{
    double s = 0;
    if (!shownNumber(statusText, &s))
        return QString();
    return AnalogLevel::input(s, polarity != 0, type == 1);
}

QString IOReadout::analogOutputVoltage(const QString &statusText)
{
    double v = 0;
    if (!shownNumber(statusText, &v))
        return QString();
    return AnalogLevel::output(v);
}

IOReadout::FreqScale IOReadout::freqScale(qint32 mode, qint32 calibrationMin, qint32 calibrationMax)
{
    return mode == 0 ? FreqScale{0, calibrationMax} : FreqScale{calibrationMin, calibrationMax};
}

int IOReadout::freqPosition(qint32 status, FreqScale scale)
{
    // Worked in double so high - low cannot overflow qint32.
    const double width = double(scale.high) - double(scale.low);
    if (width == 0)
        return 0;
    // For example, scale 0 to 2000 and status 1000: 1000 * 10000 / 2000 = 5000.
    const qint64 p = roundHalfEven((double(status) - double(scale.low)) * FreqBarMaximum / width);
    // A status outside the scale is held at 0 or 10000.
    return int(std::clamp<qint64>(p, 0, FreqBarMaximum));
}

qint32 IOReadout::freqStatus(int position, FreqScale scale)
{
    const double width = double(scale.high) - double(scale.low);
    // The inverse of freqPosition: position 5000 on 0 to 2000 gives 1000. A zero width gives low.
    return qint32(roundHalfEven(double(position) / FreqBarMaximum * width + double(scale.low)));
}

qint64 IOReadout::roundHalfEven(double value)
{
    // In the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));   // the default rounding mode: halves to even
}

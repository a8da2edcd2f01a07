/*
 * Turns analog counts into display text: input counts are scaled by 2048 or 4095 to 10 V or 20 mA,
 * output counts by 4095 to 10 V, and twoDecimals formats the result.
 */
#include "model/AnalogLevel.h"

QString AnalogLevel::input(double count, bool bipolar, bool voltage)
{
    const double divisor = bipolar ? 2048.0 : 4095.0;
    if (voltage)
        return twoDecimals(count / divisor * 10.0, QStringLiteral("V"));
    return twoDecimals(count / divisor * 20.0, QStringLiteral("mA"));
}

QString AnalogLevel::output(double count)
{
    return twoDecimals(count / 4095.0 * 10.0, QStringLiteral("V"));
}

QString AnalogLevel::twoDecimals(double value, const QString &unit)
{
    QString text = QString::number(value, 'f', 2);
    // A small negative result such as -0.004 formats as "-0.00", which is shown as zero instead.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text + QLatin1Char(' ') + unit;
}

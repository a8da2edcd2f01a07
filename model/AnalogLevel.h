#pragma once

#include <QString>
#include <QtGlobal>

// The signal level an analog input or output count stands for, as the
// windows show it: two decimals and the unit. An input count is divided by
// 4095 (unipolar) or 2048 (bipolar) and scaled to 20 mA or 10 V, rounded once
// to two decimals (2048 of 4095 is 10.0024 mA and reads "10.00 mA"); an
// output count of 4095 is 10 V.
struct AnalogLevel
{
    static QString input(double count, bool bipolar, bool voltage);
    static QString output(double count);
    // The value with two decimals, a blank and the unit; never "-0.00".
    static QString twoDecimals(double value, const QString &unit);
};

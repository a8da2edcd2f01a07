#pragma once

#include <QString>
#include <QtGlobal>

// The readouts and positions of the input and output windows, as pure
// functions of the values they are drawn from: terminal numbers, the analog
// levels in volts or milliamps, the relay state and the simulation scroll
// bars' ranges and positions.
struct IOReadout
{
    // Digital input N (1 to 7): its input terminal (31 to 37) and its common
    // terminal (3 for inputs 1 and 2, 4 for 3 to 5, 5 for 6 and 7).
    static int digitalInputTerminal(int n) { return n + 30; }
    static int digitalInputCommon(int n);

    // Analog input N (1 to 5): the input terminal (10 to 14) and the common (40 to 44).
    static int analogInputTerminal(int n) { return n + 9; }
    static int analogInputCommon(int n) { return n + 39; }

    // Relay output N: normally open, normally closed and wiper terminals.
    struct RelayTerminals { int normallyOpen; int normallyClosed; int wiper; };
    static RelayTerminals relayTerminals(int n);
    // Energized only for a status of exactly 1.
    static bool relayEnergized(qint32 status) { return status == 1; }
    static QString relayStateText(qint32 status);

    // Analog output N (1 or 2): the output terminal and its common.
    static int analogOutputTerminal(int n) { return n == 1 ? 21 : 22; }
    static int analogOutputCommon(int n) { return n == 1 ? 23 : 24; }

    // The number a status box shows; false when the text is no plain number.
    static bool shownNumber(const QString &text, double *value);

    // The analog input level from the shown status: polarity 0 divides by
    // 4095, any other by 2048; type 1 reads volts (x 10), any other milliamps
    // (x 20), both with two decimals. Empty for a status that is no number.
    static QString analogInputLevel(const QString &statusText, qint32 polarity, qint32 type);
    // The simulation range of an analog input: 0 to 4095 unipolar, -2048 to 2047 bipolar.
    static int analogInputMinimum(qint32 polarity) { return polarity == 0 ? 0 : -2048; }
    static int analogInputMaximum(qint32 polarity) { return polarity == 0 ? 4095 : 2047; }

    // The analog output voltage from the shown status (4095 is 10 V); empty
    // for a status that is no number.
    static QString analogOutputVoltage(const QString &statusText);

    // The frequency input's simulation: the bar runs 0 to 10000 over the
    // scale [low, high]. A scale of zero width puts the thumb at 0 and a
    // move writes low; a position outside the bar is held at its nearer end.
    static constexpr int FreqBarMaximum = 10000;
    struct FreqScale { qint32 low; qint32 high; };
    // Mode 0: 0 to the maximum of the 0% calibration; else its minimum to maximum.
    static FreqScale freqScale(qint32 mode, qint32 calibrationMin, qint32 calibrationMax);
    static int freqPosition(qint32 status, FreqScale scale);
    static qint32 freqStatus(int position, FreqScale scale);

    // A number rounded to a whole one, halves to the even neighbour.
    static qint64 roundHalfEven(double value);
};

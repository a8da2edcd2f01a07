#include "model/Emulation.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"

#include <cmath>
#include <limits>

// A view of the device's table for one pass: values, limits and attributes by
// tag, and the threshold latches.
struct Emulation::Table {
    ClassOrvanta::ParamRow *rows = nullptr;
    int count = 0;
    qint16 *latch = nullptr;

    bool has(int tag) const { return tag >= 0 && tag < count; }
    qint32 &v(int tag) { return rows[tag].value; }
    qint32 min(int tag) const { return rows[tag].min; }
    qint32 max(int tag) const { return rows[tag].max; }

    // The tag a selector names, or 0 when it names none of the table (unset,
    // or a value a drive or a file left there).
    int target(int selector) const
    {
        const qint32 s = rows[selector].value;
        return (s > 0 && s < count) ? int(s) : 0;
    }

    // An integer result, stored within the destination's limits.
    void put(int tag, qint64 x)
    {
        ClassOrvanta::ParamRow &row = rows[tag];
        if (x > row.max)
            row.value = row.max;
        else if (x < row.min)
            row.value = row.min;
        else
            row.value = qint32(x);
    }
};

namespace {

// Rounding to the nearest integer, halves to the even one (the current
// floating-point mode is round-to-nearest-even).
double roundHalfEven(double x)
{
    return std::nearbyint(x);
}

// A real result as an integer the 32-bit table can hold.
qint64 toInteger(double r)
{
    if (r >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint64(r);
}

qint64 magnitude(qint64 x)
{
    return x < 0 ? -x : x;
}

bool isEnumeration(int unitType)
{
    switch (unitType) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 9:
    case 19: case 22: case 28: case 29: case 31:
        return true;
    default:
        return false;
    }
}

enum class Rounding { Truncate, HalfEven };

} // namespace

// The placement of an input's real result into its destination: beyond a
// limit it is that limit, within them it is made whole.
static void place(ClassOrvanta::ParamRow &row, double r, Rounding rounding)
{
    if (std::isnan(r))
        return;
    if (r > row.max)
        row.value = row.max;
    else if (r >= row.min)
        row.value = qint32(toInteger(rounding == Rounding::Truncate ? std::trunc(r) : roundHalfEven(r)));
    else
        row.value = row.min;
}

void Emulation::Emulate(ClassOrvanta &device)
{
    Table t;
    t.rows = device.m_table.data();
    t.count = int(device.m_table.size());
    t.latch = device.m_thresholdLatch;
    if (t.count == 0)
        return;

    for (quint8 n = 1; n <= 5; ++n)
        EmulateAnalogInput(t, n);
    for (quint8 n = 1; n <= 7; ++n)
        EmulateDigitalInput(t, n);
    EmulateAuxPIError(t);
    EmulateCurrentDemand(t);
    EmulateFieldLoop(t);
    EmulateFreqDigOutput(t);
    EmulateFrequencyInput(t);
    EmulateInternalLinks(t);
    EmulateMinMax(t);
    EmulateMOPReset(t);
    for (quint8 n = 1; n <= 2; ++n)
        EmulateAnalogOutput(t, n);
    for (quint8 n = 1; n <= 3; ++n)
        EmulateRelayOutput(t, n);
    for (quint8 n = 1; n <= 2; ++n)
        EmulateThreshold(t, n);
    EmulateVelocityFeedback(t);
}

void Emulation::EmulateAnalogInput(Table &t, quint8 n)
{
    const int selector = n + 22, polarity = n + 27, zero = n + 37, full = n + 42;
    const int bias = n + 47, gain = n + 52, status = n + 138, invert = n + 343;
    if (!t.has(invert))
        return;
    const int d = t.target(selector);
    if (d == 0)
        return;
    const qint64 span = qint64(t.v(full)) - t.v(zero);
    const qint64 above = qint64(t.v(status)) - t.v(zero);
    double r;
    if (t.v(polarity) != 0) {
        // Equal calibration points give no scale at all: the output stays.
        if (span == 0)
            return;
        r = double(above) / double(span) * double(t.v(gain));
    } else if (t.v(status) < t.v(zero)) {
        r = t.v(bias);
    } else if (t.v(status) > t.v(full)) {
        r = t.v(gain);
    } else if (span == 0) {
        // Status on both (equal) points: the 0 % end, like any status at 0 %.
        r = t.v(bias);
    } else {
        r = double(above) / double(span) * double(qint64(t.v(gain)) - t.v(bias)) + double(t.v(bias));
    }
    if (t.v(invert) == 1)
        r = -r;
    place(t.rows[d], r, Rounding::Truncate);
}

void Emulation::EmulateDigitalInput(Table &t, quint8 n)
{
    const int selector = n, open = n + 7, closed = n + 14, status = n + 131;
    if (!t.has(status))
        return;
    const int d = t.target(selector);
    if (d == 0)
        return;
    t.v(d) = t.v(status) == 1 ? t.v(closed) : t.v(open);
}

void Emulation::EmulateAuxPIError(Table &t)
{
    if (!t.has(352))
        return;
    t.put(352, qint64(t.v(350)) - t.v(351));
}

void Emulation::EmulateCurrentDemand(Table &t)
{
    if (!t.has(493))
        return;
    // The drive mode from its two bits, as the drive holds it in one byte;
    // anything a byte cannot hold leaves the current loop as it is.
    const qint64 mode = 2 * qint64(t.v(TagDriveModeMsb)) + t.v(TagDriveModeLsb);
    if (mode < 0 || mode > 255)
        return;
    if (mode == 0)
        t.v(111) = t.v(205);       // velocity mode
    else if (mode == 1)
        t.v(111) = t.v(97);        // torque mode
    else
        t.v(111) = 0;
    qint64 demand = qint64(t.v(98)) + t.v(111);
    const qint64 positive = t.v(99);
    const qint64 negative = t.v(493) != 0 ? qint64(t.v(100)) : -positive;
    if (demand > 0 && demand > positive)
        demand = positive;
    if (demand < 0 && demand < negative)
        demand = negative;
    t.put(101, demand);
    t.put(103, qint64(t.v(101)) - t.v(102));
}

void Emulation::EmulateFieldLoop(Table &t)
{
    if (!t.has(343))
        return;
    t.put(336, -qint64(t.v(342)));
    t.put(337, -qint64(t.v(336)));
    t.put(333, -qint64(t.v(343)));
    t.v(334) = t.v(333);
    t.v(328) = (t.v(329) == 1 && t.v(331) == 1) ? t.v(330) : 0;
}

void Emulation::EmulateFreqDigOutput(Table &t)
{
    if (!t.has(170))
        return;
    const int s = t.target(89);
    if (s == 0)
        return;
    qint64 a = t.v(s);
    const bool inverted = t.v(94) == 1;
    if (t.v(90) == 1) {
        if (t.v(91) == 1)
            a = magnitude(a);
        bool on = t.v(170) != 0;
        if (inverted)
            on = !on;
        const qint64 onValue = t.v(92), offValue = t.v(93);
        if (onValue > offValue) {
            if (a >= onValue)
                on = true;
            else if (a <= offValue)
                on = false;
        } else {
            if (a >= offValue)
                on = false;
            else if (a <= onValue)
                on = true;
        }
        t.v(170) = (on != inverted) ? -1 : 0;
    } else {
        double f = roundHalfEven((double(t.v(95)) / 10000.0 * double(magnitude(a)) + double(t.v(96)))
                                 / 10000.0 * 2000.0);
        if (f > 2000.0)
            f = 2000.0;
        if (!std::isnan(f))
            t.put(170, toInteger(f));
    }
}

void Emulation::EmulateFrequencyInput(Table &t)
{
    if (!t.has(349))
        return;
    const int d = t.target(63);
    if (d == 0)
        return;
    // The division is reached only with zero < status < full, never by zero.
    const qint64 zero = t.v(64), full = t.v(65), status = t.v(164);
    double r;
    if (status > zero) {
        if (status >= full)
            r = t.v(67);
        else
            r = double(status - zero) / double(full - zero) * double(qint64(t.v(67)) - t.v(66)) + double(t.v(66));
    } else {
        r = t.v(66);
    }
    if (t.v(349) == 1)
        r = -r;
    place(t.rows[d], r, Rounding::HalfEven);
}

void Emulation::EmulateInternalLinks(Table &t)
{
    if (!t.has(TagInternalLinkLast))
        return;
    for (int i = TagInternalLinkFirst; i < TagInternalLinkLast; i += 2) {
        const int s = t.target(i);
        const int d = t.target(i + 1);
        if (s == 0 || d == 0)
            continue;
        const qint32 value = t.v(s);
        if (value > t.max(d))
            t.v(d) = t.max(d);
        else if (value >= t.min(d))
            t.v(d) = value;
        else
            t.v(d) = isEnumeration(UnitType(t.rows[d].attributes)) ? 1 : t.min(d);
    }
}

void Emulation::EmulateMinMax(Table &t)
{
    if (!t.has(416))
        return;
    if (t.v(413) == 1) {
        t.v(414) = 0;
        t.v(415) = 0;
    } else if (const int s = t.target(412); s != 0) {
        const qint32 a = t.v(s);
        if (a > t.v(414))
            t.v(414) = a;
        else if (a < t.v(415))
            t.v(415) = a;
    }
    t.put(416, qint64(t.v(414)) - t.v(415));
}

void Emulation::EmulateMOPReset(Table &t)
{
    if (!t.has(324))
        return;
    if (t.v(322) == 1)
        t.v(324) = t.v(323);
}

void Emulation::EmulateAnalogOutput(Table &t, quint8 n)
{
    const int selector = n + 80, gain = n + 82, bias = n + 84, status = n + 167;
    if (!t.has(status))
        return;
    const int s = t.target(selector);
    if (s == 0)
        return;
    const double x = (double(t.v(gain)) / 10000.0 * double(t.v(s)) / 10000.0 + double(t.v(bias)) / 10000.0) * 4095.0;
    double r = roundHalfEven(x);
    if (r > 4095.0)
        r = 4095.0;
    else if (r < -4095.0)
        r = -4095.0;
    if (!std::isnan(r))
        t.put(status, qint64(r));
}

void Emulation::EmulateRelayOutput(Table &t, quint8 n)
{
    const int selector = n + 68, absolute = n + 71, onTag = n + 74, offTag = n + 77, status = n + 164;
    if (!t.has(status))
        return;
    const int s = t.target(selector);
    if (s == 0)
        return;
    qint64 a = t.v(s);
    if (t.v(absolute) == 1)
        a = magnitude(a);
    const qint64 on = t.v(onTag), off = t.v(offTag);
    if (off < on) {
        if (a >= on)
            t.v(status) = 1;
        else if (a <= off)
            t.v(status) = 0;
    } else {
        if (a >= off)
            t.v(status) = 0;
        else if (a <= on)
            t.v(status) = 1;
    }
}

// A comparator with hysteresis on the input's magnitude. The output is written
// only when the latch changes. A hysteresis above the threshold can never be
// undershot, so such a comparator stays latched.
bool Emulation::ThresholdLatched(bool latched, qint64 input, qint64 threshold, qint64 hysteresis)
{
    const qint64 a = magnitude(input);
    return latched ? a > threshold - hysteresis : a > threshold + hysteresis;
}

void Emulation::EmulateThreshold(Table &t, quint8 n)
{
    const int b = n == 1 ? 177 : 183;
    if (!t.has(b + 5))
        return;
    qint16 &latch = t.latch[n - 1];
    const bool latched = latch != 0;
    const bool now = ThresholdLatched(latched, t.v(b), t.v(b + 1), t.v(b + 2));
    // The output is written only at a transition.
    if (now == latched)
        return;
    t.v(b + 5) = now ? t.v(b + 4) : t.v(b + 3);
    latch = now ? -1 : 0;
}

void Emulation::EmulateVelocityFeedback(Table &t)
{
    if (!t.has(197))
        return;
    const qint32 select = t.v(197);
    const qint64 feedback = select == 0 ? t.v(194) : select == 1 ? t.v(195) : t.v(196);
    t.put(193, feedback - t.v(130));
    t.put(192, qint64(t.v(129)) - t.v(193));
}

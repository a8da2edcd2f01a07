#pragma once

// A small drive table for the rule, emulation and link tests: 501 tags laid
// out like the drive's, with the attributes the rules read, and wide limits
// elsewhere so that the emulation's results are not clipped unless a test
// asks for it.

#include "common/PresetsFixture.h"
#include "model/Global.h"

#include <limits>

namespace DriveFixture {

constexpr int Count = 501;

// Parameters the tests link and scale by.
constexpr int Scaled = 200;      // -300..300, 2 decimals, Amps, unsigned, read only and ICR
constexpr int Plain = 201;       // 0..50, 2 decimals, %
constexpr int Plain2 = 202;      // 0..1000, plain
constexpr int Enumerated = 203;  // Open/Closed, 0..1

constexpr qint32 ScaledAttributes = 2 | (14 << 5) | AttrUnsigned | AttrReadOnly | AttrICR;
constexpr qint32 PlainAttributes = 2 | (1 << 5);

inline void selector(QVector<PresetsFixture::Row> &rows, int tag, qint32 attributes)
{
    rows[tag].min = 0;
    rows[tag].max = Count - 1;
    rows[tag].attributes = attributes;
}

inline QVector<PresetsFixture::Row> rows(qint32 wideMin = -1000000, qint32 wideMax = 1000000)
{
    QVector<PresetsFixture::Row> r = PresetsFixture::plainRows(Count);
    for (PresetsFixture::Row &row : r) {
        row.min = wideMin;
        row.max = wideMax;
    }
    for (int t = 1; t <= 7; ++t)
        selector(r, t, AttrDestinationSelector);
    for (int t = 23; t <= 27; ++t)
        selector(r, t, AttrDestinationSelector);
    selector(r, 63, AttrDestinationSelector);
    for (int t : {69, 70, 71, 81, 82, 89, 412})
        selector(r, t, AttrSourceSelector);
    for (int t = 366; t <= 405; ++t)
        selector(r, t, (t & 1) ? AttrDestinationSelector : AttrSourceSelector);

    for (int t = 8; t <= 21; ++t) {          // digital open and closed values
        r[t].min = 0;
        r[t].max = 1000;
        r[t].attributes = 1 | (1 << 5);
    }
    for (int t = 28; t <= 32; ++t) {         // analog polarity
        r[t].min = 0;
        r[t].max = 1;
        r[t].attributes = 2 << 5;
    }
    for (int t = 38; t <= 47; ++t) {         // analog calibrations
        r[t].min = 0;
        r[t].max = 4095;
    }
    for (int t = 48; t <= 57; ++t) {         // analog bias and gain
        r[t].min = -10000;
        r[t].max = 10000;
        r[t].attributes = 2 | (1 << 5);
    }
    for (int t : {64, 65, 164}) {            // frequency calibrations and status
        r[t].min = 0;
        r[t].max = 10000;
        r[t].attributes = (11 << 5) | (t == 164 ? AttrReadOnly : 0);
    }
    for (int t : {66, 67}) {
        r[t].min = -10000;
        r[t].max = 10000;
        r[t].attributes = 2 | (1 << 5);
    }
    for (int t = 72; t <= 74; ++t) {         // relay absolute value
        r[t].min = 0;
        r[t].max = 1;
        r[t].attributes = 4 << 5;
    }
    for (int t = 75; t <= 80; ++t) {         // relay on and off values
        r[t].min = 0;
        r[t].max = 1000;
        r[t].attributes = 1;
    }
    r[90].min = 0;
    r[90].max = 1;
    r[90].attributes = 5 << 5;
    for (int t : {92, 93}) {
        r[t].min = 0;
        r[t].max = 1000;
        r[t].attributes = 1;
    }
    r[170].min = -4000;
    r[170].max = 4000;
    r[170].attributes = (11 << 5) | AttrReadOnly;
    r[114].attributes = 1 | (14 << 5);
    r[114].min = 0;
    r[114].max = 30000;
    for (int t : {122, 123}) {
        r[t].min = 0;
        r[t].max = 30000;
        r[t].attributes = 14 << 5;
    }
    r[128].min = 0;
    r[128].max = 1000;
    r[128].attributes = 16 << 5;
    r[411].min = 0;
    r[411].max = 0x1FF;
    r[411].attributes = 20 << 5;
    r[422].min = 0;
    r[422].max = 8;
    r[468].min = 0;
    r[468].max = 1;

    r[Scaled].min = -300;
    r[Scaled].max = 300;
    r[Scaled].attributes = ScaledAttributes;
    r[Plain].min = 0;
    r[Plain].max = 50;
    r[Plain].attributes = PlainAttributes;
    r[Plain2].min = 0;
    r[Plain2].max = 1000;
    r[Plain2].attributes = 0;
    r[Enumerated].min = 0;
    r[Enumerated].max = 1;
    r[Enumerated].attributes = 7 << 5;

    r[1].name = QStringLiteral("DigIn 1 Dest");
    r[3].name = QStringLiteral("DigIn 3 Dest");
    r[Plain].name = QStringLiteral("Jog Speed");
    return r;
}

// Every row's limits set to the whole 32-bit range.
inline QVector<PresetsFixture::Row> fullRangeRows()
{
    QVector<PresetsFixture::Row> r = rows(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    for (PresetsFixture::Row &row : r) {
        row.min = std::numeric_limits<qint32>::min();
        row.max = std::numeric_limits<qint32>::max();
    }
    return r;
}

} // namespace DriveFixture

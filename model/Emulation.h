#pragma once

#include <QtGlobal>

class ClassOrvanta;

// Offline emulation of the drive's computed parameters: input blocks move
// their simulated status through calibration and scaling into their
// destination, output blocks follow their source, the internal links copy,
// and a few loop quantities follow their inputs. Values are written
// directly: no write state, no modified mark, no dependency rules.
//
// The emulation never fails: a selector that is 0 or names no tag of the
// table leaves its block's output alone (tag 0 is never written), arithmetic
// is done in 64 bits (or double) and stored saturated to the destination's
// limits, an input whose two calibration points are equal and a drive mode
// outside 0 to 255 leave their outputs unchanged, and a block whose tags lie
// beyond a short table is skipped.
class Emulation
{
public:
    static void Emulate(ClassOrvanta &device);

    // The threshold comparator's rule, shared with the threshold windows:
    // from released (false) it latches when |input| exceeds threshold +
    // hysteresis, and from latched it releases when |input| is at or below
    // threshold - hysteresis. Sums in 64 bits; a hysteresis above the
    // threshold keeps a latched comparator latched.
    static bool ThresholdLatched(bool latched, qint64 input, qint64 threshold, qint64 hysteresis);

private:
    struct Table;
    static void EmulateAnalogInput(Table &t, quint8 n);
    static void EmulateDigitalInput(Table &t, quint8 n);
    static void EmulateAuxPIError(Table &t);
    static void EmulateCurrentDemand(Table &t);
    static void EmulateFieldLoop(Table &t);
    static void EmulateFreqDigOutput(Table &t);
    static void EmulateFrequencyInput(Table &t);
    static void EmulateInternalLinks(Table &t);
    static void EmulateMinMax(Table &t);
    static void EmulateMOPReset(Table &t);
    static void EmulateAnalogOutput(Table &t, quint8 n);
    static void EmulateRelayOutput(Table &t, quint8 n);
    static void EmulateThreshold(Table &t, quint8 n);
    static void EmulateVelocityFeedback(Table &t);
};

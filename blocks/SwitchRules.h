#pragma once

#include <QString>
#include <QtGlobal>

// Where the drawn switches of the block windows stand, as plain rules of a
// shown text or of the drive status (tag 422).
struct SwitchRules
{
    // A switch following a row that shows "True" or "False" is drawn
    // actuated unless the row shows "False" (any other text included).
    static bool actuated(const QString &shownText) { return shownText != QLatin1String("False"); }
    // The ramp's output passes in Run, RampStop, Jog and Jog Stop (1 to 4).
    static bool rampEnabled(qint32 driveStatus) { return driveStatus >= 1 && driveStatus <= 4; }
    // The references pass in Run and Jog (1 and 3) only.
    static bool referenceEnabled(qint32 driveStatus) { return driveStatus == 1 || driveStatus == 3; }
};

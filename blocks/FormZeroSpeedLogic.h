#pragma once

#include "blocks/BlockWindow.h"

// Zero-speed and standstill detection: the magnitude of the watched demand
// and of the velocity feedback against Zero Speed Set. The selector shows
// which demand is watched, as the drive mode chooses; it cannot be
// actuated here.
class FormZeroSpeedLogic : public BlockWindow
{
    Q_OBJECT
public:
    FormZeroSpeedLogic(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { FinalVelDemand = 0, FinalIDemand = 1 };
    // Velocity mode (code 0) watches Final Vel Demand, every other code Final I Demand.
    static Contact watchedDemandContact(qint64 driveModeCode) { return driveModeCode == 0 ? FinalVelDemand : FinalIDemand; }

    // What the window drew at its last refresh (-1 before it is shown).
    int selectorContact();

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switch = -1;
};

#pragma once

#include "blocks/BlockWindow.h"

#include <array>

class QLabel;

// The sum after the ramp: Ramp Output (inverted and scaled by its ratio),
// setpoints B and C through their inverters and reference-enable switches,
// and setpoint D give Velocity Demand. Both switches follow the drive status.
class FormSetpointSum : public BlockWindow
{
    Q_OBJECT
public:
    FormSetpointSum(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // The switches, in the order the drawing holds them, and their contacts.
    enum Switch { SetpointBSwitch = 0, SetpointCSwitch = 1 };
    enum EnableContact { SetpointContact = 0, ZeroContact = 1 };

    static EnableContact enableContact(qint32 driveStatus);
    int contact() const { return m_contact; }
    // The switch's index in the drawing (-1 before it is laid out).
    int diagramIndex(Switch s) const { return m_switches.at(s); }

    QLabel *LabelRefEnable = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    void drawContacts();

    EnableContact m_contact = ZeroContact;
    std::array<int, 2> m_switches{-1, -1};
    bool m_drawn = false;
};

#pragma once

#include "blocks/BlockWindow.h"

#include <array>

class QLabel;

// The ramp: the two sets of acceleration and deceleration times, the ramp's
// input, output and threshold, and three drawn switches: Ramp Bypass and
// Ramp Select (each with a picture that flips it) and Ramp Enable, which
// shows the drive status and takes no click.
class FormAccelDecel : public BlockWindow
{
    Q_OBJECT
public:
    FormAccelDecel(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // The switches, in the order the drawing holds them, and their contacts.
    enum Switch { RampBypassSwitch = 0, RampSelectSwitch = 1, RampEnableSwitch = 2 };
    enum BypassContact { BypassClosed = 0, BypassOpen = 1 };
    enum SelectContact { SetAContact = 0, SetBContact = 1 };
    enum EnableContact { RampOutputContact = 0, ZeroContact = 1 };

    static BypassContact bypassContact(const QString &rampBypassText);
    static SelectContact selectContact(const QString &rampSelectText);
    static EnableContact enableContact(qint32 driveStatus);

    int contact(Switch s) const { return m_contacts.at(s); }
    // The switch's index in the drawing (-1 before it is laid out).
    int diagramIndex(Switch s) const { return m_switches.at(s); }

    QLabel *LabelRampEnable = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    void drawContacts();

    std::array<int, 3> m_contacts{BypassOpen, SetAContact, ZeroContact};
    std::array<int, 3> m_switches{-1, -1, -1};
    bool m_drawn = false;
};

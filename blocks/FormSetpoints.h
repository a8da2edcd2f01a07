#pragma once

#include "blocks/BlockWindow.h"

#include <array>

class QLabel;

// The reference selection: a four-way selector picks Reference 0 to 3 by
// the two reference-select parameters and steps to the next reference on a
// click; then the jog switch, the reference-enable switch (drive status)
// and the inverter lead to Ramp Input.
class FormSetpoints : public BlockWindow
{
    Q_OBJECT
public:
    FormSetpoints(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // The switches, in the order the drawing holds them, and their contacts.
    enum Switch { SelectorSwitch = 0, JogSwitch = 1, RefEnableSwitch = 2 };
    enum JogContact { ReferenceContact = 0, JogReferenceContact = 1 };
    enum EnableContact { EnabledContact = 0, ZeroContact = 1 };

    // The contact of Reference 0 to 3 for the selection the two shown select
    // texts make (2 x MSB + LSB, read as numbers): 0, 1 or 2 its own, any
    // other selection Reference 3.
    static int selectorContact(const QString &msbText, const QString &lsbText);
    static JogContact jogContact(const QString &jogStatusText);
    static EnableContact enableContact(qint32 driveStatus);
    // The selection after a click, from the values of the two select
    // parameters: one more, and 0 after 3 (or from anything out of range).
    static int nextSelection(qint32 msb, qint32 lsb);

    int contact(Switch s) const { return m_contacts.at(s); }
    // The switch's index in the drawing (-1 before it is laid out).
    int diagramIndex(Switch s) const { return m_switches.at(s); }

    // The click on the selector: the next selection's high bit into tag 215,
    // then its low bit into 216, only when both are writable.
    void selectNext();

    QLabel *LabelRefEnable = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
    void actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device) override;

private:
    void drawContacts();

    std::array<int, 3> m_contacts{0, ReferenceContact, ZeroContact};
    std::array<int, 3> m_switches{-1, -1, -1};
    bool m_drawn = false;
};

#pragma once

#include "blocks/BlockWindow.h"

class QLabel;

// A digital input: its terminals, destination selector, open and closed
// values and state, over a two-way switch showing which value reaches the
// destination. Offline a double-click on the switch flips the simulated state.
class FormDigitalInputs : public BlockWindow
{
    Q_OBJECT
public:
    FormDigitalInputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum SwitchPosition { OpenPosition = 0, ClosedPosition = 1 };
    // The contact the switch is drawn on, from the Status text.
    int switchPosition() const;
    static SwitchPosition positionFor(const QString &statusText);

    QVector<QLabel *> LabelInputTerm;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
    void actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device) override;

private:
    int m_switch = -1;
    int m_position = ClosedPosition;
};

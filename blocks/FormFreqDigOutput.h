#pragma once

#include "blocks/BlockWindow.h"

class QLabel;

// The frequency/digital output: source, the digital path's comparison, the
// frequency path's scaling, status and mode, the three terminals and a drawn
// mode switch that shows, and on a double-click changes, the mode.
class FormFreqDigOutput : public BlockWindow
{
    Q_OBJECT
public:
    FormFreqDigOutput(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum ModePosition { DigitalContact = 0, FrequencyContact = 1 };
    int modePosition() const { return m_position; }
    static ModePosition positionFor(const QString &modeText);

    QLabel *LabelPos = nullptr;
    QLabel *LabelOutput = nullptr;
    QLabel *LabelNegative = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switch = -1;
    int m_position = FrequencyContact;
};

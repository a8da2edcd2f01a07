#pragma once

#include "blocks/BlockWindow.h"

class QLabel;
class QScrollBar;

// An analog input: terminals, destination selector, signal settings, raw
// status and the level in volts or milliamps over a drawn signal chain.
// Offline a scroll bar simulates the input by writing the status.
class FormAnalogInputs : public BlockWindow
{
    Q_OBJECT
public:
    FormAnalogInputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    QVector<QLabel *> LabelInputTerm;
    QLabel *LabelInputStatus = nullptr;
    QScrollBar *VScrollSim = nullptr;
    QLabel *LabelSimulate = nullptr;   // the scroll bar's caption

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    void simulate(int position);
    int statusTag() const;
};

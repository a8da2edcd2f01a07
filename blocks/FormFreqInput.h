#pragma once

#include "blocks/BlockWindow.h"
#include "blocks/IOReadout.h"

class QLabel;
class QScrollBar;

// The frequency input: terminals, destination selector, settings, status and
// out-of-range flag over a drawn signal chain. Offline a scroll bar simulates
// the input over the scale of the 0% calibration.
class FormFreqInput : public BlockWindow
{
    Q_OBJECT
public:
    FormFreqInput(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    QVector<QLabel *> LabelInputTerm;
    QScrollBar *VScrollSim = nullptr;
    QLabel *LabelSimulate = nullptr;   // the scroll bar's caption

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    void simulate(int position);
    // The simulator's scale: the mode and the 0% calibration's limits.
    IOReadout::FreqScale scaleOf(const ClassOrvanta &device) const;
};

#pragma once

#include "blocks/BlockWindow.h"

class QLabel;

// An analog output: source, gain, bias, absolute value and status, the
// output voltage and the two terminals over a drawn signal chain.
class FormAnalogOutputs : public BlockWindow
{
    Q_OBJECT
public:
    FormAnalogOutputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    QLabel *LabelOutput = nullptr;
    QLabel *LabelCom = nullptr;
    QLabel *LabelVoltageStatus = nullptr;
    QLabel *LabelAbs = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
};

#pragma once

#include "blocks/BlockWindow.h"

class QLabel;

// A relay output: source, absolute value, on and off values and status,
// the relay's terminals and a drawn changeover contact showing the state.
class FormRelayOutputs : public BlockWindow
{
    Q_OBJECT
public:
    FormRelayOutputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum WiperPosition { NormallyOpen = 0, NormallyClosed = 1 };
    int wiperPosition() const { return m_position; }

    QLabel *LabelNO = nullptr;
    QLabel *LabelNC = nullptr;
    QLabel *LabelWiper = nullptr;
    QLabel *LabelRelayState = nullptr;
    QLabel *LabelAbs = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switch = -1;
    int m_position = NormallyClosed;
};

#pragma once

#include "blocks/BlockWindow.h"

// The field crossover: the field reference generator works from the
// minimum field current demand, the crossover setpoint and the armature
// feedback; its output passes the enable switch to Field Crossover Output.
class FormFieldCrossover : public BlockWindow
{
    Q_OBJECT
public:
    FormFieldCrossover(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { Upper = 0, Lower = 1 };
    // The generator's output (upper) unless Field Crossover Enable shows
    // "False", then the fixed "0.00%" (lower).
    static Contact enableContact(const QString &enableText);

    // What the window drew at its last refresh (-1 before it is shown).
    int enableSwitchContact();

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switch = -1;
};

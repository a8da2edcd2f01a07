#pragma once

#include "checkout/CheckoutPage.h"

class QToolButton;

// "Armature Current Scaling": the motor's nameplate current at 100% or 20% of
// the drive's, and the open-loop armature setpoint raised or lowered in
// steps of 5 by two arrow buttons beside its box.
class FormCheckoutArmIScaling : public CheckoutPage
{
    Q_OBJECT
public:
    FormCheckoutArmIScaling(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    static constexpr int Step = 5;
    // The motor current for a scale option: the drive's current (0) or a fifth of it (1).
    static qint32 MotorCurrentFor(int option, qint32 driveCurrent);

    QToolButton *UpDown1Up = nullptr;
    QToolButton *UpDown1Down = nullptr;
    void UpDown1_Click(bool up);

protected:
    void initialSelections() override;
    void optionChosen(int group, int k) override;
};

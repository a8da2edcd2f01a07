#pragma once

#include "checkout/CheckoutPage.h"

class QLabel;
class QLineEdit;

// "Field Control": four open-loop field levels, each with the field voltage
// to expect. Opens at 67% (150.0 Volts); the last level stays at close.
class FormCheckoutFieldControl : public CheckoutPage
{
    Q_OBJECT
public:
    FormCheckoutFieldControl(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    static const QStringList ExpectedVoltages;

    QLabel *LabelExpectedVoltage = nullptr;
    QLineEdit *TextExpectedVoltage = nullptr;

protected:
    void initialSelections() override;
    void optionChosen(int group, int k) override;
};

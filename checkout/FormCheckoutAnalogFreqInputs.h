#pragma once

#include "checkout/CheckoutPage.h"

class QLabel;
class QLineEdit;

// "Analog & Frequency Inputs": the converter codes of the five analog inputs
// and the frequency input, each analog code also in the units of the chosen
// type (current or voltage), and the supplies. Choosing the type writes it to
// analog inputs 1 to 4; input 5, a voltage input only, is hidden in current mode.
class FormCheckoutAnalogFreqInputs : public CheckoutPage
{
    Q_OBJECT
public:
    FormCheckoutAnalogFreqInputs(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    static const QString CurrentInstructions;
    static const QString VoltageInstructions;
    // A code box's text in units: code / 2047 x full scale, "#0.00"; empty
    // when the text is not a number.
    static QString ValueInUnits(const QString &codeText, int fullScale);

    QLabel *CodeHeading = nullptr;            // "Code" (Label2)
    QLabel *LabelValueinUnits = nullptr;
    QVector<QLineEdit *> TextValueinUnits;
    quint8 InputFullScale = 0;

protected:
    void initialSelections() override;
    void optionChosen(int group, int k) override;
    void refreshOwn(ClassOrvanta &device) override;
};

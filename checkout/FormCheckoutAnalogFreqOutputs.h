#pragma once

#include "checkout/CheckoutPage.h"

// "Analog & Frequency Outputs": a level for each analog output and for the
// frequency output, written to the general parameters Aux 1 to Aux 3 that
// the outputs follow (10000 is full scale: +10.0 V, 2000 Hz). Opens at
// +10.0 V, +10.0 V and 0 Hz; closing sets all three to 0.
class FormCheckoutAnalogFreqOutputs : public CheckoutPage
{
    Q_OBJECT
public:
    using CheckoutPage::CheckoutPage;

protected:
    void initialSelections() override;
    void unloadOwn() override;
};

#include "checkout/FormCheckoutAnalogFreqOutputs.h"

namespace {
// Option indices within each group (analog output 1, analog output 2, frequency output).
constexpr int FullScale = 0;
constexpr int Zero = 2;
constexpr int NoFrequency = 0;
} // namespace

void FormCheckoutAnalogFreqOutputs::initialSelections()
{
    selectOption(0, FullScale);
    selectOption(1, FullScale);
    selectOption(2, NoFrequency);
}

void FormCheckoutAnalogFreqOutputs::unloadOwn()
{
    // Written even when already selected, so the outputs are left at rest.
    selectOption(0, Zero);
    selectOption(1, Zero);
    selectOption(2, NoFrequency);
}

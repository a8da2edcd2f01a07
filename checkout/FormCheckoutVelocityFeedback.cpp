/*
 * Sets the page's opening options and, at each refresh, lets the feedback options be chosen only
 * while the drive is in stop mode.
 */
#include "checkout/FormCheckoutVelocityFeedback.h"

#include "model/ClassOrvanta.h"

#include <QRadioButton>

void FormCheckoutVelocityFeedback::initialSelections()
{
    selectOption(TachometerType, 1);   // AC
    selectOption(FeedbackSelect, 0);   // AFB
}

void FormCheckoutVelocityFeedback::refreshOwn(ClassOrvanta &device)
{
    const bool stopped = device.InStopMode();
    // A null option is skipped.
    for (int k = 0; k < 3; ++k)
        if (QRadioButton *o = option(FeedbackSelect, k))
            o->setEnabled(stopped);
}

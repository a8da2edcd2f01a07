#pragma once

#include "checkout/CheckoutPage.h"

// "Velocity Feedback Scaling": the three feedbacks, the tachometer type and
// the feedback in use. Opens at AC and armature feedback; the feedback can be
// chosen only while the drive is stopped.
class FormCheckoutVelocityFeedback : public CheckoutPage
{
    Q_OBJECT
public:
    using CheckoutPage::CheckoutPage;

    static constexpr int TachometerType = 0;   // option groups
    static constexpr int FeedbackSelect = 1;

protected:
    void initialSelections() override;
    void refreshOwn(ClassOrvanta &device) override;
};

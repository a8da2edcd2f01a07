#pragma once

#include "checkout/CheckoutPage.h"

// "Digital Inputs & Relay Outputs": the seven inputs and Run Enable, the
// three relays and the fans, inputs 1 to 3 joined by lines to the relays
// they drive and input 4 to the fans; a box showing an active state
// ("Closed", "1", "On") is yellow, any other white.
class FormCheckoutDigInRelayOut : public CheckoutPage
{
    Q_OBJECT
public:
    using CheckoutPage::CheckoutPage;

    static constexpr quint32 ActiveColor = 0x00FFFF;   // 0x00BBGGRR: yellow
    static constexpr quint32 IdleColor = 0xFFFFFF;
    // The background of a box showing this text.
    static quint32 BackgroundOf(const QString &text);

protected:
    void refreshOwn(ClassOrvanta &device) override;
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include "checkout/CheckoutPage.h"

class QLabel;
class QLineEdit;

// "Foldback & OverCurrent": the motor current, the foldback and overcurrent
// times, the model and the live current figures, and the whole seconds the
// drive has run since it last left stop mode.
class FormCheckoutFoldbackOverCurrent : public CheckoutPage
{
    Q_OBJECT
public:
    FormCheckoutFoldbackOverCurrent(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    // The seconds counted: 0 when the program starts, kept across closing and
    // reopening the page, back to 0 at a refresh that finds the drive stopped.
    static quint32 RunSeconds;

    QLabel *LabelSeconds = nullptr;
    QLineEdit *TextSeconds = nullptr;
    QTimer TimerSeconds;
    // One tick of the seconds timer.
    void TimerSeconds_Timer();

protected:
    void refreshOwn(ClassOrvanta &device) override;
    void unloadOwn() override;
};

#pragma once

#include "checkout/CheckoutPage.h"

class QPlainTextEdit;

// "Faults": the heatsink temperature and the present and latched fault
// words, each word also as the list of its faults. It has no preset file and
// leaves the launcher's page steps as they are.
class FormCheckoutFaults : public CheckoutPage
{
    Q_OBJECT
public:
    FormCheckoutFaults(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent = nullptr);

    // The texts of the faults of bits 0 to 9 set in the word, each followed
    // by a line break; the bits above 9 are not listed.
    static QString ListAllFaults(const qint32 &Code);

    QVector<QPlainTextEdit *> TextFaultStatus;

protected:
    void refreshOwn(ClassOrvanta &device) override;
};

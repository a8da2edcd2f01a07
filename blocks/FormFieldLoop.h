#pragma once

#include "blocks/BlockWindow.h"

// The field current controller: the demand from the field crossover, the
// feedback chosen between the internal and an external one, the PI, the
// open-loop path and the field enable, ending at the field conduction angle.
class FormFieldLoop : public BlockWindow
{
    Q_OBJECT
public:
    FormFieldLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { Upper = 0, Lower = 1 };
    enum Switch { FieldEnableSwitch, OpenLoopSwitch, FeedbackSelectSwitch };

    // From the texts the rows show: the field enable passes the field on
    // (upper) unless Field Enable shows "False"; the open-loop switch takes
    // the PI (upper) only while Open Loop Field Select shows "False"; the
    // feedback is the internal one (upper) only while Field IFB Select shows
    // "Internal".
    static Contact fieldEnableContact(const QString &fieldEnableText);
    static Contact openLoopContact(const QString &openLoopSelectText);
    static Contact feedbackSelectContact(const QString &feedbackSelectText);

    // What the window drew at its last refresh (-1 before it is shown).
    int contact(Switch which);

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switches[3] = {-1, -1, -1};
};

#pragma once

#include "blocks/BlockWindow.h"

// The speed controller: velocity demand limited by the forward and reverse
// maximum speeds, the final demand less the feedback chosen from three
// sources, and the PI with two gain sets, ending at the velocity loop
// output. Its three switches are actuated from the window, each by its own
// rule.
class FormVelocityLoop : public BlockWindow
{
    Q_OBJECT
public:
    FormVelocityLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Switch { GainSelectSwitch, MaxSpeedsSwitch, FeedbackSelectSwitch };
    // Contacts, top first.
    enum GainContact { GainSetB = 0, GainSetA = 1 };
    enum MaxSpeedsContact { MirroredForward = 0, ReverseMaxSpeed = 1 };
    enum FeedbackContact { Afb = 0, Tfb = 1, Efb = 2 };

    // The number a shown text starts with (a sign, digits, a decimal point
    // and an exponent); 0 for a text that does not start with a number.
    static double leadingNumber(const QString &text);

    // Gain select follows the number row 0 shows: 0 is gain set A, any
    // other number set B; its picture writes 0 when the number is 1, else 1.
    static GainContact gainSelectContact(const QString &gainSelectText);
    static qint32 gainSelectToggled(const QString &gainSelectText);
    // Maximum speeds: Reverse Max Speed for a non-zero Ind. Max Speeds; a
    // click writes 1 for 0, else 0.
    static MaxSpeedsContact maxSpeedsContact(qint32 indMaxSpeeds);
    static qint32 maxSpeedsToggled(qint32 indMaxSpeeds);
    // Feedback select: AFB for 0, TFB for 1, EFB for any other value; a
    // double-click steps AFB, TFB, EFB and back to AFB past 2.
    static FeedbackContact feedbackContact(qint32 feedbackSelect);
    static qint32 feedbackStepped(qint32 feedbackSelect);

    // What the window drew at its last refresh (-1 before it is shown).
    int contact(Switch which);

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
    void actuateOwnSwitch(const SwitchPictureDescription &picture, ClassOrvanta &device) override;

private:
    int m_switches[3] = {-1, -1, -1};
};

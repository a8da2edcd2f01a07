#pragma once

#include "blocks/BlockWindow.h"
#include "blocks/DriveModeView.h"

class QLabel;
class SwitchPicture;

// The armature current loop: the demand chosen by the drive mode, limited
// and folded back, the PI controller and the open-loop path. Its mode box
// shows the drive mode and pops up the main window's drive-mode menu.
class FormCurrentLoop : public BlockWindow
{
    Q_OBJECT
public:
    FormCurrentLoop(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { Upper = 0, Lower = 1 };
    enum Switch { OpenLoopSwitch, RefEnableSwitch, IndependentLimitSwitch };
    enum Segment { PositiveLimit, NegativeLimit, PositiveFoldback, NegativeFoldback };

    // What the drawing shows, from the device's values and the shown texts.
    // Open loop: the closed loop (upper) only while row 16 shows "False".
    static Contact openLoopContact(const QString &openLoopSelectText);
    // Reference enable: Open Loop Arm Setpoint passes in Run (1) and Jog (3).
    static Contact refEnableContact(qint32 driveStatus);
    // Independent current limit: Negative I Limit (lower) for any non-zero value.
    static Contact independentLimitContact(qint32 indCL);
    // The limit segment that is limiting the demand plus the aux demand.
    // The negative limit is Negative I Limit only for Ind. C.L. exactly 1,
    // else the mirrored Positive I Limit.
    struct Limiting {
        bool positive = false;
        bool negative = false;
    };
    static Limiting limiting(qint32 currentDemand, qint32 auxDemand, qint32 positiveLimit, qint32 negativeLimit,
                             qint32 indCL);
    static bool foldbackActive(qint32 foldbackStatus) { return foldbackStatus != 0; }

    // What the window drew at its last refresh.
    int contact(Switch which);
    bool segmentWide(Segment which);

    QLabel *LabelDriveMode = nullptr;
    SwitchPicture *ImageDriveMode = nullptr;

    // A click on the mode box: the drive-mode items enabled only in stop
    // mode, then the main window's drive-mode menu.
    void ImageDriveMode_Click();

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    int m_switches[3] = {-1, -1, -1};
    int m_segments[4] = {-1, -1, -1, -1};
};

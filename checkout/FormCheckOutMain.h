#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;
class WindowHost;

// The checkout launcher "Orvanta Checkout": fourteen checkout steps, each a
// button with a tick box the window sets once the step has run, the online
// switch, Close and Exit. Steps open a test page or a block window, load a
// preset file into the current device, or run the parameter memory test.
class FormCheckOutMain : public QWidget
{
    Q_OBJECT
public:
    explicit FormCheckOutMain(WindowHost &host, QWidget *parent = nullptr);
    ~FormCheckOutMain() override;

    static constexpr int StepCount = 14;

    // What a step does.
    struct Step {
        enum Kind { OpenPage, OpenWindow, LoadPreset, MemoryTest };
        QString caption;
        QString tooltip;
        Kind kind = OpenPage;
        QString target;     // the window to open, or the preset file's name
        QString notice;     // shown before the action, when not empty
    };
    static const QVector<Step> &Steps();
    // The notices, as the steps show them.
    static const QString NoticeMotorPot;
    static const QString NoticeMotorLoad;
    static const QString NoticeDummyLoad;

    // True while no test page is open, the only time the steps that open a
    // page and the motor-load jog and run may be started: cleared by the
    // steps that open a page, set again by each test page (but the faults
    // page) when it closes, and set when the launcher loads.
    static bool ButtonState;
    // Sets ButtonState and shows it on the launcher at once, not only at
    // its next refresh.
    static void setButtonState(bool state);

    void EnableDisableButtons();
    void UpdateComStatusButton();
    void CommandCheckout_Click(int index);

    // The parameter memory test: true when the drive kept the test value.
    bool RunEepromTest();
    // How long the memory test waits for each answer and for the read-back.
    static constexpr int EepromWaitMs = 5000;

    QVector<QPushButton *> CommandCheckout;
    QVector<QCheckBox *> CheckDone;
    QPushButton *CommandToggleComStatus = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandExit = nullptr;
    QFrame *Line1 = nullptr;
    QTimer TimerUpdateScreen;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the launcher in the middle of the main window's workspace.
    void centre();
    bool writeAndWait(int tag, qint32 value, bool command);
    bool waitUntil(const std::function<bool()> &condition);
    void closeWindow();

    WindowHost &m_host;
    bool m_placed = false;
    QPoint m_centredAt;   // where the launcher last centred itself
};

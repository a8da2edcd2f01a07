#pragma once

#include <QString>
#include <QVariant>

class ClassOrvanta;

// What the online engine needs of the windows around it. The main window
// implements it; tests implement it with recorded calls and scripted answers.
// Every call happens on the program's one thread, from inside the engine.
//
// The modal calls (ShowVersionConflict, ReadWritePrompt, PromptToSaveChanges,
// ShowMessage) may run a nested event loop; the engine has no request
// outstanding while it makes them.
class OnlineEngineHost
{
public:
    // Answers of the read-or-write question (FormReadWritePrompt.OptionSelected).
    enum ReadWriteChoice : qint16 { ChoiceRead = 0, ChoiceWrite = 1, ChoiceCancel = 2 };

    virtual ~OnlineEngineHost() = default;

    // Refreshes the status bar panels of the current device. Called once at
    // the start of every engine run; may raise AppError (a lookup that fails),
    // which the engine's error trap reports.
    virtual void UpdateStatusPanels() = 0;

    // Switches menus, toolbar buttons, the network window's buttons and the
    // emulation timer between online (true) and offline (false).
    virtual void SetOnlineControls(bool online) = 0;

    // The modeless communication-error window about the device at that
    // position (an int) or key (a QString, for the data-log read) of
    // Devices::Orva(). Shown at most once at a time and not while another
    // window holds the program modally; the engine never waits for it.
    virtual void DisplayCommError(const QVariant &index, const QString &stateDesc,
                                  const QString &exceptionDesc) = 0;

    // The modal version notice (FormVersionConflict) about the device whose
    // firmware knows more parameters than the factory table. The engine asks
    // InhibitDisplayOfVersionConflicts() first and does not call it when true.
    virtual void ShowVersionConflict(ClassOrvanta &device) = 0;
    virtual bool InhibitDisplayOfVersionConflicts() const = 0;

    // The modal read-or-write question for one enabled drive; returns a
    // ReadWriteChoice (any other value counts as Cancel).
    virtual qint16 ReadWritePrompt(ClassOrvanta &device) = 0;

    // The save question without a Cancel button about this device (not the
    // current one necessarily); Yes saves it. The engine calls it only outside
    // checkout mode and ignores the result.
    virtual void PromptToSaveChanges(ClassOrvanta &device) = 0;

    // The status bar's progress bar (ProgressBar1) and ShowProgressInStatusBar.
    virtual void ShowProgressInStatusBar(bool show) = 0;
    virtual void setProgressMax(int max) = 0;
    virtual void setProgressValue(int value) = 0;

    // The busy (wait) pointer during a whole-set write or a data-log read.
    virtual void setBusyPointer(bool busy) = 0;

    // The retry levels (the main window's CrcErrorLevel and
    // TimeoutErrorLevel): a request is repeated until this many CRC errors or
    // time-outs were counted. Read at every error; 0 counts as 25.
    virtual quint8 crcErrorLevel() const = 0;
    virtual quint8 timeoutErrorLevel() const = 0;

    // The port cannot be opened (no such device, in use, not allowed, or the
    // configured port could not be set); the engine stays offline. The
    // default shows the reason as a plain message.
    virtual void PortUnavailable(const QString &reason);

    // The program-wide message box; returns the button pressed. The default
    // goes to ShowMessage of the message service.
    virtual int ShowMessage(const QString &text, int style, const QString &title);
};

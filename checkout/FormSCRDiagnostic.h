#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class ClassOrvanta;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ScrSymbol;
class WindowHost;

// "SCR Diagnostics": fires chosen thyristors of the current drive's armature
// and field bridges, or forces the field bridge to a phase, to check the
// power section. Opening checks the firmware versions, unlocks the command
// entry, runs field phasing (the phase the drive finds is shown), then puts
// the drive into SCR diagnostics. While the command entry reads the SCR
// diagnostics code, every change of a box or an option writes its selection
// code to the current drive.
// The window holds the drive it opened on by its key: the opening steps and
// the end go to that drive even when another one has become current (none
// when it is gone). Every close (Close, the close box, going offline, the
// program's shut-down) ends the diagnostics: a selection not yet sent is
// withdrawn, 0 goes to the command entry and, online, the window waits up
// to 5 s for the drive's answer; without one it says that the drive may
// still be in SCR diagnostics. So no way of closing leaves the drive firing
// unnoticed. The waits are event-loop waits; the window never talks to the
// drive itself, it writes through the device and the online engine.
class FormSCRDiagnostic : public QWidget
{
    Q_OBJECT
    // The key of the drive the window holds: the main window ends the
    // diagnostics (closes the window) before that drive stops being reached.
    Q_PROPERTY(QString heldDriveKey READ heldDriveKey)
public:
    static constexpr int RequiredControlVersion = 29;
    static constexpr int RequiredTriggerVersion = 4;
    static constexpr int WriteWaitMs = 5000;
    static constexpr int PhaseWaitMs = 2000;
    // Selection codes: the forward bridge's base plus 2^i for every checked
    // box i; the field bridge's base plus 1 and 2 for its boxes; the phases.
    static constexpr int ForwardBaseCode = 191;
    static constexpr int FieldBaseCode = 140;
    static constexpr int PhaseBCode = 32;
    static constexpr int PhaseCCode = 64;

    explicit FormSCRDiagnostic(WindowHost &host, QWidget *parent = nullptr);
    ~FormSCRDiagnostic() override;

    static int ForwardCode(const std::array<bool, 6> &checked);
    static int FieldCode(bool first, bool second);
    // The label for the reading of the SCR register after field phasing.
    static QString PhaseText(qint32 reading);

    // True until the opening sequence has ended, whatever its outcome.
    bool opening() const { return m_opening; }
    QString heldDriveKey() const { return m_driveKey; }

    QCheckBox *CheckFwdScr[6] = {};
    QCheckBox *CheckRevScr[6] = {};
    QCheckBox *CheckFieldScr[2] = {};
    // Picture1(0 to 5) the forward SCRs, (14) and (15) the field bridge's diodes.
    ScrSymbol *Picture1[16] = {};
    ScrSymbol *Picture2[6] = {};
    ScrSymbol *Picture3[2] = {};
    QGroupBox *FrameFieldPhase = nullptr;
    QRadioButton *OptionFieldPhase[2] = {};
    QLabel *LabelFieldPhase = nullptr;
    QLabel *LabelFieldPhaseActual = nullptr;
    QLabel *Label1[2] = {};
    QPushButton *CommandClose = nullptr;

    void CheckFwdScr_Click(int index);
    void CheckFieldScr_Click(int index);
    void OptionFieldPhase_Click(int index);
    void Picture1_Click(int index);
    void Picture3_Click(int index);
    void CommandClose_Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ClassOrvanta *device() const;
    // The drive the window opened on, or nullptr when it is gone.
    ClassOrvanta *heldDrive() const;
    bool inScrDiagnostics(ClassOrvanta *d) const;
    void writeSelection(int code);
    void startOpening();
    void endOpening(const QString &failure = QString());
    // Writes the command entry and calls then(true) once the engine is done
    // with it, then(false) after WriteWaitMs.
    void WriteParamAndWait(qint32 value, std::function<void(bool)> then);
    void WaitMilliseconds(int interval, std::function<void()> then);
    void pollWrite();
    void withdrawSelections();
    void endDiagnostics();
    void layoutDrawing();

    WindowHost &m_host;
    QString m_driveKey;
    // The drives selection codes were written to (keys).
    QStringList m_selectionDrives;
    bool m_opening = false;
    bool m_busyCursor = false;
    bool m_closed = false;
    bool m_closing = false;
    bool m_framed = false;
    // The window's one timer, shared by both waits; its tick switches it off.
    QTimer TimerTimeout;
    QTimer m_poll;
    std::function<void(bool)> m_afterWrite;
    std::function<void()> m_afterWait;
};

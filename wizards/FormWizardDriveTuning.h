#pragma once

#include <QString>
#include <QTimer>
#include <QVector>
#include <QtGlobal>
#include <functional>

#include "ui/WizardFrame.h"

class CheckedNumberEntry;
class ClassOrvanta;
class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;

// The loop-tuning wizard: leads the user through the manual tuning of one PI
// loop of the current drive (current, field or velocity). It takes a
// snapshot of every parameter when it opens, puts the drive into a test
// configuration for the chosen loop (the loop's reference driven by the
// Timer block through two internal links, the data logger recording the
// loop's feedback and reference), applies steps and shows their recorded
// response, writes the P and I the user sets at once, and on closing puts
// every other parameter back as it was, optionally making the drive's
// parameters permanent.
//
// Every wait for the drive is an event-loop wait with a bound; while one
// runs only Help can be used, and a close request waits for its end.
class FormWizardDriveTuning : public WizardFrame
{
    Q_OBJECT
public:
    static constexpr int LoopTags[3][2] = {{107, 108}, {340, 341}, {201, 202}};
    static constexpr int StepDurations[3] = {10, 50, 50};
    static QString messageTitle() { return QStringLiteral("Tuning Tutorant"); }
    // Samples recorded for a step duration of `duration` tenths of a second
    // (360 a second, rounded to hundreds, at most 10000, at least 100).
    static qint16 sampleCount(qint32 duration);

    explicit FormWizardDriveTuning(WindowHost &host, QWidget *parent = nullptr);
    ~FormWizardDriveTuning() override;

    // The chosen loop: 0 current, 1 field, 2 velocity.
    int loop() const;
    qint16 TuningLinks(int index) const { return m_links[index]; }
    const QVector<qint32> &ParamSnapshot() const { return m_snapshot; }
    bool TuningFinished() const { return m_tuningFinished; }
    bool waiting() const { return m_busy > 0; }
    QTimer &TimerTimeout() { return m_timerTimeout; }

    // Test seams: every write the wizard makes that changes a value, in
    // order; and how a modal window (chart, examples) is run (exec() when
    // not set).
    std::function<void(int tag, qint32 value)> onWrite;
    std::function<void(QDialog &)> runModal;

    // The controls, by the names the pages give them.
    QRadioButton *OptionLoop[3] = {};
    QLabel *LabelParam[4] = {};
    CheckedNumberEntry *TextParam[4] = {};
    QLabel *LabelStatus = nullptr;
    QPushButton *CommandViewExamples = nullptr;
    QPushButton *CommandDefault = nullptr;
    QPushButton *CommandApplyStep = nullptr;
    QCheckBox *CheckAutoDisplayFeedback = nullptr;
    QCheckBox *CheckSaveSettings = nullptr;

    void OptionLoop_Click(int index);
    // The box check (run on leaving the box and on Enter): true when taken.
    bool TextParam_Validate(int index);
    void CommandDefault_Click();
    void CommandViewExamples_Click();
    void CommandApplyStep_Click();

protected:
    bool ValidateStep(int step) override;
    bool beforeStepChange(int from, int to) override;
    bool queryClose() override;

private:
    ClassOrvanta *device() const;
    QWidget *buildPage(int page);
    void SaveParameterSnapshot();
    bool ConfigureDriveForLoop(int loop);
    qint16 FindUnusedInternalLink() const;
    void releaseLinks();
    void RestorePreTuningSettings();

    // A write that changes the value (nothing is written for the value the
    // tag holds); false when the device refused it.
    bool write(int tag, qint32 value);
    // Clears the tag's source first, then writes and waits; false when a
    // wait ran out (the wizard is then closing).
    bool WriteParamClearingSource(int tag, qint32 value);
    bool WriteParamAndWait(int tag, qint32 value);
    // A command (fault reset, save) given as the user's command, waited for.
    bool writeCommandAndWait(int tag, qint32 value);
    bool WaitForWriteDone(int tag);
    // Waits (bounded by TimerTimeout) until the drive has answered the writes
    // of all the tags: -1 when it has, else the first tag whose write is
    // still pending or was given up.
    int waitForWritesDone(const QList<int> &tags);
    bool WaitForParamValue(int tag, qint32 value, int milliseconds);
    void WaitForDataLogRead();
    // Processes events until the condition holds or TimerTimeout has fired;
    // true when the condition held.
    bool waitUntil(const std::function<bool()> &condition);
    void writeTimedOut(int tag);

    void setBusy(bool busy);
    void showModal(QDialog &dialog);
    void fillBox(int index);

    QVector<qint32> m_snapshot;
    qint16 m_links[2] = {0, 0};
    int m_tags[4] = {313, 312, 107, 108};
    bool m_tuningFinished = false;
    bool m_timedOut = false;
    bool m_closeRequested = false;
    bool m_restoring = false;
    // The restore has put every setting back (what may follow is the fault
    // reset and the save).
    bool m_setupRestored = false;
    int m_busy = 0;
    QTimer m_timerTimeout;
    QList<QPair<QWidget *, bool>> m_enabledBeforeWait;
};

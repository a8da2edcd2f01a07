#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QStackedWidget;
class WindowHost;

// The page frame of the program's four wizards (basic set-up, I/O, loop
// tuning, firmware upgrade): a stack of pages of which one is shown, and the
// row of Help, Cancel, Back, Next and Finish under it. What differs between
// the wizards is one Policy value; what a wizard does on its pages (routes,
// checks, writer, hooks) it adds by overriding the virtual members.
//
// A wizard builds its pages with addPage() in page order, sets its help
// topics, and calls start() as the last step of its set-up.
class WizardFrame : public QDialog
{
    Q_OBJECT
public:
    enum class Variant { Basic, IO, Tuning, Firmware };
    enum NavButton { NavHelp = 0, NavCancel = 1, NavBack = 2, NavNext = 3, NavFinish = 4 };

    struct Policy {
        int firstPage = 0;
        int lastPage = 0;
        // Frames disabled at load (every page but the shown one stays disabled).
        bool pagesDisabledAtLoad = true;
        // Finish: enabled while the last page was the last one gone to;
        // enabled exactly on the last page; or enabled on the last page,
        // disabled on the pages between and left as it is on the first.
        enum class FinishEnable { AtLastStep, OnLastPage, OnLastPageUntouchedOnFirst };
        FinishEnable finishEnable = FinishEnable::AtLastStep;
        // Pages on which Cancel is disabled (enabled on all others); empty:
        // Cancel is never changed.
        QList<int> cancelDisabledOn;
        // Pages on which only Help is usable (a transfer under way).
        QList<int> onlyHelpOn;
        // Back runs the page check first and moves only when it passes.
        bool backRunsCheck = false;
        // What Finish does.
        enum class FinishAction { StopModeCheckThenWrite, MarkFinished, Close };
        FinishAction finishAction = FinishAction::StopModeCheckThenWrite;
        // One help topic for every page (empty: a topic per page).
        QString oneTopic;
        // F1 shows the page's topic as Help does.
        bool f1 = true;
        // The load ends by putting back the pointer the menu made busy.
        bool restoresPointer = true;
    };
    static Policy policyFor(Variant variant);

    // The message Finish shows while the drive is not stopped.
    static QString stopModeMessage();
    // Captions of the button row, Help to Finish.
    static QStringList navCaptions();

    WizardFrame(Variant variant, WindowHost &host, QWidget *parent = nullptr);
    ~WizardFrame() override;

    const Policy &policy() const { return m_policy; }
    Variant variant() const { return m_variant; }
    WindowHost &host() const { return m_host; }

    // Adds the next page (index firstPage + number of pages added before);
    // a new empty page when none is given. Returns it.
    QWidget *addPage(QWidget *page = nullptr);
    QWidget *page(int index) const;
    int CurrentStep() const { return m_currentStep; }
    bool AtLastStep() const { return m_atLastStep; }
    QPushButton *navButton(int index) const { return m_nav.value(index); }

    // One topic per page, index = page - firstPage.
    void setHelpTopics(const QStringList &topics) { m_helpTopics = topics; }
    QString helpTopic(int page) const;

    // Shows page target and makes it current (unless the wizard's hook
    // before the change refuses).
    void GoToStep(int target);
    // The handler of the button row.
    void CmdNav_Click(int index);

    // Finish with the tuning wizard's rule: the user ended the run.
    bool finishedByUser() const { return m_finished; }

protected:
    // Parks every page and shows the first: the last step of a wizard's set-up.
    void start();

    // True when the page's entries allow moving on; a refusal has shown its
    // message and put the focus on the entry to correct. Default: true.
    virtual bool ValidateStep(int step);
    // Before a page change: false keeps the page shown. Default: true.
    virtual bool beforeStepChange(int from, int to);
    // After a page change (the new page shown and the buttons set).
    virtual void afterStepChange(int from, int to);
    // Where Next and Back go from a page. Default: the neighbours.
    virtual int nextStep(int current);
    virtual int backStep(int current);
    // Finish with the stop-mode rule: the wizard's writer (the drive is stopped).
    virtual void writeSettings();
    // Whether the window may close (Cancel, the window's close box, Finish).
    virtual bool queryClose();

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void UpdateNavButtons(int target);
    // Puts the focus on Next, else Finish, else Back (else Help).
    void focusNavButton();
    void finish();
    void setPageEnabled(int index, bool enabled);

    Variant m_variant;
    Policy m_policy;
    WindowHost &m_host;
    QStackedWidget *m_pages = nullptr;
    QList<QWidget *> m_pageList;
    QList<QPushButton *> m_nav;
    QStringList m_helpTopics;
    int m_currentStep = 0;
    bool m_atLastStep = false;
    bool m_finished = false;
    bool m_closing = false;
};

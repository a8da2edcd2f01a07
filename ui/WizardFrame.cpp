/*
 * Runs the page frame shared by the wizards: the constructor builds the page stack and the
 * five-button row, all of whose clicks go to CmdNav_Click, and policyFor fixes the variant's rules
 * at construction. A wizard adds its pages with addPage and then calls start, which shows the
 * first page through GoToStep. Each page change asks beforeStepChange, swaps the shown page, sets
 * the buttons by the policy and moves the focus to the row before afterStepChange. Next, and Back
 * under a policy with backRunsCheck, first asks ValidateStep; every close, Escape included, passes
 * closeEvent, where queryClose can refuse.
 */
#include "ui/WizardFrame.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Starts from Policy's defaults: first page 0, Finish by AtLastStep, the stop-mode check before
// writing, pages disabled at load, F1 and the pointer restore on. Basic and IO keep all of these
// and set only their last page; IO, for example, runs from page 0 to 11.
WizardFrame::Policy WizardFrame::policyFor(Variant variant)
{
    Policy p;
    switch (variant) {
    case Variant::Basic:
        p.lastPage = 10;
        break;
    case Variant::IO:
        p.lastPage = 11;
        break;
    case Variant::Tuning:
        p.lastPage = 6;
        p.finishEnable = Policy::FinishEnable::OnLastPageUntouchedOnFirst;
        p.finishAction = Policy::FinishAction::MarkFinished;
        p.restoresPointer = false;
        break;
    case Variant::Firmware:
        p.firstPage = 1;
        p.lastPage = 6;
        p.pagesDisabledAtLoad = false;
        p.finishEnable = Policy::FinishEnable::OnLastPage;
        p.cancelDisabledOn = {4, 6};
        p.onlyHelpOn = {4};
        p.backRunsCheck = true;
        p.finishAction = Policy::FinishAction::Close;
        p.oneTopic = QStringLiteral("Firmware Tutorant.htm");
        p.f1 = false;
        p.restoresPointer = false;
        break;
    }
    return p;
}

QString WizardFrame::stopModeMessage()
{
    return QStringLiteral("Orvanta must be in the Stop mode for the Tutorant to continue!");
}

QStringList WizardFrame::navCaptions()
{
    return {QStringLiteral("Help"), QStringLiteral("Cancel"), QStringLiteral("< &Back"), QStringLiteral("&Next >"),
            QStringLiteral("&Finish")};
}

WizardFrame::WizardFrame(Variant variant, WindowHost &host, QWidget *parent)
    : QDialog(parent)
    , m_variant(variant)
    , m_policy(policyFor(variant))
    , m_host(host)
{
    m_currentStep = m_policy.firstPage;
    m_pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    auto *row = new QHBoxLayout;
    const QStringList captions = navCaptions();
    // Button i is named CmdNav<i> and reports its own index, so navCaptions must list the captions
    // in NavButton order; autoDefault off keeps Enter from pressing a button, and the stretch
    // after Help pushes the other four to the right.
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QStringLiteral("CmdNav%1").arg(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { CmdNav_Click(i); });
        m_nav.append(button);
        row->addWidget(button);
        if (i == NavHelp)
            row->addStretch(1);
    }
    layout->addLayout(row);
    // A fixed frame without minimise or maximise box; the firmware upgrade
    // has no close box (only its own buttons end it), the others close as
    // Cancel does.
    DialogFrame::apply(this, variant == Variant::Firmware ? DialogFrame::WithoutCloseBox : DialogFrame::WithCloseBox);
    if (m_policy.f1)
        InstallHelpKey(this, [this] { CmdNav_Click(NavHelp); });
}

WizardFrame::~WizardFrame() = default;

QWidget *WizardFrame::addPage(QWidget *page)
{
    if (!page)
        page = new QWidget;
    // Names the page by its step number, so the firmware wizard's first page (firstPage 1) is
    // FrameStep1.
    page->setObjectName(QStringLiteral("FrameStep%1").arg(m_policy.firstPage + m_pageList.size()));
    m_pageList.append(page);
    m_pages->addWidget(page);
    return page;
}

QWidget *WizardFrame::page(int index) const
{
    // Pages are stored from index 0 while steps start at firstPage, hence the shift; a step with
    // no page gives nullptr, which GoToStep and setPageEnabled take as no page.
    return m_pageList.value(index - m_policy.firstPage);
}

QString WizardFrame::helpTopic(int page) const
{
    if (!m_policy.oneTopic.isEmpty())
        return m_policy.oneTopic;
    // The same shift applies to topics; a page without a listed topic gets an empty text.
    return m_helpTopics.value(page - m_policy.firstPage);
}

void WizardFrame::setPageEnabled(int index, bool enabled)
{
    if (QWidget *p = page(index))
        p->setEnabled(enabled);
}

void WizardFrame::start()
{
    // Only the page GoToStep shows is then enabled again.
    if (m_policy.pagesDisabledAtLoad)
        for (QWidget *p : std::as_const(m_pageList))
            p->setEnabled(false);
    // The first change therefore runs from the first page to itself, so the hooks see from equal
    // to to at load.
    m_currentStep = m_policy.firstPage;
    GoToStep(m_policy.firstPage);
    if (m_policy.restoresPointer && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void WizardFrame::GoToStep(int target)
{
    // A route from nextStep or backStep to a step with no page leaves the wizard as it is.
    if (!page(target))
        return;
    // Pages past lastPage leave the flag as it was; it is set before the hook is asked, so it
    // follows the target even when the change is then refused.
    if (target >= m_policy.firstPage && target < m_policy.lastPage)
        m_atLastStep = false;
    else if (target == m_policy.lastPage)
        m_atLastStep = true;
    const int from = m_currentStep;
    if (!beforeStepChange(from, target))
        return;
    // Only the page being left is disabled; the target is enabled once shown.
    if (m_policy.pagesDisabledAtLoad)
        setPageEnabled(from, false);
    m_pages->setCurrentWidget(page(target));
    setPageEnabled(target, true);
    UpdateNavButtons(target);
    focusNavButton();
    afterStepChange(from, target);
}

void WizardFrame::focusNavButton()
{
    // The old page was disabled with the focus perhaps in it, which leaves
    // the window with none (and F1 unheard). The focus goes to the button
    // row, never into an entry whose check would then run on leaving it.
    for (int i : {NavNext, NavFinish, NavBack, NavHelp}) {
        if (m_nav[i]->isEnabled()) {
            m_nav[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void WizardFrame::UpdateNavButtons(int target)
{
    m_currentStep = target;
    const bool first = target == m_policy.firstPage;
    const bool last = target == m_policy.lastPage;
    m_nav[NavBack]->setEnabled(!first);
    m_nav[NavNext]->setEnabled(!last);
    // Tuning example (pages 0 to 6): Finish is disabled on page 3, enabled on page 6, and keeps
    // its previous state on page 0.
    switch (m_policy.finishEnable) {
    case Policy::FinishEnable::AtLastStep:
        m_nav[NavFinish]->setEnabled(m_atLastStep);
        break;
    case Policy::FinishEnable::OnLastPage:
        m_nav[NavFinish]->setEnabled(last);
        break;
    case Policy::FinishEnable::OnLastPageUntouchedOnFirst:
        if (!first)
            m_nav[NavFinish]->setEnabled(last);
        break;
    }
    // Firmware example: Cancel is disabled on pages 4 and 6 and enabled on pages 1, 2, 3 and 5.
    if (!m_policy.cancelDisabledOn.isEmpty())
        m_nav[NavCancel]->setEnabled(!m_policy.cancelDisabledOn.contains(target));
    // Applied last, so it overrides the states set above: on the firmware wizard's page 4 only
    // Help stays enabled.
    if (m_policy.onlyHelpOn.contains(target))
        for (int i : {NavCancel, NavBack, NavNext, NavFinish})
            m_nav[i]->setEnabled(false);
}

void WizardFrame::CmdNav_Click(int index)
{
    switch (index) {
    case NavHelp:
        m_host.showHelp(this, helpTopic(m_currentStep));
        break;
    case NavCancel:
        // Cancel goes through close so that queryClose can refuse it.
        close();
        break;
    case NavBack:
        // Only with backRunsCheck does Back need a passing check; otherwise it moves without one.
        if (m_policy.backRunsCheck && !ValidateStep(m_currentStep))
            break;
        GoToStep(backStep(m_currentStep));
        break;
    case NavNext:
        // A failed check keeps the page; ValidateStep has already shown its message.
        if (ValidateStep(m_currentStep))
            GoToStep(nextStep(m_currentStep));
        break;
    case NavFinish:
        finish();
        break;
    default:
        break;
    }
}

void WizardFrame::finish()
{
    switch (m_policy.finishAction) {
    case Policy::FinishAction::StopModeCheckThenWrite: {
        const ClassOrvanta *device = m_host.currentDevice();
        // Without a device, or with the drive not stopped, only the message appears and the wizard
        // stays open on its page.
        if (!device || !device->InStopMode()) {
            ShowMessage(stopModeMessage(), MessageService::Critical, QStringLiteral("Dravix Tutorant"));
            return;
        }
        writeSettings();
        // Set before close, so finishedByUser already answers true while queryClose runs.
        m_finished = true;
        close();
        break;
    }
    case Policy::FinishAction::MarkFinished:
        m_finished = true;
        close();
        break;
    // Finish only closes here, so finishedByUser stays false.
    case Policy::FinishAction::Close:
        close();
        break;
    }
}

bool WizardFrame::ValidateStep(int)
{
    return true;
}

bool WizardFrame::beforeStepChange(int, int)
{
    return true;
}

void WizardFrame::afterStepChange(int, int) {}

// Steps with no page make GoToStep do nothing, so a wizard overriding these routes can return any
// number safely for the frame.
int WizardFrame::nextStep(int current)
{
    return current + 1;
}

int WizardFrame::backStep(int current)
{
    return current - 1;
}

void WizardFrame::writeSettings() {}

bool WizardFrame::queryClose()
{
    return true;
}

void WizardFrame::closeEvent(QCloseEvent *event)
{
    // While m_closing is set, queryClose is skipped, so a close nested in this one is not asked
    // again.
    if (!m_closing && !queryClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // QDialog::closeEvent rejects a visible dialog through reject(), which with m_closing set goes
    // straight to QDialog::reject instead of closing again.
    QDialog::closeEvent(event);
    // Cleared afterwards, so the next close asks queryClose again.
    m_closing = false;
}

void WizardFrame::reject()
{
    // Escape and the dialog's own rejection go through the close rules too.
    if (m_closing)
        QDialog::reject();
    else
        close();
}

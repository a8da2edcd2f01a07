/*
 * Walks the user through hand-tuning one of three PI loops on an Orvanta drive. The constructor
 * snapshots every hardware parameter before anything is written, builds all seven pages, and
 * selects the current loop; OptionLoop_Click fills m_tags, which maps the four entry boxes to
 * drive tags. Moving from page 2 to page 3 runs ConfigureDriveForLoop, which writes a test setup
 * and wires two internal links from the Timer block into the loop's reference.
 * CommandApplyStep_Click then fires a step and can record and chart the response. Closing goes
 * through queryClose and RestorePreTuningSettings, which puts the snapshot back except for the
 * loop parameters; m_busy, m_restoring and m_closeRequested coordinate closing with waits that are
 * still running.
 */
#include "wizards/FormWizardDriveTuning.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "comms/DataLog.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/WindowHelpers.h"
#include "ui/AppSettings.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/WindowHost.h"
#include "wizards/FormDataLogger.h"
#include "wizards/FormExampleWaveforms.h"

namespace {

// Line separator for the multi-line message texts below.
const QString CRLF = QStringLiteral("\r\n");
// Number of internal link pairs that FindUnusedInternalLink scans. Each link takes two consecutive
// tags: a source and a destination.
constexpr int LinkCount = 20;
// Only the constructor sets this interval. WaitForParamValue and WaitForDataLogRead replace it,
// and the write-completion waits run with whatever interval was set last.
constexpr int DefaultWaitMs = 3000;

// Returns the button id from the message service; callers compare it with IdYes or IdRetry.
int say(const QString &text, int style)
{
    return ShowMessage(text, style, FormWizardDriveTuning::messageTitle());
}

// Word-wrapped label owned by the given parent, used for every paragraph on the pages.
QLabel *text(const QString &t, QWidget *parent)
{
    auto *label = new QLabel(t, parent);
    label->setWordWrap(true);
    return label;
}

// Our own small drawing for each page: a step and a response, a motor, the
// three loops, the kinds of response, a step, the two knobs, a tick.
QPixmap pagePicture(int page)
{
    // 126 by 95 fits inside the 128 by 97 boxed label from buildPage, leaving one pixel of frame
    // on each side.
    QPixmap picture(126, 95);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (page) {
    case 1:   // a motor with its nameplate
        p.setBrush(QColor(90, 110, 140));
        p.drawRoundedRect(QRectF(20, 25, 70, 45), 6, 6);
        p.drawRect(QRectF(90, 42, 20, 10));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(35, 35, 40, 25));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(40, 42 + i * 7), QPointF(70, 42 + i * 7));
        break;
    case 2:   // three loops
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 0 ? QColor(200, 60, 60) : i == 1 ? QColor(60, 140, 60) : QColor(60, 90, 200));
            p.drawEllipse(QPointF(30 + i * 33, 47), 13, 13);
        }
        break;
    case 6:   // a tick
        p.setPen(QPen(QColor(0, 140, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(32, 50), QPointF(54, 72));
        p.drawLine(QPointF(54, 72), QPointF(96, 24));
        break;
    case 5: { // two knobs, P and I
        for (int i = 0; i < 2; ++i) {
            const QPointF c(38 + i * 50, 47);
            p.setBrush(QColor(180, 180, 190));
            p.drawEllipse(c, 18, 18);
            p.drawLine(c, c + QPointF(10 - 20 * i, -14));
        }
        break;
    }
    // Pages 0, 3 and 4 fall through to here; page 4, which defines the step, gets the step alone.
    default: { // a step and a response on a small screen
        p.setBrush(Qt::black);
        p.drawRect(QRectF(8, 8, 110, 79));
        p.setPen(QPen(QColor(0, 230, 0), 2));
        p.drawPolyline(QPolygonF{{12, 70}, {30, 70}, {30, 30}, {114, 30}});
        if (page != 4) {
            QPolygonF response;
            for (int x = 30; x < 114; ++x) {
                const double t = (x - 30) / 12.0;
                // Damped-oscillation curve starting at the step's low level. At x=30, t=0 gives
                // y=70. At x=42, t=1 gives 70-40*(1-0.607*0.170)≈34.1, just under the step's top.
                // As t grows, the exponential dies away and y settles at 30, the top of the step.
                response << QPointF(x, 70 - 40 * (1 - std::exp(-0.5 * t) * std::cos(1.4 * t)));
            }
            p.setPen(QPen(QColor(230, 230, 0), 2));
            p.drawPolyline(response);
        }
        break;
    }
    }
    return picture;
}

} // namespace

// Turns a step duration into a data-log sample count rounded to the nearest hundred. For example,
// if duration/10/SampleSeconds comes to 1234, samples is 12.34+0.5=12.84, which truncates to 12
// and gives 1200.
qint16 FormWizardDriveTuning::sampleCount(qint32 duration)
{
    const double samples = duration / 10.0 / FormDataLogger::SampleSeconds / 100.0 + 0.5;
    qint32 n = 100 * qint32(std::trunc(samples));
    // The upper clamp keeps the result well within qint16.
    if (n > 10000)
        n = 10000;
    // A step too short to give a whole hundred still records a hundred.
    if (n < 100)
        n = 100;
    return qint16(n);
}

FormWizardDriveTuning::FormWizardDriveTuning(WindowHost &host, QWidget *parent)
    : WizardFrame(Variant::Tuning, host, parent)
{
    setObjectName(QStringLiteral("FormWizardDriveTuning"));
    setWindowTitle(QStringLiteral("Orvanta Drive Tuning Tutorant"));
    // Single-shot timer that bounds every waitUntil. It is restarted at the start of each wait.
    m_timerTimeout.setSingleShot(true);
    m_timerTimeout.setInterval(DefaultWaitMs);

    const QStringList tips = {QStringLiteral("Display help screens"), QStringLiteral("Cancel this Tutorant and exit"),
                              QStringLiteral("Return to previous screen"), QStringLiteral("Proceed to next screen"),
                              QStringLiteral("Exit Tutorant")};
    // Tooltips are assigned by button index, so the list order must match navButton's numbering.
    for (int i = 0; i < tips.size(); ++i)
        navButton(i)->setToolTip(tips.at(i));
    // Help and Cancel do not run the boxes' checks.
    CheckedNumberEntry::setTakesPartInChecks(navButton(NavHelp), false);
    CheckedNumberEntry::setTakesPartInChecks(navButton(NavCancel), false);

    // 1. The snapshot, before anything is written.
    SaveParameterSnapshot();
    // buildPage creates the widgets kept as members (OptionLoop, TextParam, CommandViewExamples,
    // CheckAutoDisplayFeedback, CheckSaveSettings). Nothing below may touch them before this loop
    // has run.
    for (int page = 0; page <= 6; ++page)
        addPage(buildPage(page));
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    // The status line goes second in the frame's vertical layout. If the layout is of another
    // kind, the label is left unplaced.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, LabelStatus);

    // One help topic per page, in page order.
    setHelpTopics({QStringLiteral("Loop Tuning Tutorant Introduction.htm"),
                   QStringLiteral("Loop Tuning Tutorant Basic Setup.htm"),
                   QStringLiteral("Loop Tuning Tutorant Loop Selection.htm"),
                   QStringLiteral("Loop Tuning Tutorant Loop Tuning Basics.htm"),
                   QStringLiteral("Loop Tuning Tutorant Define Step Input.htm"),
                   QStringLiteral("Loop Tuning Tutorant Adjust PI Parameters.htm"),
                   QStringLiteral("Loop Tuning Tutorant Finished.htm")});

    // 2.-4. The current loop to start with: its step duration goes to the
    // drive before the window is shown.
    CheckAutoDisplayFeedback->setChecked(true);
    // setChecked does not emit clicked, so OptionLoop_Click is called directly. That sets m_tags
    // and sends the current loop's step duration to the drive.
    OptionLoop[0]->setChecked(true);
    OptionLoop_Click(0);
    start();
    // A write that timed out during the calls above has set m_timedOut, so closing skips the exit
    // question.
    m_tuningFinished = m_timedOut;
    // No links are wired yet, so releaseLinks has nothing to zero until ConfigureDriveForLoop
    // records some.
    m_links[0] = m_links[1] = 0;
    if (m_closeRequested)
        QTimer::singleShot(0, this, [this] { close(); });
    CenterOnOwner(this, parent);
}

FormWizardDriveTuning::~FormWizardDriveTuning() = default;

ClassOrvanta *FormWizardDriveTuning::device() const
{
    return host().currentDevice();
}

int FormWizardDriveTuning::loop() const
{
    // 0 is the current loop, 1 the field loop and 2 the velocity loop, following the captions on
    // page 2. With neither of the first two checked, the result is 2.
    return OptionLoop[0]->isChecked() ? 0 : OptionLoop[1]->isChecked() ? 1 : 2;
}

QWidget *FormWizardDriveTuning::buildPage(int page)
{
    // Indexed by page, so buildPage only accepts pages 0 to 6.
    static const char *const headings[] = {
        "Introduction!", "Performed Basic Setup?", "Select the PI Loop you wish to tune.", "Loop Tuning Basics",
        "Define the step input reference level and duration.", "Adjust the PI parameters to tune the loop.", "Finished!"};
    auto *w = new QWidget;
    w->setMinimumSize(537, 257);
    auto *row = new QHBoxLayout(w);
    auto *picture = new QLabel(w);
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(pagePicture(page));
    picture->setFixedSize(128, 97);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    row->addLayout(col, 1);
    QLabel *heading = text(QString::fromLatin1(headings[page]), w);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    heading->setFont(bold);
    col->addWidget(heading);

    // Slots 0 to 3 are step reference, step duration, proportional gain and integral time, the
    // same order that OptionLoop_Click uses for m_tags.
    const auto addBox = [this, w](QGridLayout *grid, int index, const QString &caption, const QString &units) {
        LabelParam[index] = new QLabel(caption, w);
        LabelParam[index]->setObjectName(QStringLiteral("LabelParam%1").arg(index));
        TextParam[index] = new CheckedNumberEntry(w);
        TextParam[index]->setObjectName(QStringLiteral("TextParam%1").arg(index));
        TextParam[index]->setMaximumWidth(100);
        LabelParam[index]->setBuddy(TextParam[index]);
        // The entry's own check runs the full validation, which may write the value to the drive.
        // The Help and Cancel buttons are excluded from these checks in the constructor.
        TextParam[index]->check = [this, index] { return TextParam_Validate(index); };
        connect(TextParam[index], &QLineEdit::returnPressed, this, [this, index] {
            TextParam_Validate(index);
            // Selecting the text after Enter lets the next typing replace the value.
            TextParam[index]->selectAll();
        });
        const int r = grid->rowCount();
        grid->addWidget(LabelParam[index], r, 0);
        grid->addWidget(TextParam[index], r, 1);
        if (!units.isEmpty())
            grid->addWidget(new QLabel(units, w), r, 2);
    };

    switch (page) {
    case 0:
        col->addWidget(text(QStringLiteral("This Tutorant (Wizard) will help you manually tune the PI loops in an Orvanta."), w));
        col->addWidget(text(QStringLiteral("You can press Back at any time to change your selections."), w));
        col->addWidget(text(QStringLiteral("Please click Next to begin."), w));
        break;
    case 1:
        col->addWidget(text(QStringLiteral("In order for the Tuning Tutorant to correctly help you tune the drive loops, the "
                                           "motor data parameters must be correctly set. If these settings are unknown or in "
                                           "doubt, cancel this tutorant and run the Basic Setup Tutorant. Once complete, re-run "
                                           "the Loop Tuning Tutorant."), w));
        col->addWidget(text(QStringLiteral("Please click Next to continue."), w));
        break;
    case 2: {
        const QStringList captions = {QStringLiteral("&Current Loop"), QStringLiteral("&Field Loop"),
                                      QStringLiteral("&Velocity Loop")};
        for (int i = 0; i < 3; ++i) {
            OptionLoop[i] = new QRadioButton(captions.at(i), w);
            OptionLoop[i]->setObjectName(QStringLiteral("OptionLoop%1").arg(i));
            connect(OptionLoop[i], &QRadioButton::clicked, this, [this, i] { OptionLoop_Click(i); });
            col->addWidget(OptionLoop[i]);
        }
        break;
    }
    case 3:
        col->addWidget(text(QStringLiteral("Most loops are tuned by providing a step change in the reference (e.g. setpoint) "
                                           "and observing the feedback signal. Adjustments are then made to the loop "
                                           "parameters (Prop. Gain, Integral Time) until the desired results are obtained."), w));
        col->addWidget(text(QStringLiteral("The feedback signal can usually be classified into one of three categories: "
                                           "underdamped (UD), overdamped (OD), and critically damped (CD). Click the button "
                                           "below to see examples of each waveform."), w));
        col->addWidget(text(QStringLiteral("In general, the goal of loop tuning is to obtain a CD or near CD waveform. However, "
                                           "a CD waveform may not always provide the most stable operation (due to interaction "
                                           "of the loops with each other). In these cases, an OD waveform in one or more of the "
                                           "loops may be required."), w));
        CommandViewExamples = new QPushButton(QStringLiteral("&Example Waveforms..."), w);
        CommandViewExamples->setObjectName(QStringLiteral("CommandViewExamples"));
        // Not auto-default, so Enter in an entry box is left to returnPressed instead of clicking
        // this button.
        CommandViewExamples->setAutoDefault(false);
        connect(CommandViewExamples, &QPushButton::clicked, this, &FormWizardDriveTuning::CommandViewExamples_Click);
        col->addWidget(CommandViewExamples, 0, Qt::AlignLeft);
        break;
    case 4: {
        col->addWidget(text(QStringLiteral("Step Reference sets the level of the input or reference to the loop. It is "
                                           "recommended that you first begin tuning the loop at a small reference level "
                                           "(10-20%). Once stable operation is obtained, the reference level can be increased in "
                                           "steps until the maximum reference level is reached."), w));
        col->addWidget(text(QStringLiteral("Step Duration sets the length of time that the step input is applied. Initially, "
                                           "leave setting at its preset level, and only increase the time if a longer step is "
                                           "required for the feedback waveform to reach the reference."), w));
        auto *grid = new QGridLayout;
        addBox(grid, 0, QStringLiteral("Step &Reference"), QStringLiteral("%"));
        addBox(grid, 1, QStringLiteral("Step &Duration"), QStringLiteral("Seconds"));
        grid->setColumnStretch(3, 1);
        col->addLayout(grid);
        break;
    }
    case 5: {
        col->addWidget(text(QStringLiteral("Click the button below to apply the step reference defined on the previous screen. "
                                           "Observe the feedback waveform and adjust the P and/or I levels. Re-apply the step "
                                           "input and again observe the feedback waveform. Continue until the desired results "
                                           "are obtained. If necessary, click Back and increase the Step Reference level until "
                                           "the maximum level is obtained."), w));
        auto *grid = new QGridLayout;
        addBox(grid, 2, QStringLiteral("&Proportional Gain"), QString());
        addBox(grid, 3, QStringLiteral("&Integral Time"), QStringLiteral("Seconds"));
        grid->setColumnStretch(3, 1);
        col->addLayout(grid);
        auto *buttons = new QHBoxLayout;
        CommandDefault = new QPushButton(QStringLiteral("&Default"), w);
        CommandDefault->setObjectName(QStringLiteral("CommandDefault"));
        CommandDefault->setToolTip(QStringLiteral("Set P and I to default values"));
        CommandApplyStep = new QPushButton(QStringLiteral("&Apply Step Input"), w);
        CommandApplyStep->setObjectName(QStringLiteral("CommandApplyStep"));
        CommandApplyStep->setToolTip(QStringLiteral("Applies step input so feedback waveform can be observed"));
        CheckAutoDisplayFeedback = new QCheckBox(QStringLiteral("&Display waveform"), w);
        CheckAutoDisplayFeedback->setObjectName(QStringLiteral("CheckAutoDisplayFeedback"));
        CheckAutoDisplayFeedback->setToolTip(QStringLiteral("Allows waveform to be viewed"));
        for (QPushButton *b : {CommandDefault, CommandApplyStep})
            b->setAutoDefault(false);
        connect(CommandDefault, &QPushButton::clicked, this, &FormWizardDriveTuning::CommandDefault_Click);
        connect(CommandApplyStep, &QPushButton::clicked, this, &FormWizardDriveTuning::CommandApplyStep_Click);
        buttons->addWidget(CommandDefault);
        buttons->addWidget(CommandApplyStep);
        buttons->addWidget(CheckAutoDisplayFeedback);
        buttons->addStretch(1);
        col->addLayout(buttons);
        break;
    }
    case 6:
        col->addWidget(text(QStringLiteral("Congratulations! The loop tuning process is complete. Click Finish to have the "
                                           "Tuning Tutorant restore all of the parameters (except the loop parameters) back to "
                                           "their values before the Tuning Tutorant was started."), w));
        CheckSaveSettings = new QCheckBox(QStringLiteral("&Make changes permanent (e.g. save changes in drive)"), w);
        CheckSaveSettings->setObjectName(QStringLiteral("CheckSaveSettings"));
        // Saving is on by default; RestorePreTuningSettings reads this box for both the save and
        // its warnings.
        CheckSaveSettings->setChecked(true);
        col->addWidget(CheckSaveSettings);
        break;
    default:
        break;
    }
    col->addStretch(1);
    return w;
}

// ---------------------------------------------------------------- snapshot and loop choice

void FormWizardDriveTuning::SaveParameterSnapshot()
{
    // The snapshot is indexed by tag. With no device it stays empty, and later lookups through
    // value() then read 0.
    m_snapshot.clear();
    ClassOrvanta *d = device();
    if (!d)
        return;
    const int count = d->ParamCountHardware();
    m_snapshot.resize(count);
    for (int tag = 0; tag < count; ++tag)
        m_snapshot[tag] = d->ParamValue(tag);
}

void FormWizardDriveTuning::fillBox(int index)
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    // The box shows the drive's current value for its tag, formatted by that tag's attributes.
    const int tag = m_tags[index];
    TextParam[index]->setText(FormatScaledValue(d->ParamValue(tag), d->ParamAttributes(tag)));
}

void FormWizardDriveTuning::OptionLoop_Click(int index)
{
    m_tags[0] = TagTimerLessOrEqual;
    m_tags[1] = TagTimerThreshold;
    m_tags[2] = LoopTags[index][0];
    m_tags[3] = LoopTags[index][1];
    // If the duration write fails, the caption and boxes keep their previous loop's contents.
    // writeTimedOut has already reported the failure.
    if (!WriteParamClearingSource(TagTimerThreshold, StepDurations[index]))
        return;
    // The loop's title, reached with Alt+E.
    CommandViewExamples->setText(FormExampleWaveforms::loopTitle(index).replace(QLatin1String("Examples"),
                                                                                 QLatin1String("&Examples")));
    for (int i = 0; i < 4; ++i)
        fillBox(i);
}

// ---------------------------------------------------------------- pages

bool FormWizardDriveTuning::ValidateStep(int step)
{
    ClassOrvanta *d = device();
    if (!d)
        return false;
    // Step 2 is the loop-selection page. Everything after this point is checked against the loop
    // just chosen.
    if (step == 2) {
        if (!d->InStopMode()) {
            say(QStringLiteral("Drive must be in the Stop mode for Tuning Tutorant to continue."), MessageService::Exclamation);
            return false;
        }
        const int chosen = loop();
        // TextParam_Validate uses the snapshot's field demand as the upper limit of the field
        // step, so a zero demand would leave no valid range.
        if (chosen == 1 && d->ParamValue(TagFieldDemand) == 0) {
            say(QStringLiteral("The Tuning Tutorant has detected that the Field Current Demand parameter") + CRLF
                    + QStringLiteral("is set to 0.00%, and thus cannot determine the limits for the Step Reference input.")
                    + CRLF + QStringLiteral("Cancel this Tutorant and run the Basic Setup Tutorant to have this parameter")
                    + CRLF + QStringLiteral("automatically set. Once complete, re-run this Tutorant."),
                MessageService::Exclamation);
            return false;
        }
        // The velocity warning is shown but does not stop the wizard.
        if (chosen == 2) {
            say(QStringLiteral("Warning! Motor rotation will occur during velocity loop tuning.") + CRLF
                    + QStringLiteral("If rapid starting and stopping could damage load, de-couple the") + CRLF
                    + QStringLiteral("load during the tuning process."),
                MessageService::Critical);
        } else if (chosen == 0 && m_snapshot.value(TagFieldEnable) == 0) {
            say(QStringLiteral("In order for the current loop to be tuned, the field windings must") + CRLF
                    + QStringLiteral("not be energized. The Tuning Tutorant has detected that the field loop") + CRLF
                    + QStringLiteral("is not enabled, indicating that a permanent magnet motor or an external") + CRLF
                    + QStringLiteral("field supply may be in use. If a permanent magnet motor is in use, the") + CRLF
                    + QStringLiteral("shaft must be locked to prevent rotation. If an external field supply") + CRLF
                    + QStringLiteral("is in use, disable the field during the current loop tuning process."),
                MessageService::Information);
        }
        return true;
    }
    // Compares the displayed text, which TextParam_Validate rewrites in formatted form.
    if (step == 4 && TextParam[0]->text() == QLatin1String("0.00")) {
        say(QStringLiteral("Zero step reference not allowed. Please re-enter."), MessageService::Exclamation);
        TextParam[0]->setFocus();
        return false;
    }
    return true;
}

bool FormWizardDriveTuning::beforeStepChange(int, int to)
{
    // Returning to loop selection removes the Timer wiring, so another loop can be chosen cleanly.
    if (to == 2) {
        releaseLinks();
        return true;
    }
    if (to == 3) {
        // Zeroing the old links first lets the free-link search below find and reuse those pairs.
        releaseLinks();
        if (!ConfigureDriveForLoop(loop())) {
            // No pair of links (or the drive stopped answering): nothing
            // half-configured is kept, and the page stays.
            releaseLinks();
            return false;
        }
    }
    return true;
}

void FormWizardDriveTuning::releaseLinks()
{
    // m_links keeps its numbers after a release. Repeating the release sends nothing new, because
    // write skips values the drive already holds.
    for (qint16 &link : m_links) {
        if (link == 0)
            continue;
        write(link, 0);
        write(link + 1, 0);
    }
}

qint16 FormWizardDriveTuning::FindUnusedInternalLink() const
{
    ClassOrvanta *d = device();
    for (int k = 0; d && k < LinkCount; ++k) {
        const int source = TagInternalLinkFirst + 2 * k;
        // A pair counts as free only when both its source and its destination are zero. The source
        // tag is returned, and 0 means none was free or there is no device.
        if (d->ParamValue(source) == 0 && d->ParamValue(source + 1) == 0)
            return qint16(source);
    }
    return 0;
}

bool FormWizardDriveTuning::ConfigureDriveForLoop(int chosen)
{
    // Disables the pages and the navigation buttons while the nested waits below run.
    setBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LabelStatus->setText(QStringLiteral("Configuring drive for loop tuning..."));
    // Each entry is a tag, a value, and whether the write is confirmed, which clears the tag's
    // source and waits, or only sent.
    struct W { int tag; qint32 value; bool wait; };
    QList<W> steps;
    int destination = 0;
    switch (chosen) {
    case 0:
        steps = {{TagTorqueReference, 0, true}, {TagDriveModeMsb, 0, true}, {TagDriveModeLsb, 1, true},
                 {TagFieldEnable, 0, true}, {TagTimerLessOrEqual, 0, true}, {TagTimerGreaterThan, 0, true},
                 {TagTimerResetInvert, 1, true}, {TagDataLogSource1, TagCurrentFeedback, true},
                 {TagDataLogSource2, TagTorqueReference, true}};
        // The loop reference that the Timer output is linked into below.
        destination = TagTorqueReference;
        break;
    case 1:
        steps = {{TagFieldLossInhibit, 1, true}, {TagFieldDemand, 0, true}, {TagOpenLoopFieldSelect, 0, true},
                 {TagFieldEnable, 1, true}, {TagFieldEconomyEnable, 0, true}, {TagTimerLessOrEqual, 0, true},
                 {TagTimerGreaterThan, 0, true}, {TagTimerResetInvert, 1, true},
                 {TagDataLogSource1, TagFieldIFeedback, true}, {TagDataLogSource2, TagFieldDemand, true}};
        destination = TagFieldDemand;
        break;
    default:
        steps = {{TagReference0, 0, true}, {TagRampBypass, 1, true}, {TagSetpointB, 0, true}, {TagSetpointC, 0, true},
                 {TagForwardMaxSpeed, 10000, true}, {TagReverseMaxSpeed, -10000, true}, {TagRefSelectMsb, 0, true},
                 {TagRefSelectLsb, 0, true}, {TagDriveModeMsb, 0, true}, {TagDriveModeLsb, 0, true},
                 {TagTimerLessOrEqual, 0, false}, {TagTimerGreaterThan, 0, false}, {TagTimerResetInvert, 1, false},
                 {TagDataLogSource1, TagVelFeedback, true}, {TagDataLogSource2, TagReference0, true}};
        destination = TagReference0;
        break;
    }
    bool ok = true;
    for (const W &s : std::as_const(steps)) {
        if (s.wait) {
            // The first confirmed write that fails ends the list; writeTimedOut has already
            // reported it.
            if (!WriteParamClearingSource(s.tag, s.value)) {
                ok = false;
                break;
            }
        } else {
            write(s.tag, s.value);
        }
    }
    if (ok) {
        // The Timer block's "Less Than or Equal" drives its reset input; its
        // output drives the loop's reference.
        const qint16 l1 = FindUnusedInternalLink();
        // Recorded before the second search, so a half-wired pair is still released when
        // beforeStepChange cleans up after a failure.
        m_links[0] = l1;
        qint16 l2 = 0;
        if (l1 != 0) {
            write(l1, TagTimerLessOrEqual);
            write(l1 + 1, TagTimerReset);
            l2 = FindUnusedInternalLink();
            m_links[1] = l2;
            if (l2 != 0) {
                write(l2, TagTimerOutput);
                write(l2 + 1, destination);
            }
        }
        if (l1 == 0 || l2 == 0) {
            say(QStringLiteral("No unused internal links are available. Tuning Tutorant cannot continue!"),
                MessageService::Exclamation);
            ok = false;
        }
    }
    // The single exit restores the status line, cursor and busy state on every path.
    LabelStatus->clear();
    QApplication::restoreOverrideCursor();
    setBusy(false);
    return ok;
}

// ---------------------------------------------------------------- entry boxes

bool FormWizardDriveTuning::TextParam_Validate(int index)
{
    ClassOrvanta *d = device();
    // Without a device there is nothing to check against, so the box does not block navigation.
    if (!d)
        return true;
    CheckedNumberEntry *box = TextParam[index];
    if (!AppSettings::IsNumeric(box->text())) {
        say(QStringLiteral("Must be a numeric value. Please re-enter."), MessageService::Exclamation);
        box->selectAll();
        return false;
    }
    const int tag = m_tags[index];
    const qint32 attributes = d->ParamAttributes(tag);
    // The text becomes the drive's integer units through the tag's attributes.
    const qint32 value = TextToScaledValue(box->text().trimmed(), attributes);
    qint32 min = d->ParamMin(tag);
    qint32 max = d->ParamMax(tag);
    // ConfigureDriveForLoop sets the field demand to 0 for field tuning, so its value from before
    // the wizard comes from the snapshot.
    if (index == 0 && loop() == 1) {
        // The field step stays within what the field current demand was.
        min = d->ParamMin(TagFieldDemand);
        max = m_snapshot.value(TagFieldDemand);
    }
    if (value < min || value > max) {
        say(QStringLiteral("Please enter a value between ") + Devices::Orva().OrvaFormat(min, attributes)
                + QStringLiteral(" and ") + Devices::Orva().OrvaFormat(max, attributes),
            MessageService::Exclamation);
        box->selectAll();
        return false;
    }
    // Rewrites the box in formatted form; ValidateStep's zero check relies on this text.
    box->setText(FormatScaledValue(value, attributes));
    // The step reference goes to the drive only with a step.
    if (index != 0)
        write(tag, value);
    return true;
}

void FormWizardDriveTuning::CommandDefault_Click()
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    for (int index : {2, 3}) {
        const int tag = m_tags[index];
        TextParam[index]->setText(FormatScaledValue(d->ParamPreset(tag), d->ParamAttributes(tag)));
        TextParam_Validate(index);
    }
}

void FormWizardDriveTuning::CommandViewExamples_Click()
{
    FormExampleWaveforms examples(loop(), this);
    showModal(examples);
}

void FormWizardDriveTuning::showModal(QDialog &dialog)
{
    // A runModal hook, when set, replaces exec for both the examples and the chart dialogs.
    if (runModal)
        runModal(dialog);
    else
        dialog.exec();
}

// ---------------------------------------------------------------- the step

void FormWizardDriveTuning::CommandApplyStep_Click()
{
    ClassOrvanta *d = device();
    // waiting() keeps a second click from starting another step while the nested wait of one is
    // running.
    if (!d || waiting())
        return;
    const int chosen = loop();
    // The current and velocity loops need the drive running; a field step is applied in any mode.
    if ((chosen == 0 || chosen == 2) && d->ParamValue(TagDriveStatus) != 1) {
        say(QStringLiteral("Drive must be in the Run mode for step reference to be applied."), MessageService::Exclamation);
        return;
    }
    setBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto finish = [this] {
        QApplication::restoreOverrideCursor();
        LabelStatus->clear();
        setBusy(false);
    };
    // Bringing the Timer's threshold back to 0 first makes the level written below a real change.
    // write skips a value the drive already holds, so a repeated step at the same level would
    // otherwise send nothing.
    if (!WriteParamClearingSource(TagTimerLessOrEqual, 0))
        return finish();
    const bool display = CheckAutoDisplayFeedback->isChecked();
    if (display) {
        // Sample count follows the step duration through sampleCount; a duration of 0 still
        // records 100 samples.
        if (!WriteParamClearingSource(TagDataLogCount, sampleCount(d->ParamValue(TagTimerThreshold))))
            return finish();
        LabelStatus->setText(QStringLiteral("Clearing Log..."));
        if (!WriteParamClearingSource(TagDataLogControl, 1))
            return finish();
        // Logger control 1 clears the log and is awaited back at 0, for up to 3 seconds. Control 2
        // then arms it to wait for a trigger.
        WaitForParamValue(TagDataLogControl, 0, 3000);
        LabelStatus->setText(QStringLiteral("Waiting for trigger..."));
        if (!WriteParamClearingSource(TagDataLogControl, 2))
            return finish();
    }
    // This write is the step itself, left unconfirmed, so it reaches the drive while the logger is
    // armed.
    write(TagTimerLessOrEqual, TextToScaledValue(TextParam[0]->text().trimmed(), d->ParamAttributes(TagTimerLessOrEqual)));
    LabelStatus->setText(QStringLiteral("Recording Data..."));
    if (display) {
        // Waits up to 30 seconds for control value 4. The result is not checked, and reading goes
        // ahead either way.
        WaitForParamValue(TagDataLogControl, 4, 30000);
        LabelStatus->setText(QStringLiteral("Reading Data..."));
        // Set here and cleared by the data-log reader; WaitForDataLogRead polls it.
        DataLogReadPending = true;
        WaitForDataLogRead();
        LabelStatus->setText(QStringLiteral("Generating Graph..."));
        // Repainted at once, because the chart dialog runs its own event loop.
        LabelStatus->repaint();
        FormDataLogger chart(host(), this);
        showModal(chart);
    }
    finish();
}

void FormWizardDriveTuning::WaitForDataLogRead()
{
    // The 30-second interval stays in place for later waits until another call changes it.
    m_timerTimeout.setInterval(30000);
    waitUntil([] { return !DataLogReadPending; });
}

// ---------------------------------------------------------------- writes and waits

bool FormWizardDriveTuning::write(int tag, qint32 value)
{
    ClassOrvanta *d = device();
    // Tags outside the device's software parameter range are refused.
    if (!d || tag < 0 || tag >= d->ParamCountSoftware())
        return false;
    // A value the drive already holds counts as written: nothing is sent and onWrite is not
    // called.
    if (d->ParamValue(tag) == value)
        return true;
    if (!d->setParamValue(tag, value))
        return false;
    if (onWrite)
        onWrite(tag, value);
    return true;
}

bool FormWizardDriveTuning::WriteParamClearingSource(int tag, qint32 value)
{
    ClassOrvanta *d = device();
    if (!d)
        return false;
    // A nonzero source names a parameter that feeds this one. It is zeroed and confirmed first, so
    // the feed cannot overwrite the value written next.
    const qint32 source = d->ParamSource(tag);
    if (source != 0 && !WriteParamAndWait(source, 0))
        return false;
    return WriteParamAndWait(tag, value);
}

bool FormWizardDriveTuning::WriteParamAndWait(int tag, qint32 value)
{
    write(tag, value);
    if (WaitForWriteDone(tag))
        return true;
    writeTimedOut(tag);
    return false;
}

bool FormWizardDriveTuning::writeCommandAndWait(int tag, qint32 value)
{
    ClassOrvanta *d = device();
    if (!d)
        return false;
    const qint32 source = d->ParamSource(tag);
    if (source != 0 && !WriteParamAndWait(source, 0))
        return false;
    // Goes through DriveCommand instead of write, and still clears a feeding source first.
    if (DriveCommand::write(*d, tag, value) && onWrite)
        onWrite(tag, value);
    if (WaitForWriteDone(tag))
        return true;
    writeTimedOut(tag);
    return false;
}

void FormWizardDriveTuning::writeTimedOut(int tag)
{
    QString text = QStringLiteral("Timeout error writing to parameter ") + QString::number(tag) + QLatin1Char('.');
    // A restore that stops part way leaves what it had not put back yet.
    if (m_restoring && !m_setupRestored)
        text += CRLF + CRLF + QStringLiteral("The drive may still hold the Tuning Tutorant's test configuration.");
    ShowMessage(text, MessageService::OkOnly, QString());
    m_timedOut = true;
    // A timeout counts as finished, so the exit question is not asked.
    m_tuningFinished = true;
    // The window closes (through the restore, without the exit question)
    // once the operation that made the write has unwound.
    m_closeRequested = true;
    // During a wait, setBusy queues the close once the last busy section ends. During a restore no
    // close is queued, because the restore runs inside queryClose, which goes on to accept the
    // close.
    if (m_busy == 0 && !m_restoring)
        QTimer::singleShot(0, this, [this] { close(); });
}

bool FormWizardDriveTuning::waitUntil(const std::function<bool()> &condition)
{
    // A condition already met returns at once without starting the timer or an event loop.
    if (condition())
        return true;
    m_timerTimeout.stop();
    m_timerTimeout.start();
    // Nested event loop: other events and slots keep running during the wait, which is why setBusy
    // disables the controls. It polls the condition every 10 ms and ends on success or when the
    // single-shot timer fires.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || !m_timerTimeout.isActive())
            loop.quit();
    });
    connect(&m_timerTimeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    // The result comes from the condition itself, not from whether the timer fired.
    return condition();
}

bool FormWizardDriveTuning::WaitForWriteDone(int tag)
{
    // waitForWritesDone returns -1 when no tag is left pending, so this is true only then.
    return waitForWritesDone({tag}) < 0;
}

int FormWizardDriveTuning::waitForWritesDone(const QList<int> &tags)
{
    // No device or no tags counts as done.
    if (!device() || tags.isEmpty())
        return -1;
    waitUntil([this, &tags] {
        ClassOrvanta *now = device();
        // A device that disappears also ends the wait, and the check below then reports success.
        return !now || std::all_of(tags.cbegin(), tags.cend(), [now](int tag) { return now->ParamWriteFlag(tag) == 0; });
    });
    // A write the engine gave up on after its retries did not reach the
    // drive: it counts as not done, as a write still pending would.
    ClassOrvanta *now = device();
    // Returns the first tag still flagged or given up; for tags {5, 9} where only 9 is still
    // pending, the result is 9.
    for (int tag : tags)
        if (now && (now->ParamWriteFlag(tag) != 0 || now->ParamWriteOutcome(tag) == ClassOrvanta::WriteOutcome::GivenUp))
            return tag;
    return -1;
}

bool FormWizardDriveTuning::WaitForParamValue(int tag, qint32 value, int milliseconds)
{
    m_timerTimeout.setInterval(milliseconds);
    return waitUntil([this, tag, value] {
        ClassOrvanta *now = device();
        // Fails while there is no device.
        return now && now->ParamValue(tag) == value;
    });
}

void FormWizardDriveTuning::setBusy(bool busy)
{
    if (busy) {
        // Counted, so nested busy sections, such as a restore inside an operation, restore the
        // controls only at the outermost release.
        if (m_busy++ > 0)
            return;
        // Only Help while the drive is waited for.
        m_enabledBeforeWait.clear();
        QList<QWidget *> controls;
        // Collects pages from the policy's first page up to the first missing one, plus Cancel
        // through Finish, with each one's prior enabled state.
        for (int i = policy().firstPage; page(i); ++i)
            controls << page(i);
        for (int i = NavCancel; i <= NavFinish; ++i)
            controls << navButton(i);
        for (QWidget *w : std::as_const(controls)) {
            m_enabledBeforeWait.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
        return;
    }
    if (--m_busy > 0)
        return;
    // Puts back each control's own earlier state instead of enabling everything, so a button
    // disabled before the wait stays disabled.
    for (const auto &[w, enabled] : std::as_const(m_enabledBeforeWait))
        w->setEnabled(enabled);
    m_enabledBeforeWait.clear();
    if (m_closeRequested && !m_restoring)
        QTimer::singleShot(0, this, [this] { close(); });
}

// ---------------------------------------------------------------- closing

bool FormWizardDriveTuning::queryClose()
{
    // A close during the restore's own waits is refused outright.
    if (m_restoring)
        return false;
    if (waiting()) {
        // After the operation under way.
        m_closeRequested = true;
        return false;
    }
    // The question is skipped after a timeout or a completed run.
    if (!m_tuningFinished && !finishedByUser()) {
        if (say(QStringLiteral("Are you sure you want to exit?"), MessageService::YesNo | MessageService::Question)
            != MessageService::IdYes)
            return false;
    }
    m_closeRequested = false;
    // The close is accepted even if the restore stops part way.
    RestorePreTuningSettings();
    return true;
}

void FormWizardDriveTuning::RestorePreTuningSettings()
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    m_restoring = true;
    setBusy(true);
    // setBusy(false) runs while m_restoring is still true, so it queues no second close.
    const auto done = [this] {
        QApplication::restoreOverrideCursor();
        LabelStatus->clear();
        setBusy(false);
        m_restoring = false;
    };
    // The restore needs the Stop mode. Cancel leaves the drive as the wizard set it.
    while (!d->InStopMode()) {
        const QString text = QStringLiteral("Drive must be in the Stop mode for Tuning Tutorant to restore settings.") + CRLF
                             + CRLF + QStringLiteral(" Retry: Try to restore settings again.") + CRLF
                             + QStringLiteral("Cancel: Exits without restoring settings.");
        if (say(text, MessageService::RetryCancel | MessageService::Exclamation) != MessageService::IdRetry) {
            if (CheckSaveSettings->isChecked())
                say(QStringLiteral("Pre 'Tuning Tutorant' configuration not restored!"), MessageService::Exclamation);
            // Exits without done(), since the wait cursor has not been set yet and there is
            // nothing to pop.
            setBusy(false);
            m_restoring = false;
            return;
        }
        d = device();
        if (!d) {
            setBusy(false);
            m_restoring = false;
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_setupRestored = false;
    LabelStatus->setText(QStringLiteral("Clearing destination parameters..."));
    // With an empty snapshot nothing is restored.
    const int count = std::min<int>(d->ParamCountHardware(), m_snapshot.size());
    QList<int> released;
    for (int tag = 0; tag < count; ++tag) {
        // Only destination selectors that differ from the snapshot are zeroed, which includes the
        // links this wizard wired.
        if (d->IsType(AttrDestinationSelector, tag) && d->ParamValue(tag) != m_snapshot.at(tag)) {
            write(tag, 0);
            released << tag;
        }
    }
    // Nothing is put back before the drive has answered the zeros: a link
    // still in place would overwrite the value put back, and the save below
    // would keep what the link left.
    if (const int tag = waitForWritesDone(released); tag >= 0) {
        writeTimedOut(tag);
        return done();
    }
    // Gives the Timer up to 3 seconds to settle at 0; the result is not checked.
    WaitForParamValue(TagTimerLessOrEqual, 0, 3000);

    LabelStatus->setText(QStringLiteral("Restoring parameters..."));
    // These tags keep their current values, as the Finished page promises for the loop parameters.
    static const QList<int> loopParameters = {107, 108, 201, 202, 340, 341};
    for (int tag = 0; tag < count; ++tag) {
        // Read-only tags and values that already match are skipped. The destination selectors
        // zeroed above differ from the snapshot again, so they are put back here.
        if (d->IsType(AttrReadOnly, tag) || d->ParamValue(tag) == m_snapshot.at(tag) || loopParameters.contains(tag))
            continue;
        // The drive's clock runs by itself: its time when the wizard opened
        // is no setting to put back.
        if (isClockTag(tag))
            continue;
        // A command (run, stop, jog, the memory commands, the logger's
        // control) is never put back: it is an event, not a setting. The
        // logger's sources and sample count are settings and are.
        if (DriveCommand::isCommandTag(tag) && !DriveCommand::isLoggerSetting(tag))
            continue;
        if (!WriteParamAndWait(tag, m_snapshot.at(tag))) {
            // A drive that stopped answering: the test configuration is never
            // made permanent.
            return done();
        }
    }
    // Set before the fault reset, so a timeout from here on no longer warns about the test
    // configuration.
    m_setupRestored = true;
    if (!writeCommandAndWait(TagFaultReset, 1))
        return done();
    LabelStatus->setText(QStringLiteral("Saving parameters..."));
    if (CheckSaveSettings->isChecked()) {
        // Sent unconfirmed unless the program is ending. In that case the wait below makes sure
        // the save reaches the drive before the connection closes.
        if (DriveCommand::write(*d, TagSaveParameters, 1) && onWrite)
            onWrite(TagSaveParameters, 1);
        // The program's end waits for this window and then closes the line:
        // the save must have reached the drive by then.
        if (host().programEnding() && !WaitForWriteDone(TagSaveParameters))
            writeTimedOut(TagSaveParameters);
    }
    done();
}

/*
 * Builds the SCR Diagnostics window: a fixed drawing of the armature and field bridges, a check
 * box beside each forward and field SCR, and a field-phase choice. Each change becomes a selection
 * code written to the current drive's SCR diagnostic tag, but only while that drive is in SCR
 * diagnostics. Opening is a chain of callbacks started from the event loop. Each command-entry
 * write arms the shared single-shot timer and a 10 ms poll, and the next step runs only when the
 * poll sees the write settle, or fails when the timer fires first. Closing drops pending
 * callbacks, withdraws unsent selections, writes the end command and, online, blocks in a local
 * event loop until the drive answers or the wait runs out.
 */
#include "checkout/FormSCRDiagnostic.h"

#include "checkout/ScrSymbol.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

// Period of both polls: the opening's write poll and the closing loop's settle check.
constexpr int PollMs = 10;
const QString CRLF = QStringLiteral("\r\n");

// The drawing: the armature bridge's three legs (forward SCR, its reverse
// SCR beside it), the field bridge's two legs (SCR above, diode below).
constexpr int ArmatureLegX[3] = {70, 250, 430};
// Distance from a forward SCR to its reverse SCR in the same leg; it also sets where the armature
// buses end.
constexpr int ReverseOffset = 44;
constexpr int FieldLegX[2] = {620, 710};
// Shared by layoutDrawing and paintEvent: the buses at top and bottom and the two symbol rows
// between them, with each leg's node line halfway, (116 + 236) / 2 = 176.
constexpr int PlusBusY = 56;
constexpr int MinusBusY = 296;
constexpr int TopRowY = 116;
constexpr int BottomRowY = 236;
constexpr int NodeY = 176;
// Size given to every SCR check box; layoutDrawing places each box 8 px beyond its symbol's edge.
constexpr int BoxWidth = 44;
constexpr int BoxHeight = 20;
// Forward SCR by leg: the top row holds SCRs 1, 3, 5, the bottom row 4, 6, 2.
constexpr int TopIndex[3] = {0, 2, 4};
// These are array positions. Leg 0 takes index 0 above and 3 below, so at x 250 leg 1 has
// CheckFwdScr[2] (labelled 3) above and CheckFwdScr[5] (labelled 6) below.
constexpr int BottomIndex[3] = {3, 5, 1};

void place(QWidget *w, int centreX, int centreY)
{
    // Centres on the point using the widget's current size, so the widget must be sized before it
    // is placed.
    w->move(centreX - w->width() / 2, centreY - w->height() / 2);
}

// A command to the drive leaves the device's modified mark as it was: it
// changes no setting.
void writeCommand(ClassOrvanta &device, int tag, qint32 value)
{
    // Read before the write because the check after it shows the write can change the flag; it is
    // set back only when it did change.
    const bool modified = device.SoftwareModifiedFlag();
    DriveCommand::write(device, tag, value);
    if (device.SoftwareModifiedFlag() != modified)
        device.setSoftwareModifiedFlag(modified);
}

} // namespace

FormSCRDiagnostic::FormSCRDiagnostic(WindowHost &host, QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()), m_host(host)
{
    setObjectName(QStringLiteral("FormSCRDiagnostic"));
    setWindowTitle(QStringLiteral("SCR Diagnostics"));
    // The window deletes itself once closeEvent has ended the diagnostics; the fixed size matches
    // the drawing coordinates above.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(790, 452);

    Label1[0] = new QLabel(QStringLiteral("ARMATURE BRIDGE"), this);
    Label1[1] = new QLabel(QStringLiteral("FIELD BRIDGE"), this);
    for (QLabel *l : Label1) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->adjustSize();
    }
    Label1[0]->move(10, 10);
    Label1[1]->move(FieldLegX[0] - 50, 10);

    for (int i = 0; i < 6; ++i) {
        // Forward boxes are labelled 1 to 6 and reverse boxes 7 to 12, while both arrays run 0 to
        // 5; reverse box i mirrors forward box i.
        CheckFwdScr[i] = new QCheckBox(QString::number(i + 1), this);
        CheckFwdScr[i]->setObjectName(QStringLiteral("CheckFwdScr%1").arg(i));
        CheckRevScr[i] = new QCheckBox(QString::number(i + 7), this);
        CheckRevScr[i]->setObjectName(QStringLiteral("CheckRevScr%1").arg(i));
        // They only show what the forward boxes hold.
        CheckRevScr[i]->setEnabled(false);
        // Only the Picture1 symbols get a click handler below; the reverse symbols in Picture2 get
        // none and show an arrow cursor.
        Picture1[i] = new ScrSymbol(ScrSymbol::Thyristor, true, this);
        Picture2[i] = new ScrSymbol(ScrSymbol::Thyristor, false, this);
        Picture2[i]->setCursor(Qt::ArrowCursor);
        for (QCheckBox *b : {CheckFwdScr[i], CheckRevScr[i]})
            b->resize(BoxWidth, BoxHeight);
        // toggled also fires on toggle() calls, so a symbol click routed through Picture1_Click
        // writes the selection as well.
        connect(CheckFwdScr[i], &QCheckBox::toggled, this, [this, i] { CheckFwdScr_Click(i); });
        connect(Picture1[i], &ScrSymbol::clicked, this, [this, i] { Picture1_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        CheckFieldScr[i] = new QCheckBox(QString::number(i + 1), this);
        CheckFieldScr[i]->setObjectName(QStringLiteral("CheckFieldScr%1").arg(i));
        CheckFieldScr[i]->resize(BoxWidth, BoxHeight);
        Picture3[i] = new ScrSymbol(ScrSymbol::Thyristor, true, this);
        // The diodes sit at Picture1 14 and 15, leaving 6 to 13 null; Picture1_Click ignores those
        // indexes.
        Picture1[14 + i] = new ScrSymbol(ScrSymbol::Diode, true, this);
        connect(CheckFieldScr[i], &QCheckBox::toggled, this, [this, i] { CheckFieldScr_Click(i); });
        connect(Picture3[i], &ScrSymbol::clicked, this, [this, i] { Picture3_Click(i); });
        connect(Picture1[14 + i], &ScrSymbol::clicked, this, [this, i] { Picture1_Click(14 + i); });
    }

    LabelFieldPhase = new QLabel(QStringLiteral("Auto Field Phase:"), this);
    LabelFieldPhase->adjustSize();
    LabelFieldPhaseActual = new QLabel(QStringLiteral("B or C"), this);
    LabelFieldPhaseActual->setObjectName(QStringLiteral("LabelFieldPhaseActual"));
    LabelFieldPhaseActual->resize(70, LabelFieldPhase->height());
    FrameFieldPhase = new QGroupBox(QStringLiteral("Force Field Phase To"), this);
    OptionFieldPhase[0] = new QRadioButton(QStringLiteral("Phase B"), FrameFieldPhase);
    OptionFieldPhase[1] = new QRadioButton(QStringLiteral("Phase C"), FrameFieldPhase);
    for (int i = 0; i < 2; ++i) {
        OptionFieldPhase[i]->adjustSize();
        // Only the button turning on writes, since the other auto-exclusive button emits
        // toggled(false) in the same change.
        connect(OptionFieldPhase[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionFieldPhase_Click(i);
        });
    }
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    connect(CommandClose, &QPushButton::clicked, this, &FormSCRDiagnostic::CommandClose_Click);
    layoutDrawing();

    // The keyboard goes through the boxes in their numbers' order.
    QWidget *previous = CheckFwdScr[0];
    for (QWidget *w : {static_cast<QWidget *>(CheckFwdScr[1]), static_cast<QWidget *>(CheckFwdScr[2]),
                       static_cast<QWidget *>(CheckFwdScr[3]), static_cast<QWidget *>(CheckFwdScr[4]),
                       static_cast<QWidget *>(CheckFwdScr[5]), static_cast<QWidget *>(CheckFieldScr[0]),
                       static_cast<QWidget *>(CheckFieldScr[1]), static_cast<QWidget *>(OptionFieldPhase[0]),
                       static_cast<QWidget *>(OptionFieldPhase[1]), static_cast<QWidget *>(CommandClose)}) {
        setTabOrder(previous, w);
        previous = w;
    }
    setFocusProxy(CheckFwdScr[0]);

    // One timer bounds a command-entry write (WriteWaitMs) and times the phasing wait
    // (PhaseWaitMs); start() with an interval replaces the one set here.
    TimerTimeout.setSingleShot(true);
    // The waits last their whole time: a coarse timer may end a little early.
    TimerTimeout.setTimerType(Qt::PreciseTimer);
    TimerTimeout.setInterval(WriteWaitMs);
    // m_poll repeats until pollWrite or a timeout stops it.
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &FormSCRDiagnostic::pollWrite);
    connect(&TimerTimeout, &QTimer::timeout, this, [this] {
        // The wait's time is up: a wait for a write has failed, a plain wait is over.
        m_poll.stop();
        // exchange clears the stored callback before it runs, so a callback that starts the next
        // wait can store a new one without losing it.
        if (auto then = std::exchange(m_afterWrite, nullptr))
            then(false);
        else if (auto after = std::exchange(m_afterWait, nullptr))
            after();
    });

    // Taken once: the opening and ending steps use this key through heldDrive(), never the current
    // device.
    if (ClassOrvanta *d = device())
        m_driveKey = d->Key();
    // startOpening is deferred to the event loop so the constructor returns and the window can
    // show first; opening() already reports true meanwhile.
    m_opening = true;
    QTimer::singleShot(0, this, &FormSCRDiagnostic::startOpening);
}

FormSCRDiagnostic::~FormSCRDiagnostic()
{
    // A window destroyed without a close event could still hold the wait cursor set by the
    // opening.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

void FormSCRDiagnostic::layoutDrawing()
{
    for (int leg = 0; leg < 3; ++leg) {
        const int x = ArmatureLegX[leg];
        // Each leg has a top and a bottom pair. Leg 0's top pair is centred at (70, 116) and (114,
        // 116), with the forward box left of the first and the reverse box right of the second.
        for (const auto &[index, y] : {std::pair{TopIndex[leg], TopRowY}, std::pair{BottomIndex[leg], BottomRowY}}) {
            place(Picture1[index], x, y);
            place(Picture2[index], x + ReverseOffset, y);
            CheckFwdScr[index]->move(x - ScrSymbol::SymbolWidth / 2 - 8 - BoxWidth, y - BoxHeight / 2);
            CheckRevScr[index]->move(x + ReverseOffset + ScrSymbol::SymbolWidth / 2 + 8, y - BoxHeight / 2);
        }
    }
    for (int i = 0; i < 2; ++i) {
        place(Picture3[i], FieldLegX[i], TopRowY);
        place(Picture1[14 + i], FieldLegX[i], BottomRowY);
    }
    CheckFieldScr[0]->move(FieldLegX[0] - ScrSymbol::SymbolWidth / 2 - 8 - BoxWidth, TopRowY - BoxHeight / 2);
    CheckFieldScr[1]->move(FieldLegX[1] + ScrSymbol::SymbolWidth / 2 + 8, TopRowY - BoxHeight / 2);

    // Field labels and the phase frame start 50 px left of the first field leg, at 570, in line
    // with the FIELD BRIDGE heading.
    const int left = FieldLegX[0] - 50;
    LabelFieldPhase->move(left, MinusBusY + 22);
    LabelFieldPhaseActual->move(left + LabelFieldPhase->width() + 8, MinusBusY + 22);
    // The frame runs to 10 px from the right edge: 790 - 570 - 10 = 210 px wide.
    FrameFieldPhase->setGeometry(left, MinusBusY + 46, width() - left - 10, 56);
    OptionFieldPhase[0]->move(10, 26);
    OptionFieldPhase[1]->move(FrameFieldPhase->width() / 2 + 4, 26);
    CommandClose->resize(90, CommandClose->sizeHint().height());
    CommandClose->move(width() - 10 - CommandClose->width(), height() - 10 - CommandClose->height());
}

void FormSCRDiagnostic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
    // Draws a symbol's two wires: from the bus to its near edge, and from its far edge to the node
    // line; top is true when the bus lies above the symbol.
    const auto leads = [&p](const QWidget *symbol, int busY, int nodeY) {
        const QRect g = symbol->geometry();
        const int x = g.center().x();
        const bool top = busY < g.top();
        p.drawLine(x, busY, x, top ? g.top() : g.bottom());
        p.drawLine(x, top ? g.bottom() : g.top(), x, nodeY);
    };
    // Armature bridge: buses, legs, and the supply phases at the nodes.
    const int armLeft = ArmatureLegX[0];
    // Buses run 20 px past the last reverse SCR, where the A+ and A- labels go.
    const int armRight = ArmatureLegX[2] + ReverseOffset;
    p.drawLine(armLeft, PlusBusY, armRight + 20, PlusBusY);
    p.drawLine(armLeft, MinusBusY, armRight + 20, MinusBusY);
    p.drawText(armRight + 24, PlusBusY + 5, QStringLiteral("A+"));
    p.drawText(armRight + 24, MinusBusY + 5, QStringLiteral("A-"));
    for (int leg = 0; leg < 3; ++leg) {
        const int x = ArmatureLegX[leg];
        for (int index : {TopIndex[leg], BottomIndex[leg]}) {
            const bool topRow = index == TopIndex[leg];
            leads(Picture1[index], topRow ? PlusBusY : MinusBusY, NodeY);
            leads(Picture2[index], topRow ? PlusBusY : MinusBusY, NodeY);
        }
        // The node line joins the leg's forward and reverse pairs; its L label sits 44 px to the
        // left.
        p.drawLine(x - 20, NodeY, x + ReverseOffset, NodeY);
        p.drawText(x - 44, NodeY + 5, QStringLiteral("L%1").arg(leg + 1));
    }
    // Field bridge: SCRs above, diodes below.
    p.drawLine(FieldLegX[0], PlusBusY, FieldLegX[1] + 20, PlusBusY);
    p.drawLine(FieldLegX[0], MinusBusY, FieldLegX[1] + 20, MinusBusY);
    p.drawText(FieldLegX[1] + 24, PlusBusY + 5, QStringLiteral("F+"));
    p.drawText(FieldLegX[1] + 24, MinusBusY + 5, QStringLiteral("F-"));
    for (int i = 0; i < 2; ++i) {
        leads(Picture3[i], PlusBusY, NodeY);
        leads(Picture1[14 + i], MinusBusY, NodeY);
    }
    p.drawLine(FieldLegX[0] - 20, NodeY, FieldLegX[0], NodeY);
    p.drawLine(FieldLegX[1], NodeY, FieldLegX[1] + 20, NodeY);
    p.drawText(FieldLegX[0] - 44, NodeY + 5, QStringLiteral("L1"));
    p.drawText(FieldLegX[1] + 24, NodeY + 5, QStringLiteral("L2"));
}

void FormSCRDiagnostic::showEvent(QShowEvent *event)
{
    // A child window of fixed size: no maximise button.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_framed) {
        m_framed = true;
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    QWidget::showEvent(event);
}

ClassOrvanta *FormSCRDiagnostic::device() const
{
    // The current device may change while the window is open; selection writes follow it, unlike
    // the opening and ending steps.
    return m_host.currentDevice();
}

ClassOrvanta *FormSCRDiagnostic::heldDrive() const
{
    // An empty key, meaning no device at construction, gives no drive.
    return m_driveKey.isEmpty() ? nullptr : Devices::Orva().Item(m_driveKey);
}

bool FormSCRDiagnostic::inScrDiagnostics(ClassOrvanta *d) const
{
    // A device with no command-entry tag counts as not in diagnostics, so its value is never read.
    return d && TagCommandEntry < d->ParamCountSoftware() && d->ParamValue(TagCommandEntry) == CmdScrDiagnostics;
}

int FormSCRDiagnostic::ForwardCode(const std::array<bool, 6> &checked)
{
    // Example: boxes 1 and 3 (indexes 0 and 2) checked give 191 + 1 + 4 = 196; none checked gives
    // 191.
    int code = ForwardBaseCode;
    for (int i = 0; i < 6; ++i)
        if (checked[i])
            code += 1 << i;
    return code;
}

int FormSCRDiagnostic::FieldCode(bool first, bool second)
{
    // Example: both field boxes checked give 140 + 1 + 2 = 143.
    return FieldBaseCode + (first ? 1 : 0) + (second ? 2 : 0);
}

QString FormSCRDiagnostic::PhaseText(qint32 reading)
{
    if (reading == 0)
        return QStringLiteral("C");
    if (reading == 1)
        return QStringLiteral("B");
    return QStringLiteral("Error");
}

void FormSCRDiagnostic::writeSelection(int code)
{
    ClassOrvanta *d = device();
    // Changes made before the drive enters SCR diagnostics, or after close, write nothing.
    if (m_closed || !inScrDiagnostics(d) || TagScrDiagnostic >= d->ParamCountSoftware())
        return;
    // Each drive is recorded once so closing can withdraw its unsent selection even when it is no
    // longer current.
    if (!m_selectionDrives.contains(d->Key()))
        m_selectionDrives << d->Key();
    writeCommand(*d, TagScrDiagnostic, code);
}

void FormSCRDiagnostic::CheckFwdScr_Click(int index)
{
    // The reverse box copies the forward box first. The code is then built from all six forward
    // boxes, so each write carries the whole selection.
    CheckRevScr[index]->setChecked(CheckFwdScr[index]->isChecked());
    std::array<bool, 6> checked{};
    for (int i = 0; i < 6; ++i)
        checked[i] = CheckFwdScr[i]->isChecked();
    writeSelection(ForwardCode(checked));
}

void FormSCRDiagnostic::CheckFieldScr_Click(int)
{
    // Both boxes go into one code whichever box changed, so the index is not needed.
    writeSelection(FieldCode(CheckFieldScr[0]->isChecked(), CheckFieldScr[1]->isChecked()));
}

void FormSCRDiagnostic::OptionFieldPhase_Click(int index)
{
    writeSelection(index == 0 ? PhaseBCode : PhaseCCode);
}

void FormSCRDiagnostic::Picture1_Click(int index)
{
    // The field bridge's diodes (14 and 15) have no box to toggle.
    if (index >= 0 && index < 6)
        CheckFwdScr[index]->toggle();
}

void FormSCRDiagnostic::Picture3_Click(int index)
{
    if (index >= 0 && index < 2)
        CheckFieldScr[index]->toggle();
}

void FormSCRDiagnostic::CommandClose_Click()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// ---------------------------------------------------------------- opening

void FormSCRDiagnostic::startOpening()
{
    // A close before this deferred call leaves the drive untouched.
    if (m_closed)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
    ClassOrvanta *d = heldDrive();
    if (!d || TagScrDiagnostic >= d->ParamCountSoftware()) {
        endOpening();
        return;
    }
    // Control is checked before trigger, so a drive failing both reports only the control version.
    const qint32 control = d->ParamValue(TagFirmwareVersion);
    if (control < RequiredControlVersion) {
        endOpening(QStringLiteral("Current Control Firmware Version: ") + QString::number(control) + CRLF
                   + QStringLiteral("Required Control Firmware Version: %1 or later").arg(RequiredControlVersion) + CRLF
                   + CRLF + QStringLiteral("SCR Diagnostics cannot be performed."));
        return;
    }
    const qint32 trigger = d->ParamValue(TagTriggerVersion);
    if (trigger < RequiredTriggerVersion) {
        endOpening(QStringLiteral("Current Trigger Firmware Version: ") + QString::number(trigger) + CRLF
                   + QStringLiteral("Required Trigger Firmware Version: %1 or later").arg(RequiredTriggerVersion) + CRLF
                   + CRLF + QStringLiteral("SCR Diagnostics cannot be performed."));
        return;
    }
    // Each step nests in the previous step's callback: unlock, field phasing, a PhaseWaitMs wait,
    // the phase reading, then SCR diagnostics. A false result ends the opening with that step's
    // message and stops the chain.
    WriteParamAndWait(CommandEntryUnlock, [this](bool unlocked) {
        if (!unlocked) {
            endOpening(QStringLiteral("Failed to unlock Command Entry."));
            return;
        }
        WriteParamAndWait(CmdFieldPhasingDiagnostics, [this](bool phasing) {
            if (!phasing) {
                endOpening(QStringLiteral("Failed to enter Field Phasing Diagnostics mode."));
                return;
            }
            WaitMilliseconds(PhaseWaitMs, [this] {
                // Fetched again because the drive may have gone during the wait.
                ClassOrvanta *d = heldDrive();
                if (!d) {
                    endOpening();
                    return;
                }
                // After field phasing this tag holds the phase found, so it is read before the SCR
                // diagnostics command is written.
                LabelFieldPhaseActual->setText(PhaseText(d->ParamValue(TagScrDiagnostic)));
                WriteParamAndWait(CmdScrDiagnostics, [this](bool scr) {
                    endOpening(scr ? QString() : QStringLiteral("Failed to enter SCR Diagnostics mode."));
                });
            });
        });
    });
}

void FormSCRDiagnostic::endOpening(const QString &failure)
{
    m_opening = false;
    // endOpening can run more than once (a step's end, then closeEvent); the flag makes the cursor
    // restore happen only once.
    if (m_busyCursor) {
        m_busyCursor = false;
        QApplication::restoreOverrideCursor();
    }
    if (!failure.isEmpty())
        ShowMessage(failure, 48, m_host.programTitle());
}

void FormSCRDiagnostic::WriteParamAndWait(qint32 value, std::function<void(bool)> then)
{
    ClassOrvanta *d = heldDrive();
    // After close, or with the drive gone, the opening ends here and then is never called.
    if (m_closed || !d) {
        endOpening();
        return;
    }
    // The timeout starts before the write and the callback is stored before pollWrite runs, so the
    // immediate check below already sees it.
    TimerTimeout.start(WriteWaitMs);
    m_afterWrite = std::move(then);
    writeCommand(*d, TagCommandEntry, value);
    m_poll.start();
    // The immediate check lets an already settled write continue without waiting one poll period.
    pollWrite();
}

void FormSCRDiagnostic::pollWrite()
{
    // A timeout or close has cleared the callback: nothing is waited for.
    if (!m_afterWrite) {
        m_poll.stop();
        return;
    }
    ClassOrvanta *d = heldDrive();
    // Keeps polling until the command entry's flag reads WriteInStep.
    if (d && d->ParamWriteFlag(TagCommandEntry) != WriteInStep)
        return;
    m_poll.stop();
    auto then = std::exchange(m_afterWrite, nullptr);
    // A drive gone meanwhile ends the opening silently instead of reporting a step failure.
    if (d)
        then(true);
    else
        endOpening();
}

void FormSCRDiagnostic::WaitMilliseconds(int interval, std::function<void()> then)
{
    // The timeout handler runs this only when no write callback is pending.
    m_afterWait = std::move(then);
    TimerTimeout.start(interval);
}

// ---------------------------------------------------------------- closing

void FormSCRDiagnostic::closeEvent(QCloseEvent *event)
{
    // m_closing is set only while endDiagnostics runs its own event loop; a second close then is
    // refused so the window is not deleted under that loop.
    if (m_closing) {
        // Still waiting for the end of the diagnostics to reach the drive.
        event->ignore();
        return;
    }
    // m_closed makes the end run once; later close events pass straight to QWidget.
    if (!m_closed) {
        m_closed = true;
        m_closing = true;
        TimerTimeout.stop();
        m_poll.stop();
        // Pending callbacks are dropped so no opening step writes after the end.
        m_afterWrite = nullptr;
        m_afterWait = nullptr;
        if (m_opening)
            endOpening();
        // Withdrawal comes before the end so a queued selection cannot be sent after it.
        withdrawSelections();
        endDiagnostics();
        m_closing = false;
    }
    QWidget::closeEvent(event);
}

void FormSCRDiagnostic::withdrawSelections()
{
    // A selection the engine has not sent yet would follow the end (the
    // engine sends pending writes lowest tag first) and fire again, or be
    // refused by a drive no longer in SCR diagnostics: it is not sent.
    for (const QString &key : std::as_const(m_selectionDrives)) {
        ClassOrvanta *d = Devices::Orva().Item(key);
        // Only a selection still marked pending is changed; one already sent is left as it is.
        if (d && TagScrDiagnostic < d->ParamCountSoftware() && d->ParamWriteFlag(TagScrDiagnostic) == WritePending)
            d->setParamWriteFlag(TagScrDiagnostic, WriteInStep);
    }
}

void FormSCRDiagnostic::endDiagnostics()
{
    ClassOrvanta *d = heldDrive();
    if (!d || TagCommandEntry >= d->ParamCountSoftware())
        return;
    writeCommand(*d, TagCommandEntry, CmdCommandEntryEnd);
    // Offline the window returns right after the write, without waiting or reporting.
    if (!m_host.isOnline())
        return;
    // Online the end goes out with the engine's next turn: wait for the
    // drive's answer while the line is open, also when the window closes
    // because the program goes offline or ends.
    const auto settled = [this] {
        ClassOrvanta *now = heldDrive();
        // The wait ends when the drive is gone, its command-entry write is settled, or the line
        // has closed.
        return !now || now->ParamWriteFlag(TagCommandEntry) == WriteInStep || !m_host.isOnline();
    };
    if (!settled()) {
        // The nested loop keeps the engine and timers running while closeEvent blocks; the single
        // shot below bounds it at WriteWaitMs.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (settled())
                loop.quit();
        });
        poll.start(PollMs);
        QTimer::singleShot(WriteWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A drive gone during the loop gets no message.
    ClassOrvanta *now = heldDrive();
    if (!now)
        return;
    // The end's own outcome counts, recorded when its write settled, whether
    // the line is still open now or not (an Offline that came while the end
    // waited closes it right after the answer).
    if (now->ParamWriteFlag(TagCommandEntry) == WriteInStep
        && now->ParamWriteOutcome(TagCommandEntry) == ClassOrvanta::WriteOutcome::Answered)
        return;
    // Reached when the end never settled within WriteWaitMs or settled without an Answered
    // outcome.
    ShowMessage(QStringLiteral("The end of SCR Diagnostics was not answered by ") + now->Name() + QStringLiteral(".")
                    + CRLF + CRLF + QStringLiteral("The drive may still be in SCR Diagnostics."),
                48, m_host.programTitle());
}

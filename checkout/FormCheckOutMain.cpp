#include "checkout/FormCheckOutMain.h"

#include "checkout/CheckoutPresetFile.h"
#include "model/ClassOrvanta.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The parameter memory test's cell and value.
constexpr int TestCell = 115;
constexpr qint32 TestValue = 0x4000;

// The steps in the order they stand: left column, then right column.
constexpr int LeftColumn[] = {0, 1, 2, 3, 4, 13, 5};
constexpr int RightColumn[] = {6, 7, 8, 9, 10, 11, 12};

// The launchers that exist, to be told of a change of ButtonState.
QList<FormCheckOutMain *> &launchers()
{
    static QList<FormCheckOutMain *> list;
    return list;
}

} // namespace

bool FormCheckOutMain::ButtonState = true;

void FormCheckOutMain::setButtonState(bool state)
{
    ButtonState = state;
    for (FormCheckOutMain *launcher : std::as_const(launchers()))
        launcher->EnableDisableButtons();
}

const QString FormCheckOutMain::NoticeMotorPot =
    QStringLiteral("Please verify that external speed pot is set\r\nat minimum and motor load is selected.");
const QString FormCheckOutMain::NoticeMotorLoad = QStringLiteral("Please verify that Motor Load is selected.");
const QString FormCheckOutMain::NoticeDummyLoad =
    QStringLiteral("Please verify that Dummy Load is selected. Run drive and verify\r\n6 pulses in forward and reverse direction.");

const QVector<FormCheckOutMain::Step> &FormCheckOutMain::Steps()
{
    static const QVector<Step> steps{
        {"Digital Inputs/Relay Outputs", "Check Digital I/O", Step::OpenPage, "FormCheckoutDigInRelayOut", {}},
        {"Analog/Frequency Inputs", "Check Analog/Freq Inputs", Step::OpenPage, "FormCheckoutAnalogFreqInputs", {}},
        {"Analog/Frequency Outputs", "Check Analog/Freq Outputs", Step::OpenPage, "FormCheckoutAnalogFreqOutputs", {}},
        {"Faults", "Check Faults", Step::OpenWindow, "FormCheckoutFaults", {}},
        {"Field Control", "Check Field Control", Step::OpenPage, "FormCheckoutFieldControl", {}},
        {"Armature Current Scaling", "Check Arm Current Scaling", Step::OpenPage, "FormCheckoutArmIScaling", NoticeMotorPot},
        {"Jog (Motor Load)", "Jog Motor", Step::LoadPreset, "Jog.orva", {}},
        {"Run (Motor Load)", "Run Motor", Step::LoadPreset, "Run.orva", NoticeMotorLoad},
        {"Foldback/Overcurrent", "Check Foldback/Overcurrent", Step::OpenPage, "FormCheckoutFoldbackOverCurrent", {}},
        {"Velocity Feedback Scaling", "Check VFB Scaling", Step::OpenPage, "FormCheckoutVelocityFeedback", {}},
        {"Date/Time", "Check/Set Date/Time", Step::OpenWindow, "FormDateTime", {}},
        {"Fault Log", "Check/Reset Fault Log", Step::OpenWindow, "FormFaultLog", {}},
        {"Test Parameter EEPROM", "Check EEPROM", Step::MemoryTest, {}, {}},
        {"Run (Dummy Load)", "Verify 6 Armature Pulses", Step::LoadPreset, "Run.orva", NoticeDummyLoad},
    };
    return steps;
}

FormCheckOutMain::FormCheckOutMain(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormCheckOutMain"));
    setWindowTitle(QStringLiteral("Orvanta Checkout"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetPlacesItself(this);

    CommandToggleComStatus = new QPushButton(this);
    CommandToggleComStatus->setObjectName(QStringLiteral("CommandToggleComStatus"));
    CommandToggleComStatus->setMinimumWidth(100);
    // The switch only: no keystroke is sent on the user's behalf (one could
    // answer a question the user has not read).
    connect(CommandToggleComStatus, &QPushButton::clicked, this, [this] { m_host.ToggleComStatus(); });
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    connect(CommandClose, &QPushButton::clicked, this, &FormCheckOutMain::closeWindow);
    CommandExit = new QPushButton(QStringLiteral("Exit"), this);
    CommandExit->setObjectName(QStringLiteral("CommandExit"));
    connect(CommandExit, &QPushButton::clicked, this, [this] { m_host.unloadMainWindow(); });

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    const QVector<Step> &steps = Steps();
    for (int i = 0; i < StepCount; ++i) {
        auto *button = new QPushButton(steps.at(i).caption, this);
        button->setObjectName(QStringLiteral("CommandCheckout(%1)").arg(i));
        button->setToolTip(steps.at(i).tooltip);
        button->setMinimumWidth(200);
        connect(button, &QPushButton::clicked, this, [this, i] { CommandCheckout_Click(i); });
        auto *done = new QCheckBox(this);
        done->setObjectName(QStringLiteral("CheckDone(%1)").arg(i));
        CommandCheckout << button;
        CheckDone << done;
    }

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(CommandToggleComStatus);
    top->addStretch();
    top->addWidget(CommandClose);
    top->addWidget(CommandExit);
    outer->addLayout(top);
    outer->addWidget(Line1);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    for (int row = 0; row < 7; ++row) {
        grid->addWidget(CheckDone[LeftColumn[row]], row, 0);
        grid->addWidget(CommandCheckout[LeftColumn[row]], row, 1);
        grid->addWidget(CheckDone[RightColumn[row]], row, 3);
        grid->addWidget(CommandCheckout[RightColumn[row]], row, 4);
    }
    grid->setColumnMinimumWidth(2, 16);
    outer->addLayout(grid);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Tab walks the switch, Close, Exit, then each column from the top.
    QWidget *previous = CommandExit;
    setTabOrder(CommandToggleComStatus, CommandClose);
    setTabOrder(CommandClose, CommandExit);
    for (const int *column : {LeftColumn, RightColumn})
        for (int row = 0; row < 7; ++row) {
            setTabOrder(previous, CheckDone[column[row]]);
            setTabOrder(CheckDone[column[row]], CommandCheckout[column[row]]);
            previous = CommandCheckout[column[row]];
        }

    launchers().append(this);
    ButtonState = true;
    UpdateComStatusButton();
    EnableDisableButtons();
    TimerUpdateScreen.setInterval(500);
    connect(&TimerUpdateScreen, &QTimer::timeout, this, [this] {
        UpdateComStatusButton();
        EnableDisableButtons();
    });
    TimerUpdateScreen.start();
}

FormCheckOutMain::~FormCheckOutMain()
{
    launchers().removeAll(this);
}

void FormCheckOutMain::showEvent(QShowEvent *event)
{
    // A child window of fixed size, no maximise button, in the middle of the
    // main window's workspace when it first shows.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_placed) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
        sub->adjustSize();
        if (QMdiArea *area = sub->mdiArea()) {
            centre();
            // At start-up the main window may still be given its size (by the
            // window manager, or maximised): the launcher keeps to the middle
            // until it is moved.
            area->viewport()->installEventFilter(this);
        }
    }
    m_placed = true;
    QWidget::showEvent(event);
}

void FormCheckOutMain::centre()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    m_centredAt = QPoint(qMax(0, (room.width() - sub->width()) / 2), qMax(0, (room.height() - sub->height()) / 2));
    sub->move(m_centredAt);
}

bool FormCheckOutMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        if (area && watched == area->viewport()) {
            if (sub->pos() == m_centredAt)
                centre();
            else
                watched->removeEventFilter(this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormCheckOutMain::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormCheckOutMain::UpdateComStatusButton()
{
    const QString caption = m_host.isOnline() ? QStringLiteral("Go OffLine") : QStringLiteral("Go OnLine");
    if (CommandToggleComStatus->text() != caption)
        CommandToggleComStatus->setText(caption);
}

void FormCheckOutMain::EnableDisableButtons()
{
    // Online, the faults page, the date and fault log windows, the memory test
    // and the dummy-load run may always be started; every other step only
    // while no test page is open: a preset load would write its whole set
    // over the open page's test set-up.
    const bool online = m_host.isOnline();
    for (int i = 0; i < StepCount; ++i) {
        const bool alwaysAvailable = i == 3 || i >= 10;
        CommandCheckout[i]->setEnabled(online && (alwaysAvailable || ButtonState));
    }
}

void FormCheckOutMain::CommandCheckout_Click(int index)
{
    if (index < 0 || index >= StepCount)
        return;
    const Step &step = Steps().at(index);
    const QPointer<FormCheckOutMain> self(this);
    if (!step.notice.isEmpty())
        ShowMessage(step.notice, 48, m_host.programTitle());
    if (!self)
        return;
    switch (step.kind) {
    case Step::OpenPage:
        // The page loads its preset first; only a page that opened holds the
        // other page steps back.
        if (m_host.openWindow(step.target) && self)
            setButtonState(false);
        break;
    case Step::OpenWindow:
        m_host.openWindow(step.target);
        break;
    case Step::LoadPreset:
        // Ticked whatever the outcome: a failed load reports itself.
        CheckoutPresetFile::load(m_host, step.target);
        break;
    case Step::MemoryTest:
        if (!RunEepromTest())
            return;
        break;
    }
    if (self)
        CheckDone[index]->setChecked(true);
}

bool FormCheckOutMain::waitUntil(const std::function<bool()> &condition)
{
    // Events go on meanwhile: the engine serves the line, the timers run.
    QDeadlineTimer deadline(EepromWaitMs);
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        tick.start();
        loop.exec();
    }
    return true;
}

bool FormCheckOutMain::writeAndWait(int tag, qint32 value, bool command)
{
    ClassOrvanta *device = m_host.currentDevice();
    if (!device)
        return false;
    // A value the device refuses has been reported; the test goes on.
    if (!(command ? DriveCommand::write(*device, tag, value) : device->setParamValue(tag, value)))
        return true;
    // The wait ends with the write's outcome; the device is looked up anew,
    // as the current device may change meanwhile.
    const bool settled = waitUntil([this, tag] {
        ClassOrvanta *d = m_host.currentDevice();
        return !d || d->ParamWriteFlag(tag) != WritePending;
    });
    device = m_host.currentDevice();
    if (!settled || !device)
        return false;
    const ClassOrvanta::WriteOutcome outcome = device->ParamWriteOutcome(tag);
    return outcome != ClassOrvanta::WriteOutcome::GivenUp && outcome != ClassOrvanta::WriteOutcome::Refused;
}

bool FormCheckOutMain::RunEepromTest()
{
    const QPointer<FormCheckOutMain> self(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool sound = writeAndWait(TestCell, TestValue, false);
    sound = sound && self && writeAndWait(TagSaveParameters, 1, true);
    sound = sound && self && writeAndWait(TestCell, 0, false);
    quint32 answeredAt = 0;
    if (sound && self) {
        sound = writeAndWait(TagLoadParameters, 1, true);
        if (ClassOrvanta *device = m_host.currentDevice())
            answeredAt = device->ReadCount();
    }
    // Only a reading of the drive taken after the load was answered counts.
    if (sound && self) {
        sound = m_host.isOnline() && waitUntil([this, answeredAt] {
            ClassOrvanta *d = m_host.currentDevice();
            return !d || d->ParamReadStamp(TestCell) > answeredAt;
        });
    }
    QApplication::restoreOverrideCursor();
    if (!self)
        return false;
    ClassOrvanta *device = m_host.currentDevice();
    const qint32 cell = device ? device->ParamValue(TestCell) : 0;
    if (sound && cell == TestValue) {
        ShowMessage(QStringLiteral("EEPROM Check OK\r\nDrive will now re-initialize."), 64, QStringLiteral("EEPROM Check"));
        if (!self)
            return false;
        if (ClassOrvanta *d = m_host.currentDevice())
            DriveCommand::write(*d, TagReinitialize, 1);
        return true;
    }
    ShowMessage(QStringLiteral("EEPROM Check Fail\r\n\r\nParam[115]=") + QString::number(cell), 48, QStringLiteral("EEPROM Check"));
    return false;
}

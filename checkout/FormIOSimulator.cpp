/*
 * A window for setting the current device's input status parameters by hand and watching its
 * output statuses. The analog bar, the digital options and the frequency bar write through
 * writeStatus, which writes only when there is a device and the host is offline. The combos choose
 * which input the controls act on, and selecting an input reads its status back onto them.
 * RefreshScreen runs every 500 ms: it rewrites the output texts, enables the input controls only
 * offline, and re-reads the chosen analog input. The constructor's order matters, because the
 * combos are filled and the bars given their ranges before their values are set and their signals
 * connected.
 */
#include "checkout/FormIOSimulator.h"

#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Status tags of the inputs and outputs, n counting from 1.
int digitalInputStatus(int n) { return 131 + n; }
// Analog input 3's status tag is 138 + 3 = 141; the polarity and type tags are found the same way.
int analogInputStatus(int n) { return 138 + n; }
int analogInputPolarity(int n) { return 27 + n; }
int analogInputType(int n) { return 32 + n; }
constexpr int FreqInputStatus = 164;
constexpr int FreqInputZero = 64;
constexpr int FreqInputFull = 65;
// Outputs also count from 1: relay output 2's status tag is 166.
int analogOutputStatus(int k) { return 167 + k; }
constexpr int FreqDigOutputMode = 90;
constexpr int FreqDigOutputStatus = 170;
int relayOutputStatus(int k) { return 164 + k; }

// A 16-bit position from a value, to the nearest with halves to the even neighbour.
int toPosition(double value)
{
    // The value is rounded to the nearest, with halves to even under the default rounding mode,
    // then clamped: 12.5 gives 12, and 40000.4 gives 32767.
    return qBound(-32768, int(std::nearbyint(value)), 32767);
}

QLabel *valueText(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Each value label is at least 150 px wide; the relay labels widen theirs to 200 px.
    label->setMinimumWidth(150);
    return label;
}

} // namespace

FormIOSimulator::FormIOSimulator(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormIOSimulator"));
    setWindowTitle(QStringLiteral("I/O Simulator"));
    // Closing destroys the window, and its timer with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Analog inputs.
    FrameAnalogInputs = new QGroupBox(QStringLiteral("Analog Inputs"), this);
    FrameAnalogInputs->setObjectName(QStringLiteral("FrameAnalogInputs"));
    ComboAnalogInput = new QComboBox(FrameAnalogInputs);
    ComboAnalogInput->setObjectName(QStringLiteral("ComboAnalogInput"));
    LabelAnalogStatus = new QLabel(QStringLiteral("Status:"), FrameAnalogInputs);
    LabelAnalogStatus->setObjectName(QStringLiteral("LabelAnalogStatus"));
    LabelAnalogInputStatus = valueText(FrameAnalogInputs, QStringLiteral("LabelAnalogInputStatus"));
    HScrollAnalogInputStatus = new QScrollBar(Qt::Horizontal, FrameAnalogInputs);
    HScrollAnalogInputStatus->setObjectName(QStringLiteral("HScrollAnalogInputStatus"));
    HScrollAnalogInputStatus->setMinimumWidth(240);
    LabelMin = new QLabel(FrameAnalogInputs);
    LabelMin->setObjectName(QStringLiteral("LabelMin"));
    LabelMax = new QLabel(FrameAnalogInputs);
    LabelMax->setObjectName(QStringLiteral("LabelMax"));
    LabelMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        auto *grid = new QGridLayout(FrameAnalogInputs);
        grid->addWidget(ComboAnalogInput, 0, 0, 1, 2);
        auto *status = new QHBoxLayout;
        status->addWidget(LabelAnalogStatus);
        status->addWidget(LabelAnalogInputStatus, 1);
        grid->addLayout(status, 1, 0, 1, 2);
        grid->addWidget(HScrollAnalogInputStatus, 2, 0, 1, 2);
        grid->addWidget(LabelMin, 3, 0);
        grid->addWidget(LabelMax, 3, 1);
    }

    // Digital inputs.
    FrameDigitalInputs = new QGroupBox(QStringLiteral("Digital Inputs"), this);
    FrameDigitalInputs->setObjectName(QStringLiteral("FrameDigitalInputs"));
    ComboDigitalInput = new QComboBox(FrameDigitalInputs);
    ComboDigitalInput->setObjectName(QStringLiteral("ComboDigitalInput"));
    m_digitalGroup = new QButtonGroup(this);
    // The group is not exclusive, so markDigitalState can clear an option as well as check one;
    // markDigitalState alone keeps a single option marked.
    m_digitalGroup->setExclusive(false);
    {
        auto *box = new QVBoxLayout(FrameDigitalInputs);
        box->addWidget(ComboDigitalInput);
        auto *options = new QHBoxLayout;
        const QString captions[2] = {QStringLiteral("&Open"), QStringLiteral("&Closed")};
        for (int k = 0; k < 2; ++k) {
            auto *option = new QRadioButton(captions[k], FrameDigitalInputs);
            option->setObjectName(QStringLiteral("OptionDigitalInputState(%1)").arg(k));
            option->setAutoExclusive(false);
            m_digitalGroup->addButton(option, k);
            options->addWidget(option);
            OptionDigitalInputState << option;
            // Only the user's choice writes (marking an option does not).
            connect(option, &QRadioButton::clicked, this, [this, k] {
                // Clicking a non-exclusive option toggles it, so the clicked option is marked
                // again before k (0 open, 1 closed) is written to the chosen input. Combo index 0
                // is input 1.
                markDigitalState(k);
                writeStatus(digitalInputStatus(ComboDigitalInput->currentIndex() + 1), k);
            });
        }
        options->addStretch();
        box->addLayout(options);
    }

    // Frequency input.
    FrameFreqInput = new QGroupBox(QStringLiteral("Frequency Input"), this);
    FrameFreqInput->setObjectName(QStringLiteral("FrameFreqInput"));
    LabelFreqStatus = new QLabel(QStringLiteral("Status:"), FrameFreqInput);
    LabelFreqStatus->setObjectName(QStringLiteral("LabelFreqStatus"));
    LabelFreqInputStatus = valueText(FrameFreqInput, QStringLiteral("LabelFreqInputStatus"));
    HScrollFreqInputStatus = new QScrollBar(Qt::Horizontal, FrameFreqInput);
    HScrollFreqInputStatus->setObjectName(QStringLiteral("HScrollFreqInputStatus"));
    HScrollFreqInputStatus->setMinimumWidth(240);
    {
        auto *box = new QVBoxLayout(FrameFreqInput);
        auto *status = new QHBoxLayout;
        status->addWidget(LabelFreqStatus);
        status->addWidget(LabelFreqInputStatus, 1);
        box->addLayout(status);
        box->addWidget(HScrollFreqInputStatus);
    }

    // Outputs.
    FrameAnalogOutputs = new QGroupBox(QStringLiteral("Analog Outputs"), this);
    FrameAnalogOutputs->setObjectName(QStringLiteral("FrameAnalogOutputs"));
    {
        auto *grid = new QGridLayout(FrameAnalogOutputs);
        // The top row is "Output 1 = " (LabelAnalogOut(1)), the second "Output 2 = " (LabelAnalogOut(0)).
        LabelAnalogOut = {new QLabel(QStringLiteral("Output 2 = "), FrameAnalogOutputs),
                          new QLabel(QStringLiteral("Output 1 = "), FrameAnalogOutputs)};
        LabelAnalogOut[0]->setObjectName(QStringLiteral("LabelAnalogOut(0)"));
        LabelAnalogOut[1]->setObjectName(QStringLiteral("LabelAnalogOut(1)"));
        LabelAnalogOutput = {valueText(FrameAnalogOutputs, QStringLiteral("LabelAnalogOutput(0)")),
                             valueText(FrameAnalogOutputs, QStringLiteral("LabelAnalogOutput(1)"))};
        grid->addWidget(LabelAnalogOut[1], 0, 0);
        // LabelAnalogOutput[0] sits on the top row, and RefreshScreen writes output 1 into it.
        grid->addWidget(LabelAnalogOutput[0], 0, 1);
        grid->addWidget(LabelAnalogOut[0], 1, 0);
        grid->addWidget(LabelAnalogOutput[1], 1, 1);
        grid->setColumnStretch(1, 1);
    }
    FrameFreqDigOutput = new QGroupBox(QStringLiteral("Freq/Digital Output"), this);
    FrameFreqDigOutput->setObjectName(QStringLiteral("FrameFreqDigOutput"));
    LabelFreqDigOutput = valueText(FrameFreqDigOutput, QStringLiteral("LabelFreqDigOutput"));
    (new QVBoxLayout(FrameFreqDigOutput))->addWidget(LabelFreqDigOutput);
    FrameRelayOutputs = new QGroupBox(QStringLiteral("Relay Outputs"), this);
    FrameRelayOutputs->setObjectName(QStringLiteral("FrameRelayOutputs"));
    {
        auto *box = new QVBoxLayout(FrameRelayOutputs);
        for (int k = 0; k < 3; ++k) {
            LabelRelayOutput << valueText(FrameRelayOutputs, QStringLiteral("LabelRelayOutput(%1)").arg(k));
            LabelRelayOutput.last()->setMinimumWidth(200);
            box->addWidget(LabelRelayOutput.last());
        }
    }

    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    connect(CommandClose, &QPushButton::clicked, this, [this] {
        // Inside an MDI subwindow, the subwindow is closed and takes the frame with it; outside
        // one, the widget closes itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    connect(CommandHelp, &QPushButton::clicked, this, &FormIOSimulator::showHelp);

    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(FrameAnalogInputs);
    left->addWidget(FrameDigitalInputs);
    left->addWidget(FrameFreqInput);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(FrameAnalogOutputs);
    right->addWidget(FrameFreqDigOutput);
    right->addWidget(FrameRelayOutputs);
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    outer->addLayout(columns);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandHelp);
    buttons->addWidget(CommandClose);
    outer->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Load, in its order. 1: "&Open" marked, nothing written.
    markDigitalState(0);
    // 2 and 3: the lists, each with its first input selected.
    for (int n = 1; n <= 7; ++n)
        ComboDigitalInput->addItem(QStringLiteral("Digital Input %1").arg(n));
    // In every tag lookup below, combo index i stands for input i + 1.
    for (int n = 1; n <= 5; ++n)
        ComboAnalogInput->addItem(QStringLiteral("Analog Input %1").arg(n));
    // The bar is connected before selectAnalogInput runs, so setting its value there runs
    // AnalogChange, which writes the position back when offline.
    connect(HScrollAnalogInputStatus, &QScrollBar::valueChanged, this, [this] { AnalogChange(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so the first inputs are
    // loaded by the explicit calls below.
    connect(ComboDigitalInput, qOverload<int>(&QComboBox::activated), this, [this] { selectDigitalInput(); });
    connect(ComboAnalogInput, qOverload<int>(&QComboBox::activated), this, [this] { selectAnalogInput(); });
    ComboDigitalInput->setCurrentIndex(0);
    selectDigitalInput();
    ComboAnalogInput->setCurrentIndex(0);
    selectAnalogInput();
    // 4: the analog bar's steps; its action once.
    HScrollAnalogInputStatus->setSingleStep(1);
    HScrollAnalogInputStatus->setPageStep(20);
    // AnalogChange is called directly once, because a setValue that leaves the position unchanged
    // emits nothing and the status text would stay empty.
    AnalogChange();
    // 5: the frequency bar from the frequency input's status, then its action.
    HScrollFreqInputStatus->setSingleStep(1);
    HScrollFreqInputStatus->setPageStep(20);
    // The range is made wide enough before the stored value is set, so a status up to 60000 is not
    // clamped to the default 0 to 99. FreqChange then applies the device's own range.
    HScrollFreqInputStatus->setRange(0, 6000);
    // Positions are tenths of the status: a status of 2500 puts the bar at 250.
    if (ClassOrvanta *d = device())
        HScrollFreqInputStatus->setValue(toPosition(d->ParamValue(FreqInputStatus) / 10.0));
    // The bar is connected after that setValue, so the value set at load does not trigger
    // FreqChange; FreqChange is then called once directly.
    connect(HScrollFreqInputStatus, &QScrollBar::valueChanged, this, [this] { FreqChange(); });
    FreqChange();
    // 6: one refresh, then every 500 ms.
    RefreshScreen();

    // F1 reaches the window from whichever control has the focus.
    installEventFilter(this);
    // Only widgets that exist now get the filter; a child added later would not pass F1 on.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    TimerUpdateScreen.setInterval(500);
    connect(&TimerUpdateScreen, &QTimer::timeout, this, &FormIOSimulator::RefreshScreen);
    TimerUpdateScreen.start();
}

ClassOrvanta *FormIOSimulator::device() const
{
    return m_host.currentDevice();
}

void FormIOSimulator::writeStatus(int tag, qint32 value)
{
    ClassOrvanta *d = device();
    // Without a device, or while online, the call does nothing, so no input control writes then.
    if (!d || m_host.isOnline())
        return;
    d->setParamValue(tag, value);
}

void FormIOSimulator::showEvent(QShowEvent *event)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The subwindow gets no maximize button, and its layout is made fixed-size too, so the
        // frame follows the widget's fixed size.
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    QWidget::showEvent(event);
}

void FormIOSimulator::SetInputRange(int n)
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    // The mode is 2 x type + polarity. Type 1 with polarity 0 gives 2: unipolar voltage, 0 V to 10
    // V, on a bar of 0 to 4095. Type 0 with polarity 1 gives 1: bipolar current, -20 mA to +20 mA,
    // on a bar of -2048 to 2047. The quint8 cast turns a negative sum into a large one, so any
    // mode above 3 leaves the range, labels and units as they were.
    const int m = quint8(2 * d->ParamValue(analogInputType(n)) + d->ParamValue(analogInputPolarity(n)));
    if (m > 3)
        return;
    const bool voltage = m >= 2;
    const bool bipolar = m % 2 == 1;
    AnalogUnits = voltage ? QStringLiteral("V") : QStringLiteral("mA");
    AnalogFullScale = voltage ? 10 : 20;
    const QString full = QString::number(AnalogFullScale) + QLatin1Char(' ') + AnalogUnits;
    LabelMin->setText(bipolar ? QStringLiteral("-") + full : QStringLiteral("0 ") + AnalogUnits);
    LabelMax->setText(bipolar ? QStringLiteral("+") + full : full);
    HScrollAnalogInputStatus->setRange(bipolar ? -2048 : 0, bipolar ? 2047 : 4095);
}

void FormIOSimulator::AnalogChange()
{
    const int p = HScrollAnalogInputStatus->value();
    const int max = HScrollAnalogInputStatus->maximum();
    // The position is scaled by the bar's maximum: 2048 of 4095 at 10 shows 5.00 V, and -2048 of
    // 2047 at 20 shows -20.01 mA. A maximum of 0 shows 0.00.
    const double shown = max != 0 ? double(p) / max * AnalogFullScale : 0.0;
    LabelAnalogInputStatus->setText(QString::number(shown, 'f', 2) + QLatin1Char(' ') + AnalogUnits);
    // The raw bar position, not the value in units, is written.
    writeStatus(analogInputStatus(ComboAnalogInput->currentIndex() + 1), p);
}

void FormIOSimulator::selectAnalogInput()
{
    ClassOrvanta *d = device();
    const int n = ComboAnalogInput->currentIndex() + 1;
    // An empty combo gives index -1, so n is 0 and nothing happens.
    if (!d || n < 1)
        return;
    // The status is read before the bar moves, because moving the bar runs AnalogChange, which can
    // write this same tag.
    const qint16 v = qint16(d->ParamValue(analogInputStatus(n)));
    // 0 lies in every range SetInputRange sets, so the range change cannot clamp the bar.
    HScrollAnalogInputStatus->setValue(0);
    SetInputRange(n);
    // Clamped into the input's range (the bar clamps a position beyond its ends).
    HScrollAnalogInputStatus->setValue(v);
}

void FormIOSimulator::FreqChange()
{
    // setRange below can clamp the position and emit valueChanged, which calls back into
    // FreqChange. The flag stops that nested run, and the outer run reads the clamped position.
    if (m_inFreqChange)
        return;
    m_inFreqChange = true;
    if (ClassOrvanta *d = device()) {
        // The range comes from the device's limits on the zero and full tags, in tenths.
        HScrollFreqInputStatus->setRange(toPosition(d->ParamMin(FreqInputZero) / 10.0),
                                         toPosition(d->ParamMax(FreqInputFull) / 10.0));
        const int p = HScrollFreqInputStatus->value();
        // A non-zero mode shows p / 10 followed by " in"; mode 0 shows 10 x p Hz. Position 250
        // shows 25.00 in or 2500 Hz, and 2500 is written either way.
        if (d->ParamValue(TagFreqInputMode) != 0)
            LabelFreqInputStatus->setText(QString::number(p / 10.0, 'f', 2) + QStringLiteral(" in"));
        else
            LabelFreqInputStatus->setText(QString::number(10 * p) + QStringLiteral(" Hz"));
        writeStatus(FreqInputStatus, 10 * p);
    }
    m_inFreqChange = false;
}

void FormIOSimulator::markDigitalState(qint32 value)
{
    // A value other than 0 or 1 leaves both options clear.
    for (int k = 0; k < 2; ++k)
        OptionDigitalInputState[k]->setChecked(k == value);
}

void FormIOSimulator::selectDigitalInput()
{
    if (ClassOrvanta *d = device())
        markDigitalState(d->ParamValue(digitalInputStatus(ComboDigitalInput->currentIndex() + 1)));
}

void FormIOSimulator::RefreshScreen()
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    // A status of 4095 is 10.0 Volts, so 2048 shows 5.0 Volts. Output 1 goes to
    // LabelAnalogOutput[0], on the top row.
    for (int k = 1; k <= 2; ++k)
        LabelAnalogOutput[k - 1]->setText(
            QString::number(d->ParamValue(analogOutputStatus(k)) / 4095.0 * 10.0, 'f', 1) + QStringLiteral(" Volts"));
    const qint32 fd = d->ParamValue(FreqDigOutputStatus);
    // A non-zero mode makes this a digital output, On only at -1; mode 0 shows the status as a
    // frequency.
    if (d->ParamValue(FreqDigOutputMode) != 0)
        LabelFreqDigOutput->setText(fd == -1 ? QStringLiteral("Output = On") : QStringLiteral("Output = Off"));
    else
        LabelFreqDigOutput->setText(QStringLiteral("Output = ") + QString::number(fd) + QStringLiteral(" Hz"));
    // Any non-zero relay status reads as energized.
    for (int k = 1; k <= 3; ++k)
        LabelRelayOutput[k - 1]->setText(QStringLiteral("Output %1").arg(k)
                                         + (d->ParamValue(relayOutputStatus(k)) != 0 ? QStringLiteral(" = On (Energized)")
                                                                                     : QStringLiteral(" = Off (De-energized)")));
    // The input controls are enabled under the same rule that writeStatus keeps.
    const bool offline = !m_host.isOnline();
    HScrollAnalogInputStatus->setEnabled(offline);
    HScrollFreqInputStatus->setEnabled(offline);
    for (QRadioButton *option : OptionDigitalInputState)
        option->setEnabled(offline);
    // The bar, its range and its text follow the tags (changed elsewhere too).
    selectAnalogInput();
    // AnalogChange runs even when the bar did not move, so the text follows a changed range;
    // offline it also writes the position back.
    AnalogChange();
}

void FormIOSimulator::showHelp()
{
    m_host.showHelp(this, QString::fromLatin1(HelpTopic));
}

bool FormIOSimulator::eventFilter(QObject *watched, QEvent *event)
{
    // F1 is consumed here, so the focused control never sees it; other events go on as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        showHelp();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

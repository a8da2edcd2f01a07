/*
 * Implements the configuration dialog shared by both virtual input windows. Initialize must run
 * before exec: it stores the calling window as a VirtualInput, lists the device's writable
 * parameters, picks labels by input type and shows the window's current two values. Picking a
 * destination resets both values to that parameter's minimum and maximum. An event filter turns
 * Enter releases and left clicks in the read-only value boxes into the value-entry dialog. OK
 * hands the results back through the VirtualInput setters, clamping and deriving a page step for a
 * signal input, then accepts.
 */
#include "checkout/FormVirtualInputConfigure.h"

#include "checkout/VirtualInput.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "platform/gui/DialogFrame.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/FormModifyValue.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts for the two value rows, index 0 the first row (Bias or Open Value), index 1 the second
// (Gain or Closed Value).
struct Texts {
    const char *label[2];
    const char *tooltip[2];
};

const Texts &textsFor(int inputType)
{
    static const Texts signal{{"Bias", "Gain"},
                              {"The parameter's value when scroll bar is at far left",
                               "The parameter's value when scroll bar is at far right"}};
    static const Texts digital{{"Open Value", "Closed Value"},
                               {"The parameter's value when the input is open",
                                "The parameter's value when the input is closed"}};
    // Any input type other than DigitalInput gets the signal texts.
    return inputType == VirtualInput::DigitalInput ? digital : signal;
}

} // namespace

FormVirtualInputConfigure::FormVirtualInputConfigure(WindowHost &host, QWidget *owner)
    : QDialog(owner),
      m_host(host)
{
    setObjectName(QStringLiteral("FormVirtualInputConfigure"));
    setWindowTitle(QStringLiteral("Configure Virtual Input"));
    setModal(true);

    LabelDestination = new QLabel(QStringLiteral("Destination"), this);
    ComboDestination = new QComboBox(this);
    ComboDestination->setObjectName(QStringLiteral("ComboDestination"));
    ComboDestination->setToolTip(QStringLiteral("The parameter the virtual input will control"));
    ComboDestination->setMaxVisibleItems(20);
    // The combo's width comes from the 28-character minimum set next rather than from its longest
    // entry, so long parameter names do not widen the dialog.
    ComboDestination->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboDestination->setMinimumContentsLength(28);
    LabelDestination->setBuddy(ComboDestination);

    auto *grid = new QGridLayout;
    grid->addWidget(LabelDestination, 0, 0);
    grid->addWidget(ComboDestination, 0, 1, 1, 2);
    for (int i = 0; i < 2; ++i) {
        LabelBiasgain[i] = new QLabel(this);
        TextBiasGain[i] = new QLineEdit(this);
        TextBiasGain[i]->setObjectName(QStringLiteral("TextBiasGain%1").arg(i));
        TextBiasGain[i]->setAlignment(Qt::AlignRight);
        // Read only so typing cannot change a value; the event filter installed next is the only
        // way to edit one.
        TextBiasGain[i]->setReadOnly(true);
        TextBiasGain[i]->installEventFilter(this);
        LabelUnits[i] = new QLabel(QStringLiteral("LabelUnits"), this);
        LabelUnits[i]->setMinimumWidth(60);
        LabelBiasgain[i]->setBuddy(TextBiasGain[i]);
        grid->addWidget(LabelBiasgain[i], i + 1, 0);
        grid->addWidget(TextBiasGain[i], i + 1, 1);
        grid->addWidget(LabelUnits[i], i + 1, 2);
    }
    grid->setColumnStretch(1, 1);

    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setToolTip(QStringLiteral("Close and accept current settings"));
    // OK is the default button, but the event filter swallows Enter in a value box, so Enter there
    // never triggers OK.
    CommandOK->setDefault(true);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setToolTip(QStringLiteral("Close and discard current settings"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    buttons->addWidget(CommandHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The close box leaves as Cancel does.
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    // activated fires only on a user's choice, not on setCurrentIndex, which is why Initialize
    // calls the handler itself.
    connect(ComboDestination, &QComboBox::activated, this, &FormVirtualInputConfigure::ComboDestination_Click);
    connect(CommandOK, &QPushButton::clicked, this, &FormVirtualInputConfigure::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto help = [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); };
    connect(CommandHelp, &QPushButton::clicked, this, help);
    InstallHelpKey(this, help);
}

// Looked up by key on each use; nullptr when the key is empty or the device has left the
// collection.
ClassOrvanta *FormVirtualInputConfigure::device() const
{
    return m_deviceKey.isEmpty() ? nullptr : Devices::Orva().Item(m_deviceKey);
}

void FormVirtualInputConfigure::Initialize(VirtualInput *parentFrm, int inputType, const QString &deviceKey, qint16 tag,
                                           qint32 min, qint32 max)
{
    m_parent = parentFrm;
    // Any type other than DigitalInput is treated as SignalInput.
    m_inputType = inputType == VirtualInput::DigitalInput ? VirtualInput::DigitalInput : VirtualInput::SignalInput;
    m_deviceKey = deviceKey;
    DestinationTag = tag;

    ComboDestination->clear();
    if (ClassOrvanta *d = device()) {
        int selected = -1;
        // Read-only parameters are skipped, so a combo index is not a tag; each item carries its
        // tag as data. If tags 0 and 1 are read only, tag 5 lands at index 3, which selected
        // records.
        for (int t = 0; t < d->ParamCountSoftware(); ++t) {
            if (d->IsType(AttrReadOnly, t))
                continue;
            if (t == tag)
                selected = ComboDestination->count();
            ComboDestination->addItem(QString::number(t) + QLatin1Char(' ') + d->ParamName(t), t);
        }
        // If the tag is read only or out of range nothing is selected, and DestinationTag keeps
        // the tag passed in.
        if (selected >= 0) {
            ComboDestination->setCurrentIndex(selected);
            ComboDestination_Click();
        }
    }

    const Texts &texts = textsFor(m_inputType);
    for (int i = 0; i < 2; ++i) {
        LabelBiasgain[i]->setText(QString::fromLatin1(texts.label[i]));
        TextBiasGain[i]->setToolTip(QString::fromLatin1(texts.tooltip[i]));
    }
    // Set after the destination handler ran, so the window's current values replace the parameter
    // limits the handler just loaded.
    m_values[0] = min;
    m_values[1] = max;
    showValues();
}

void FormVirtualInputConfigure::ComboDestination_Click()
{
    ClassOrvanta *d = device();
    // Without a device or a selection nothing changes.
    if (!d || ComboDestination->currentIndex() < 0)
        return;
    DestinationTag = qint16(ComboDestination->currentData().toInt());
    const QString units = Devices::Orva().GetUnits(d->ParamAttributes(DestinationTag));
    LabelUnits[0]->setText(units);
    LabelUnits[1]->setText(units);
    // A new destination discards earlier values and starts from that parameter's full range.
    m_values[0] = d->ParamMin(DestinationTag);
    m_values[1] = d->ParamMax(DestinationTag);
    showValues();
}

void FormVirtualInputConfigure::showValues()
{
    ClassOrvanta *d = device();
    // Without a device, or with a tag at or past the parameter count, values are formatted with
    // attributes 0.
    const qint32 attributes = d && DestinationTag < d->ParamCountSoftware() ? d->ParamAttributes(DestinationTag) : 0;
    for (int i = 0; i < 2; ++i)
        TextBiasGain[i]->setText(Devices::Orva().OrvaFormat(m_values[i], attributes));
}

void FormVirtualInputConfigure::EnterValue(int index)
{
    // Indices other than 0 and 1, a disabled box, or a missing device open nothing.
    if (index < 0 || index > 1 || !TextBiasGain[index]->isEnabled() || !device())
        return;
    FormModifyValue entry(this);
    entry.ParamTag = DestinationTag;
    entry.DeviceType = &Devices::Orva();
    entry.Device = m_deviceKey;
    // The entry starts from the current value and runs its own modal loop.
    entry.SetupForm(m_values[index]);
    entry.setModal(true);
    entry.exec();
    if (entry.Cancel)
        return;
    m_values[index] = entry.NewParamValue;
    showValues();
}

int FormVirtualInputConfigure::LargeChangeOf(qint32 bias, qint32 gain)
{
    // Taken as a 64-bit absolute value, so a gain of -2147483648 does not overflow qAbs.
    const qint64 v = qAbs(qint64(gain != 0 ? gain : bias));
    // A tenth, rounded to the nearest whole number, halves to the even one.
    qint64 tenth = v / 10;
    const qint64 rest = v % 10;
    // Worked cases: 34 gives 3; 36 gives 4; 25 gives 2 (tenth even); 35 gives 4 (tenth odd); 10000
    // gives 1000.
    if (rest > 5 || (rest == 5 && tenth % 2 == 1))
        ++tenth;
    // Values below 5 round to 0, which is raised to 1, so the page step is never 0.
    return int(qMax<qint64>(1, tenth));
}

void FormVirtualInputConfigure::CommandOK_Click()
{
    ClassOrvanta *d = device();
    if (!d) {
        // The device has gone: there is nothing left to configure.
        reject();
        return;
    }
    // When OverWriteConflicts returns false the dialog stays open and nothing is handed to the
    // window.
    if (!ParamLinks::OverWriteConflicts(*d, 0, DestinationTag))
        return;
    // Without a window from Initialize, OK only accepts.
    if (m_parent) {
        m_parent->setDestinationTag(DestinationTag);
        if (m_inputType == VirtualInput::DigitalInput) {
            m_parent->SetOpenClosedValues(m_values[0], m_values[1]);
        } else {
            // Values are clamped in place, e.g. 40000 becomes 32767, so value() afterwards reports
            // the clamped pair.
            for (qint32 &v : m_values)
                v = qBound(ScrollMin, v, ScrollMax);
            // The page step is derived from the clamped values.
            m_parent->setSignalRange(m_values[0], m_values[1], LargeChangeOf(m_values[0], m_values[1]));
        }
    }
    accept();
}

bool FormVirtualInputConfigure::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two value boxes are handled; any other watched object falls through to the base
    // filter.
    for (int i = 0; i < 2; ++i) {
        if (watched != TextBiasGain[i])
            continue;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Enter belongs to the box (its release opens the entry), not to
            // OK. A repeat of an Enter held down since the value entry (it
            // closed that entry) is no press made here.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (!k->isAutoRepeat())
                    m_enterPressedIn = i;
                // Every Enter press is consumed, auto-repeat included, so the default OK button
                // never sees it.
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto *k = static_cast<QKeyEvent *>(event);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
                // Only an Enter pressed here: the release of one that closed
                // the value entry (or another window) lands here too.
                const bool pressedHere = m_enterPressedIn == i;
                // Cleared before EnterValue so the Enter that closes the entry dialog starts from
                // a clean state.
                m_enterPressedIn = -1;
                if (pressedHere)
                    EnterValue(i);
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // Focus moving away forgets a pending press, so its later release cannot open the
            // entry.
            if (m_enterPressedIn == i)
                m_enterPressedIn = -1;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                && TextBiasGain[i]->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                EnterValue(i);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

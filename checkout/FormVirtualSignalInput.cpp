/*
 * Implements the signal virtual input window: the scroll bar's signalChanged writes its value to
 * the destination parameter through DriveCommand, then shows what the device holds. Like the
 * digital window, it keeps only a device key and rechecks it on each action and every 500 ms tick;
 * a failed lookup closes the window. Configure runs the shared dialog modally with the timer
 * stopped, passing the bar's current ends, and the dialog calls back through setDestinationTag and
 * setSignalRange. Once the dialog has returned, the bar's value is written again.
 */
#include "checkout/FormVirtualSignalInput.h"

#include "checkout/FormVirtualInputConfigure.h"
#include "checkout/SignalScrollBar.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHost.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// How often a window looks whether its device is still there.
constexpr int DeviceCheckMs = 500;
}

FormVirtualSignalInput::FormVirtualSignalInput(WindowHost &host, QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()), m_host(host)
{
    setObjectName(QStringLiteral("FormVirtualSignalInput"));
    setWindowTitle(QStringLiteral("Virtual Signal Input"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (ClassOrvanta *current = host.currentDevice())
        m_deviceKey = current->Key();

    HScrollSignal = new SignalScrollBar(this);
    // Until the first configuration the bar runs from 0 to DesignMax with DesignLargeChange as its
    // page step.
    HScrollSignal->setEnds(0, DesignMax, DesignLargeChange);
    CommandConfigure = new QPushButton(QStringLiteral("Configure..."), this);
    CommandConfigure->setObjectName(QStringLiteral("CommandConfigure"));
    CommandConfigure->setToolTip(QStringLiteral("Configure virtual input to control a parameter"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    const int buttonWidth = qMax(CommandConfigure->sizeHint().width(), CommandHelp->sizeHint().width());
    CommandConfigure->setFixedWidth(buttonWidth);
    CommandHelp->setFixedWidth(buttonWidth);

    // The buttons sit either side of the centre, 8 pixels from it.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(CommandConfigure);
    buttons->addWidget(CommandHelp);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 8, 9, 8);
    layout->addWidget(HScrollSignal);
    layout->addLayout(buttons);
    // Wider or narrower, never taller.
    setFixedHeight(layout->sizeHint().height());
    // Enough width for the two equal buttons plus the spacing and margins around them.
    setMinimumWidth(2 * buttonWidth + 40);
    resize(InitialWidth, height());

    connect(HScrollSignal, &SignalScrollBar::signalChanged, this, &FormVirtualSignalInput::HScrollSignal_Change);
    connect(CommandConfigure, &QPushButton::clicked, this, &FormVirtualSignalInput::CommandConfigure_Click);
    const auto help = [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); };
    connect(CommandHelp, &QPushButton::clicked, this, help);
    InstallHelpKey(this, help);

    // Focus given to the window goes to its first control.
    setFocusProxy(HScrollSignal);

    m_deviceCheck.setInterval(DeviceCheckMs);
    // Called only for its side effect of unloading when the key no longer resolves.
    connect(&m_deviceCheck, &QTimer::timeout, this, [this] { device(); });
    m_deviceCheck.start();

    // The constructor ends with a write, so opening the window already sends the bar's value to
    // DestinationTag, 0 unless changed; with no device this is where the window unloads.
    HScrollSignal_Change();
}

ClassOrvanta *FormVirtualSignalInput::device()
{
    // A fresh lookup on every call; a miss unloads the window before returning nullptr.
    ClassOrvanta *d = m_deviceKey.isEmpty() ? nullptr : Devices::Orva().Item(m_deviceKey);
    if (!d)
        unload();
    return d;
}

void FormVirtualSignalInput::unload()
{
    m_deviceCheck.stop();
    // A workspace form closes its sub-window frame; a free form closes itself and is deleted on
    // close.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormVirtualSignalInput::HScrollSignal_Change()
{
    ClassOrvanta *d = device();
    // A tag outside the device's parameter count writes nothing and leaves the caption as it was.
    if (!d || DestinationTag < 0 || DestinationTag >= d->ParamCountSoftware())
        return;
    DriveCommand::write(*d, DestinationTag, HScrollSignal->Value());
    // What the device holds: the value written, or the old one when refused.
    setWindowTitle(d->Name() + QStringLiteral(" : (") + QString::number(DestinationTag) + QStringLiteral(") ")
                   + d->ParamName(DestinationTag) + QLatin1Char('=')
                   + Devices::Orva().OrvaFormat(d->ParamValue(DestinationTag), d->ParamAttributes(DestinationTag)));
}

void FormVirtualSignalInput::setSignalRange(qint32 bias, qint32 gain, int largeChange)
{
    // Bias and gain become the bar's two ends as given; the dialog has already clamped them.
    HScrollSignal->setEnds(bias, gain, largeChange);
}

void FormVirtualSignalInput::CommandConfigure_Click()
{
    if (!device())
        return;
    FormVirtualInputConfigure dialog(m_host, this);
    // The bar's current minimum and maximum go in as the dialog's two values.
    dialog.Initialize(this, SignalInput, m_deviceKey, DestinationTag, HScrollSignal->Min(), HScrollSignal->Max());
    // The dialog is modal and belongs to this window: no check closes the
    // window under it.
    m_deviceCheck.stop();
    dialog.exec();
    m_deviceCheck.start();
    // Runs even after Cancel, so the destination, possibly new, receives the bar's value at once.
    HScrollSignal_Change();
}

void FormVirtualSignalInput::mouseReleaseEvent(QMouseEvent *event)
{
    // A right-click on the window's free area configures it too.
    if (event->button() == Qt::RightButton && !childAt(event->position().toPoint())) {
        CommandConfigure_Click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FormVirtualSignalInput::showEvent(QShowEvent *event)
{
    // In the workspace: the frame follows the fixed height, and a window
    // that cannot grow taller has no maximise button.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_framed) {
        // m_framed limits the frame adjustment to the first show in a workspace.
        m_framed = true;
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // Adds the frame's own border width to InitialWidth and takes the height from the frame's
        // minimum size hint.
        sub->resize(InitialWidth + sub->width() - width(), sub->minimumSizeHint().height());
        sub->setMaximumHeight(sub->minimumSizeHint().height());
    }
    QWidget::showEvent(event);
}

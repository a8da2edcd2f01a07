/*
 * Implements the digital virtual input window, a toggle button whose presses flip a two-entry
 * state and write the matching open or closed value to the destination parameter through
 * DriveCommand. The window keeps only the key of the device that was current at construction. It
 * looks the device up again on each action and on every 500 ms timer tick, and a failed lookup
 * closes the window or its workspace frame. Configure runs the shared configuration dialog modally
 * with the timer stopped; the dialog calls back through setDestinationTag and SetOpenClosedValues,
 * and the caption is refreshed afterwards.
 */
#include "checkout/FormVirtualDigitalInput.h"

#include "checkout/FormVirtualInputConfigure.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHost.h"

#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Period of the device-presence check, so a window whose device has gone closes within about half
// a second even if untouched.
constexpr int DeviceCheckMs = 500;
}

// Qt::Window is passed only when there is a parent, so a parented form still opens as its own
// window rather than as a child widget drawn inside the parent.
FormVirtualDigitalInput::FormVirtualDigitalInput(WindowHost &host, QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()), m_host(host)
{
    setObjectName(QStringLiteral("FormVirtualDigitalInput"));
    setWindowTitle(QStringLiteral("Virtual Digital Input"));
    setAttribute(Qt::WA_DeleteOnClose);
    // With no current device the key stays empty, so device() finds nothing and unload runs, here
    // already from showButtonCaption at the end of the constructor.
    if (ClassOrvanta *current = host.currentDevice())
        m_deviceKey = current->Key();

    CommandDigitalInput = new QPushButton(this);
    CommandDigitalInput->setObjectName(QStringLiteral("CommandDigitalInput"));
    CommandConfigure = new QPushButton(QStringLiteral("Configure..."), this);
    CommandConfigure->setObjectName(QStringLiteral("CommandConfigure"));
    CommandConfigure->setToolTip(QStringLiteral("Configure virtual input to control a parameter"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    // Both buttons take the wider of the two preferred widths so they match and sit symmetrically
    // under the toggle.
    const int buttonWidth = qMax(CommandConfigure->sizeHint().width(), CommandHelp->sizeHint().width());
    CommandConfigure->setFixedWidth(buttonWidth);
    CommandHelp->setFixedWidth(buttonWidth);

    // The toggle above "Configure..." and "Help", which sit either side of
    // the centre; a long parameter name is cut short rather than widening it.
    CommandDigitalInput->setMinimumWidth(2 * buttonWidth + 16);
    CommandDigitalInput->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(9, 8, 9, 8);
    grid->setHorizontalSpacing(16);
    // Only the outer columns 0 and 3 stretch, which keeps columns 1 and 2 (the two buttons, and
    // the toggle spanning both) centred at any width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(CommandDigitalInput, 0, 1, 1, 2);
    grid->addWidget(CommandConfigure, 1, 1);
    grid->addWidget(CommandHelp, 1, 2);
    // The height is pinned to the layout's preferred height, so only the width can change.
    setFixedHeight(grid->sizeHint().height());
    setMinimumWidth(2 * buttonWidth + 40);
    resize(InitialWidth, height());

    connect(CommandDigitalInput, &QPushButton::clicked, this, &FormVirtualDigitalInput::CommandDigitalInput_Click);
    connect(CommandConfigure, &QPushButton::clicked, this, &FormVirtualDigitalInput::CommandConfigure_Click);
    // One help action is shared by the Help button and the help key installed on the window.
    const auto help = [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); };
    connect(CommandHelp, &QPushButton::clicked, this, help);
    InstallHelpKey(this, help);

    // Focus given to the window goes to its first control.
    setFocusProxy(CommandDigitalInput);

    m_deviceCheck.setInterval(DeviceCheckMs);
    // The result is ignored: device() is called only so that a key that no longer resolves unloads
    // the window.
    connect(&m_deviceCheck, &QTimer::timeout, this, [this] { device(); });
    m_deviceCheck.start();

    showButtonCaption();
}

// Looks the device up by key on each call instead of keeping a pointer, so removal from the
// collection is noticed; on failure it unloads the window and still returns nullptr, so every
// caller must stop there.
ClassOrvanta *FormVirtualDigitalInput::device()
{
    ClassOrvanta *d = m_deviceKey.isEmpty() ? nullptr : Devices::Orva().Item(m_deviceKey);
    if (!d)
        unload();
    return d;
}

void FormVirtualDigitalInput::unload()
{
    // The timer is stopped first so no further tick repeats the unload.
    m_deviceCheck.stop();
    // Inside the workspace the enclosing sub-window is closed so the frame goes with the form;
    // otherwise the form closes itself, and WA_DeleteOnClose deletes it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormVirtualDigitalInput::showButtonCaption()
{
    ClassOrvanta *d = device();
    // A tag outside the parameter count leaves the previous caption unchanged; until a valid one
    // is set the button has no text.
    if (!d || DestinationTag < 0 || DestinationTag >= d->ParamCountSoftware())
        return;
    // A name with "&" shows it rather than making a shortcut.
    CommandDigitalInput->setText(d->ParamName(DestinationTag).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void FormVirtualDigitalInput::CommandDigitalInput_Click()
{
    ClassOrvanta *d = device();
    if (!d || DestinationTag < 0 || DestinationTag >= d->ParamCountSoftware())
        return;
    // Flips 0 to 1 and 1 to 0, so from the initial 0 the first press writes m_values[1], the
    // closed value, and the second writes the open value.
    m_state = m_state == 0 ? 1 : 0;
    DriveCommand::write(*d, DestinationTag, m_values[m_state]);
    // The caption shows the value read back through ParamValue after the write, not the value that
    // was sent.
    setWindowTitle(d->Name() + QStringLiteral(" : (") + QString::number(DestinationTag) + QStringLiteral(") ")
                   + d->ParamName(DestinationTag) + QLatin1Char('=')
                   + Devices::Orva().OrvaFormat(d->ParamValue(DestinationTag), d->ParamAttributes(DestinationTag)));
}

// Only the pair is replaced; m_state is kept, so the next press writes the value opposite the
// current state from the new pair.
void FormVirtualDigitalInput::SetOpenClosedValues(qint32 openValue, qint32 closedValue)
{
    m_values[0] = openValue;
    m_values[1] = closedValue;
}

void FormVirtualDigitalInput::CommandConfigure_Click()
{
    if (!device())
        return;
    FormVirtualInputConfigure dialog(m_host, this);
    // The current open and closed values go in as the dialog's min and max.
    dialog.Initialize(this, DigitalInput, m_deviceKey, DestinationTag, m_values[0], m_values[1]);
    // The dialog is modal and belongs to this window: no check closes the
    // window under it.
    m_deviceCheck.stop();
    dialog.exec();
    m_deviceCheck.start();
    // The dialog may have changed DestinationTag, so the caption is rebuilt; nothing is written
    // until the next press.
    showButtonCaption();
}

void FormVirtualDigitalInput::mouseReleaseEvent(QMouseEvent *event)
{
    // A right-click released on the window's free area, not on a button, configures it just as the
    // Configure button does.
    if (event->button() == Qt::RightButton && !childAt(event->position().toPoint())) {
        CommandConfigure_Click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FormVirtualDigitalInput::showEvent(QShowEvent *event)
{
    // In the workspace: the frame follows the fixed height, and a window
    // that cannot grow taller has no maximise button.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_framed) {
        // m_framed limits the adjustment to the first show, so later shows keep whatever size the
        // user gave the frame.
        m_framed = true;
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // The frame's border is the current difference between sub-window and form widths; adding
        // it to InitialWidth gives a form of exactly InitialWidth inside the frame.
        sub->resize(InitialWidth + sub->width() - width(), sub->minimumSizeHint().height());
        sub->setMaximumHeight(sub->minimumSizeHint().height());
    }
    QWidget::showEvent(event);
}

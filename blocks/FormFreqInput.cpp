/*
 * Shows the frequency input and, while the host is offline, lets a vertical scroll bar simulate
 * the drive's input. refreshOwn moves the thumb to the Status value, and a move made by the user
 * comes back through simulate, which writes a new Status. Both directions convert through the same
 * scale from scaleOf, which is built from the Mode value and the 0% Calibration limits.
 */
#include "blocks/FormFreqInput.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

FormFreqInput::FormFreqInput(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(0)"), QStringLiteral("18"),
                                            QStringLiteral("Frequency Input Terminal"), QRect(314, 10, 32, 21));
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(1)"), QStringLiteral("19"),
                                            QStringLiteral("Common"), QRect(356, 10, 32, 21));
    VScrollSim = new QScrollBar(Qt::Vertical, this);
    VScrollSim->setObjectName(QStringLiteral("VScrollSim"));
    VScrollSim->setToolTip(QStringLiteral("Simulated input"));
    VScrollSim->setInvertedAppearance(true);   // the highest value at the top
    VScrollSim->setRange(0, IOReadout::FreqBarMaximum);
    VScrollSim->setSingleStep(1);
    VScrollSim->setPageStep(100);
    // Hidden until refreshOwn, which shows it only while offline.
    VScrollSim->setHidden(true);
    LabelSimulate = BlockLayout::simulateCaption(this);
    // The window's own event filter sees the scroll bar's events.
    VScrollSim->installEventFilter(this);
    // Only the user's moves arrive here: the refresh places the thumb with signals blocked.
    connect(VScrollSim, &QScrollBar::valueChanged, this, &FormFreqInput::simulate);
}

IOReadout::FreqScale FormFreqInput::scaleOf(const ClassOrvanta &device) const
{
    const int calibration0 = tag("0% Calibration");
    return IOReadout::freqScale(device.ParamValue(tag("Mode")), device.ParamMin(calibration0),
                                device.ParamMax(calibration0));
}

void FormFreqInput::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = BlockLayout::InputLeft;
    // Status and Out Of Range sit under the chain at y 300 and 326. The chain takes the Filter and
    // Cal stages with their setting rows, ends at Sign, and is given the scroll bar and its
    // caption to place.
    BlockLayout::placeRow(*this, "Status", left, 300);
    BlockLayout::placeRow(*this, "Out Of Range", left, 326);
    BlockLayout::inputChain(*this, d,
                            {{"Filter", 46, 28, {{"Filtering", 50}}},
                             {"Cal", 86, 84, {{"Mode", 90}, {"0% Calibration", 116}, {"100% Calibration", 142}}}},
                            "Sign", VScrollSim, LabelSimulate);
    BlockLayout::placeButtons(*this, d, 362, BlockLayout::InputRight + BlockLayout::RowWidth + 10);
}

void FormFreqInput::refreshOwn(ClassOrvanta &device)
{
    // Online the drive's own input is shown, not simulated.
    const bool online = host().isOnline();
    VScrollSim->setHidden(online);
    LabelSimulate->setHidden(online);
    if (online)
        return;
    const int statusTag = tag("Status");
    // The clamp runs only for a non-zero Mode; with Mode 0 the Status is left as read.
    if (device.ParamValue(tag("Mode")) != 0) {
        // A status left outside its own limits (read from a drive before going
        // offline) is brought back to the nearer limit.
        const qint32 status = device.ParamValue(statusTag);
        if (status < device.ParamMin(statusTag))
            device.setParamValue(statusTag, device.ParamMin(statusTag));
        else if (status > device.ParamMax(statusTag))
            device.setParamValue(statusTag, device.ParamMax(statusTag));
    }
    // Signals are blocked so that placing the thumb does not reach simulate and write a Status
    // back from the thumb position.
    const QSignalBlocker quiet(VScrollSim);
    VScrollSim->setValue(IOReadout::freqPosition(device.ParamValue(statusTag), scaleOf(device)));
}

void FormFreqInput::simulate(int position)
{
    // With no current device the move is dropped.
    if (ClassOrvanta *device = host().currentDevice())
        device->setParamValue(tag("Status"), IOReadout::freqStatus(position, scaleOf(*device)));
}

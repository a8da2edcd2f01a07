/*
 * Builds one analog input window for a given instance. The constructor adds terminal numbers, a
 * level caption and a hidden simulation scroll bar. layoutControls places the rows and the signal
 * chain. refreshOwn shows the level and, offline only, puts the bar at the current status. Moving
 * the bar calls simulate, which writes the status parameter of the host's current device.
 */
#include "blocks/FormAnalogInputs.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/IOReadout.h"
#include "model/ClassOrvanta.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

FormAnalogInputs::FormAnalogInputs(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    // The terminal and common numbers come from the instance through IOReadout, so each input
    // window labels its own pair.
    const int n = instance;
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(0)"),
                                            QString::number(IOReadout::analogInputTerminal(n)),
                                            QStringLiteral("Analog Input Terminal"), QRect(314, 10, 32, 21));
    LabelInputTerm << BlockLayout::terminal(this, QStringLiteral("LabelInputTerm(1)"),
                                            QString::number(IOReadout::analogInputCommon(n)),
                                            QStringLiteral("Common"), QRect(356, 10, 32, 21));
    LabelInputStatus = BlockLayout::caption(this, QStringLiteral("LabelInputStatus"), QStringLiteral("0.00 V"),
                                            QRect(280, 300, 90, 21));
    LabelInputStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    VScrollSim = new QScrollBar(Qt::Vertical, this);
    VScrollSim->setObjectName(QStringLiteral("VScrollSim"));
    VScrollSim->setToolTip(QStringLiteral("Simulated input"));
    // The highest value at the top.
    VScrollSim->setInvertedAppearance(true);
    VScrollSim->setSingleStep(1);
    VScrollSim->setPageStep(40);
    // This 0 to 4095 range holds only until the first offline refresh, which replaces it with a
    // range that depends on the polarity.
    VScrollSim->setRange(0, 4095);
    VScrollSim->setHidden(true);
    LabelSimulate = BlockLayout::simulateCaption(this);
    VScrollSim->installEventFilter(this);   // F1 from the scroll bar too
    // Only the user's moves arrive here: the refresh places the thumb with signals blocked.
    connect(VScrollSim, &QScrollBar::valueChanged, this, &FormAnalogInputs::simulate);
}

int FormAnalogInputs::statusTag() const
{
    // The refresh reads and simulate writes the same parameter through this tag, so the bar always
    // moves the status it shows.
    return tag("Status");
}

void FormAnalogInputs::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = BlockLayout::InputLeft;
    BlockLayout::placeRow(*this, "Polarity", left, 14);
    BlockLayout::placeRow(*this, "Status", left, 300);
    // The three stages go in the order Filter, V / mA, Cal, each with its setting rows. Invert and
    // the simulation controls are handed to inputChain too.
    BlockLayout::inputChain(*this, d,
                            {{"Filter", 46, 28, {{"Filtering", 50}}},
                             {"V / mA", 82, 28, {{"Type", 86}}},
                             {"Cal", 118, 52, {{"0% Calibration", 122}, {"100% Calibration", 148}}}},
                            "Invert", VScrollSim, LabelSimulate);
    BlockLayout::placeButtons(*this, d, 336, BlockLayout::InputRight + BlockLayout::RowWidth + 10);
}

void FormAnalogInputs::refreshOwn(ClassOrvanta &device)
{
    // Polarity is read once and used both for the level text and for the bar's range, so the two
    // always agree.
    const qint32 polarity = device.ParamValue(tag("Polarity"));
    LabelInputStatus->setText(IOReadout::analogInputLevel(box("Status")->text(), polarity,
                                                          device.ParamValue(tag("Type"))));
    // Online the drive's own input is shown, not simulated.
    const bool online = host().isOnline();
    VScrollSim->setHidden(online);
    LabelSimulate->setHidden(online);
    if (online)
        return;
    // A status outside the range stands at the nearer end; nothing is written.
    const QSignalBlocker quiet(VScrollSim);
    VScrollSim->setRange(IOReadout::analogInputMinimum(polarity), IOReadout::analogInputMaximum(polarity));
    VScrollSim->setValue(device.ParamValue(statusTag()));
}

void FormAnalogInputs::simulate(int position)
{
    // With no current device the move is dropped.
    if (ClassOrvanta *device = host().currentDevice())
        device->setParamValue(statusTag(), position);
}

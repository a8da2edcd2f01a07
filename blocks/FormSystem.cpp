/*
 * Shows the system rows and one firmware version caption. The constructor makes the two captions
 * and fills the version text once from the host's current device. layoutControls then stacks the
 * Label1 rows, puts the captions below them and puts the buttons below those. The version shows as
 * a single control number or as four dot-separated parts, depending on the control version.
 */
#include "blocks/FormSystem.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "comms/ClassBinaryBits.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "ui/WindowHost.h"

#include <QLabel>

namespace {

// Firmware before this shows its control version alone.
constexpr int FirstFourPartVersion = 26;

} // namespace

FormSystem::FormSystem(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    LabelFirmware = BlockLayout::caption(this, QStringLiteral("LabelFirmware"), QStringLiteral("Firmware Version"), QRect());
    LabelFirmware->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelFirmwareVersion = BlockLayout::caption(this, QStringLiteral("LabelFirmwareVersion"),
                                                QStringLiteral("XXX.XXX.XXX"), QRect());
    LabelFirmwareVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This runs once, here. A device change after opening does not update the text.
    showFirmwareVersion();
}

FormSystem::~FormSystem() = default;

qint16 FormSystem::ShiftRightBits(qint32 Value, quint8 Count)
{
    // m_bits is created on the first call and kept for later calls.
    if (!m_bits)
        m_bits = std::make_unique<ClassBinaryBits>();
    for (int i = 0; i < Count; ++i)
        m_bits->ShiftRight_16(Value, 0);
    return qint16(Value);
}

void FormSystem::showFirmwareVersion()
{
    const ClassOrvanta *d = host().currentDevice();
    // With no device, or too few software parameters to reach both version tags, the caption keeps
    // its placeholder text.
    if (!d || d->ParamCountSoftware() <= qMax(TagTriggerVersion, TagCommMenuVersion))
        return;
    const qint32 control = d->ParamValue(TagFirmwareVersion);
    // For example, a control version of 25 shows as "25" with no further parts.
    if (control < FirstFourPartVersion) {
        LabelFirmwareVersion->setText(QString::number(control));
        LabelFirmwareVersion->setToolTip(QStringLiteral("(409) Firmware Version"));
        return;
    }
    // Only the low 16 bits of the word hold the two versions.
    const qint32 commMenu = d->ParamValue(TagCommMenuVersion) & 0xFFFF;
    const qint16 comm = ShiftRightBits(commMenu & 0xFF00, 8);
    const qint32 menu = commMenu & 0xFF;
    LabelFirmwareVersion->setText(QStringLiteral("%1.%2.%3.%4")
                                      .arg(control)
                                      .arg(comm)
                                      .arg(menu)
                                      .arg(d->ParamValue(TagTriggerVersion)));
    LabelFirmwareVersion->setToolTip(QStringLiteral("Firmware.Comm.Menu.Trigger Versions"));
}

void FormSystem::layoutControls()
{
    using L = BlockLayout;
    constexpr int left = 10;
    for (int row = 0; row < Label1.size(); ++row)
        L::placeRow(*this, row, left, 10 + row * 26);
    // The captions go 14 below the last row. With 5 rows that is 10 + 5 × 26 + 14 = 154.
    const int y = 10 + int(Label1.size()) * 26 + 14;
    LabelFirmware->setGeometry(left, y, L::LabelWidth, L::RowHeight);
    // The version caption starts just right of the "Firmware Version" caption, on the same line.
    LabelFirmwareVersion->setGeometry(left + L::LabelWidth + L::Gap + 4, y, L::BoxWidth + 40, L::RowHeight);
    const int width = left + L::RowWidth + 50;
    L::placeButtons(*this, *diagram(), y + L::RowHeight + 16, width);
}

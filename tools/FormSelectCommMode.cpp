/*
 * Builds the start-up choice between online and offline, with a combo of drive models preselected
 * from the current device's TagDriveModel, or from code 0 when there is no current device.
 * Toggling the Online button runs modeChanged, which enables the combo only for Offline and
 * switches the caption. OK writes the model only for Offline, and only when a current device
 * exists and the combo text maps to a non-negative code. It then accepts in every case.
 */
#include "tools/FormSelectCommMode.h"

#include "model/Devices.h"
#include "platform/gui/DialogFrame.h"
#include "tools/DriveModelList.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FormSelectCommMode::FormSelectCommMode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectCommMode"));
    setWindowTitle(QStringLiteral("Select Comm Mode"));

    m_options[0] = new QRadioButton(QStringLiteral("&Online"), this);
    m_options[0]->setToolTip(QStringLiteral("Dravix reads parameter data from drive(s)"));
    m_options[1] = new QRadioButton(QStringLiteral("O&ffline"), this);
    m_options[1]->setToolTip(QStringLiteral("No communication with drive(s)"));
    m_label = new QLabel(QStringLiteral("Offline is when no drive is connected."), this);
    ComboModels = new QComboBox(this);
    ComboModels->setEditable(false);
    ComboModels->setToolTip(QStringLiteral("Select drive model to emulate when offline"));
    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setToolTip(QStringLiteral("Accept current settings and close window"));
    CommandOK->setDefault(true);
    CommandOK->setAutoDefault(true);
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setToolTip(QStringLiteral("Show help"));
    CommandHelp->setAutoDefault(false);

    auto *options = new QVBoxLayout;
    options->addWidget(m_options[0]);
    options->addWidget(m_options[1]);
    options->addWidget(m_label);
    options->addWidget(ComboModels);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandHelp);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(options, 1);
    layout->addLayout(buttons);
    // Only OK ends the question: no close box (Esc and a close request do nothing).
    DialogFrame::apply(this, DialogFrame::WithoutCloseBox);

    ClassOrvanta *device = CurrentOrva();
    DriveModelList::fill(ComboModels, device ? device->ParamValue(TagDriveModel) : 0);

    // The two buttons share a parent and are auto-exclusive, so the Online button's toggled signal
    // fires on both changes and one connection covers both directions.
    connect(m_options[0], &QRadioButton::toggled, this, &FormSelectCommMode::modeChanged);
    connect(CommandOK, &QPushButton::clicked, this, &FormSelectCommMode::CommandOK_Click);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));

    // Checking Online emits toggled, which already runs modeChanged; the direct call below sets
    // the combo and caption even if no toggle happens.
    m_options[0]->setChecked(true);
    modeChanged();
}

QRadioButton *FormSelectCommMode::OptionSerialCommMode(int index) const
{
    // Any index other than 0 maps to Offline, so the array is never read out of range: 1, 5 and -1
    // all give m_options[1].
    return m_options[index == 0 ? 0 : 1];
}

bool FormSelectCommMode::onlineChosen() const
{
    return m_options[0]->isChecked();
}

void FormSelectCommMode::modeChanged()
{
    const bool online = m_options[0]->isChecked();
    ComboModels->setEnabled(!online);
    setWindowTitle(online ? QStringLiteral("Select Comm Mode") : QStringLiteral("Select Comm Mode & Model"));
}

void FormSelectCommMode::CommandOK_Click()
{
    if (!onlineChosen()) {
        // A negative code means the combo text matched no model, and the device is then left
        // untouched.
        const int code = DriveModelList::codeOf(ComboModels->currentText());
        ClassOrvanta *device = CurrentOrva();
        // Choosing the model to emulate is part of starting up, not an edit
        // of the parameter set: store it without marking the device modified.
        if (device && code >= 0)
            device->ParamUpdate(TagDriveModel, code);
    }
    // Reached whether or not a model was stored, so OK always ends exec().
    accept();
}

void FormSelectCommMode::reject()
{
}

/*
 * Lets the user pick the current device's drive model from a combo that is preselected from
 * TagDriveModel, or from code 0 when there is no current device. OK writes the code through
 * setParamValue only when it differs from the stored value and is non-negative, then accepts.
 * Cancel and the close box go straight to QDialog::reject, which changes nothing. keyPressEvent
 * swallows a plain Escape so that only the buttons or the close box end the dialog.
 */
#include "tools/FormSelectDriveModel.h"

#include "model/Devices.h"
#include "platform/gui/DialogFrame.h"
#include "tools/DriveModelList.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

FormSelectDriveModel::FormSelectDriveModel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectDriveModel"));
    setWindowTitle(QStringLiteral("Select Drive Model"));

    ComboModels = new QComboBox(this);
    ComboModels->setEditable(false);
    ComboModels->setToolTip(QStringLiteral("Select drive model to emulate when offline"));
    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setToolTip(QStringLiteral("Accept current setting and close window"));
    // As default button, OK is pressed by Enter from anywhere in the dialog that is not another
    // button.
    CommandOK->setDefault(true);
    CommandOK->setAutoDefault(true);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setToolTip(QStringLiteral("Discard any changes and close window"));
    CommandCancel->setAutoDefault(false);
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setToolTip(QStringLiteral("Show help"));
    CommandHelp->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    buttons->addWidget(CommandHelp);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    // AlignTop keeps the combo at its own height beside the taller button column.
    layout->addWidget(ComboModels, 1, Qt::AlignTop);
    layout->addLayout(buttons);
    // The close box leaves as Cancel does.
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    ClassOrvanta *device = CurrentOrva();
    DriveModelList::fill(ComboModels, device ? device->ParamValue(TagDriveModel) : 0);

    connect(CommandOK, &QPushButton::clicked, this, &FormSelectDriveModel::CommandOK_Click);
    // Cancel bypasses CommandOK_Click, so the device is never written.
    connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));
}

void FormSelectDriveModel::CommandOK_Click()
{
    // Writing only a changed, known code avoids marking the device modified when the user accepts
    // the model already set.
    const int code = DriveModelList::codeOf(ComboModels->currentText());
    ClassOrvanta *device = CurrentOrva();
    // A refused value is reported by the device itself; the dialog closes all the same.
    if (device && code >= 0 && device->ParamValue(TagDriveModel) != code)
        device->setParamValue(TagDriveModel, code);
    accept();
}

void FormSelectDriveModel::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape is swallowed; Escape with any modifier falls through to QDialog's
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Builds the notice that parameters from a given number up need newer software, with a box that
 * suppresses the notice for the session and an OK button. The box starts from the inhibit flag
 * passed in. Each click updates m_inhibit and emits inhibitChanged, so the caller can keep the
 * flag without waiting for the dialog to close.
 */
#include "app/FormVersionConflict.h"

#include "app/MakerInfo.h"
#include "platform/gui/DialogFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormVersionConflict::FormVersionConflict(int paramCountSoftware, bool inhibit, QWidget *parent)
    : QDialog(parent), m_inhibit(inhibit)
{
    setObjectName(QStringLiteral("FormVersionConflict"));
    setWindowTitle(QStringLiteral("Update Version Notice"));

    Label1 = new QLabel(noticeText(paramCountSoftware), this);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(360);
    chkDontDisplayAgain = new QCheckBox(QStringLiteral("&Don't display this message again in this session."), this);
    chkDontDisplayAgain->setChecked(inhibit);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(chkDontDisplayAgain);
    layout->addLayout(buttons);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    connect(chkDontDisplayAgain, &QCheckBox::clicked, this, [this](bool checked) {
        m_inhibit = checked;
        emit inhibitChanged(checked);
    });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString FormVersionConflict::noticeText(int paramCountSoftware)
{
    // For paramCountSoftware 400 the text names parameters 400 and higher; the web address comes
    // from MakerInfo.
    return QStringLiteral("The Dravix software needs to be updated in order for parameters ")
           + QString::number(paramCountSoftware) + QStringLiteral(" and higher to be accessed. ")
           + QStringLiteral("Please visit ") + MakerInfo::webAddress()
           + QStringLiteral(" or contact Morvane for information on obtaining an updated version ")
           + QStringLiteral("Dravix.");
}

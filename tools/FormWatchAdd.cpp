/*
 * Builds a dialog with a tag box, a description box and Add, Close and Help buttons for adding
 * parameters of the host's current device to a watch window. Each change to the tag text looks the
 * tag up and fills the description with the device's parameter name, or clears it. Add checks the
 * tag again against the device's parameter count, shows a range message when it fails, and
 * otherwise passes the row to ParentFrm->AddWatch while the dialog stays open. Both text boxes
 * select all of their text when they gain the focus.
 */
#include "tools/FormWatchAdd.h"

#include "model/ClassOrvanta.h"
#include "model/DecimalNumber.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"
#include "tools/FormWatch.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowHost.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FormWatchAdd::FormWatchAdd(WindowHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("FormWatchAdd"));
    setWindowTitle(QStringLiteral("Add to Watch Window"));

    TextTag = new QLineEdit(this);
    TextTag->setObjectName(QStringLiteral("TextTag"));
    // Three characters, so at most three digits can be typed.
    TextTag->setMaxLength(3);
    TextTag->setFixedWidth(60);
    TextDescription = new QLineEdit(this);
    TextDescription->setObjectName(QStringLiteral("TextDescription"));
    TextDescription->setMaxLength(50);
    TextDescription->setMinimumWidth(300);
    for (QLineEdit *box : {TextTag, TextDescription})
        box->installEventFilter(this);

    CommandAdd = new QPushButton(QStringLiteral("Add"), this);
    CommandAdd->setObjectName(QStringLiteral("CommandAdd"));
    // Add is the default button, so Enter in either box adds the row.
    CommandAdd->setDefault(true);
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    // Close and Help never become the default, so Enter always means Add.
    CommandClose->setAutoDefault(false);
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandHelp->setAutoDefault(false);

    auto *form = new QFormLayout;
    auto *tagLabel = new QLabel(QStringLiteral("Parameter &Tag"), this);
    tagLabel->setBuddy(TextTag);
    auto *descriptionLabel = new QLabel(QStringLiteral("&Description"), this);
    descriptionLabel->setBuddy(TextDescription);
    form->addRow(tagLabel, TextTag);
    form->addRow(descriptionLabel, TextDescription);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandAdd);
    buttons->addWidget(CommandClose);
    buttons->addWidget(CommandHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    // Each change to the tag, including clearing it, replaces the description, so any edit to the
    // description must come after the tag has been typed.
    connect(TextTag, &QLineEdit::textChanged, this, &FormWatchAdd::TextTag_Change);
    connect(CommandAdd, &QPushButton::clicked, this, &FormWatchAdd::CommandAdd_Click);
    connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);
    const QString topic = QString::fromLatin1(FormWatch::HelpTopic);
    connect(CommandHelp, &QPushButton::clicked, this, [this, topic] { m_host.showHelp(this, topic); });
    InstallHelpKey(this, [this, topic] { m_host.showHelp(this, topic); });
}

// The number of tags of the current device, 0 without one.
int FormWatchAdd::tagCount() const
{
    const ClassOrvanta *device = m_host.currentDevice();
    // With no current device the count is 0 and the accepted range 0 to -1 is empty, so no tag is
    // accepted.
    return device ? device->ParamCountSoftware() : 0;
}

void FormWatchAdd::TextTag_Change()
{
    // Example: with a count of 120, "45" shows the name of parameter 45, while "120" or text that
    // is not a number clears the description.
    const std::optional<DecimalNumber> number = DecimalNumber::parse(TextTag->text());
    const ClassOrvanta *device = m_host.currentDevice();
    if (device && number && number->isWithin(0, tagCount() - 1))
        TextDescription->setText(device->ParamName(int(number->rounded())));
    else
        TextDescription->clear();
}

void FormWatchAdd::CommandAdd_Click()
{
    const int count = tagCount();
    const std::optional<DecimalNumber> number = DecimalNumber::parse(TextTag->text());
    const ClassOrvanta *device = m_host.currentDevice();
    // A missing device, text that is not a number, and a tag outside the range all lead to the
    // same message.
    if (!device || !number || !number->isWithin(0, count - 1)) {
        ShowTagRangeError(count);
        TextTag->setFocus();
        return;
    }
    // Nothing is added when no watch window was set; the description goes in as typed, even if it
    // differs from the parameter's name.
    if (ParentFrm)
        ParentFrm->AddWatch(QStringLiteral("Orvanta"), qint16(number->rounded()), device->Name(), TextDescription->text());
}

void FormWatchAdd::ShowTagRangeError(int count)
{
    // Example: a count of 120 gives "Please enter a numeric value", a line break, and "between 0
    // and 119."; with a count of 0 the range reads "between 0 and -1.".
    ShowMessage(QStringLiteral("Please enter a numeric value") + QStringLiteral("\r\n") + QStringLiteral("between 0 and ")
                    + QString::number(count - 1) + QStringLiteral("."),
                MessageService::OkOnly | MessageService::Exclamation, ProgramTitle);
}

bool FormWatchAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Applies to both text boxes, since the filter is installed on each of them.
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            // After the focus change has settled (a click would otherwise place the cursor).
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    }
    // The focus event is not consumed; the box still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

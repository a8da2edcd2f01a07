/*
 * Builds the communications error window: a read-only text area holding a message such as
 * messageText produces, plus Close and Help, and the window deletes itself once closed. Close and
 * a close request from the window manager both go through m_closing, so closed() is emitted
 * exactly once. reject() lets the dialog end only after that flag is set, which leaves Esc alone
 * doing nothing.
 */
#include "app/FormCommError.h"

#include "platform/gui/DialogFrame.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormCommError::FormCommError(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCommError"));
    setWindowTitle(QStringLiteral("Communications Error"));
    setAttribute(Qt::WA_DeleteOnClose);

    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    QPalette palette = Text1->palette();
    // Giving the text area the button background makes the read-only message look like part of the
    // dialog rather than an input box.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Text1->setPalette(palette);
    Text1->setMinimumSize(380, 140);
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setToolTip(QStringLiteral("Close window"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setToolTip(QStringLiteral("Display Help"));
    CommandHelp->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandClose);
    buttons->addWidget(CommandHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    // A fixed frame without close box: Close ends the window (and so does
    // a close request, where the window manager draws a close box all the same).
    DialogFrame::apply(this, DialogFrame::WithoutCloseBox);

    connect(CommandClose, &QPushButton::clicked, this, &FormCommError::CommandClose_Click);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));
}

QString FormCommError::messageText(const QString &deviceName, int networkAddress,
                                   const QString &stateDesc, const QString &exceptionDesc)
{
    const QString crlf = QStringLiteral("\r\n");
    // For device "D" at address 3, the first line reads "Communication error with device D at
    // address 3.". A blank line, the state and exception lines, another blank line and the help
    // hint follow.
    return QStringLiteral("Communication error with device ") + deviceName + QStringLiteral(" at address ")
           + QString::number(networkAddress) + QLatin1Char('.') + crlf + crlf
           + QStringLiteral("Communication Error: ") + stateDesc + crlf
           + QStringLiteral("Exception Code: ") + exceptionDesc + crlf + crlf
           + QStringLiteral("Click the Help button for assistance.");
}

void FormCommError::setText(const QString &text)
{
    Text1->setPlainText(text);
}

QString FormCommError::text() const
{
    return Text1->toPlainText();
}

void FormCommError::CommandClose_Click()
{
    // Setting m_closing before close() makes closeEvent skip its own emit, and lets the reject()
    // reached from it go through.
    emit closed();
    m_closing = true;
    close();
}

void FormCommError::closeEvent(QCloseEvent *event)
{
    // A close that did not come from Close emits closed() here. m_closing is set before the base
    // closeEvent runs, so the reject() it leads to is let through.
    if (!m_closing) {
        emit closed();
        m_closing = true;
    }
    QDialog::closeEvent(event);
}

void FormCommError::reject()
{
    // Only Close ends the window.
    if (m_closing)
        QDialog::reject();
}

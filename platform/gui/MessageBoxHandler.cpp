/*
 * Turns the program's message requests into modal QMessageBox dialogs. One bit group of the style
 * value chooses the icon and another chooses the button set. Each added button is mapped back to
 * its MessageService id, so exec() returns the id of the button that was clicked. A message with a
 * Cancel button or a single button gets a close box and an escape button; any other button set
 * gets no close box and a ButtonsOnly filter instead. install() registers exec() as
 * MessageService's handler.
 */
#include "platform/gui/MessageBoxHandler.h"

#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace MessageBoxHandler {

namespace {

// A question that has neither Cancel nor OK (Yes/No, Abort/Retry/Ignore)
// is answered by its buttons only: Esc and a close request do nothing.
class ButtonsOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    // A close request is marked ignored and then consumed, so the window stays open. Esc key
    // presses return true, so the dialog never sees them. Every other event passes through
    // untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

int exec(QWidget *owner, const QString &text, int style, const QString &title)
{
    // A window not shown yet (the main window during its start-up) owns no
    // message: owning one would make its window before it is placed.
    QMessageBox box(owner && owner->isVisible() ? owner : nullptr);
    switch (style & 0x70) {
    case MessageService::Critical: box.setIcon(QMessageBox::Critical); break;
    case MessageService::Question: box.setIcon(QMessageBox::Question); break;
    case MessageService::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageService::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Only a null title falls back to the application's display name; an empty title given on
    // purpose stays empty.
    box.setWindowTitle(title.isNull() ? QApplication::applicationDisplayName() : title);
    QString shown = text;
    // Turns CR LF line ends into single line breaks before the text reaches the box.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);

    struct Choice { const char *caption; int id; QMessageBox::ButtonRole role; };
    QList<Choice> choices;
    switch (style & 15) {
    case MessageService::OkCancel:
        choices = {{"OK", MessageService::IdOk, QMessageBox::AcceptRole}, {"Cancel", MessageService::IdCancel, QMessageBox::RejectRole}};
        break;
    case MessageService::AbortRetryIgnore:
        choices = {{"&Abort", MessageService::IdAbort, QMessageBox::RejectRole}, {"&Retry", MessageService::IdRetry, QMessageBox::AcceptRole},
                   {"&Ignore", MessageService::IdIgnore, QMessageBox::AcceptRole}};
        break;
    case MessageService::YesNoCancel:
        choices = {{"&Yes", MessageService::IdYes, QMessageBox::YesRole}, {"&No", MessageService::IdNo, QMessageBox::NoRole},
                   {"Cancel", MessageService::IdCancel, QMessageBox::RejectRole}};
        break;
    case MessageService::YesNo:
        choices = {{"&Yes", MessageService::IdYes, QMessageBox::YesRole}, {"&No", MessageService::IdNo, QMessageBox::NoRole}};
        break;
    case MessageService::RetryCancel:
        choices = {{"&Retry", MessageService::IdRetry, QMessageBox::AcceptRole}, {"Cancel", MessageService::IdCancel, QMessageBox::RejectRole}};
        break;
    default:
        choices = {{"OK", MessageService::IdOk, QMessageBox::AcceptRole}};
        break;
    }
    const int defaultId = MessageService::defaultButton(style);
    QHash<QAbstractButton *, int> ids;
    bool closes = false;
    for (const Choice &c : choices) {
        QPushButton *b = box.addButton(QString::fromLatin1(c.caption), c.role);
        ids.insert(b, c.id);
        if (c.id == defaultId)
            box.setDefaultButton(b);
        // The Cancel button, or the only button of an OK-only box, becomes what Esc and the close
        // box press, so both give a defined answer. For YesNoCancel that is Cancel; for YesNo and
        // AbortRetryIgnore no button qualifies, so closes stays false.
        if (c.id == MessageService::IdCancel || choices.size() == 1) {
            box.setEscapeButton(b);
            closes = true;
        }
    }
    // QMessageBox fixes its own size to its text.
    DialogFrame::apply(&box, closes ? DialogFrame::WithCloseBox : DialogFrame::WithoutCloseBox,
                       DialogFrame::OwnFixedSize);
    // Lives on the stack until exec() returns, which covers the whole time the filter is
    // installed.
    ButtonsOnly buttonsOnly;
    if (!closes)
        box.installEventFilter(&buttonsOnly);
    box.exec();
    // A clicked button that maps to none of the added buttons falls back to IdOk for a one-button
    // box and to IdCancel otherwise.
    return ids.value(box.clickedButton(), choices.size() == 1 ? MessageService::IdOk : MessageService::IdCancel);
}

void install(QWidget *owner)
{
    // The guard becomes null once the owner is destroyed, so a later message gets no parent rather
    // than a dangling one.
    QPointer<QWidget> guard(owner);
    MessageService::setHandler([guard](const QString &text, int style, const QString &title) {
        return exec(guard.data(), text, style, title);
    });
}

} // namespace MessageBoxHandler

/*
 * Builds the read/write/cancel prompt as a toolbar of three actions, each named by its key so it
 * can be found again with findChild. Every way of answering goes through Toolbar1_ButtonClick,
 * which sets OptionSelected and accepts. reject is empty, while closeEvent and the Return key each
 * route to an action instead.
 */
#include "app/FormReadWritePrompt.h"

#include "comms/Log.h"
#include "platform/gui/DialogFrame.h"
#include "platform/ProgramTitle.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

FormReadWritePrompt::FormReadWritePrompt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReadWritePrompt"));
    setWindowTitle(ProgramTitle);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(48, 48));
    struct Button {
        const char *key;
        QString caption;
        QStyle::StandardPixmap picture;
    };
    const Button buttons[] = {
        {"Read", QStringLiteral("       Read       "), QStyle::SP_ArrowDown},
        {"Write", QStringLiteral("Write"), QStyle::SP_ArrowUp},
        {"Cancel", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton},
    };
    for (const Button &b : buttons) {
        QAction *action = Toolbar1->addAction(style()->standardIcon(b.picture), b.caption);
        const QString key = QLatin1String(b.key);
        // The object name is the key used to look the action up again, as for Read below and in
        // keyPressEvent.
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // The keyboard reaches every button: Tab moves, Return or Space presses.
        if (QWidget *button = Toolbar1->widgetForAction(action))
            button->setFocusPolicy(Qt::StrongFocus);
    }
    // Read, which changes nothing in the drive, is the default.
    if (QWidget *read = Toolbar1->widgetForAction(Toolbar1->findChild<QAction *>(QStringLiteral("Read"))))
        read->setFocus();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    // No close box; where the window manager draws one all the same,
    // closing answers Cancel (closeEvent).
    DialogFrame::apply(this, DialogFrame::WithoutCloseBox);

    AppLog().Output(QStringLiteral("FormReadWritePromptLoaded"), 9);
}

void FormReadWritePrompt::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Read"))
        OptionSelected = Read;
    else if (key == QLatin1String("Write"))
        OptionSelected = Write;
    else
        OptionSelected = Cancel;
    // The dialog result is Accepted for every answer, Cancel included, so callers must read
    // OptionSelected.
    accept();
    AppLog().Output(QStringLiteral("FormReadWritePrompt Hidden"), 9);
}

void FormReadWritePrompt::reject()
{
}

void FormReadWritePrompt::closeEvent(QCloseEvent *event)
{
    // After an answer the dialog is already hidden, so a later close keeps the chosen option; the
    // base closeEvent is not called.
    if (isVisible())
        Toolbar1_ButtonClick(QStringLiteral("Cancel"));
    event->accept();
}

void FormReadWritePrompt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const auto *focused = qobject_cast<QToolButton *>(focusWidget());
        // The focused tool button's own action is pressed; with the focus anywhere else, Return
        // falls back to Read.
        QAction *action = focused ? focused->defaultAction() : nullptr;
        if (!action)
            action = Toolbar1->findChild<QAction *>(QStringLiteral("Read"));
        if (action)
            action->trigger();
        // Returning here keeps QDialog from handling Return itself.
        return;
    }
    QDialog::keyPressEvent(event);
}

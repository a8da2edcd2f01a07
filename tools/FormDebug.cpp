/*
 * Builds the Debug window: an empty stretch above a single Close button, which is the default
 * button. The Close button and the Return or Enter key both go through unload. unload closes the
 * workspace sub-window that holds the widget when there is one, and the widget itself otherwise.
 * WA_DeleteOnClose makes the widget delete itself once it is closed.
 */
#include "tools/FormDebug.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

FormDebug::FormDebug(QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags())
{
    setObjectName(QStringLiteral("FormDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    setAttribute(Qt::WA_DeleteOnClose);

    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandClose);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    // Its frame in the workspace is at least this size, so the caption is
    // never cut short.
    setMinimumSize(240, 120);
    resize(320, 200);

    connect(CommandClose, &QPushButton::clicked, this, &FormDebug::unload);
}

void FormDebug::unload()
{
    // Inside a workspace, the frame is closed rather than the widget, so the sub-window goes as
    // well.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormDebug::keyPressEvent(QKeyEvent *event)
{
    // Close is the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        unload();
        return;
    }
    QWidget::keyPressEvent(event);
}

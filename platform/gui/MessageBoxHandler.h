#pragma once

#include <QString>

class QWidget;

// Shows the program's messages as real message boxes owned by the given window.
namespace MessageBoxHandler {
void install(QWidget *owner);
int exec(QWidget *owner, const QString &text, int style, const QString &title);
}

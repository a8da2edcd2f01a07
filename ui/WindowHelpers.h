#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QLineEdit;
class QWidget;

// The program's loaded windows in the order they were loaded, the main window
// first. Windows join it when they are first shown (a window loaded hidden
// calls Forms::add itself) and leave it when they are destroyed. A form is a
// top-level window or dialog of the program, or the widget an MDI child
// window shows; message boxes, file dialogs, menus and tool tips are not.
namespace Forms {
// Starts watching the application's windows; the main window calls it with
// itself so that it holds position 0.
void install(QWidget *mainWindow);
void add(QWidget *form);
// The loaded windows, position 0 first; windows already destroyed are gone.
QList<QWidget *> list();
int count();
}

// The position in Forms of a window whose caption is exactly the text (case
// counts), searching positions 1 to the last; the highest matching position
// wins; 0 when there is none. The main window (position 0) is never looked at.
int FindFormByCaption(const QString &caption);

// True when no other loaded window is both visible and enabled. A window held
// off by an open modal window counts as disabled.
bool IsOnlyActiveForm(const QWidget *form);

// Places a top-level window at the centre of its owner's window, moved as
// little as needed to lie wholly on the owner's screen.
void CenterOnOwner(QWidget *window, QWidget *owner);

// A child window that places itself in the workspace when it first shows
// says so before it is shown; the main window then leaves it where it puts
// itself instead of opening it in cascade.
void SetPlacesItself(QWidget *form);
bool PlacesItself(const QWidget *form);

// Selects the whole text of an entry box.
void SelectAllText(QLineEdit *textBox);

// True when the box holds a number from Min to Max; otherwise says so
// ("Please enter a numeric value between ...") and answers false.
bool ValidateNumericText(QLineEdit *textBox, const QString &name, qint32 min, qint32 max);
bool ValidateNumericText(const QString &text, const QString &name, qint32 min, qint32 max);

// The part of a path after its last folder separator ("/"), or the whole path
// when it has none; and the part up to and including that separator, or an
// empty text.
QString GetFileName(const QString &path);
QString GetFilePath(const QString &path);

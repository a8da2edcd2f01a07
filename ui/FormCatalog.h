#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>

class QWidget;
class WindowHost;

// The windows the program opens by name ("FormNetwork", "FormAnalogInputs",
// ...). Each window joins with one line in the program's registry
// (app/WindowRegistry.cpp); until it is there, the menu items that open it
// stay disabled. Whether a window is an MDI child of the main window or a
// window of its own, and whether closing only hides it, is recorded with it.
namespace FormCatalog {

// Creates a new instance. parent: the main window; host: what the window
// may ask of the program; instance: the number the window was opened with
// (a numbered block's input, the parameter list's mode; 0 when none).
using Create = std::function<QWidget *(QWidget *parent, WindowHost &host, int instance)>;

struct Entry {
    Create create = nullptr;
    // True: shown as a child window inside the main window's workspace.
    bool child = true;
    // True: closing only hides the window; it lives until the program ends.
    bool keepOnClose = false;
    // The window's help topic ("Network.htm"), empty for a window without one.
    QString helpTopic = QString();
    // True: closing the window ends what it started on a drive, and it
    // waits online for the drive's answer; going offline closes it first,
    // while the line is still open.
    bool closeBeforeOffline = false;
};

// The entry for a window name, or nullptr while the window does not exist yet.
const Entry *find(const QString &name);
inline bool has(const QString &name) { return find(name) != nullptr; }
// Adds or replaces an entry (tests register stand-ins).
void add(const QString &name, const Entry &entry);
// Adds an entry unless the name has one already (a stand-in stays).
void addIfAbsent(const QString &name, const Entry &entry);
// Every registered name, sorted.
QStringList names();

// The usual way to create a window class: with the host and the instance
// number, with the host only, or with the parent only, whichever
// constructor the class has.
template <class Window>
QWidget *make(QWidget *parent, WindowHost &host, int instance)
{
    if constexpr (std::is_constructible_v<Window, WindowHost &, int, QWidget *>)
        return new Window(host, instance, parent);
    else if constexpr (std::is_constructible_v<Window, WindowHost &, QWidget *>)
        return new Window(host, parent);
    else
        return new Window(parent);
}

} // namespace FormCatalog

#pragma once

#include <QString>
#include <functional>

class QWidget;

// The windows the main window's menus open by name ("FormAccelDecel",
// "FormNetwork", ...). A window joins the catalog with one line in
// FormCatalog.cpp; until it is there, the menu items that open it stay
// disabled. Whether a window is an MDI child of the main window or a window
// of its own is the window's choice and is recorded here with it.
namespace FormCatalog {

struct Entry {
    // Creates a new instance; parent is the main window.
    std::function<QWidget *(QWidget *parent)> create;
    // True: shown as a child window inside the main window's workspace.
    bool child = true;
    // True: closing only hides the window; it lives until the program ends.
    bool keepOnClose = false;
};

// The entry for a window name, or nullptr while the window does not exist yet.
const Entry *find(const QString &name);
inline bool has(const QString &name) { return find(name) != nullptr; }
// Adds or replaces an entry (tests register stand-ins).
void add(const QString &name, const Entry &entry);

} // namespace FormCatalog

#pragma once

#include <Qt>

class QWidget;

// Makes a top-level window a dialog to the window manager, the one way every
// dialog and message box of the program gets its frame:
// - a dialog window with a title and no minimise or maximise box;
// - a close box only when asked for (WithCloseBox): give one only where
//   closing means something, and let the window's own closing code (reject()
//   or closeEvent()) do what its Cancel, Close or Escape does. Without one
//   the window still has to survive a close request: some window managers
//   (openbox among them) draw a close box whatever the window asks for;
// - FixedSize ties the window's size to its layout's size hint, so it can
//   neither be resized nor maximised, and it follows the hint when the layout
//   changes (a dialog that lays itself out anew keeps fitting its content);
//   OwnFixedSize leaves the size to a widget that fixes it itself
//   (QMessageBox); Resizable leaves it free.
// Under openbox, which offers "minimise" on every dialog whatever its hints
// say, the window is also marked as a window that cannot be minimised (a
// torn-off toolbar to that window manager: it keeps its title and close box).
//
// Call apply() once the window's layout is set, before it is shown.
namespace DialogFrame {

enum CloseBox { WithoutCloseBox, WithCloseBox };
enum Sizing { FixedSize, OwnFixedSize, Resizable };

void apply(QWidget *dialog, CloseBox closeBox, Sizing sizing = FixedSize);

// The window flags apply() gives.
Qt::WindowFlags flags(CloseBox closeBox, Sizing sizing = FixedSize);

// True when the running window manager ignores a dialog's request to have no
// minimise box (openbox); apply() then marks its windows as described above.
bool windowManagerForcesMinimise();

} // namespace DialogFrame

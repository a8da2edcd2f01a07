#pragma once

#include <QStringList>

class QWidget;

// The geometry of a drawn window, checked from what its controls and its
// drawing kit (the BlockDiagram child, if any) say they drew:
// - no text (a label's or the drawing's), value box, button or other
//   control overlaps another, two texts on a line keep a gap, no label's
//   text is cut off;
// - nothing leaves the window;
// - no drawn line crosses a text, no wire runs through a switch;
// - every wire ends on something: another line, a box, a circle, a switch's
//   contact, a control, or next to a text (an output stub reaches its row's
//   text, not only the edge of its label).
// Hidden controls are left out. Returns one line per fault, empty when the
// window is clean.
namespace DrawingCheck {

QStringList faults(QWidget &window);

} // namespace DrawingCheck

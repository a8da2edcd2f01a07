#pragma once

#include <QString>

// Where the checkout steps find their preset parameter files: the program
// folder's "Checkout" folder. A name whose exact spelling is missing there is
// looked up without regard to case ("Jog.orva" finds "JOG.ORVA"); when
// nothing matches, the exact path is given and the load reports it missing.
class WindowHost;

namespace CheckoutPresetFile {

QString path(const QString &name);
// The same in a folder of the caller's choosing (tests).
QString pathIn(const QString &programFolder, const QString &name);

// Loads the preset into the current device through the main window's load
// (online the whole set is then written). A preset holds settings only (the
// load's own rule for presets): the device keeps its network address, so a
// drive at another address than the file's stays reachable, its parameter
// count, type, notes and enabled state, the drive's model, its rated and
// nameplate currents and its file name; it counts as changed afterwards.
void load(WindowHost &host, const QString &name);

} // namespace CheckoutPresetFile

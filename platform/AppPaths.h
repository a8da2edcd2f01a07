#pragma once

#include <QString>

// Where the program keeps what it ships beside itself (Presets.fil, help,
// Checkout/, Firmware/): the folder of the executable. Tools and tests that
// run from elsewhere point at the built program folder with DRAVIX_BIN_DIR.
namespace AppPaths {
QString programFolder();
// A file in the program folder.
QString programFile(const QString &name);
// A writable place for a file the program writes beside itself (the log):
// the program folder when it can be written, else the user's data folder.
QString writableProgramFile(const QString &name);
}

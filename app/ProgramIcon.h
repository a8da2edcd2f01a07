#pragma once

#include <QIcon>

// The program's icon (32 and 64 pixels): every window's icon, the About
// box's picture and the desktop's icon for the program.
QIcon ProgramIcon();

#pragma once

#include <QString>

// "major.minor.revision" of this program, from the application version
// (2.0.0 when that is not three numbers): the About box and the printed
// report show the same text.
QString ProgramVersion();

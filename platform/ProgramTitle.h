#pragma once

#include <QString>

// The program's title: the caption of its main window and of its messages,
// the name its settings and data are kept under, and its file type's owner.
inline const QString ProgramTitle = QStringLiteral("DravixV2");

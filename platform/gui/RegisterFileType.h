#pragma once

#include <QIcon>
#include <QString>

// Makes files with the extension open in the program, the freedesktop way:
// when no MIME type is known for "*.<extension>", writes a MIME package
// (globs for the extension as given and in lower case, with the description
// as comment) and a desktop entry that opens such files with the program,
// into the user's data folder (XDG_DATA_HOME, else ~/.local/share), and
// refreshes the desktop's MIME and application caches where their tools
// exist. The program's icon, in each size it has, goes into the hicolor
// icon theme of the same folder under the type name in lower case, which the
// desktop entry names as its Icon. When the type is known already, nothing
// is written. Reports nothing.
//
// Start-up calls it with ("Orva", "DravixV2", "Orva Parameter Files",
// the program's path, the program's icon).
void RegisterFileType(QString extension, const QString &typeName,
                      const QString &description, const QString &programPath, const QIcon &icon = QIcon());

namespace FileAssociation {
// The files RegisterFileType writes for a type name, in a data folder.
QString mimePackagePath(const QString &dataHome, const QString &typeName);
QString desktopEntryPath(const QString &dataHome, const QString &typeName);
QString iconPath(const QString &dataHome, const QString &typeName, int size);
// The user's data folder as the XDG rules give it.
QString dataHome();
}

/*
 * Finds the program's folder and paths of files in it, falling back to a per-user data folder for
 * writing when that folder is read-only.
 */
#include "platform/AppPaths.h"
#include "platform/ProgramTitle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace AppPaths {

QString programFolder()
{
    // A non-empty DRAVIX_BIN_DIR overrides the program folder.
    const QString fromEnv = qEnvironmentVariable("DRAVIX_BIN_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    // applicationDirPath needs an application object; before one exists, the current directory is
    // used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString programFile(const QString &name)
{
    return QDir(programFolder()).filePath(name);
}

QString writableProgramFile(const QString &name)
{
    const QString folder = programFolder();
    // access checks write permission on the folder for the real user.
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return QDir(folder).filePath(name);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/") + ProgramTitle;
    QDir().mkpath(data);
    return QDir(data).filePath(name);
}

} // namespace AppPaths

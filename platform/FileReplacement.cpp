/*
 * Supports replacing a file with one written in a hidden staging folder beside it. stagingTemplate
 * names that folder, copyAccess gives the new file the old one's owner, group and mode, and
 * removeStaleStaging clears folders left behind.
 */
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString StagingSuffix = QStringLiteral(".saving-");

} // namespace

void FileReplacement::copyAccess(const QString &oldFile, const QString &newFile)
{
    struct stat old = {};
    if (::stat(QFile::encodeName(oldFile).constData(), &old) != 0)
        return;
    const QByteArray target = QFile::encodeName(newFile);
    // Example: an old file with mode 0444 gives the new one 0644; if neither owner nor group can
    // be set, the group bits are dropped, giving 0604.
    mode_t mode = (old.st_mode & 0777) | S_IWUSR;
    if (::chown(target.constData(), old.st_uid, old.st_gid) != 0
        && ::chown(target.constData(), uid_t(-1), old.st_gid) != 0)
        mode &= ~mode_t(S_IRWXG);
    ::chmod(target.constData(), mode);
}

QString FileReplacement::stagingTemplate(const QString &target)
{
    const QFileInfo info(target);
    // Example: /data/Params.fil gives /data/.Params.fil.saving-XXXXXX, and QTemporaryDir fills in
    // the six X.
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + StagingSuffix + QStringLiteral("XXXXXX"));
}

void FileReplacement::removeStaleStaging(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    // Exactly six letters or digits, anchored, so the folders of Params.fil2 never match those of
    // Params.fil.
    const QRegularExpression staging(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1Char('.') + info.fileName() + StagingSuffix) + QStringLiteral("[A-Za-z0-9]{6}")));
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (staging.match(entry.fileName()).hasMatch())
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

/*
 * Builds the path of a named preset in the program folder's Checkout folder, falling back to a
 * case-insensitive match, and hands that path to the host's settings load as a checkout preset.
 */
#include "checkout/CheckoutPresetFile.h"

#include "model/ParameterFiles.h"
#include "platform/AppPaths.h"
#include "ui/WindowHost.h"

#include <QDir>
#include <QFileInfo>

namespace CheckoutPresetFile {

QString path(const QString &name)
{
    return pathIn(AppPaths::programFolder(), name);
}

QString pathIn(const QString &programFolder, const QString &name)
{
    const QString folder = programFolder + QStringLiteral("/Checkout");
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    // A missing folder lists no files, so the exact path is returned; when several spellings
    // differ only in case, the first one listed wins.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + file;
    return exact;
}

void load(WindowHost &host, const QString &name)
{
    host.LoadAndAssignSettingsFromFile(path(name), ParameterFiles::LoadKind::CheckoutPreset);
}

} // namespace CheckoutPresetFile

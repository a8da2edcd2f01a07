#include "checkout/CheckoutPresetFile.h"

#include "model/ClassOrvanta.h"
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
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + file;
    return exact;
}

void load(WindowHost &host, const QString &name)
{
    ClassOrvanta *before = host.currentDevice();
    const quint8 address = before ? before->NetworkAddress() : 0;
    const qint16 count = before ? before->ParamCountHardware() : 0;
    host.LoadAndAssignSettingsFromFile(path(name), ParameterFiles::LoadKind::CheckoutPreset);
    ClassOrvanta *after = host.currentDevice();
    if (before && after == before) {
        if (after->NetworkAddress() != address)
            after->setNetworkAddress(address);
        if (after->ParamCountHardware() != count)
            after->setParamCountHardware(count);
    }
}

} // namespace CheckoutPresetFile

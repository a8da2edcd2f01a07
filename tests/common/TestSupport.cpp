#include "TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace TestSupport {

QString binDir()
{
    const QString env = qEnvironmentVariable("DRAVIX_BIN_DIR");
    return env.isEmpty() ? QStringLiteral(DRAVIX_TEST_BIN_DIR) : env;
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("DRAVIX_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(DRAVIX_TEST_SOURCE_DIR) : env;
}

QString presetsPath()
{
    return QDir(binDir()).filePath(QStringLiteral("Presets.fil"));
}

void isolateUserFiles()
{
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

} // namespace TestSupport

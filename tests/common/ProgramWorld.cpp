/*
 * Builds a throwaway per-test folder tree under a QTemporaryDir, made of config, a private runtime
 * folder and a program folder holding a copy of Presets.fil. It also seeds the INI settings and
 * polls the log file.
 */
#include "ProgramWorld.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

ProgramWorld::ProgramWorld()
{
    QDir().mkpath(config());
    QDir().mkpath(runtime());
    // Owner-only access on the runtime folder, since Qt expects XDG_RUNTIME_DIR to be 0700.
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(bin());
    QFile::copy(TestSupport::presetsPath(), bin() + "/Presets.fil");
}

void ProgramWorld::store(const QList<QPair<QString, QString>> &values) const
{
    QSettings s = settings();
    for (const auto &value : values)
        s.setValue(value.first, value.second);
    s.sync();
}

bool ProgramWorld::waitForLog(const QString &text, int timeoutMs) const
{
    // The whole log is reread on each check; a missing log reads as "<missing>" and simply does
    // not match.
    return TestSupport::waitUntil([&] { return readAll(logFile()).contains(text.toUtf8()); }, timeoutMs);
}

QByteArray ProgramWorld::readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

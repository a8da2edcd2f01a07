/*
 * Launches bin/dravix as a child process inside a ProgramWorld and follows it from start to end.
 * start builds an environment that points the XDG folders, the program folder, the message file
 * and the scripted answers into the world. startUp also waits for the settings line in the world's
 * log, and shutDown sends SIGTERM and checks for a zero exit. messageLines reads back the file
 * whose path start stored, so it is only meaningful after a start.
 */
#include "ProgramRun.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

void ProgramRun::start(const ProgramWorld &world, const QStringList &args, const QString &answers,
                       const QString &messagesName)
{
    const QString messagesFile = world.root.filePath(messagesName);
    messages = messagesFile;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", world.config());
    env.insert("XDG_RUNTIME_DIR", world.runtime());
    env.insert("XDG_DATA_HOME", world.root.filePath("data"));
    env.insert("DRAVIX_BIN_DIR", world.bin());
    env.insert("DRAVIX_TEST_MESSAGES", messagesFile);
    env.insert("DRAVIX_TEST_ANSWERS", answers);
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
    }
    // Applied last, so a test's own variables override any set above, the platform and display
    // included.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The executable path comes from the test process's own TestSupport::binDir(); the child is
    // pointed at world.bin() only through DRAVIX_BIN_DIR.
    process.start(QDir(TestSupport::binDir()).filePath("dravix"), args);
}

bool ProgramRun::startUp(const ProgramWorld &world, const QStringList &args, const QString &answers,
                         const QString &messagesName)
{
    start(world, args, answers, messagesName);
    return world.waitForLog(QStringLiteral("Registry Settings loaded"));
}

bool ProgramRun::shutDown(int timeoutMs)
{
    // A request that comes while start-up still runs waits for it.
    process.terminate();
    // A timeout, a crash (CrashExit) or a non-zero code all give false.
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QStringList ProgramRun::messageLines() const
{
    if (!QFile::exists(messages))
        return {};
    // A missing file gives an empty list, and SkipEmptyParts drops the empty piece after a final
    // newline.
    return QString::fromUtf8(ProgramWorld::readAll(messages)).split('\n', Qt::SkipEmptyParts);
}

/*
 * Shared helpers for tests. They cover an event-loop wait with a deadline and whole-file reads and
 * writes. They also supply the program and source folders, taken from the environment or from
 * build-time defaults. The rest isolates per-user paths, collects the messages MessageService
 * recorded, and extracts PDF text with the external pdftotext tool.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/MessageService.h"

namespace TestSupport {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The tick wakes the loop to look at the condition again.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // The 2 ms tick makes WaitForMoreEvents return at least that often, so a condition changed
    // outside the event loop is still noticed.
    tick.start(2);
    // The condition is checked before the deadline, so a condition that already holds gives true
    // even with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // As QTest's own waits do: what was deleted later goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // WriteOnly truncates the file on open, and a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString binDir()
{
    const QString env = qEnvironmentVariable("DRAVIX_BIN_DIR");
    // An empty variable counts as unset, so the build-time folder is used.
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
    // Static so that the folder lasts until the process exits; it is used only when
    // XDG_RUNTIME_DIR is not already set.
    static QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

QStringList takeMessages()
{
    QStringList shown;
    for (const MessageService::Record &r : MessageService::records())
        shown << QStringLiteral("%1|%2|%3").arg(r.style).arg(r.title, r.text);
    MessageService::clearRecords();
    return shown;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A failure to start or a timeout makes waitForFinished false, and a non-zero exit also gives
    // an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace TestSupport

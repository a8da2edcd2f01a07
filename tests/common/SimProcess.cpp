/*
 * Wraps the orvanta-sim process. start waits until the simulator prints its pseudo-terminal path
 * as the first line of standard output. pause, resume, kill and stop steer it with POSIX signals.
 * The destructor calls stop, so the process is ended when the object goes out of scope.
 */
#include "SimProcess.h"

#include <csignal>
#include <sys/types.h>

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>

SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::program()
{
    return QDir(TestSupport::binDir()).filePath(QStringLiteral("orvanta-sim"));
}

bool SimProcess::start(const QStringList &arguments, QString *error, int timeoutMs)
{
    // Separate channels keep standard error apart, so a failed start can report the simulator's
    // own reason while stdout carries only the path.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program(), arguments);
    if (!m_process.waitForStarted(timeoutMs)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms slices until a whole line is there, the process exits or timeoutMs passes.
    // Counted with the wait for the start, the total wait can reach about twice timeoutMs.
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs) {
            if (error)
                *error = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
            return false;
        }
        m_process.waitForReadyRead(100);
    }
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_portPath.isEmpty();
}

void SimProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void SimProcess::pause()
{
    if (running())
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void SimProcess::resume()
{
    if (running())
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // SIGKILL follows only when the 5 s given to SIGTERM run out.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

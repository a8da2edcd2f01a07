#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The orvanta-sim program of the program folder, run as a separate process
// on a pseudo-terminal of its own.
class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess();

    // Starts it with these arguments and waits for the pty path it prints;
    // false with the reason in *error.
    bool start(const QStringList &arguments, QString *error = nullptr, int timeoutMs = 10000);
    QString portPath() const { return m_portPath; }
    // Ends it at once (SIGKILL), as a crash or a pulled cable would.
    void kill();
    // Stops it where it is (SIGSTOP): a drive that has gone silent, the line
    // still there; resume() lets it go on (SIGCONT).
    void pause();
    void resume();
    // Asks it to end (SIGTERM) and waits.
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // After stop(): it ended by itself with exit code 0.
    bool endedCleanly() const
    {
        return !running() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    static QString program();

private:
    QProcess m_process;
    QString m_portPath;
};

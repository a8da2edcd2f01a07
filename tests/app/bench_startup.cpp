// Start-up benchmark: runs build/bin/dravix under /usr/bin/time -v with a
// parameter file on the command line, measures the time until the main
// window shows (under X: the window is mapped; otherwise the start-up has
// logged its last marker), then ends it with SIGTERM and prints the wall
// time to the window and the peak resident memory.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/app/bench_startup [runs]
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// Returns an empty array when the file cannot be opened, so a log not yet written reads as "not
// shown".
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits first for the start-up's last log marker. Without DISPLAY that marker alone counts. Under
// X, the window must also be visible with the title built from bench.Orva, found by xdotool within
// 2 s. Non-empty xdotool output means the window was found.
bool windowShown(const QString &logFile)
{
    if (!readFile(logFile).contains("Registry Settings loaded"))
        return false;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name", "^DravixV2 - \\[bench.Orva\\]$"});
    xdotool.waitForFinished(2000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Five runs by default, or the count in the first argument.
    const int runs = argc > 1 ? QString(argv[1]).toInt() : 5;
    QTemporaryDir dir;
    for (const char *sub : {"config", "runtime", "bin", "data"})
        QDir().mkpath(dir.filePath(sub));
    // The runtime directory is restricted to its owner, as Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // DRAVIX_BIN_DIR points at this bin directory below, so the program finds the presets there
    // and writes Log.txt beside them.
    QFile::copy(TestSupport::presetsPath(), dir.filePath("bin/Presets.fil"));
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    // A device at address 1 saved as bench.Orva. That file name is what the window-title pattern
    // in windowShown looks for.
    ClassOrvanta device;
    device.setNetworkAddress(1);
    const QString file = dir.filePath("bench.Orva");
    if (!device.SaveSettingsToFile(file))
        return 1;

    double worstMs = 0;
    long worstKb = 0;
    for (int i = 0; i < runs; ++i) {
        // Removing the previous run's log keeps its marker from ending the wait at once.
        QFile::remove(dir.filePath("bin/Log.txt"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("DRAVIX_BIN_DIR", dir.filePath("bin"));
        env.insert("DRAVIX_TEST_MESSAGES", dir.filePath("messages.txt"));
        if (env.value("DISPLAY").isEmpty())
            env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        // /usr/bin/time is the direct child and the program runs as its child. The measured time
        // therefore includes process start-up.
        p.start("/usr/bin/time", {"-v", QDir(TestSupport::binDir()).filePath("dravix"), file});
        p.waitForStarted();
        // Polls every 5 ms and gives up after 20 s, so a run that never shows a window is timed at
        // about 20 s rather than hanging.
        while (!windowShown(dir.filePath("bin/Log.txt")) && clock.elapsed() < 20000)
            QThread::msleep(5);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QProcess pgrep;
        // The program's pid is found as the child of time. Signalling it directly lets time exit
        // normally and print its report on stderr.
        pgrep.start("pgrep", {"-P", QString::number(p.processId())});
        pgrep.waitForFinished();
        const qint64 child = pgrep.readAllStandardOutput().trimmed().toLongLong();
        if (child > 0)
            ::kill(pid_t(child), SIGTERM);
        p.waitForFinished(20000);
        const QString report = QString::fromLocal8Bit(p.readAllStandardError());
        const auto m = QRegularExpression("Maximum resident set size \\(kbytes\\): (\\d+)").match(report);
        const auto rc = QRegularExpression("Exit status: (\\d+)").match(report);
        // -1 when the report holds no peak RSS line.
        const long kb = m.hasMatch() ? m.captured(1).toLong() : -1;
        std::printf("run %d: window after %.0f ms, peak RSS %ld kB (%.1f MB), exit status %s\n", i + 1, ms, kb, kb / 1024.0,
                    qPrintable(rc.captured(1)));
        worstMs = std::max(worstMs, ms);
        worstKb = std::max(worstKb, kb);
    }
    std::printf("worst: %.0f ms to the window, %.1f MB peak RSS\n", worstMs, worstKb / 1024.0);
    // Always 0: the results are printed for reading, with no goal to check.
    return 0;
}

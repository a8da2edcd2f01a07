// Benchmark: the online engine's full scan cycle against orvanta-sim pacing
// its replies at the line rate, for 1 and for 8 drives, compared with the
// time the line needs: every request and reply on the wire plus the
// configured end-of-frame silence after each reply, and the number of
// re-synchronising echoes the drives received (none on a good line). Not run
// by ctest.
//
//   bench_engine_scan [--drives 1,8] [--tags 501] [--cycles 4]
//                     [--settings 38400,N,8,2] [--frame 60]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "comms/ModbusMaster.h"
#include "common/EngineRig.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"

namespace {

// One text stream on standard output, built on first use. Every line of the report from both
// measure and main goes through it, and Qt::endl flushes it.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// One row of the report for one number of drives. main derives the ideal time as wireMs +
// silenceMs and the ratio as measuredMs divided by that ideal.
struct Result {
    int drives = 0;
    int tags = 0;
    // One request per scan-list row of every device, so this is the number of requests in one
    // cycle.
    int requests = 0;
    double measuredMs = 0;
    // Every character of every request and reply in one cycle, multiplied by one character's time.
    double wireMs = 0;
    double silenceMs = 0;
    int echoes = 0;          // re-synchronising echoes the drives received
};

// Starts the simulator with one address per drive and runs the engine until cycles + 2 cycle
// starts have been seen. It then takes the engine offline and fills the result from the time
// stamps, the simulator's request log and the devices' scan lists. It returns false, leaving the
// result unfilled, when the simulator cannot start or the scan had failures or too few starts.
bool measure(int drives, int tags, int cycles, const QString &settings, int frameMs, Result *result)
{
    EngineRig rig;
    QStringList arguments{QStringLiteral("--settings"), settings, QStringLiteral("--presets"),
                          TestSupport::presetsPath(), QStringLiteral("--count"), QString::number(tags)};
    // Drive addresses run from 1 to drives. Each one gets a device in the rig, an --address
    // argument for the simulator and one queued prompt answer of 0.
    for (int address = 1; address <= drives; ++address) {
        rig.addDevice(address);
        arguments << QStringLiteral("--address") << QString::number(address);
        rig.host.promptAnswers << 0;
    }
    // The drives' record of every request, to see that a good line carries
    // nothing but the scan.
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("requests.log"));
    arguments << QStringLiteral("--log") << logPath;
    SimProcess sim;
    QString error;
    if (!sim.start(arguments, &error)) {
        out() << "cannot start orvanta-sim: " << error << Qt::endl;
        return false;
    }
    // The port is set to the simulator's port only once the simulator has started, with the same
    // settings text, so both ends agree on the character timing.
    rig.port.setCommPort(sim.portPath());
    rig.port.setSettings(settings);
    // The second value is the end-of-frame silence, the same frameMs that is later multiplied into
    // silenceMs.
    rig.setTimings(220, frameMs);
    rig.setLevels(25, 25);

    // A cycle starts each time the engine sends the read of block 0 of the
    // first drive; the engine's own handler has run when this one runs.
    QList<qint64> starts;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    int failures = 0;
    // Every event other than ReceivedFrame is counted as a failure and printed. A start is
    // recorded only while a request is outstanding, that is, after the engine's handler has
    // already sent its next request.
    QObject::connect(&rig.master, &ModbusMaster::mbEvent, &loop, [&](qint32 state) {
        if (state != ReceivedFrame) {
            ++failures;
            out() << "  " << ModbusMaster::StateText(state) << " after " << rig.master.mbRxFrame().size()
                  << " bytes" << Qt::endl;
        }
        if (!rig.master.requestOutstanding())
            return;
        const QByteArray frame = rig.master.txFrame();
        // A cycle start is a read (function 3) at address 1 of register 0. With cycles = 4 the
        // loop stops at the sixth start: start 0 to start 1 is the warm-up cycle, and starts 1 to
        // 5 span the four measured cycles.
        if (quint8(frame.at(0)) == 1 && frame.at(1) == 3 && EngineRig::word(frame, 2) == 0) {
            starts << clock.nsecsElapsed();
            if (starts.size() == cycles + 2)
                loop.quit();
        }
    });
    rig.engine.RunCommStateMachine(true);
    // This 120 s cap ends a scan that stalls, and the check below then reports too few starts.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    // The engine is taken offline, with up to 5 s to get there, on the failure path as well,
    // before the rig and the simulator go out of scope.
    rig.engine.setOfflineRequested(true);
    EngineRig::waitFor([&] { return rig.offline(); }, 5000);
    if (starts.size() < cycles + 2 || failures) {
        out() << "scan did not run cleanly (" << starts.size() << " cycle starts, " << failures << " failures)"
              << Qt::endl;
        return false;
    }

    // The simulator is stopped first, so no requests are added to the log while it is being
    // counted.
    sim.stop();
    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray &line : log.readAll().split('\n'))
            if (line.mid(3, 2) == "08")
                ++result->echoes;

    // The first full cycle is the warm-up.
    result->drives = drives;
    // The tag count is read back from the first device rather than taken from the --count
    // argument, so the table shows what the engine actually scanned.
    result->tags = Devices::Orva().Item(1)->ParamCountHardware();
    // Worked example, cycles = 4, starts at 0, 100, 300, 500, 700 and 900 ms: (900 − 100) / 4 =
    // 200 ms a cycle, with the warm-up before start 1 left out.
    result->measuredMs = double(starts.last() - starts.at(1)) / 1e6 / cycles;
    LineSettings line;
    LineSettings::parse(settings, &line);
    // At 38400,N,8,2 a character is 11 bits (start, 8 data, 2 stop), which is about 0.286 ms.
    const double charMs = line.characterMicroseconds() / 1000.0;
    result->requests = 0;
    result->wireMs = 0;
    for (ClassOrvanta *device : Devices::Orva().devices()) {
        // Rows 0 up to and including ScanListCount each count as one request.
        for (int row = 0; row <= device->ScanListCount(); ++row) {
            const int registers = device->ScanList(row, 1);
            // Each request costs 8 request characters and 5 reply characters, plus 2 reply
            // characters per register. For example, a 125-register block is 263 characters, about
            // 75.3 ms at 38400 8N2.
            result->wireMs += (8 + 5 + 2 * registers) * charMs;
            ++result->requests;
        }
    }
    // One end-of-frame silence follows each reply. For example, 5 requests with a 60 ms silence
    // give 300 ms.
    result->silenceMs = double(result->requests) * frameMs;
    return true;
}

} // namespace

// Runs measure once for each comma-separated drive count and prints one table row for each. A
// failed count prints no row but the run goes on, and any failure makes the exit code 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestSupport::isolateUserFiles();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scan-cycle benchmark of the online engine."));
    parser.addHelpOption();
    const QCommandLineOption drivesOption(QStringLiteral("drives"), QStringLiteral("Numbers of drives to measure."), QStringLiteral("LIST"), QStringLiteral("1,8"));
    const QCommandLineOption tagsOption(QStringLiteral("tags"), QStringLiteral("Parameters per drive (tag 440)."), QStringLiteral("N"), QStringLiteral("501"));
    const QCommandLineOption cyclesOption(QStringLiteral("cycles"), QStringLiteral("Cycles measured after one warm-up cycle."), QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Line settings."), QStringLiteral("TEXT"), QStringLiteral("38400,N,8,2"));
    const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("End-of-frame silence (FrameTimeout), ms."), QStringLiteral("MS"), QStringLiteral("60"));
    parser.addOptions({drivesOption, tagsOption, cyclesOption, settingsOption, frameOption});
    parser.process(app);

    const int frameMs = parser.value(frameOption).toInt();
    out() << "settings " << parser.value(settingsOption) << ", end-of-frame silence " << frameMs << " ms" << Qt::endl;
    out() << "drives  tags  requests  measured ms  wire ms  silences ms  ideal ms  ratio  echoes" << Qt::endl;
    bool ok = true;
    // SkipEmptyParts means text such as "1,,8" yields two drive counts, not an empty one.
    for (const QString &text : parser.value(drivesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Result r;
        if (!measure(text.toInt(), parser.value(tagsOption).toInt(), parser.value(cyclesOption).toInt(),
                     parser.value(settingsOption), frameMs, &r)) {
            ok = false;
            continue;
        }
        // Worked example: 300 ms on the wire plus 300 ms of silences is an ideal of 600 ms, and a
        // measured 630 ms gives a ratio of 1.050.
        const double ideal = r.wireMs + r.silenceMs;
        // The field widths line up with the column headings printed above the loop.
        out() << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9")
                     .arg(r.drives, 6)
                     .arg(r.tags, 4)
                     .arg(r.requests, 8)
                     .arg(r.measuredMs, 11, 'f', 1)
                     .arg(r.wireMs, 7, 'f', 1)
                     .arg(r.silenceMs, 11, 'f', 1)
                     .arg(ideal, 8, 'f', 1)
                     .arg(r.measuredMs / ideal, 5, 'f', 3)
                     .arg(r.echoes, 6)
              << Qt::endl;
    }
    return ok ? 0 : 1;
}

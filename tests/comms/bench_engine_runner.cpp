// Runs the online engine headless against orvanta-sim on a pseudo-terminal
// and prints what it did: every call it made on the windows, and a tally of
// the requests it sent and their outcomes. Not run by ctest.
//
//   bench_engine_runner [--devices 1,2] [--answer read|write|cancel]
//                       [--seconds 3] [--settings 38400,N,8,2] [--timeout 220]
//                       [--frame 60] [--levels 25] [--port PATH] [--verbose]
//                       [-- orvanta-sim arguments...]
//
// Without --port it starts orvanta-sim from the program folder with one
// drive per device address (unless the simulator arguments name their own).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <QTimer>

#include "comms/DataLog.h"
#include "comms/Log.h"
#include "comms/ModbusMaster.h"
#include "common/EngineRig.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"

namespace {

QTextStream &out()
{
    // One stream on stdout, shared by every print, so the output keeps its order.
    static QTextStream stream(stdout);
    return stream;
}

QString functionName(quint8 function)
{
    switch (function) {
    // Labels for the request tally; any function other than these three is shown by its number.
    case 3: return QStringLiteral("read");
    case 16: return QStringLiteral("write");
    case 0x43: return QStringLiteral("data-log read");
    default: return QStringLiteral("function %1").arg(function);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestSupport::isolateUserFiles();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives the online engine against orvanta-sim and reports."));
    parser.addHelpOption();
    const QCommandLineOption devicesOption(QStringLiteral("devices"), QStringLiteral("Network addresses of the program's devices."), QStringLiteral("LIST"), QStringLiteral("1"));
    const QCommandLineOption answerOption(QStringLiteral("answer"), QStringLiteral("Answer to the read-or-write question."), QStringLiteral("read|write|cancel"), QStringLiteral("read"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long to stay online."), QStringLiteral("S"), QStringLiteral("3"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Line settings."), QStringLiteral("TEXT"), QStringLiteral("38400,N,8,2"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), QStringLiteral("Response time-out, ms."), QStringLiteral("MS"), QStringLiteral("220"));
    const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("End-of-frame silence, ms."), QStringLiteral("MS"), QStringLiteral("60"));
    const QCommandLineOption levelsOption(QStringLiteral("levels"), QStringLiteral("CRC and time-out retry levels."), QStringLiteral("N"), QStringLiteral("25"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Use a simulator already running on PATH."), QStringLiteral("PATH"));
    const QCommandLineOption datalogOption(QStringLiteral("datalog"), QStringLiteral("Ask for the current device's data log after a second."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print every request frame."));
    parser.addOptions({devicesOption, answerOption, secondsOption, settingsOption, timeoutOption, frameOption,
                       levelsOption, portOption, datalogOption, verboseOption});
    parser.addPositionalArgument(QStringLiteral("sim-arguments"), QStringLiteral("Passed to orvanta-sim after --."));
    parser.process(app);

    MessageService::setScriptedAnswers({});
    EngineRig rig;
    QList<int> addresses;
    // Empty pieces are skipped and each piece goes through toInt. For example, "1,,2" gives
    // addresses 1 and 2, and a non-number gives 0.
    for (const QString &text : parser.value(devicesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        addresses << text.toInt();
    for (int address : addresses)
        rig.addDevice(address);
    const QString answer = parser.value(answerOption);
    // One scripted answer per device address. write maps to 1, cancel to 2, and any other text,
    // read included, maps to 0. Once the list runs out, the host answers Read.
    for (int i = 0; i < addresses.size(); ++i)
        rig.host.promptAnswers << qint16(answer == QLatin1String("write") ? 1 : answer == QLatin1String("cancel") ? 2 : 0);
    rig.setTimings(parser.value(timeoutOption).toInt(), parser.value(frameOption).toInt());
    // The one --levels value sets both the CRC and the time-out retry level.
    rig.setLevels(parser.value(levelsOption).toInt(), parser.value(levelsOption).toInt());

    SimProcess sim;
    QString port = parser.value(portOption);
    if (port.isEmpty()) {
        QStringList simArguments = parser.positionalArguments();
        // Addresses are added only when the simulator arguments given have no --address, and
        // --settings likewise. --presets is appended in every case. For example, --devices 1,2
        // adds "--address 1 --address 2".
        if (!simArguments.contains(QStringLiteral("--address")))
            for (int address : addresses)
                simArguments << QStringLiteral("--address") << QString::number(address);
        if (!simArguments.contains(QStringLiteral("--settings")))
            simArguments << QStringLiteral("--settings") << parser.value(settingsOption);
        simArguments << QStringLiteral("--presets") << TestSupport::presetsPath();
        QString error;
        // On failure the error is what the simulator wrote on standard error, or the process error
        // when it did not start at all.
        if (!sim.start(simArguments, &error)) {
            out() << "cannot start orvanta-sim: " << error << Qt::endl;
            return 1;
        }
        out() << "orvanta-sim " << simArguments.join(QLatin1Char(' ')) << " on " << sim.portPath() << Qt::endl;
        port = sim.portPath();
    }
    // With --port, that path is used as given and no simulator is started.
    rig.port.setCommPort(port);
    rig.port.setSettings(parser.value(settingsOption));

    QElapsedTimer clock;
    clock.start();
    int printed = 0;
    // Prints only the calls added since the last print, tracked by printed, and skips the frequent
    // panels and progress-value calls. The stamp is the time of printing, not the time of the
    // call. For example, a line reads "   250 ms  controls on".
    auto printCalls = [&] {
        for (; printed < rig.host.calls.size(); ++printed) {
            const QString &call = rig.host.calls.at(printed);
            if (call == QLatin1String("panels") || call.startsWith(QLatin1String("value ")))
                continue;
            out() << QStringLiteral("%1 ms  ").arg(clock.elapsed(), 6) << call << Qt::endl;
        }
    };

    QMap<QString, int> sent;
    QMap<QString, int> outcomes;
    const bool verbose = parser.isSet(verboseOption);
    // Counts each master event by its state text, then flushes any host calls it caused.
    QObject::connect(&rig.master, &ModbusMaster::mbEvent, &app, [&](qint32 state) {
        outcomes[ModbusMaster::StateText(state)]++;
        printCalls();
    });
    // The engine's own handler ran first: the master's frame is the next request.
    QObject::connect(&rig.master, &ModbusMaster::mbEvent, &app, [&](qint32) {
        // With nothing outstanding there is no new frame to count; byte 1 of a frame is its
        // function code.
        if (!rig.master.requestOutstanding())
            return;
        const QByteArray frame = rig.master.txFrame();
        sent[functionName(quint8(frame.at(1)))]++;
        if (verbose)
            out() << QStringLiteral("%1 ms  -> ").arg(clock.elapsed(), 6) << frame.toHex(' ') << Qt::endl;
    });

    out() << "going online" << Qt::endl;
    // Going online runs the first steps at once, and these may already record calls, hence the
    // print right after.
    rig.engine.RunCommStateMachine(true);
    printCalls();
    if (parser.isSet(datalogOption))
        QTimer::singleShot(1000, &app, [] { DataLogReadPending = true; });
    const int seconds = parser.value(secondsOption).toInt();
    // After --seconds the engine is asked to go offline, and its cameOffline signal then ends the
    // loop.
    QTimer::singleShot(seconds * 1000, &app, [&] {
        out() << QStringLiteral("%1 ms  ").arg(clock.elapsed(), 6) << "offline requested" << Qt::endl;
        rig.engine.setOfflineRequested(true);
    });
    // The quit is queued rather than called directly, so the handlers still running for the signal
    // finish first.
    QObject::connect(&rig.engine, &OnlineEngine::cameOffline, &app, [&] { QTimer::singleShot(0, &app, &QCoreApplication::quit); });
    // When the engine is already offline, exec is skipped, so the run does not wait for a signal
    // that has already passed.
    if (rig.engine.CommState() != OnlineEngine::OFFLINE)
        app.exec();
    printCalls();

    // The first request goes out from RunCommStateMachine before any master event, so only later
    // requests reach this tally.
    out() << "\nrequests sent after the first:" << Qt::endl;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        out() << "  " << it.key() << ": " << it.value() << Qt::endl;
    out() << "outcomes:" << Qt::endl;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        out() << "  " << it.key() << ": " << it.value() << Qt::endl;
    out() << "address mode " << rig.master.mbAddrMode() << Qt::endl;
    // Read from the device models after the run, so the values show what the engine left behind.
    for (ClassOrvanta *device : Devices::Orva().devices())
        out() << device->Name() << " at " << device->NetworkAddress() << ": " << device->ParamCountHardware()
              << " parameters, " << device->ScanListCount() + 1 << " scan blocks, tag 411 = "
              << device->ParamValue(411) << Qt::endl;
    if (parser.isSet(datalogOption))
        out() << "data log: " << DataLogBuffer.size() << " samples, request " << (DataLogReadPending ? "pending" : "served") << Qt::endl;
    out() << "engine " << (rig.offline() ? "offline, port closed" : "still online") << Qt::endl;
    // Returns 0 whatever the outcomes; only a simulator that cannot start gives 1.
    return 0;
}

// Reads 501 registers in 5 requests (125, 125, 125, 125, 1) from orvanta-sim
// at 38400 8N2 with pacing on, the way the online engine does (the next
// request sent from the event of the last), and compares the time taken with
// the ideal: the wire time of every request and reply (the line's bits a character)
// plus one end-of-frame silence per request.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "common/MasterLine.h"
#include "common/SimProcess.h"
#include "comms/ModbusMaster.h"
#include "platform/serial/CommPort.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    const QString settings = QStringLiteral("38400,N,8,2");

    SimProcess sim;
    QString error;
    if (!sim.start({"--settings", settings}, &error)) {
        std::fprintf(stderr, "cannot start orvanta-sim: %s\n", qPrintable(error));
        return 1;
    }
    CommPort port;
    ModbusMaster master;
    openMasterLine(port, master, sim.portPath(), settings, ModbusMaster::DefaultGotFrameDuration,
                   ModbusMaster::DefaultTimeoutDuration);

    const QList<QPair<int, int>> blocks = {{0, 125}, {125, 125}, {250, 125}, {375, 125}, {500, 1}};
    qint64 wireBytes = 0;
    for (const auto &b : blocks)
        wireBytes += 8 + 5 + 2 * b.second;
    const double wireMs = wireBytes * 11 * 1000.0 / port.lineSettings().baudRate;
    const double idealMs = wireMs + blocks.size() * master.effectiveGotFrameMs();

    std::printf("501 registers in %d requests at %s, pacing on, end-of-frame silence %d ms\n",
                int(blocks.size()), qPrintable(settings), master.effectiveGotFrameMs());
    std::printf("wire time %.1f ms (%lld bytes) + silences %d ms = ideal %.1f ms\n", wireMs, wireBytes,
                int(blocks.size()) * master.effectiveGotFrameMs(), idealMs);
    // One untimed request first, as a connection starts with one: the
    // first exchange pays for the simulator's start-up.
    {
        QEventLoop warm;
        QObject::connect(&master, &ModbusMaster::mbEvent, &warm, &QEventLoop::quit);
        QTimer::singleShot(2000, &warm, &QEventLoop::quit);
        if (master.mmRead(1, 0, 1))
            warm.exec();
    }
    double worst = 0, total = 0;
    for (int run = 0; run < runs; ++run) {
        int next = 0;
        bool failed = false;
        QEventLoop loop;
        QElapsedTimer clock;
        auto sendNext = [&] {
            const auto &b = blocks.at(next++);
            if (!master.mmRead(1, b.first, b.second)) {
                failed = true;
                loop.quit();
            }
        };
        QObject::connect(&master, &ModbusMaster::mbEvent, &loop, [&](qint32 state) {
            if (state != ReceivedFrame) {
                std::fprintf(stderr, "request %d ended with %s\n", next, qPrintable(master.mbStateDesc()));
                failed = true;
                loop.quit();
            } else if (next < blocks.size()) {
                sendNext();
            } else {
                loop.quit();
            }
        });
        clock.start();
        sendNext();
        if (!failed)
            loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (failed)
            return 1;
        const double ratio = ms / idealMs;
        std::printf("run %d: %.1f ms, ratio %.3f\n", run + 1, ms, ratio);
        worst = qMax(worst, ratio);
        total += ratio;
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    std::printf("mean ratio %.3f, worst %.3f (goal: within 1.10)\n", total / runs, worst);
    sim.stop();
    return worst <= 1.10 ? 0 : 2;
}

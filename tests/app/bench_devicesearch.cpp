// The device search over the whole range 1 to 255 against orvanta-sim at
// 38400 8N2 with pacing on and drives at three addresses, compared with the
// ideal: a silent address costs the probe's wire time plus the 220 ms
// response time-out, an answering one the probe's and the echo's wire time
// (11 bits a character) plus the 60 ms end-of-frame silence.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "common/SimProcess.h"
#include "comms/ModbusMaster.h"
#include "platform/MessageService.h"
#include "tools/FormFindNetworkDevices.h"

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the form runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The number of timed searches comes from the first argument, or 1 without one.
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    const QString settings = QStringLiteral("38400,N,8,2");
    const QList<int> drives = {5, 10, 200};
    MessageService::setScriptedAnswers({});

    SimProcess sim;
    QString error;
    QStringList arguments{"--settings", settings};
    for (int address : drives)
        arguments << "--address" << QString::number(address);
    // Starts the simulator with three drives; pacing stays on because --no-pace is not passed.
    if (!sim.start(arguments, &error)) {
        std::fprintf(stderr, "cannot start orvanta-sim: %s\n", qPrintable(error));
        return 1;
    }

    const double bitsPerByte = 11.0;
    // One character on the wire: 11 × 1000 / 38400 ≈ 0.286 ms. An 8-byte probe takes about 2.29
    // ms, and a probe plus its 8-byte echo about 4.58 ms.
    const double byteMs = bitsPerByte * 1000.0 / 38400.0;
    // Of the 255 addresses, 252 are silent and each costs the response time-out. The 3 answering
    // ones each cost the end-of-frame silence instead.
    const int silent = 255 - int(drives.size());
    const double idealMs = silent * (8 * byteMs + ModbusMaster::DefaultTimeoutDuration)
                         + drives.size() * (16 * byteMs + ModbusMaster::DefaultGotFrameDuration);
    std::printf("addresses 1 to 255 at %s, pacing on, drives at 5, 10 and 200\n", qPrintable(settings));
    std::printf("ideal %.1f ms: %d silent x (%.2f + %d) ms + %d answering x (%.2f + %d) ms\n", idealMs, silent,
                8 * byteMs, int(ModbusMaster::DefaultTimeoutDuration), int(drives.size()), 16 * byteMs,
                int(ModbusMaster::DefaultGotFrameDuration));

    double worst = 0, total = 0;
    for (int run = 0; run < runs; ++run) {
        // A fresh form each run, so no state from an earlier search carries over.
        FormFindNetworkDevices w(sim.portPath(), settings);
        QEventLoop loop;
        QTimer poll;
        // Polled every 1 ms because the test watches searching() rather than a signal. The poll
        // interval therefore adds at most about 1 ms to the measured time.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!w.searching())
                loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        w.CommandStart->click();
        poll.start(1);
        // Checked before exec() so a search that has already ended does not leave the loop
        // waiting.
        if (w.searching())
            loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        // Any count other than exactly three drives found ends the benchmark with 1 and prints the
        // form's results.
        if (w.LabelDevicesFound->text() != QLatin1String("Devices Found: 3")) {
            std::fprintf(stderr, "run %d: %s\n%s\n", run + 1, qPrintable(w.LabelDevicesFound->text()),
                         qPrintable(w.TextResults->toPlainText()));
            return 1;
        }
        const double ratio = ms / idealMs;
        std::printf("run %d: %.1f ms, ratio %.3f\n", run + 1, ms, ratio);
        worst = qMax(worst, ratio);
        total += ratio;
    }
    std::printf("mean ratio %.3f, worst %.3f (goal: within 1.10)\n", total / runs, worst);
    sim.stop();
    // Passes with 0 only when the worst run stays within 10% of the ideal; otherwise it exits with
    // 2.
    return worst <= 1.10 ? 0 : 2;
}

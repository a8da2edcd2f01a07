// Writes and verifies one image (pages 0..1023) with the firmware transfer
// engine against orvanta-sim at 38400 8N2, the simulator pacing its replies
// at the line rate and the engine keeping its own 220/60 ms timings, and
// prints the time as a ratio to the wire time plus the end-of-frame
// silences. Not run by ctest.
//
//   bench_firmwaretransfer [--pages N] [--gap MS] [--timeout MS] [--no-pace]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextStream>

#include <random>

#include "common/SimProcess.h"
#include "firmware/FirmwareTransfer.h"
#include "platform/MessageService.h"
#include "platform/serial/CommLink.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int pages = 1024;
    int gapMs = ModbusMaster::DefaultGotFrameDuration;
    int timeoutMs = ModbusMaster::DefaultTimeoutDuration;
    bool pace = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pages") && i + 1 < args.size())
            pages = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--gap") && i + 1 < args.size())
            gapMs = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--timeout") && i + 1 < args.size())
            timeoutMs = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--no-pace"))
            pace = false;
    }
    MessageService::setScriptedAnswers({});
    const QString settings = QStringLiteral("38400,N,8,2");

    SimProcess sim;
    QString error;
    QStringList simArgs{QStringLiteral("--programming"), QStringLiteral("--settings"), settings};
    if (!pace)
        simArgs << QStringLiteral("--no-pace");
    if (!sim.start(simArgs, &error)) {
        out << "cannot start orvanta-sim: " << error << Qt::endl;
        return 1;
    }

    FirmwareTransfer engine;
    engine.setSerialPort(sim.portPath(), settings);
    engine.mbMaster().setMbGotFrameDuration(qint16(gapMs));
    engine.mbMaster().setMbTimeoutDuration(qint16(timeoutMs));
    std::mt19937 random(2326);
    QByteArray image(FirmwareTransfer::ImageSize, Qt::Uninitialized);
    for (char &c : image)
        c = char(random() & 0xFF);
    engine.setFirmwareImage(image);
    engine.setFirstPage(0);
    engine.setLastPage(pages - 1);
    engine.setTransferStatus(FirmwareTransfer::TransferBusy);
    QSignalSpy ended(&engine, &FirmwareTransfer::transferEnded);

    QElapsedTimer clock;
    clock.start();
    if (!engine.StartImageWrite()) {
        out << "the transfer did not start" << Qt::endl;
        return 1;
    }
    while (ended.isEmpty())
        ended.wait(600000);
    const double seconds = clock.nsecsElapsed() / 1e9;

    // Per page: the write (9 + 128 bytes) and its 9-byte reply, the read
    // (9 bytes) and its 3 + 128 + 2-byte reply, each reply followed by the
    // end-of-frame silence.
    LineSettings line;
    LineSettings::parse(settings, &line);
    const double charSeconds = line.characterMicroseconds() / 1e6;
    const double wireSeconds = pages * (137 + 9 + 9 + 133) * charSeconds;
    const double silenceSeconds = pages * 2 * gapMs / 1000.0;
    const double ideal = wireSeconds + silenceSeconds;
    out << "pages " << pages << ", status " << engine.TransferStatus() << ", " << QString::number(seconds, 'f', 2)
        << " s; wire " << QString::number(wireSeconds, 'f', 2) << " s + silences "
        << QString::number(silenceSeconds, 'f', 2) << " s = " << QString::number(ideal, 'f', 2)
        << " s; ratio " << QString::number(seconds / ideal, 'f', 3) << Qt::endl;
    for (const MessageService::Record &r : MessageService::records())
        out << "message: " << r.text << Qt::endl;
    return engine.TransferStatus() == FirmwareTransfer::TransferVerified ? 0 : 1;
}

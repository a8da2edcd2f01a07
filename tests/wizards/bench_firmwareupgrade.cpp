// A whole upgrade of both images with the firmware wizard against
// orvanta-sim at 38400 8N2, the simulator pacing its replies at the line
// rate and the wizard keeping its own timings (220 ms time-out, 60 ms
// end-of-frame silence); prints the time as a ratio to the wire time plus
// the end-of-frame silences. Not run by ctest; takes about seven minutes.
//
//   bench_firmwareupgrade [--no-pace]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include "common/FakeWindowHost.h"
#include "common/FirmwareTestFiles.h"
#include "common/SimProcess.h"
#include "firmware/FirmwareImageLoader.h"
#include "firmware/FirmwareTransfer.h"
#include "platform/MessageService.h"
#include "platform/serial/CommLink.h"
#include "wizards/FormFirmware.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const bool pace = !app.arguments().contains(QStringLiteral("--no-pace"));
    MessageService::setScriptedAnswers({});
    const QString settings = QStringLiteral("38400,N,8,2");

    // The program folder's Firmware folder with generated images.
    QTemporaryDir folder;
    const QString firmware = folder.filePath(QStringLiteral("Firmware"));
    QDir().mkpath(firmware);
    FirmwareTestFiles::write(firmware, FirmwareImageLoader::FirmwareFileName());
    for (const QString &name : FirmwareImageLoader::MenuFileNames())
        FirmwareTestFiles::write(firmware, name);

    SimProcess sim;
    QString error;
    QStringList simArgs{QStringLiteral("--programming"), QStringLiteral("--settings"), settings};
    if (!pace)
        simArgs << QStringLiteral("--no-pace");
    if (!sim.start(simArgs, &error)) {
        out << "cannot start orvanta-sim: " << error << Qt::endl;
        return 1;
    }
    // The wizard reads the images from this program folder (set once the
    // simulator has been found in the real one).
    qputenv("DRAVIX_BIN_DIR", folder.path().toLocal8Bit());

    FakeWindowHost host;
    host.serial.CommPort = sim.portPath();
    host.serial.BaudRate = QStringLiteral("38400");
    host.serial.Parity = QStringLiteral("N");
    host.serial.StopBits = QStringLiteral("2");
    FormFirmware form(host);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.CmdNav_Click(WizardFrame::NavNext);
    form.CmdNav_Click(WizardFrame::NavNext);

    QElapsedTimer clock;
    clock.start();
    form.CmdNav_Click(WizardFrame::NavNext);   // step 3 -> 4: the upgrade starts
    while (form.upgrading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;

    // Per image page: the write (9 + 128 bytes) and its 9-byte reply, the
    // read (9 bytes) and its 3 + 128 + 2-byte reply; two flag-page writes;
    // each reply followed by the end-of-frame silence.
    LineSettings line;
    LineSettings::parse(settings, &line);
    const double charSeconds = line.characterMicroseconds() / 1e6;
    const int pages = 2 * 1024;
    const double wireSeconds = (pages * (137 + 9 + 9 + 133) + 2 * (137 + 9)) * charSeconds;
    const double silenceSeconds = (pages * 2 + 2) * ModbusMaster::DefaultGotFrameDuration / 1000.0;
    const double ideal = wireSeconds + silenceSeconds;
    out << "step " << form.CurrentStep() << ", " << QString::number(seconds, 'f', 2) << " s; wire "
        << QString::number(wireSeconds, 'f', 2) << " s + silences " << QString::number(silenceSeconds, 'f', 2)
        << " s = " << QString::number(ideal, 'f', 2) << " s; ratio " << QString::number(seconds / ideal, 'f', 3)
        << Qt::endl;
    for (const MessageService::Record &r : MessageService::records())
        out << "message: " << r.text << Qt::endl;
    return form.CurrentStep() == 5 ? 0 : 1;
}

// orvanta-sim: one or more simulated Orvanta drives on one Modbus RTU line.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/AppError.h"
#include "sim/OrvantaSimDrive.h"
#include "sim/SimSlave.h"

namespace {

// Self-pipe that carries a signal into the event loop: the handler writes to the write end and a
// QSocketNotifier watches the read end. Both stay -1 until pipe2 succeeds, and the handlers are
// installed only after that.
int signalPipe[2] = {-1, -1};

// Only write() is called here because it is async-signal-safe and QCoreApplication::quit() is not.
// Its result is discarded, and the non-blocking pipe keeps a full pipe from stalling the handler.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Appended to the application description for --help. The "N@" prefix is split off by the --fault
// loop in main, and the rest goes to SimFault::parse.
const char *const FaultHelp =
    "Faults (--fault [N@]KIND[=ARG], repeatable): N is the number of the\n"
    "request (counting from 1 the requests addressed to one of our drives);\n"
    "without N the fault applies to every request. KIND is one of:\n"
    "  noreply            no reply at all\n"
    "  crc                a reply with one CRC bit flipped\n"
    "  exception=CODE     an exception reply with CODE (1-255)\n"
    "  delay[=MS]         the reply starts MS ms late (default 400)\n"
    "  split[=MS]         a gap of MS ms in the middle of the reply (default 150)\n"
    "  otheraddress[=A]   the reply comes from address A (default own + 1)\n"
    "  garbage[=HEX]      bytes appended to the reply (default 00FF)\n"
    "  short[=N]          N bytes fewer before the CRC (default 1); a read reply's\n"
    "                     byte count says so too\n"
    "  function[=CODE]    the reply carries function CODE (default the request's + 1)\n"
    "  late[=MS]          the reply starts MS ms after its request (default 400),\n"
    "                     also while earlier replies are still queued\n"
    "  babble=RATE        a line that never goes quiet: RATE random bytes a\n"
    "                     second besides the replies (no request number)\n"
    "Faults apply to the extended reads and writes like to any other request.\n"
    "Examples: --fault 2@noreply   --fault exception=4   --fault 3@split=100";

// A function-local static, so one stream on stderr is built on first use and shared by every error
// message. Each message ends with Qt::endl, which flushes it.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

// Exits with 2 for a bad command line and 1 when a drive, the log, the signal pipe or the port
// cannot be set up. Otherwise it returns the event loop's result, or 1 when the dump at exit
// fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A Modbus RTU slave that plays one or more Orvanta drives on one line.\n"
        "It answers functions 3, 8 (sub-function 0, echo), 16, 0x43 and 0x50\n"
        "(selectors 1 and 2: 128 KB memories, initially 0xFF; selector 4: the\n"
        "data log), with exception 1 for an unknown function, 2 for an address\n"
        "outside the table or memory and 3 for a bad count. It is silent on a\n"
        "bad CRC and on frames for other addresses, and carries out a write to\n"
        "address 0 (broadcast) without a reply. A request ends with a silence of\n"
        "3.5 characters; requests read together are split where each whole one\n"
        "ends, and bytes glued to a request make it invalid. Memories 1 and 2 answer\n"
        "only in programming mode (--programming), as on a drive with its\n"
        "programming jumper set; otherwise their extended reads and writes get no reply.\n"
        "Without --port it opens a pseudo-terminal and prints its path alone on\n"
        "the first line of standard output. It runs until SIGTERM or SIGINT.\n\n")
        + QString::fromLatin1(FaultHelp));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Serve on this serial device or pty instead of a new pseudo-terminal."), QStringLiteral("PATH"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
        QStringLiteral("Add a drive at network address N (1-255), with the values of the parameter "
                       "file FILE when given, else the factory values. Repeatable; default one drive at 1."),
        QStringLiteral("N[:FILE]"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
        QStringLiteral("Line settings baud,parity,data bits,stop bits (default 38400,N,8,2)."), QStringLiteral("SETTINGS"));
    const QCommandLineOption presetsOption(QStringLiteral("presets"),
        QStringLiteral("Factory table to build the drives from (default Presets.fil beside the program)."),
        QStringLiteral("FILE"));
    const QCommandLineOption noPaceOption(QStringLiteral("no-pace"),
        QStringLiteral("Send replies at once instead of at the line rate."));
    const QCommandLineOption logOption(QStringLiteral("log"),
        QStringLiteral("Append one line per request received, the frame in hex."), QStringLiteral("FILE"));
    const QCommandLineOption logTimesOption(QStringLiteral("log-times"),
        QStringLiteral("Begin each log line with the time the request was taken, in milliseconds of the "
                       "system's monotonic clock, and a blank."));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
        QStringLiteral("Inject a fault (see Faults above)."), QStringLiteral("[N@]KIND[=ARG]"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
        QStringLiteral("Address mode of the drives: 0 (register r is tag r; the default) or 1 "
                       "(register r is tag r + 1)."), QStringLiteral("MODE"));
    const QCommandLineOption countOption(QStringLiteral("count"),
        QStringLiteral("The parameter count the drives report at tag %1 (default: the factory table's).").arg(TagParameterCount),
        QStringLiteral("N"));
    const QCommandLineOption testWordOption(QStringLiteral("test-word"),
        QStringLiteral("The word the drives answer at register %1 instead of the address mode's "
                       "(5555 in mode 0, AAAA in mode 1).").arg(TagAddressTest), QStringLiteral("HEX"));
    const QCommandLineOption resetReplyOption(QStringLiteral("reset-reply"),
        QStringLiteral("How the drives answer a re-initialise or reset (tag %1 = 1 or 2): normal, "
                       "none (no reply, then deaf for MS ms) or quiet (reply, then deaf for MS ms); "
                       "MS defaults to 1000.").arg(TagReinitialize), QStringLiteral("normal|none[=MS]|quiet[=MS]"));
    const QCommandLineOption programmingOption(QStringLiteral("programming"),
        QStringLiteral("Programming mode: the drives answer the extended reads and writes of memories 1 "
                       "(firmware) and 2 (menu data). Registers and the data log answer either way."));
    const QCommandLineOption stuckOption(QStringLiteral("stuck"),
        QStringLiteral("Byte ADDR (hexadecimal) of memory SEL (1 or 2) always reads back VALUE "
                       "(hexadecimal), whatever was written. Repeatable."), QStringLiteral("SEL:ADDR=VALUE"));
    const QCommandLineOption eepromFaultOption(QStringLiteral("eeprom-fault"),
        QStringLiteral("A failed parameter memory: a write of 1 to tag %1 (make permanent) is answered but "
                       "keeps nothing, so a write of 1 to tag %2 (load permanent) brings back the values "
                       "kept before.").arg(TagSaveParameters).arg(TagLoadParameters));
    const QCommandLineOption statusOption(QStringLiteral("status"),
        QStringLiteral("Tag %1 (drive status) always reads N; without it the tag reads 1 while tag %2 (run) "
                       "holds 1 and 0 (stopped) otherwise.").arg(TagDriveStatus).arg(TagRun), QStringLiteral("N"));
    const QCommandLineOption dumpOption(QStringLiteral("dump"),
        QStringLiteral("At exit, write memories 1 and 2 of every drive to DIR/driveN-memory1.bin and "
                       "DIR/driveN-memory2.bin (128 KB each)."), QStringLiteral("DIR"));
    const QCommandLineOption fieldPhaseOption(QStringLiteral("field-phase"),
        QStringLiteral("The field phase the drives find in field phasing diagnostics: B (tag %1 reads 1), "
                       "C (reads 0) or N for none found (reads 2); default B. The command entry (tag %2) "
                       "takes the unlock number %3, then 101 (clear the fault history), or 189 (field "
                       "phasing: tag %1 reads 255, then the phase %4 ms later) followed by 188 (SCR "
                       "diagnostics: tag %1 takes the SCR selection codes); 0 ends from any state. Other "
                       "values, commands out of this order and writes of tag %1 outside SCR diagnostics "
                       "get exception 3.")
            .arg(TagScrDiagnostic)
            .arg(TagCommandEntry)
            .arg(CommandEntryUnlock)
            .arg(OrvantaSimDrive::FieldPhasingMs),
        QStringLiteral("B|C|N"));
    const QCommandLineOption clockOption(QStringLiteral("clock"),
        QStringLiteral("The drive clock (tags %1 to %2) runs: one second a second from the date and time it "
                       "holds, or from the system's local time when it holds none.").arg(TagClockSeconds).arg(TagClockYear));
    parser.addOptions({portOption, addressOption, settingsOption, presetsOption, noPaceOption, logOption, logTimesOption,
                       faultOption, modeOption, countOption, testWordOption, resetReplyOption, programmingOption, stuckOption,
                       dumpOption, fieldPhaseOption, eepromFaultOption, statusOption, clockOption});
    // Parses the arguments. For --help or an unknown option, process() prints the text and ends
    // the program itself.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        err() << "orvanta-sim: unexpected argument " << parser.positionalArguments().first() << Qt::endl;
        return 2;
    }

    SimSlave sim;
    QString error;
    // Line settings are passed on only when given; otherwise the slave keeps whatever it starts
    // with.
    if (parser.isSet(settingsOption) && !sim.setSettings(parser.value(settingsOption), &error)) {
        err() << "orvanta-sim: " << error << Qt::endl;
        return 2;
    }
    sim.setPacing(!parser.isSet(noPaceOption));

    // Example "3@split=100": at is 1 and number is 3, so "split=100" is parsed. Without '@', at is
    // -1, so mid(0) passes the whole entry and number stays 0, which marks a fault for every
    // request. "0@crc" is rejected.
    for (const QString &entry : parser.values(faultOption)) {
        const int at = entry.indexOf(QLatin1Char('@'));
        int number = 0;
        if (at >= 0) {
            bool ok = false;
            number = entry.left(at).toInt(&ok);
            if (!ok || number < 1) {
                err() << "orvanta-sim: bad request number in --fault " << entry << Qt::endl;
                return 2;
            }
        }
        SimFault fault;
        if (!SimFault::parse(entry.mid(at + 1), &fault, &error)) {
            err() << "orvanta-sim: " << error << Qt::endl;
            return 2;
        }
        // Babble is a property of the line, so any request number given with it is ignored.
        if (fault.kind == SimFault::Babble)
            sim.setBabble(fault.value);
        else if (number > 0)
            sim.setFaultForRequest(number, fault);
        else
            sim.setAlwaysFault(fault);
    }

    // The checks below share one ok. Each earlier check returns when ok is false, so an option
    // that is absent leaves ok true.
    bool ok = true;
    const int mode = parser.isSet(modeOption) ? parser.value(modeOption).toInt(&ok) : 0;
    if (!ok || (mode != 0 && mode != 1)) {
        err() << "orvanta-sim: --mode takes 0 or 1" << Qt::endl;
        return 2;
    }
    // -1 marks "not given" so each drive keeps its factory table's count. The range check
    // therefore applies only when the option is set.
    const int count = parser.isSet(countOption) ? parser.value(countOption).toInt(&ok) : -1;
    if (!ok || (parser.isSet(countOption) && (count < 0 || count > 65535))) {
        err() << "orvanta-sim: --count takes a number 0..65535" << Qt::endl;
        return 2;
    }
    // Parsed as hexadecimal, so "AAAA" gives 43690. The 0 used when the option is absent is never
    // applied, because makeDrive checks isSet itself.
    const uint testWord = parser.isSet(testWordOption) ? parser.value(testWordOption).toUInt(&ok, 16) : 0;
    if (!ok || testWord > 0xFFFF) {
        err() << "orvanta-sim: --test-word takes a hexadecimal word" << Qt::endl;
        return 2;
    }
    // Example "quiet=250": kind is "quiet" and quietMs is 250. A bare "none" keeps the 1000 ms
    // default. Anything after '=' is parsed whatever the kind.
    OrvantaSimDrive::ResetReply resetReply = OrvantaSimDrive::ResetReply::Normal;
    int quietMs = 1000;
    if (parser.isSet(resetReplyOption)) {
        const QString text = parser.value(resetReplyOption);
        const QString kind = text.section(QLatin1Char('='), 0, 0);
        if (text.contains(QLatin1Char('=')))
            quietMs = text.section(QLatin1Char('='), 1).toInt(&ok);
        if (kind == QLatin1String("none"))
            resetReply = OrvantaSimDrive::ResetReply::None;
        else if (kind == QLatin1String("quiet"))
            resetReply = OrvantaSimDrive::ResetReply::Quiet;
        else if (kind != QLatin1String("normal"))
            ok = false;
        if (!ok || quietMs < 0) {
            err() << "orvanta-sim: --reset-reply takes normal, none[=MS] or quiet[=MS]" << Qt::endl;
            return 2;
        }
    }
    OrvantaSimDrive::FieldPhase fieldPhase = OrvantaSimDrive::FieldPhase::B;
    if (parser.isSet(fieldPhaseOption)) {
        // Upper-cased first, so "c" and "n" are accepted too.
        const QString phase = parser.value(fieldPhaseOption).toUpper();
        if (phase == QLatin1String("C"))
            fieldPhase = OrvantaSimDrive::FieldPhase::C;
        else if (phase == QLatin1String("N"))
            fieldPhase = OrvantaSimDrive::FieldPhase::None;
        else if (phase != QLatin1String("B")) {
            err() << "orvanta-sim: --field-phase takes B, C or N" << Qt::endl;
            return 2;
        }
    }
    // Applied only when the option is set; otherwise the drives derive the status from the run
    // tag.
    const int status = parser.isSet(statusOption) ? parser.value(statusOption).toInt(&ok) : 0;
    if (!ok || status < 0 || status > 65535) {
        err() << "orvanta-sim: --status takes a number 0..65535" << Qt::endl;
        return 2;
    }
    // Stuck bytes are collected once here and applied to every drive that makeDrive builds.
    struct Stuck {
        int selector;
        qint32 address;
        quint8 value;
    };
    QList<Stuck> stuck;
    // Example "1:1FFFF=7E": place is "1:1FFFF", so the selector is 1, the address is 0x1FFFF
    // (131071) and the value is 0x7E. The entry must contain both ':' and '='. The address must
    // fall below SimDrive::MemorySize and the value must fit in a byte.
    for (const QString &entry : parser.values(stuckOption)) {
        const QString place = entry.section(QLatin1Char('='), 0, 0);
        bool selectorOk = false, addressOk = false, valueOk = false;
        const int selector = place.section(QLatin1Char(':'), 0, 0).toInt(&selectorOk);
        const uint address = place.section(QLatin1Char(':'), 1).toUInt(&addressOk, 16);
        const uint value = entry.section(QLatin1Char('='), 1).toUInt(&valueOk, 16);
        if (!selectorOk || !addressOk || !valueOk || !entry.contains(QLatin1Char(':')) || !entry.contains(QLatin1Char('='))
            || (selector != 1 && selector != 2) || address >= uint(SimDrive::MemorySize) || value > 0xFF) {
            err() << "orvanta-sim: --stuck takes SEL:ADDR=VALUE (selector 1 or 2, hexadecimal address "
                     "and byte)" << Qt::endl;
            return 2;
        }
        stuck.append({selector, qint32(address), quint8(value)});
    }
    const QString presets = parser.value(presetsOption);
    // Every drive gets the line's drive behaviour from the command line.
    auto makeDrive = [&](int address, const QString &file) {
        auto drive = std::make_unique<OrvantaSimDrive>(address, presets, file);
        drive->setAddressMode(mode);
        if (count >= 0)
            drive->setParameterCount(count);
        if (parser.isSet(testWordOption))
            drive->setTestWord(quint16(testWord));
        drive->setResetReply(resetReply, quietMs);
        drive->setFieldPhase(fieldPhase);
        drive->setEmulating(true);
        drive->setClockRunning(parser.isSet(clockOption));
        drive->setEepromFault(parser.isSet(eepromFaultOption));
        if (parser.isSet(statusOption))
            drive->setStatus(quint16(status));
        drive->setProgramming(parser.isSet(programmingOption));
        for (const Stuck &byte : stuck)
            drive->setStuckByte(byte.selector, byte.address, byte.value);
        return drive;
    };
    // A drive the slave builds through this factory gets the same command-line behaviour but an
    // empty file name, so it starts from the factory values.
    sim.setDriveFactory([makeDrive](int address) -> std::unique_ptr<SimDrive> { return makeDrive(address, QString()); });
    QStringList addresses = parser.values(addressOption);
    // With no --address, one drive is served at address 1.
    if (addresses.isEmpty())
        addresses << QStringLiteral("1");
    // An AppError thrown while a drive is built ends the program with 1 instead of 2, because the
    // command line itself was valid.
    try {
        for (const QString &entry : addresses) {
            // Example "7:drive7.Orva" gives address 7 and file "drive7.Orva". A plain "7" gives an
            // empty file name, so that drive uses the factory values.
            const int colon = entry.indexOf(QLatin1Char(':'));
            const int address = (colon < 0 ? entry : entry.left(colon)).toInt(&ok);
            if (!ok || address < 1 || address > 255) {
                err() << "orvanta-sim: bad address " << entry << Qt::endl;
                return 2;
            }
            const QString file = colon < 0 ? QString() : entry.mid(colon + 1);
            std::unique_ptr<SimDrive> drive = makeDrive(address, file);
            // The drive is moved into the call whether or not it is accepted. A false result is
            // reported as an address given twice.
            if (!sim.addDrive(std::move(drive))) {
                err() << "orvanta-sim: address " << address << " given twice" << Qt::endl;
                return 2;
            }
        }
    } catch (const AppError &e) {
        err() << "orvanta-sim: cannot create a drive: " << e.description() << Qt::endl;
        return 1;
    }

    // Set before the log file is opened.
    sim.setLogTimes(parser.isSet(logTimesOption));
    if (parser.isSet(logOption) && !sim.setLogFile(parser.value(logOption), &error)) {
        err() << "orvanta-sim: " << error << Qt::endl;
        return 1;
    }

    // Created only after every option has been checked. O_NONBLOCK keeps the handler from
    // blocking, and O_CLOEXEC keeps both ends out of any child process.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        err() << "orvanta-sim: cannot set up signal handling" << Qt::endl;
        return 1;
    }
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    // The byte written by the handler is never read. The first activation quits the loop, and the
    // code after app.exec() then runs normally.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Zero-initialised, so sa_flags is 0. The handlers are installed only now, when the pipe's
    // write end is valid.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    if (parser.isSet(portOption)) {
        if (!sim.openPort(parser.value(portOption), &error)) {
            err() << "orvanta-sim: " << error << Qt::endl;
            return 1;
        }
    } else {
        if (!sim.openPty(&error)) {
            err() << "orvanta-sim: " << error << Qt::endl;
            return 1;
        }
        // The pty path goes alone on the first line and is flushed at once. A parent reading
        // stdout through a pipe, where stdout is fully buffered, can then connect while the
        // simulator keeps running.
        std::fprintf(stdout, "%s\n", sim.portPath().toLocal8Bit().constData());
        std::fflush(stdout);
    }

    int rc = app.exec();
    // The port is closed before the memories are dumped. A dump failure turns an otherwise clean
    // exit into 1.
    sim.close();
    if (parser.isSet(dumpOption) && !sim.dumpMemories(parser.value(dumpOption), &error)) {
        err() << "orvanta-sim: " << error << Qt::endl;
        rc = 1;
    }
    return rc;
}

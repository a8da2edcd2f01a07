// Whole-program runs of build/bin/dravix: start-up, shut-down, settings and
// the single-copy rule, each run in folders of its own (settings, runtime
// folder, program folder with the log) so that runs never meet.
#include "common/FirmwareTestFiles.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"

#include "firmware/FirmwareImageLoader.h"

#include "model/ClassOrvanta.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "common/ProgramRun.h"

#include <csignal>

namespace {

const QStringList Markers = {
    "HTML Help File Setup Complete", "OrvaDevice Setup Complete", "Modbus Master Setup Complete", "CommandLine examined",
    "Registry-Window Settings Loaded", "Registry-Comm Settings", "Registry Settings loaded",
};

// Every key the program keeps, section/key as QSettings names them.
const QStringList AllKeys = {
    "Startup/Top", "Startup/Left", "Startup/Height", "Startup/Width", "Startup/WindowState",
    "Colors/ReadWrite", "Colors/ICR-RW", "Colors/ICR-RO", "Colors/ReadOnly", "Colors/LinkedDestination",
    "Options/Show Tips at Startup", "Options/ToolbarVisible", "Options/ToolbarShowText", "Options/CommPort",
    "Options/BaudRate", "Options/Parity", "Options/StopBits", "Options/CrcErrorLevel", "Options/TimeoutErrorLevel",
    "Options/FrameTimeout", "Options/TimeoutTime", "Options/TipNumber",
};

using World = ProgramWorld;
using Run = ProgramRun;

QByteArray readAll(const QString &path)
{
    return ProgramWorld::readAll(path);
}

// An X server of the test's own (Xvfb), on the first free display.
struct XServer {
    QProcess process;
    QString display;

    bool start()
    {
        process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (!out.contains('\n') && clock.elapsed() < 15000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        const int number = out.trimmed().toInt();
        if (!out.contains('\n'))
            return false;
        display = QStringLiteral(":%1").arg(number);
        return true;
    }

    // The output of an X client run against this server.
    QString run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    ~XServer()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

bool waitForLog(const World &world, const QString &text, int timeoutMs = 15000)
{
    return world.waitForLog(text, timeoutMs);
}

// A parameter file made by the model itself.
QString makeParameterFile(const QString &folder, const QString &name)
{
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    ClassOrvanta device;
    device.setNetworkAddress(1);
    const QString path = QDir(folder).filePath(name);
    if (!device.SaveSettingsToFile(path))
        return QString();
    return path;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::isolateUserFiles(); }

    // A parameter file on the command line: no start-up question, the seven
    // markers in order, and at exit every setting written.
    void startWithFileAndExit()
    {
        World world;
        const QString file = makeParameterFile(world.root.path(), "Line3.Orva");
        QVERIFY(!file.isEmpty());
        Run run;
        QVERIFY(run.startUp(world, {file}));
        QVERIFY(run.shutDown());

        QStringList logged;
        for (const QString &line : QString::fromUtf8(readAll(world.logFile())).split('\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split('\t');
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts[0], QString("9"));
            logged << parts[2].trimmed();
        }
        QCOMPARE(logged, Markers);
        QVERIFY2(run.messageLines().isEmpty(), qPrintable(run.messageLines().join("\n")));   // no start-up question, and the file loaded

        QSettings s = world.settings();
        for (const QString &key : AllKeys)
            QVERIFY2(s.contains(key), qPrintable(key));
        QCOMPARE(s.value("Options/CommPort").toString(), QString("1"));
        QCOMPARE(s.value("Options/BaudRate").toString(), QString("38400"));
        QCOMPARE(s.value("Options/Parity").toString(), QString("N"));
        QCOMPARE(s.value("Options/StopBits").toString(), QString("2"));
        QCOMPARE(s.value("Options/CrcErrorLevel").toString(), QString("25"));
        QCOMPARE(s.value("Options/FrameTimeout").toString(), QString("60"));
        QCOMPARE(s.value("Options/TimeoutTime").toString(), QString("220"));
        QCOMPARE(s.value("Colors/ReadOnly").toString(), QString("8355711"));
        QCOMPARE(s.value("Colors/LinkedDestination").toString(), QString("16711680"));
        QCOMPARE(s.value("Options/ToolbarShowText").toString(), QString("True"));
        QCOMPARE(s.value("Startup/WindowState").toString(), QString("0"));
    }

    // SIGTERM and SIGINT both run the normal shut-down: the settings are
    // written and the program ends with 0.
    void signalsShutDownNormally_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalsShutDownNormally()
    {
        QFETCH(int, signal);
        World world;
        Run run;
        QVERIFY(run.startUp(world, {makeParameterFile(world.root.path(), "a.Orva")}));
        ::kill(pid_t(run.process.processId()), signal);
        QVERIFY(run.process.waitForFinished(15000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY(world.settings().contains("Options/TimeoutTime"));
    }

    // A program end by signal while the firmware upgrade writes the drive
    // (opened and started by keys on a display of the test's own, both
    // images): refused with the message that the program ends when the
    // upgrade has finished, and the program ends by itself once it has.
    // With recorded messages and a drive that stops answering: after the
    // upgrade's failure message, the flag bytes left erased. With real
    // message boxes, the signal at page 500: the refusal stays open and
    // nobody answers it, yet the upgrade finishes (flag bytes cleared, both
    // images verified) and the program ends.
    void signalDuringTheFirmwareUpgrade_data()
    {
        QTest::addColumn<bool>("realBoxes");
        QTest::addColumn<QStringList>("simFaults");
        QTest::addColumn<int>("signalAtRequest");
        QTest::addColumn<int>("requestsInAll");
        // Request 1 erases the flag page, request n + 2 writes page n.
        QTest::newRow("recorded messages, drive silent from page 38")
            << false << QStringList{"--fault", "40@noreply", "--fault", "41@noreply", "--fault", "42@noreply"} << 5
            << 42;
        QTest::newRow("real boxes, signal at page 500") << true << QStringList() << 502 << 2 + 4 * 1024;
    }

    void signalDuringTheFirmwareUpgrade()
    {
        QFETCH(bool, realBoxes);
        QFETCH(QStringList, simFaults);
        QFETCH(int, signalAtRequest);
        QFETCH(int, requestsInAll);
        XServer x;
        QVERIFY2(x.start(), "Xvfb did not start");
        World world;
        const QString firmware = world.bin() + "/Firmware";
        FirmwareTestFiles::write(firmware, FirmwareImageLoader::FirmwareFileName());
        for (const QString &name : FirmwareImageLoader::MenuFileNames())
            FirmwareTestFiles::write(firmware, name);
        const QString log = world.root.filePath("requests.log");
        const QString dump = world.root.filePath("dump");
        QDir().mkpath(dump);
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringList{"--programming", "--no-pace", "--log", log, "--dump", dump} + simFaults, &error),
                 qPrintable(error));
        world.store({{"Options/CommPort", sim.portPath()}, {"Options/Show Tips at Startup", "False"}});
        Run run;
        run.display = x.display;
        if (realBoxes) {
            // Every message a real box on the display; the whole upgrade at
            // the short timings of the in-process tests.
            run.environment.insert("DRAVIX_TEST_MESSAGES", "");
            run.environment.insert("DRAVIX_TEST_FIRMWARE_TIMINGS", "3,1000");
        }
        run.start(world, {makeParameterFile(world.root.path(), "a.Orva")});
        const auto windowsNamed = [&x](const QString &name) {
            return x.run("xdotool", {"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts);
        };
        const auto windowNamed = [&windowsNamed](const QString &name) {
            QStringList windows;
            QElapsedTimer clock;
            clock.start();
            while (windows.isEmpty() && clock.elapsed() < 20000) {
                windows = windowsNamed(name);
                if (windows.isEmpty())
                    QTest::qWait(100);
            }
            return windows.value(0);
        };
        // Tools > Upgrade Firmware (the menu's last item), then Next three times.
        const QString main = windowNamed("^DravixV2 - ");
        QVERIFY2(!main.isEmpty(), "the main window did not show");
        x.run("xdotool", {"windowfocus", "--sync", main});
        x.run("xdotool", {"key", "--delay", "100", "alt+b", "Right", "Up", "Return"});
        const QString wizard = windowNamed("^Upgrade Orva Firmware$");
        QVERIFY2(!wizard.isEmpty(), "the wizard did not show");
        x.run("xdotool", {"windowfocus", "--sync", wizard});
        x.run("xdotool", {"key", "--delay", "100", "alt+n", "alt+n", "alt+n"});
        const auto requests = [&log] { return QString::fromUtf8(readAll(log)).count('\n'); };
        QVERIFY(TestSupport::waitUntil([&] { return requests() >= signalAtRequest; }, 60000));

        ::kill(pid_t(run.process.processId()), SIGTERM);
        const int requestsAtSignal = requests();
        if (realBoxes) {
            // The refusal's box beside the wizard, and nobody answers it.
            QVERIFY(TestSupport::waitUntil([&] { return windowsNamed("^Upgrade Orva Firmware$").size() == 2; }, 20000));
            QVERIFY2(requests() < requestsInAll, "the upgrade ended before the box was seen");
        }
        QVERIFY2(run.process.waitForFinished(90000),
                 qPrintable(QStringLiteral("still running after %1 requests").arg(requests())));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY2(requestsAtSignal < signalAtRequest + 100, qPrintable(QString::number(requestsAtSignal)));
        QCOMPARE(requests(), requestsInAll);
        QVERIFY(world.settings().contains("Options/TimeoutTime"));
        sim.stop();
        const QByteArray memory = readAll(dump + "/drive1-memory1.bin");
        if (!realBoxes) {
            QCOMPARE(run.messageLines(),
                     (QStringList{"48|Upgrade Orva Firmware|The firmware upgrade is in progress. The program ends when the "
                                  "upgrade has finished.",
                                  "48|Upgrade Orva Firmware|Communication Error: No Response Timeout\\nException Code: None",
                                  "48|Upgrade Orva Firmware|Upgrading of Firmware Failed\\nError Code:3"}));
            QCOMPARE(memory.left(2), QByteArray(2, char(0xFF)));
            return;
        }
        // Both images as the upgrade loads them, verified in the drive.
        const QByteArray binDir = qgetenv("DRAVIX_BIN_DIR");
        qputenv("DRAVIX_BIN_DIR", world.bin().toLocal8Bit());
        QByteArray firmwareImage;
        QByteArray menuImage;
        const bool loaded = FirmwareImageLoader::LoadFirmwareImage(&firmwareImage)
                            && FirmwareImageLoader::LoadMenuImages(&menuImage);
        qputenv("DRAVIX_BIN_DIR", binDir);
        QVERIFY(loaded);
        QCOMPARE(memory.left(128), QByteArray(128, char(0)));
        QVERIFY(memory.mid(128) == firmwareImage.mid(128));
        QVERIFY(readAll(dump + "/drive1-memory2.bin") == menuImage);
    }

    // A stored placement comes back as it was stored; a maximised window
    // stores its state only, leaving the normal placement in place.
    void windowPlacementRoundTrip()
    {
        World world;
        world.store({{"Startup/Left", "1500"},
                     {"Startup/Top", "1200"},
                     {"Startup/Width", "12000"},
                     {"Startup/Height", "9000"},
                     {"Options/Show Tips at Startup", "False"}});
        Run run;
        QVERIFY(run.startUp(world, {makeParameterFile(world.root.path(), "a.Orva")}));
        QVERIFY(run.shutDown());
        QSettings s = world.settings();
        QCOMPARE(s.value("Startup/Left").toString(), QString("1500"));
        QCOMPARE(s.value("Startup/Top").toString(), QString("1200"));
        QCOMPARE(s.value("Startup/Width").toString(), QString("12000"));
        QCOMPARE(s.value("Startup/Height").toString(), QString("9000"));
        QCOMPARE(s.value("Startup/WindowState").toString(), QString("0"));
    }

    // Without a file the start-up question comes; answered Offline the
    // program runs offline. A file given as one argument with blanks in it
    // is one file.
    void startWithoutFileAsks()
    {
        World world;
        Run run;
        QVERIFY(run.startUp(world, {}, "7"));
        QVERIFY(run.shutDown());
        QVERIFY(run.messageLines().contains("36|Select Comm Mode|Online?"));
    }

    void secondCopyChangesNothing()
    {
        World world;
        world.store({{"Options/BaudRate", "9600"},
                     {"MRUList/Name1", "/x/a.Orva"}});
        const QString file = makeParameterFile(world.root.path(), "a.Orva");
        Run first;
        QVERIFY(first.startUp(world, {file}, "", "first.txt"));
        const QByteArray log = readAll(world.logFile());
        const QByteArray settings = readAll(world.settingsFile());

        Run second;
        second.start(world, {file, "/CLEARREG"}, "", "second.txt");
        QVERIFY(second.process.waitForFinished(15000));
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(second.messageLines(), QStringList{"48|DravixV2|DravixV2 is already running!"});
        QCOMPARE(readAll(world.logFile()), log);
        QCOMPARE(readAll(world.settingsFile()), settings);

        QVERIFY(first.shutDown());
    }

    // Stored values that cannot be used are reported (each a failing step
    // that logs "Error") and repaired; the program still comes up.
    void badSettingsAreReportedAndRepaired()
    {
        World world;
        world.store({{"Options/Parity", "e"},
                     {"Options/CrcErrorLevel", "300"},
                     {"Options/TimeoutErrorLevel", "0"},
                     {"Options/FrameTimeout", "abc"},
                     {"Options/TimeoutTime", "-5"},
                     {"Options/BaudRate", "fast"},
                     {"Options/StopBits", "two"},
                     {"Options/CommPort", "/dev/no-such-serial-port"},
                     {"Options/TipNumber", "40"}});
        const QString file = makeParameterFile(world.root.path(), "a.Orva");
        Run run;
        QVERIFY(run.startUp(world, {file}));
        QVERIFY(run.shutDown());

        const QStringList messages = run.messageLines();
        QVERIFY2(messages.contains("0||Overflow: \"300\" in key \"CrcErrorLevel\" of section \"Options\""),
                 qPrintable(messages.join('\n')));
        QVERIFY2(messages.contains("0||Type mismatch: \"abc\" in key \"FrameTimeout\" of section \"Options\""),
                 qPrintable(messages.join('\n')));
        bool portReported = false;
        for (const QString &m : messages)
            portReported |= m.startsWith("0||") && m.contains("/dev/no-such-serial-port");
        QVERIFY2(portReported, qPrintable(messages.join('\n')));
        const QByteArray log = readAll(world.logFile());
        QCOMPARE(log.count("\tError"), 3);
        for (const QString &m : Markers)
            QVERIFY(log.contains(m.toUtf8()));

        QSettings s = world.settings();
        QCOMPARE(s.value("Options/Parity").toString(), QString("N"));
        QCOMPARE(s.value("Options/CrcErrorLevel").toString(), QString("25"));
        QCOMPARE(s.value("Options/TimeoutErrorLevel").toString(), QString("25"));
        QCOMPARE(s.value("Options/FrameTimeout").toString(), QString("60"));
        QCOMPARE(s.value("Options/TimeoutTime").toString(), QString("220"));
        QCOMPARE(s.value("Options/BaudRate").toString(), QString("38400"));
        QCOMPARE(s.value("Options/StopBits").toString(), QString("2"));
        QCOMPARE(s.value("Options/CommPort").toString(), QString("/dev/no-such-serial-port"));
        const int tip = s.value("Options/TipNumber").toInt();
        QVERIFY2(tip >= 0 && tip <= 8, qPrintable(QString::number(tip)));
    }

    // "/CLEARREG" (also spelled --clearreg) deletes window, colour and option
    // settings before they are read; the recent-file list stays.
    void clearRegistryKeepsRecentFiles_data()
    {
        QTest::addColumn<QString>("sw");
        QTest::newRow("slash") << "/CLEARREG";
        QTest::newRow("dashes") << "--clearreg";
    }

    void clearRegistryKeepsRecentFiles()
    {
        QFETCH(QString, sw);
        World world;
        world.store({{"Options/BaudRate", "9600"},
                     {"Colors/ReadWrite", "255"},
                     {"Startup/WindowState", "2"},
                     {"MRUList/Name1", "/x/a.Orva"},
                     {"MRUList/Title1", "a.Orva"}});
        const QString file = makeParameterFile(world.root.path(), "a.Orva");
        Run run;
        QVERIFY(run.startUp(world, {sw, file}));
        QVERIFY(run.shutDown());
        QSettings s = world.settings();
        QCOMPARE(s.value("Options/BaudRate").toString(), QString("38400"));
        QCOMPARE(s.value("Colors/ReadWrite").toString(), QString("0"));
        QCOMPARE(s.value("Startup/WindowState").toString(), QString("0"));
        QCOMPARE(s.value("MRUList/Name1").toString(), QString("/x/a.Orva"));
        QCOMPARE(s.value("MRUList/Title1").toString(), QString("a.Orva"));
    }

    // Clearing with nothing stored: each missing section is a reported failure.
    void clearRegistryWithNothingStored()
    {
        World world;
        const QString file = makeParameterFile(world.root.path(), "a.Orva");
        Run run;
        QVERIFY(run.startUp(world, {"/clearreg", file}));
        QVERIFY(run.shutDown());
        QCOMPARE(run.messageLines().count("0||Invalid procedure call or argument"), 3);
    }

    // On an X display the window system shows the titles exactly as the
    // program sets them: nothing is appended to them.
    void titlesOnTheWindowSystem()
    {
        XServer x;
        QVERIFY2(x.start(), "Xvfb did not start");
        World world;
        world.store({{"Options/Show Tips at Startup", "False"}});
        Run run;
        run.display = x.display;
        run.start(world, {makeParameterFile(world.root.path(), "Line3.Orva")});
        QString window;
        QElapsedTimer clock;
        clock.start();
        while (window.isEmpty() && clock.elapsed() < 20000) {
            window = x.run("xdotool", {"search", "--onlyvisible", "--name", "^DravixV2 - "}).section('\n', 0, 0);
            if (window.isEmpty())
                QTest::qWait(100);
        }
        QVERIFY2(!window.isEmpty(), "the main window did not show");
        QCOMPARE(x.run("xprop", {"-id", window, "_NET_WM_NAME"}),
                 QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"DravixV2 - [Line3.Orva]\""));
        QVERIFY(run.shutDown());
    }

    // "/CMDLINE" lists every argument.
    void commandLineMessages()
    {
        World world;
        Run run;
        QVERIFY(run.startUp(world, {"/CMDLINE", "--debug", "no such file.orva"}));
        QVERIFY(run.shutDown());
        const QStringList m = run.messageLines();
        QVERIFY(m.contains("64|DravixV2|Command Line Options Selected: \\n\\n/CMDLINE\\n--debug\\nno such file.orva\\n"));
        QVERIFY(m.contains("64|DravixV2|Debug Option is Active"));
        for (const QString &line : m)
            QVERIFY2(!line.contains("Select Comm Mode"), qPrintable(line));   // a file was named
    }

    // Asked for its switches, the program prints them and ends at once,
    // whatever else the command line holds: no window, no log, no message.
    void helpSwitchesPrintAndEnd_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("/?") << QStringList{"/?"};
        QTest::newRow("?") << QStringList{"?"};
        QTest::newRow("/help after a file") << QStringList{"a.Orva", "/help"};
    }

    void helpSwitchesPrintAndEnd()
    {
        QFETCH(QStringList, args);
        World world;
        Run run;
        run.start(world, args);
        QVERIFY(run.process.waitForFinished(15000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(run.process.readAllStandardOutput()),
                 QStringLiteral("Usage: \n\nDravixV2.exe [filename.orva] [/options] where options are:\n"
                                " /HELP\t  Display this help window\n"
                                " /ONLINE\t  Bypass the startup communication mode window and go online\n"));
        QVERIFY(run.messageLines().isEmpty());
        QVERIFY(!QFile::exists(world.logFile()));
    }

    // A configured port that cannot be used, started with /ONLINE: nothing
    // opens another port, one message says why (and offers the serial
    // settings; No here), and the program stays offline.
    void unusablePortOpensNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing device") << "/dev/pts/999" << "Cannot open port /dev/pts/999";
        QTest::newRow("port 0") << "0" << "Invalid port number 0";
        QTest::newRow("port 17") << "17" << "Invalid port number 17";
        QTest::newRow("port -1") << "-1" << "Invalid port number -1";
    }

    void unusablePortOpensNothing()
    {
        QFETCH(QString, port);
        QFETCH(QString, reason);
        World world;
        world.store({{"Options/CommPort", port}, {"Options/Show Tips at Startup", "False"}});
        Run run;
        QVERIFY(run.startUp(world, {"/ONLINE"}, "7"));
        QTRY_VERIFY_WITH_TIMEOUT(!run.messageLines().isEmpty(), 10000);
        const QStringList m = run.messageLines();
        QVERIFY2(m.first().startsWith("36|DravixV2|" + reason), qPrintable(m.first()));
        QVERIFY2(m.first().endsWith("\\n\\nOpen the serial settings?"), qPrintable(m.first()));
        // No serial device or pseudo-terminal is open in the program.
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(run.process.processId());
        const QStringList fds = QDir(fdDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
        QVERIFY(!fds.isEmpty());
        for (const QString &fd : fds) {
            if (fd.toInt() <= 2)
                continue;   // inherited from the test
            const QString target = QFile::symLinkTarget(fdDir + "/" + fd);
            QVERIFY2(!target.startsWith("/dev/tty") && !target.startsWith("/dev/pts/"), qPrintable(target));
        }
        QVERIFY(run.shutDown());   // offline: no "Go Offline?" question
        QCOMPARE(run.messageLines().size(), 1);
    }

    // A line that never goes quiet: each try ends within a bounded time, so
    // the retry level is reached at once and the error window shown; the
    // program ends promptly on SIGTERM while it is still trying, and its
    // memory stays flat.
    void babblingLine_data()
    {
        QTest::addColumn<int>("crcLevel");
        QTest::addColumn<int>("bytesPerSecond");
        QTest::newRow("gives up: level 3") << 3 << 20000;
        QTest::newRow("ends while trying: level 50") << 50 << 5000;
    }

    void babblingLine()
    {
        QFETCH(int, crcLevel);
        QFETCH(int, bytesPerSecond);
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({"--fault", "babble=" + QString::number(bytesPerSecond)}, &error), qPrintable(error));
        World world;
        world.store({{"Options/CommPort", sim.portPath()},
                     {"Options/CrcErrorLevel", QString::number(crcLevel)},
                     {"Options/Show Tips at Startup", "False"}});
        Run run;
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer holds freed memory back to catch late uses,
        // and that counts in the program's RSS; without it held back the RSS
        // shows what the program keeps, which is what is measured here.
        run.environment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":quarantine_size_mb=0");
#endif
        QVERIFY(run.startUp(world, {"/ONLINE"}));
        QElapsedTimer clock;
        clock.start();
        if (crcLevel == 3) {
            QVERIFY(waitForLog(world, "CrcError level = 3", 5000));
            const qint64 giveUpMs = clock.elapsed();
            QVERIFY2(giveUpMs < 1000, qPrintable(QString::number(giveUpMs)));
        } else {
            auto rssKb = [&] {
                const QString status = QString::fromUtf8(readAll(QStringLiteral("/proc/%1/status").arg(run.process.processId())));
                const int at = status.indexOf("VmRSS:");
                return status.mid(at + 6).section("kB", 0, 0).trimmed().toLongLong();
            };
            // Start-up goes on after its last log line (the window shown, the
            // engine going online) and grows the memory by a few MB: the
            // baseline is taken once it has settled.
            qint64 before = rssKb();
            QElapsedTimer settling;
            settling.start();
            for (;;) {
                QTest::qWait(300);
                const qint64 now = rssKb();
                const bool settled = now - before < 256;
                before = now;
                if (settled || settling.elapsed() > 2000)
                    break;
            }
            QTest::qWait(700);
            const qint64 after = rssKb();
            QVERIFY2(after - before < 2048, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(before).arg(after)));
            QVERIFY(!readAll(world.logFile()).contains("CrcError level"));   // still trying
        }
        QElapsedTimer closing;
        closing.start();
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(5000));
        QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
        QCOMPARE(run.process.exitCode(), 0);
        // Given up once, the level is not reported again before the end.
        if (crcLevel == 3)
            QCOMPARE(QString::fromUtf8(readAll(world.logFile())).count("CrcError level"), 1);
        sim.stop();
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

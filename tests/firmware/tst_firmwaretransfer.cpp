// The firmware transfer engine against the simulated drive in programming
// mode on a pseudo-terminal, with short master timings: a whole image
// written and read back (orvanta-sim as a program, its memory dumped at
// exit), the flag page, the retry and failure rules, cancel, the quiet
// register write, and the starts that are refused.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "firmware/FirmwareTransfer.h"
#include "platform/MessageService.h"
#include "sim/SimDrive.h"
#include "sim/SimFault.h"
#include "sim/SimSlave.h"

namespace {

const QString Settings = QStringLiteral("38400,N,8,2");
const QString Title = QStringLiteral("Upgrade Orva Firmware");
constexpr int GapMs = 3;
// Long enough that a loaded machine does not turn a reply into a time-out
// (faults are pinned to request numbers, so one retry shifts them all).
constexpr int TimeoutMs = 200;

QByteArray randomImage(quint32 seed)
{
    std::mt19937 random(seed);
    QByteArray image(FirmwareTransfer::ImageSize, Qt::Uninitialized);
    for (char &c : image)
        c = char(random() & 0xFF);
    return image;
}

QString exclamation(const QString &text)
{
    return QStringLiteral("48|") + Title + QLatin1Char('|') + text;
}

// "W3" for a write of page 3, "R3" for a read of it, "E" for the echo that
// re-synchronises the line after a failure, "T" for a register request,
// from the frames the drive received.
QString pageTrail(const QList<QByteArray> &frames, int pageSize = 128)
{
    QStringList trail;
    for (const QByteArray &f : frames) {
        const quint8 function = quint8(f.at(1));
        const int address = (quint8(f.at(3)) << 16) | (quint8(f.at(4)) << 8) | quint8(f.at(5));
        if (function == 0x50)
            trail << QStringLiteral("W%1").arg(address / pageSize);
        else if (function == 0x08)
            trail << QStringLiteral("E");
        else if (function == 0x43)
            trail << QStringLiteral("R%1").arg(address / pageSize);
        else
            trail << QStringLiteral("T");
    }
    return trail.join(QLatin1Char(' '));
}

// Waits in a real event loop (QTRY's rounds sleep between event passes,
// which would slow every exchange) until `spy` has seen `count` signals.
bool waitFor(QSignalSpy &spy, int count, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (spy.count() < count && clock.elapsed() < ms)
        spy.wait(ms - int(clock.elapsed()));
    return spy.count() >= count;
}

// The engine on a line, with the test timings.
struct EngineOnLine {
    FirmwareTransfer engine;
    QSignalSpy ended{&engine, &FirmwareTransfer::transferEnded};

    void connectTo(const QString &port, int timeoutMs)
    {
        engine.setSerialPort(port, Settings);
        engine.mbMaster().setMbGotFrameDuration(GapMs);
        engine.mbMaster().setMbTimeoutDuration(qint16(timeoutMs));
    }

    // Pages first..last of `image` into memory 1, status 1 as a loader leaves it.
    bool startWrite(const QByteArray &image, int first, int last)
    {
        engine.setFirmwareImage(image);
        engine.setFirstPage(first);
        engine.setLastPage(last);
        engine.setMemorySelector(1);
        engine.setPageSize(128);
        engine.setTransferStatus(FirmwareTransfer::TransferBusy);
        return engine.StartImageWrite();
    }

    bool waitEnded(int count = 1, int ms = 10000) { return waitFor(ended, count, ms); }
};

// The engine and an in-process drive at address 1 on a pty.
struct Rig : EngineOnLine {
    SimSlave sim;
    SimDrive *drive = nullptr;

    Rig()
    {
        drive = sim.addDrive(std::make_unique<SimDrive>(1, std::make_unique<VectorRegisterStore>(500)));
        drive->setProgramming(true);
        sim.setPacing(false);
        QString error;
        if (!sim.openPty(&error))
            qFatal("no pty: %s", qPrintable(error));
        connectTo(sim.portPath(), TimeoutMs);
    }
};

} // namespace

class TestFirmwareTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
    }

    void init() { MessageService::clearRecords(); }

    // A whole image against orvanta-sim as a program: 1024 page writes, then
    // 1024 read-backs, status 2, the port closed, the drive's memory as the image.
    void wholeImageAgainstTheProgram()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("requests.log"));
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({QStringLiteral("--programming"), QStringLiteral("--no-pace"), QStringLiteral("--dump"),
                            dir.path(), QStringLiteral("--log"), log},
                           &error),
                 qPrintable(error));
        EngineOnLine line;
        line.connectTo(sim.portPath(), 200);
        FirmwareTransfer &engine = line.engine;
        const QByteArray image = randomImage(23);
        QVERIFY(line.startWrite(image, 0, 1023));
        QVERIFY(engine.portOpen());
        QVERIFY(line.waitEnded(1, 120000));
        QCOMPARE(engine.TransferStatus(), qint32(FirmwareTransfer::TransferVerified));
        QVERIFY(!engine.portOpen());
        QCOMPARE(TestSupport::takeMessages(), QStringList());
        QCOMPARE(engine.ProgressMax(), 1023);
        QCOMPARE(engine.PercentageText(), QStringLiteral("100%"));
        QCOMPARE(engine.StatusText(), QStringLiteral("Verifying EEPROM"));
        QVERIFY(engine.ReadBackBuffer() == image);

        sim.stop();
        QVERIFY(sim.endedCleanly());
        const QList<QByteArray> lines = TestSupport::fileBytes(log).split('\n');
        QCOMPARE(lines.size(), 2048 + 1);
        // The first write and the last read, pinned.
        QVERIFY(lines.first().startsWith("01 50 01 00 00 00 80 " + image.left(3).toHex(' ').toUpper()));
        QCOMPARE(lines.at(2047), QByteArray("01 43 01 01 FF 80 80 ")
                                     + SimSlave::withCrc(QByteArray::fromHex("01430101FF8080")).right(2).toHex(' ').toUpper());
        for (int i = 0; i < 2048; ++i) {
            const int page = i % 1024;
            const QByteArray head = QByteArray(i < 1024 ? "01 50 01 " : "01 43 01 ")
                                    + QByteArray::number(page * 128 >> 16, 16).rightJustified(2, '0').toUpper() + ' '
                                    + QByteArray::number(page * 128 >> 8 & 0xFF, 16).rightJustified(2, '0').toUpper() + ' '
                                    + QByteArray::number(page * 128 & 0xFF, 16).rightJustified(2, '0').toUpper() + " 80";
            QVERIFY2(lines.at(i).startsWith(head), lines.at(i).constData());
        }
        QVERIFY(TestSupport::fileBytes(dir.filePath(QStringLiteral("drive1-memory1.bin"))) == image);
        QCOMPARE(TestSupport::fileBytes(dir.filePath(QStringLiteral("drive1-memory2.bin"))),
                 QByteArray(FirmwareTransfer::ImageSize, char(0xFF)));
    }

    // The flag page: one acknowledged write, no read on the line, status 2,
    // the port closed, ready for the next transfer at once.
    void flagPage()
    {
        Rig rig;
        rig.drive->memory(1).replace(0, 256, QByteArray(256, char(0x11)));
        QVERIFY(rig.engine.WriteByte0Page(true));
        QVERIFY(rig.engine.TransferDone());
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferVerified));
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
        QVERIFY(!rig.engine.portOpen());
        QCOMPARE(rig.sim.requestFrames(),
                 QList<QByteArray>{SimSlave::withCrc(QByteArray::fromHex("01500100000080") + QByteArray(128, char(0xFF)))});
        QCOMPARE(rig.drive->memory(1).left(129), QByteArray(128, char(0xFF)) + char(0x11));
        QCOMPARE(rig.engine.ProgressMax(), 1);
        QCOMPARE(rig.engine.StatusText(), QStringLiteral("Verifying EEPROM"));

        // Started without waiting: the outcome follows from the reply.
        QSignalSpy outcome(&rig.engine, &FirmwareTransfer::byte0PageEnded);
        rig.engine.StartByte0Page(false);
        QVERIFY(rig.engine.portOpen());
        QCOMPARE(outcome.count(), 0);
        QVERIFY(waitFor(outcome, 1, 2000));
        QCOMPARE(outcome.first().first().toBool(), true);
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
        QCOMPARE(rig.drive->memory(1).left(129), QByteArray(128, char(0)) + char(0x11));
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("W0 W0"));
        QCOMPARE(TestSupport::takeMessages(), QStringList());
    }

    // A flag page the drive does not acknowledge within its second: the
    // outcome is a failure then, while the transfer goes on with its tries
    // to its own end; a drive that gives up sooner ends it sooner.
    void flagPageNotAcknowledged_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("busyAtOutcome");
        QTest::newRow("tries outlast the second") << 500 << true;
        QTest::newRow("tries end within it") << 100 << false;
    }

    void flagPageNotAcknowledged()
    {
        QFETCH(int, timeoutMs);
        QFETCH(bool, busyAtOutcome);
        Rig rig;
        rig.connectTo(rig.sim.portPath(), timeoutMs);
        rig.drive->setProgramming(false);
        QSignalSpy outcome(&rig.engine, &FirmwareTransfer::byte0PageEnded);
        bool busy = false;
        QObject::connect(&rig.engine, &FirmwareTransfer::byte0PageEnded, &rig.engine,
                         [&] { busy = rig.engine.busy(); });
        QElapsedTimer clock;
        clock.start();
        rig.engine.StartByte0Page(true);
        QVERIFY(waitFor(outcome, 1, 5000));
        QCOMPARE(outcome.first().first().toBool(), false);
        QCOMPARE(busy, busyAtOutcome);
        if (busyAtOutcome)
            QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(rig.waitEnded());
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("W0 W0 W0"));
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{exclamation("Communication Error: No Response Timeout\r\nException Code: None")});
        QCOMPARE(outcome.count(), 1);
    }

    // Faults on numbered requests of a two-page write (pages 0 and 1, then
    // their read-back): what goes on the line and how it ends.
    void replyRule_data()
    {
        QTest::addColumn<QStringList>("faults");    // "N@kind"
        QTest::addColumn<QString>("trail");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString crc = QStringLiteral("Communication Error: CRC Error\r\nException Code: None");
        QTest::newRow("clean") << QStringList() << "W0 W1 R0 R1" << 2 << "";
        QTest::newRow("two CRC errors, then good")
            << QStringList{"1@crc", "2@crc"} << "W0 W0 W0 E W1 R0 R1" << 2 << "";
        QTest::newRow("two time-outs, then good")
            << QStringList{"1@noreply", "2@noreply"} << "W0 W0 W0 E W1 R0 R1" << 2 << "";
        QTest::newRow("CRC and time-outs alternating, write")
            << QStringList{"1@crc", "2@noreply", "3@crc", "4@noreply", "5@crc"} << "W0 W0 W0 W0 W0" << 3 << crc;
        QTest::newRow("CRC and time-outs alternating, verify")
            << QStringList{"3@crc", "4@noreply", "5@crc", "6@noreply", "7@crc"} << "W0 W1 R0 R0 R0 R0 R0" << 4 << crc;
        QTest::newRow("three time-outs")
            << QStringList{"2@noreply", "3@noreply", "4@noreply"} << "W0 W1 W1 W1" << 3
            << "Communication Error: No Response Timeout\r\nException Code: None";
        QTest::newRow("exception") << QStringList{"1@exception=2"} << "W0" << 3
                                   << "Communication Error: Exception Response\r\nException Code: Illegal Data Address";
        QTest::newRow("exception in verify") << QStringList{"4@exception=4"} << "W0 W1 R0 R1" << 4
                                             << "Communication Error: Exception Response\r\nException Code: Slave Device Failure";
        QTest::newRow("short read reply") << QStringList{"3@short"} << "W0 W1 R0 R0 E R1" << 2 << "";
        QTest::newRow("three short read replies")
            << QStringList{"3@short", "4@short=5", "5@short"} << "W0 W1 R0 R0 R0" << 4 << crc;
        QTest::newRow("wrong function") << QStringList{"1@function", "5@function"} << "W0 W0 E W1 R0 R0 E R1" << 2 << "";
        QTest::newRow("reply from another address") << QStringList{"2@otheraddress"} << "W0 W1 W1 E R0 R1" << 2 << "";
    }

    void replyRule()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, trail);
        QFETCH(int, status);
        QFETCH(QString, message);
        Rig rig;
        for (const QString &f : faults) {
            SimFault fault;
            QVERIFY(SimFault::parse(f.section('@', 1), &fault, nullptr));
            rig.sim.setFaultForRequest(f.section('@', 0, 0).toInt(), fault);
        }
        const QByteArray image = randomImage(5);
        QVERIFY(rig.startWrite(image, 0, 1));
        QVERIFY(rig.waitEnded());
        QCOMPARE(pageTrail(rig.sim.requestFrames()), trail);
        QCOMPARE(rig.engine.TransferStatus(), qint32(status));
        QCOMPARE(TestSupport::takeMessages(), message.isEmpty() ? QStringList() : QStringList{exclamation(message)});
        QCOMPARE(rig.engine.CrcRetries(), qint16(0));
        QCOMPARE(rig.engine.TimeoutRetries(), qint16(0));
        QVERIFY(!rig.engine.portOpen());
        if (status == 2)
            QCOMPARE(rig.drive->memory(1).left(256), image.left(256));
    }

    void verifyErrorAtAStuckByte()
    {
        const QByteArray image = randomImage(7);
        const quint8 stuck = quint8(image.at(0xA1F)) ^ 0x5A;
        SimProcess sim;
        QString error;
        QVERIFY2(sim.start({QStringLiteral("--programming"), QStringLiteral("--no-pace"), QStringLiteral("--stuck"),
                            QStringLiteral("1:A1F=%1").arg(uint(stuck), 2, 16, QLatin1Char('0'))},
                           &error),
                 qPrintable(error));
        EngineOnLine line;
        line.connectTo(sim.portPath(), 200);
        FirmwareTransfer &engine = line.engine;
        QVERIFY(line.startWrite(image, 0, 30));
        QVERIFY(line.waitEnded(1, 20000));
        const auto hex2 = [](quint8 b) { return QStringLiteral("%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper(); };
        QCOMPARE(TestSupport::takeMessages(), QStringList{exclamation("Verify Error at 00A1F\r\nEEPROM: " + hex2(quint8(image.at(0xA1F)))
                                                         + "\r\nBuffer: " + hex2(stuck))});
        QCOMPARE(engine.TransferStatus(), qint32(FirmwareTransfer::TransferVerifyFailed));
        QCOMPARE(quint8(engine.ReadBackBuffer().at(0xA1F)), stuck);
        QVERIFY(!engine.portOpen());
    }

    // Cancel while a page write is awaited: its reply is taken, then the
    // write ends with status 0 and Cancel is false again.
    void cancelDuringAWrite()
    {
        Rig rig;
        QObject::connect(&rig.sim, &SimSlave::requestReceived, &rig.engine, [&rig] { rig.engine.setCancel(true); });
        QVERIFY(rig.startWrite(randomImage(9), 0, 1023));
        QVERIFY(rig.waitEnded());
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("W0"));
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferIdle));
        QVERIFY(!rig.engine.Cancel());
        QVERIFY(!rig.engine.portOpen());
        QCOMPARE(TestSupport::takeMessages(), QStringList());
    }

    // A transfer cancelled in the middle of its retries leaves the counters
    // where they were; the next transfer still gets three tries.
    void fullRetriesAfterACancel()
    {
        Rig rig;
        for (int n : {1, 2, 4, 5})
            rig.sim.setFaultForRequest(n, SimFault::noReply());
        rig.sim.setFaultForRequest(3, SimFault::badCrc());
        int received = 0;
        QObject::connect(&rig.sim, &SimSlave::requestReceived, &rig.engine, [&] {
            if (++received == 3)
                rig.engine.setCancel(true);
        });
        QVERIFY(rig.startWrite(randomImage(11), 0, 0));
        QVERIFY(rig.waitEnded());
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferIdle));
        QCOMPARE(rig.engine.TimeoutRetries(), qint16(2));
        QVERIFY(rig.startWrite(randomImage(11), 0, 0));
        QVERIFY(rig.waitEnded(2));
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("W0 W0 W0 W0 W0 W0 E R0"));
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferVerified));
        QCOMPARE(TestSupport::takeMessages(), QStringList());
    }

    // The register write of 104 is quiet about missing replies, not about
    // CRC errors; every resend carries the same register and value.
    void quietRegisterWrite_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("104 unanswered") << "noreply" << 104 << "";
        QTest::newRow("104 with CRC errors") << "crc" << 104 << "Communication Error: CRC Error\r\nException Code: None";
        QTest::newRow("104 refused") << "exception=2" << 104 << "";
        QTest::newRow("105 unanswered") << "noreply" << 105
                                        << "Communication Error: No Response Timeout\r\nException Code: None";
    }

    void quietRegisterWrite()
    {
        QFETCH(QString, fault);
        QFETCH(int, value);
        QFETCH(QString, message);
        Rig rig;
        SimFault always;
        QVERIFY(SimFault::parse(fault, &always, nullptr));
        rig.sim.setAlwaysFault(always);
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_WRITE_TAG, 408, qint16(value));
        QVERIFY(rig.waitEnded());
        const QList<QByteArray> frames = rig.sim.requestFrames();
        const QByteArray request = SimSlave::withCrc(QByteArray::fromHex("01100198000102") + char(value >> 8) + char(value));
        QCOMPARE(frames, QList<QByteArray>(always.kind == SimFault::Exception ? 1 : 3, request));
        QCOMPARE(TestSupport::takeMessages(), message.isEmpty() ? QStringList() : QStringList{exclamation(message)});
        QVERIFY(!rig.engine.QuietWrite());
        QVERIFY(!rig.engine.TransferDone());
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
    }

    void registerReadAndWrite()
    {
        Rig rig;
        rig.drive->store()->writeRegister(409, 0xFF85);
        rig.sim.setFaultForRequest(1, SimFault::badCrc());
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_READ_TAG, 409, 0);
        QVERIFY(rig.engine.WaitForTransfer(2000));
        QCOMPARE(rig.engine.RegisterValue(), qint16(-123));
        QCOMPARE(rig.sim.requestFrames(), QList<QByteArray>(2, SimSlave::withCrc(QByteArray::fromHex("0103019900 01"))));
        rig.engine.setTransferDone(false);
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_WRITE_TAG, 300, 0x1234);
        QVERIFY(rig.engine.WaitForTransfer(2000));
        QCOMPARE(rig.drive->store()->readRegister(300), quint16(0x1234));
        QCOMPARE(rig.engine.RegisterValue(), qint16(1));   // the quantity echoed
        QVERIFY(!rig.engine.portOpen());
        QCOMPARE(TestSupport::takeMessages(), QStringList());
    }

    // The read command fills the image from the drive.
    void readPagesIntoTheImage()
    {
        Rig rig;
        const QByteArray memory = randomImage(13);
        rig.drive->memory(2) = memory;
        rig.engine.setFirstPage(3);
        rig.engine.setLastPage(5);
        rig.engine.setMemorySelector(2);
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_READ_PAGES);
        QVERIFY(rig.waitEnded());
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("R3 R4 R5"));
        QCOMPARE(rig.engine.FirmwareImage().mid(384, 384), memory.mid(384, 384));
        QCOMPARE(rig.engine.FirmwareImage().mid(0, 384), QByteArray(384, char(0xFF)));
        QCOMPARE(rig.engine.FirmwareImage().mid(768, 1), QByteArray(1, char(0xFF)));
        QVERIFY(rig.engine.TransferDone());
    }

    void continueAtIdleClosesThePort()
    {
        Rig rig;
        rig.engine.MSComm1().setPortOpen(true);
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_CONTINUE);
        QVERIFY(!rig.engine.portOpen());
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_CONTINUE);
        QVERIFY(!rig.engine.portOpen());
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
        QCOMPARE(rig.sim.requestFrames(), QList<QByteArray>());
    }

    // The window closing while a transfer runs: the continue returns only
    // once the transfer has ended, and then the port is closed.
    void continueDuringATransferWaitsForItsEnd()
    {
        Rig rig;
        const QByteArray image = randomImage(5);
        QVERIFY(rig.startWrite(image, 0, 7));
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::WRITE_PAGE_REPLY));
        rig.engine.RunEepromTransfer(FirmwareTransfer::CMD_CONTINUE);
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferVerified));
        QVERIFY(!rig.engine.portOpen());
        QCOMPARE(pageTrail(rig.sim.requestFrames()),
                 QStringLiteral("W0 W1 W2 W3 W4 W5 W6 W7 R0 R1 R2 R3 R4 R5 R6 R7"));
        QCOMPARE(rig.drive->memory(1).left(8 * 128), image.left(8 * 128));
    }

    // Starts that are refused: nothing on the line, the engine idle, the
    // port closed, the waiting caller released by status 3.
    void refusedStarts_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("page size 248") << 248 << "" << "Incorrect Page Size";
        QTest::newRow("page size 0") << 0 << "" << "Incorrect Page Size";
        QTest::newRow("no such port") << 128 << "/dev/no-such-tty" << "";
    }

    void refusedStarts()
    {
        QFETCH(int, pageSize);
        QFETCH(QString, port);
        QFETCH(QString, message);
        Rig rig;
        if (!port.isEmpty())
            rig.engine.setSerialPort(port, Settings);
        rig.engine.setPageSize(pageSize);
        rig.engine.setFirstPage(0);
        rig.engine.setLastPage(3);
        rig.engine.setTransferStatus(FirmwareTransfer::TransferBusy);
        QVERIFY(!rig.engine.StartImageWrite());
        const QStringList shown = TestSupport::takeMessages();
        QCOMPARE(shown.size(), 1);
        if (message.isEmpty())
            QVERIFY2(shown.first().startsWith(exclamation(QString())) && shown.first().contains(port), qPrintable(shown.first()));
        else
            QCOMPARE(shown.first(), exclamation(message));
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferWriteFailed));
        QCOMPARE(rig.engine.EngineState(), qint32(FirmwareTransfer::IDLE));
        QVERIFY(!rig.engine.portOpen());
        QVERIFY(rig.engine.mbMaster().txFrame().isEmpty());
    }

    // A drive whose programming jumper is not set does not answer.
    void driveNotInProgrammingMode()
    {
        Rig rig;
        rig.drive->setProgramming(false);
        QVERIFY(rig.startWrite(randomImage(17), 0, 3));
        QVERIFY(rig.waitEnded());
        QCOMPARE(pageTrail(rig.sim.requestFrames()), QStringLiteral("W0 W0 W0"));
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{exclamation("Communication Error: No Response Timeout\r\nException Code: None")});
        QCOMPARE(rig.engine.TransferStatus(), qint32(FirmwareTransfer::TransferWriteFailed));
        QCOMPARE(rig.drive->memory(1).left(4), QByteArray(4, char(0xFF)));
    }
};

QTEST_GUILESS_MAIN(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"

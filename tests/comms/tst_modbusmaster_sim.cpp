// Our master against the simulator over a pseudo-terminal: long reads and
// writes, the echo, extended memory, every fault the simulator plays (one
// event each), and orvanta-sim as a program with its command-line faults
// and request log.

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/MasterLine.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "comms/ModbusMaster.h"
#include "platform/MessageService.h"
#include "platform/serial/CommPort.h"
#include "sim/SimSlave.h"

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaced literals below read
// as bytes: "01 10 00 0A" gives four bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The owner's side: port, master, forwarding and the event record.
struct Owner {
    CommPort port;
    ModbusMaster master;
    // Every mbEvent state in arrival order. outcome() compares its size before and after a wait to
    // count how many events one request produced.
    QList<int> events;

    Owner(const QString &path, int gapMs = 10, int timeoutMs = 80)
    {
        // The gap of 10 ms and time-out of 80 ms are the defaults that the fault table's expected
        // states are matched against. The simulator program tests pass 150 ms instead.
        openMasterLine(port, master, path, QStringLiteral("38400,N,8,2"), gapMs, timeoutMs);
        // The master is the context object, so the lambda is disconnected when the master is
        // destroyed.
        QObject::connect(&master, &ModbusMaster::mbEvent, &master, [this](qint32 state) { events.append(state); });
    }
    // The state of the one event the last request gets; waits on so that a
    // second event would be seen.
    int outcome(int quietMs = 200)
    {
        // The count is taken before waiting so that only events arriving from here on are weighed.
        const int before = int(events.size());
        QSignalSpy spy(&master, &ModbusMaster::mbEvent);
        if (!spy.wait(3000))
            return -1;
        QTest::qWait(quietMs);
        // Exactly one new event returns its state. Two events return -102. No event within 3 s
        // returns -1 from the line above. The negative values match no state, so a QCOMPARE
        // against a state fails and shows how many events came.
        return events.size() == before + 1 ? events.last() : -100 - int(events.size() - before);
    }
};

} // namespace

class TestModbusMasterSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimSlave> m_sim;
    // Reset before m_sim in cleanup(), so the master's port closes before the simulator and its
    // pty are destroyed.
    std::unique_ptr<Owner> m_owner;

    // Drive 1 is the one put into programming mode in init(). Every test that uses drive() targets
    // slave address 1.
    SimDrive *drive() { return m_sim->drive(1); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        m_sim = std::make_unique<SimSlave>();
        // Both drives have 500 registers, so address 3 is left unserved and the register tests can
        // run past the end of the store.
        m_sim->addDrive(std::make_unique<SimDrive>(1, std::make_unique<VectorRegisterStore>(500)))->setProgramming(true);
        m_sim->addDrive(std::make_unique<SimDrive>(2, std::make_unique<VectorRegisterStore>(500)));
        m_sim->setPacing(false);
        QString error;
        // If the pty cannot be opened, the test stops here with the simulator's error text.
        QVERIFY2(m_sim->openPty(&error), qPrintable(error));
        m_owner = std::make_unique<Owner>(m_sim->portPath());
    }

    void cleanup()
    {
        m_owner.reset();
        m_sim.reset();
    }

    // Register r holds r*7, so register 300 reads 2100 (0x0834). 125 registers give 250 data
    // bytes. Adding address, function, byte count and two CRC bytes makes the 255-byte reply
    // checked below.
    void readOf125Registers()
    {
        for (int r = 0; r < 500; ++r)
            drive()->store()->writeRegister(r, quint16(r * 7));
        QVERIFY(m_owner->master.mmRead(1, 300, 125));
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        const QByteArray rx = m_owner->master.mbRxFrame();
        QCOMPARE(rx.size(), 5 + 250);
        QCOMPARE(quint8(rx.at(2)), quint8(250));
        for (int i = 0; i < 125; ++i)
            QCOMPARE((quint8(rx.at(3 + 2 * i)) << 8) | quint8(rx.at(4 + 2 * i)), (300 + i) * 7);
        // The simulator must have seen exactly one request, identical to what the master sent,
        // with no retry.
        QCOMPARE(m_sim->requestFrames(), QList<QByteArray>({m_owner->master.txFrame()}));
    }

    // In address mode 1, register 11 is sent as 10 (0x000A), and the reply echoes start 0x000A and
    // count 0x007B = 123. Each byte pair (i, 0xA0) lands in register 10+i, so i = 2 stores 0x02A0.
    // The request is 7 header bytes, 246 data bytes and 2 CRC bytes, which is 255.
    void writeOf123RegistersInAddressMode1()
    {
        QByteArray data;
        for (int i = 0; i < 123; ++i) {
            data.append(char(i));
            data.append(char(0xA0));
        }
        m_owner->master.setMbAddrMode(1);
        QVERIFY(m_owner->master.mmWrite(1, 11, data, 123));
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        QCOMPARE(m_owner->master.mbRxFrame(), SimSlave::withCrc(hex("01 10 00 0A 00 7B")));
        for (int i = 0; i < 123; ++i)
            QCOMPARE(drive()->store()->readRegister(10 + i), quint16((i << 8) | 0xA0));
        const QByteArray sent = m_sim->requestFrames().value(0);
        QCOMPARE(sent.size(), 255);
        QCOMPARE(sent, m_owner->master.txFrame());
    }

    void echo()
    {
        // Function 8, sub-function 0, sent to drive 2. A correct reply repeats the request byte
        // for byte.
        QVERIFY(m_owner->master.mmDiagnostic(2, 0, 0xAA55));
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        QCOMPARE(m_owner->master.txFrame(), SimSlave::withCrc(hex("02 08 00 00 AA 55")));
        QCOMPARE(m_owner->master.mbRxFrame(), m_owner->master.txFrame());
    }

    // Bytes 256..383 of the image go to address 0x10080. The reply echoes memory type 01, address
    // 01 00 80 and count 0x80. Reading the same 128 bytes back gives 3 header bytes + 128 + 2 CRC
    // = 133.
    void extendedWriteThenReadBackAPage()
    {
        QByteArray image(1024, 0);
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 13 + 5);
        QVERIFY(m_owner->master.mmExtendedWrite(1, ModbusMaster::ExtFirmwareMemory, 0x10080, image, 256, 128));
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        QCOMPARE(m_owner->master.mbRxFrame(), SimSlave::withCrc(hex("01 50 01 01 00 80 80")));
        QVERIFY(m_owner->master.mmExtendedRead(1, ModbusMaster::ExtFirmwareMemory, 0x10080, 128));
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        const QByteArray rx = m_owner->master.mbRxFrame();
        QCOMPARE(rx.size(), 3 + 128 + 2);
        QCOMPARE(rx.mid(3, 128), image.mid(256, 128));
        // The neighbours stay erased.
        QCOMPARE(drive()->memory(1).mid(0x1007F, 1), hex("FF"));
        // 0x1007F is the byte just before the written range and 0x10100 = 0x10080 + 0x80 the byte
        // just after it. Both still read 0xFF.
        QCOMPARE(drive()->memory(1).mid(0x10100, 1), hex("FF"));
    }

    void exceptionsFromTheDrive()
    {
        // Registers 450..509 run past the 500-register store, giving exception 2.
        QVERIFY(m_owner->master.mmRead(1, 450, 60));   // past the 500 registers
        QCOMPARE(m_owner->outcome(), int(ExceptionResponse));
        QCOMPARE(m_owner->master.mbExceptionCode(), 2);
        QCOMPARE(m_owner->master.mbExceptionDesc(), QStringLiteral("Illegal Data Address"));
        // A read of zero registers is answered with exception 3 rather than with an empty reply.
        QVERIFY(m_owner->master.mmRead(2, 0, 0));
        QCOMPARE(m_owner->outcome(), int(ExceptionResponse));
        QCOMPARE(m_owner->master.mbExceptionCode(), 3);
    }

    void silentAddressTimesOut()
    {
        // No drive was added at address 3, so nothing answers and the 80 ms time-out decides.
        QVERIFY(m_owner->master.mmRead(3, 0, 1));
        QCOMPARE(m_owner->outcome(), int(NoResponseTimeout));
    }

    // Each row pairs a fault string for SimFault::parse with the state and exception code the
    // master must report. The code is 0 for every row that is not an exception.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        // Master: end-of-frame silence 10 ms, response time-out 80 ms.
        QTest::newRow("no reply") << "noreply" << int(NoResponseTimeout) << 0;
        QTest::newRow("flipped crc bit") << "crc" << int(CrcError) << 0;
        QTest::newRow("exception 4") << "exception=4" << int(ExceptionResponse) << 4;
        QTest::newRow("exception 11") << "exception=11" << int(ExceptionResponse) << 11;
        // A 200 ms delay exceeds the 80 ms response time-out.
        QTest::newRow("late reply") << "delay=200" << int(NoResponseTimeout) << 0;
        QTest::newRow("split reply") << "split=60" << int(CrcError) << 0;
        // A reply from another address is expected to surface as CrcError, the same state as a
        // corrupted frame.
        QTest::newRow("other address") << "otheraddress" << int(CrcError) << 0;
        QTest::newRow("trailing garbage") << "garbage" << int(CrcError) << 0;
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, state);
        QFETCH(int, code);
        SimFault f;
        // Every row's string must parse; the third argument is left null.
        QVERIFY(SimFault::parse(fault, &f, nullptr));
        m_sim->injectFault(f);
        QVERIFY(m_owner->master.mmRead(1, 0, 4));
        // Long enough for late or split bytes to arrive: none may give a
        // second event.
        QCOMPARE(m_owner->outcome(300), state);
        QCOMPARE(m_owner->master.mbExceptionCode(), code);
        if (state == ExceptionResponse)
            QCOMPARE(m_owner->master.mbExceptionDesc(), ModbusMaster::ExceptionText(code));
        // The next request is answered normally and only by its own reply.
        QVERIFY(m_owner->master.mmRead(1, 0, 4));
        // The registers were never written in this test, and init() builds a fresh simulator, so
        // four registers read as zeros.
        QCOMPARE(m_owner->outcome(), int(ReceivedFrame));
        QCOMPARE(m_owner->master.mbRxFrame(), SimSlave::withCrc(hex("01 03 08 00 00 00 00 00 00 00 00")));
        // Two events in total: one for the faulty request and one for the normal request. This
        // proves no late or split bytes produced an extra event.
        QCOMPARE(m_owner->events.size(), 2);
    }

    void simulatorProgram()
    {
        // orvanta-sim as a child: two drives from the factory table, a
        // fault on the second request, the request log.
        QTemporaryDir dir;
        // The log file lives in the temporary directory, so it goes away with the test.
        const QString log = dir.filePath(QStringLiteral("requests.log"));
        SimProcess sim;
        QString error;
        // Per the calls below, the fault "2@exception=6" hits the second request and "3@noreply"
        // hits the third. The fourth request, identical to the third, is answered.
        QVERIFY2(sim.start({"--no-pace", "--address", "1", "--address", "7", "--log", log,
                            "--fault", "2@exception=6", "--fault", "3@noreply"}, &error),
                 qPrintable(error));
        QVERIFY(sim.portPath().startsWith(QLatin1String("/dev/")));
        Owner owner(sim.portPath(), 10, 150);
        QVERIFY(owner.master.mmRead(7, 0, 10));
        QCOMPARE(owner.outcome(50), int(ReceivedFrame));
        // 10 registers give 3 + 20 + 2 = 25 bytes.
        QCOMPARE(owner.master.mbRxFrame().size(), 25);
        QVERIFY(owner.master.mmRead(1, 0, 1));
        QCOMPARE(owner.outcome(50), int(ExceptionResponse));
        // Exception 6 is described as "Slave Device Busy".
        QCOMPARE(owner.master.mbExceptionDesc(), QStringLiteral("Slave Device Busy"));
        QVERIFY(owner.master.mmDiagnostic(1, 0, 0x1234));
        QCOMPARE(owner.outcome(50), int(NoResponseTimeout));
        QVERIFY(owner.master.mmDiagnostic(1, 0, 0x1234));
        QCOMPARE(owner.outcome(50), int(ReceivedFrame));
        // Only addresses 1 and 7 are served, so address 9 times out.
        QVERIFY(owner.master.mmRead(9, 0, 1));   // nobody there
        QCOMPARE(owner.outcome(50), int(NoResponseTimeout));
        sim.stop();
        // endedCleanly() is checked before the log is read, once the process has stopped.
        QVERIFY(sim.endedCleanly());
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The log holds one hex line per request received, in order. It includes the unanswered
        // one and the one to address 9, so it records requests whether or not they were answered.
        QCOMPARE(QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"07 03 00 00 00 0A C5 AB", "01 03 00 00 00 01 84 0A", "01 08 00 00 12 34 ED 7C",
                              "01 08 00 00 12 34 ED 7C", "09 03 00 00 00 01 85 42"}));
    }

    void simulatorOnAGivenPort()
    {
        // --port: the simulator serves one end of a pty pair made by socat.
        QTemporaryDir dir;
        // Both paths are symlinks that socat creates to its two pty ends.
        const QString simSide = dir.filePath(QStringLiteral("sim"));
        const QString masterSide = dir.filePath(QStringLiteral("master"));
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + simSide,
                                              QStringLiteral("pty,raw,echo=0,link=") + masterSide});
        // waitForStarted fails when socat cannot be launched.
        QVERIFY2(socat.waitForStarted(5000), "socat is needed (scripts/setup.sh installs it)");
        // socat creates the links after it starts, so their existence is polled for up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(simSide) && QFileInfo::exists(masterSide), 5000);
        QProcess sim;
        sim.start(SimProcess::program(), {"--port", simSide, "--no-pace", "--address", "3"});
        QVERIFY(sim.waitForStarted(5000));
        Owner owner(masterSide, 10, 150);
        int state = -1;
        // The simulator may not have opened its end yet, so the echo is retried up to 30 times.
        // outcome(0) skips the quiet wait, and each attempt ends at its first event.
        for (int attempt = 0; attempt < 30 && state != ReceivedFrame; ++attempt) {
            QVERIFY(owner.master.mmDiagnostic(3, 0, 0x5AA5));
            state = owner.outcome(0);
        }
        QCOMPARE(state, int(ReceivedFrame));
        QCOMPARE(owner.master.mbRxFrame(), owner.master.txFrame());
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        // Terminating the simulator is expected to end it with exit code 0.
        QCOMPARE(sim.exitCode(), 0);
        socat.terminate();
        socat.waitForFinished(5000);
    }

    void simulatorEndsWhenItsPortVanishes()
    {
        // The owner's side: the simulator exits while the port is open.
        SimProcess sim;
        // The spy is created before stop() so the PortLost emission cannot be missed.
        QString error;
        QVERIFY2(sim.start({"--no-pace"}, &error), qPrintable(error));
        Owner owner(sim.portPath());
        QSignalSpy lost(&owner.port, &CommPort::PortLost);
        sim.stop();
        QVERIFY(sim.endedCleanly());
        // Exactly one PortLost must arrive within 3 s of the simulator ending.
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 3000);
        QVERIFY(!owner.port.PortOpen());
        // With the port closed, mmRead returns false at once instead of waiting for a time-out.
        QVERIFY(!owner.master.mmRead(1, 0, 1));   // refused, not hung
        QTest::qWait(100);
        // After another 100 ms there is still only one PortLost, so the loss is reported once.
        QCOMPARE(lost.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestModbusMasterSim)
#include "tst_modbusmaster_sim.moc"

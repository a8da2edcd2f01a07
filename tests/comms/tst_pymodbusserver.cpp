// Our master against an independent Modbus slave, Debian's pymodbus RTU
// server, on a pty pair made by socat: functions 3, 8 and 16.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/MasterLine.h"
#include "common/TestSupport.h"
#include "comms/ClassCrc.h"
#include "comms/ModbusMaster.h"
#include "platform/serial/CommPort.h"

namespace {

// Builds an expected RTU frame by appending the Modbus CRC of `bytes`, low byte first and then
// high byte, which is the order the compared reply frames carry it in.
QByteArray withCrc(QByteArray bytes)
{
    const quint16 crc = ClassCrc::modbus(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

// Asks the process to end, then kills it if it is still running after 3 s, so that a hung child
// cannot hold the test run open.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

class TestPymodbusServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_socat;
    QProcess m_server;
    CommPort m_port;
    ModbusMaster m_master;

    // The spy is created before `send` runs, so an mbEvent raised during the send is not missed.
    // Returns -1 if the send is refused or no event arrives within 3 s; otherwise returns the
    // first argument of the first event.
    int request(const std::function<bool()> &send)
    {
        QSignalSpy events(&m_master, &ModbusMaster::mbEvent);
        if (!send() || !events.wait(3000))
            return -1;
        return events.first().first().toInt();
    }

private slots:
    void initTestCase()
    {
        const QString serverSide = m_dir.filePath(QStringLiteral("server"));
        const QString masterSide = m_dir.filePath(QStringLiteral("master"));
        // socat joins two pseudo-terminals and exposes them as symlinks in the temporary
        // directory, one for the pymodbus server and one for our master.
        m_socat.start(QStringLiteral("socat"),
                      {QStringLiteral("pty,raw,echo=0,link=") + serverSide,
                       QStringLiteral("pty,raw,echo=0,link=") + masterSide});
        QVERIFY2(m_socat.waitForStarted(5000), "socat is needed (scripts/setup.sh installs it)");
        // socat creates the links only after it has started, so the test waits for both paths
        // before using them.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(serverSide) && QFileInfo::exists(masterSide), 5000);
        // Forwarding the server's stderr makes Python errors visible in the test log.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QDir(TestSupport::sourceDir()).filePath(QStringLiteral("tests/comms/pymodbus_server.py")), serverSide});
        QVERIFY(m_server.waitForStarted(5000));

        openMasterLine(m_port, m_master, masterSide, QStringLiteral("38400,N,8,2"), 20, 300);
        // The server needs a moment to start: echo until it answers.
        int state = -1;
        // Up to 40 echo attempts of up to 3 s each; every attempt first checks that the server
        // process has not exited.
        for (int attempt = 0; attempt < 40 && state != ReceivedFrame; ++attempt) {
            QVERIFY2(m_server.state() == QProcess::Running, "the pymodbus server ended (python3-pymodbus missing?)");
            state = request([this] { return m_master.mmDiagnostic(1, 0, 0); });
        }
        QCOMPARE(state, int(ReceivedFrame));
    }

    void cleanupTestCase()
    {
        // The port is closed before socat is stopped, which removes the pty the port is using.
        m_port.setPortOpen(false);
        stopProcess(m_server);
        stopProcess(m_socat);
    }

    void readHoldingRegisters()
    {
        QCOMPARE(request([this] { return m_master.mmRead(1, 10, 3); }), int(ReceivedFrame));
        QCOMPARE(m_master.mbRxFrame(), withCrc(QByteArray::fromHex("01 03 06 00 1E 00 21 00 24")));
    }

    void readInAddressMode1()
    {
        // Address mode is restored before the comparison, so a failing QCOMPARE cannot leave mode
        // 1 set for the tests that follow. Address 11 in mode 1 returns 0x001E, the same value as
        // address 10 in mode 0.
        m_master.setMbAddrMode(1);
        QCOMPARE(request([this] { return m_master.mmRead(1, 11, 1); }), int(ReceivedFrame));
        m_master.setMbAddrMode(0);
        QCOMPARE(m_master.mbRxFrame(), withCrc(QByteArray::fromHex("01 03 02 00 1E")));
    }

    void echo()
    {
        QCOMPARE(request([this] { return m_master.mmDiagnostic(1, 0, 0xAA55); }), int(ReceivedFrame));
        // Function 8, sub-function 0 echoes the request, so the reply equals the transmitted
        // frame.
        QCOMPARE(m_master.mbRxFrame(), m_master.txFrame());
        QCOMPARE(m_master.mbRxFrame(), withCrc(QByteArray::fromHex("01 08 00 00 AA 55")));
    }

    void writeThenReadBack()
    {
        const QByteArray data = QByteArray::fromHex("12 34 FF FE 00 07");
        QCOMPARE(request([&] { return m_master.mmWrite(1, 50, data, 3); }), int(ReceivedFrame));
        // The function 16 reply echoes start address 0x0032 (50) and quantity 3.
        QCOMPARE(m_master.mbRxFrame(), withCrc(QByteArray::fromHex("01 10 00 32 00 03")));
        QCOMPARE(request([this] { return m_master.mmRead(1, 50, 3); }), int(ReceivedFrame));
        QCOMPARE(m_master.mbRxFrame(), withCrc(QByteArray::fromHex("01 03 06") + data));
    }

    void exceptionFromTheServer()
    {
        // The server refuses this range with exception code 2.
        QCOMPARE(request([this] { return m_master.mmRead(1, 190, 20); }), int(ExceptionResponse));
        QCOMPARE(m_master.mbExceptionCode(), 2);
        QCOMPARE(m_master.mbExceptionDesc(), QStringLiteral("Illegal Data Address"));
    }

    void otherSlaveIsSilent()
    {
        // Slave 2 gets no answer, so the master ends with a time-out.
        QCOMPARE(request([this] { return m_master.mmRead(2, 0, 1); }), int(NoResponseTimeout));
    }
};

QTEST_GUILESS_MAIN(TestPymodbusServer)
#include "tst_pymodbusserver.moc"

// The serial port component: settings text, port names and numbering,
// failures that name the port, pseudo-terminals, and a device that vanishes.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "common/FakeCommLink.h"
#include "common/TestSupport.h"
#include "platform/AppError.h"
#include "platform/serial/CommPort.h"

namespace {

// A pseudo-terminal pair made here; the slave side is what CommPort opens.
struct Pty {
    // Descriptors of the two ends, -1 while not open.
    int master = -1;
    int slave = -1;
    QString path;
    // If openpty fails, path stays empty, which the tests check before use. The slave is put in
    // raw mode so bytes pass through without echo or line editing.
    Pty()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = QString::fromLocal8Bit(name);
            termios tio {};
            ::tcgetattr(slave, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(slave, TCSANOW, &tio);
        }
    }
    ~Pty() { closeAll(); }
    // Setting both descriptors back to -1 lets the destructor run after an explicit closeAll
    // without closing them twice.
    void closeAll()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }
};

// Tries to open the port and returns the AppError description, or an empty text when the port
// opened. When number is given, it receives the error number. Exceptions of any other type pass
// through.
QString openError(CommPort &port, long *number = nullptr)
{
    try {
        port.setPortOpen(true);
    } catch (const AppError &e) {
        if (number)
            *number = e.number();
        return e.description();
    }
    return QString();
}

} // namespace

class TestCommPort : public QObject
{
    Q_OBJECT

private slots:
    void settingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("38400,N,8,2") << "38400,N,8,2" << true << "38400,N,8,2";
        QTest::newRow("lower-case parity") << "9600,e,7,1" << true << "9600,E,7,1";
        QTest::newRow("odd") << "19200,O,8,1" << true << "19200,O,8,1";
        QTest::newRow("bad baud") << "fast,N,8,1" << false << "";
        QTest::newRow("zero baud") << "0,N,8,1" << false << "";
        QTest::newRow("bad parity") << "38400,X,8,1" << false << "";
        QTest::newRow("nine data bits") << "38400,N,9,1" << false << "";
        QTest::newRow("three stop bits") << "38400,N,8,3" << false << "";
        QTest::newRow("three fields") << "38400,N,8" << false << "";
    }

    void settingsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, normalised);
        CommPort port;
        // A known good setting is set first, so a refused text can be shown to leave it in place.
        port.setSettings(QStringLiteral("4800,N,8,1"));
        try {
            port.setSettings(text);
            QVERIFY(valid);
            // Parity letters come back upper-case, the only normalisation these rows show.
            QCOMPARE(port.lineSettings().toString(), normalised);
        } catch (const AppError &e) {
            QVERIFY(!valid);
            // A refusal is InvalidPropertyValue, quotes the rejected text and leaves Settings() as
            // it was.
            QCOMPARE(e.number(), long(AppError::InvalidPropertyValue));
            QVERIFY(e.description().contains(text));
            QCOMPARE(port.Settings(), QStringLiteral("4800,N,8,1"));
        }
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("valid");
        // Numbers 1 to 16 and device paths are accepted; 0, 17, empty and COM1 are refused with
        // ErrInvalidPort.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("16") << "16" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("17") << "17" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("COM1") << "COM1" << false;
        QTest::newRow("device path") << "/dev/ttyUSB0" << true;
        QTest::newRow("by-id path") << "/dev/serial/by-id/usb-FTDI-if00-port0" << true;
    }

    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(bool, valid);
        CommPort comm;
        try {
            comm.setCommPort(port);
            QVERIFY(valid);
            QCOMPARE(comm.commPort(), port);
        } catch (const AppError &e) {
            QVERIFY(!valid);
            QCOMPARE(e.number(), long(CommPort::ErrInvalidPort));
        }
    }

    // A port that cannot be set leaves none chosen: opening reports why and
    // never opens the port that was chosen before (or the first one).
    void refusedPortOpensNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("0") << "0";
        QTest::newRow("17") << "17";
        QTest::newRow("-1") << "-1";
        QTest::newRow("COM1") << "COM1";
    }

    void refusedPortOpensNothing()
    {
        QFETCH(QString, port);
        CommPort comm;
        // The fake link records the name it is asked to open, so the test can see that no device
        // was opened.
        auto *link = new FakeCommLink;
        comm.setLink(link);
        // A valid port is chosen first, so the later checks prove that the refusal cleared it.
        comm.setCommPort(QStringLiteral("/dev/fake0"));
        QString refusal;
        try {
            comm.setCommPort(port);
            QFAIL("the port was accepted");
        } catch (const AppError &e) {
            refusal = e.description();
        }
        QVERIFY(comm.commPort().isEmpty());
        long number = 0;
        // Opening repeats the refusal's text and number instead of falling back to any port.
        QCOMPARE(openError(comm, &number), refusal);
        QCOMPARE(number, long(CommPort::ErrInvalidPort));
        QVERIFY(link->openedName.isEmpty());
        QVERIFY(!comm.PortOpen());
    }

    // Bits a character takes on the line, and the figures that follow from
    // them: a character's time, 256 bytes' wire time and the 3.5-character
    // silence that ends a frame.
    void lineTiming_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("characterUs");
        QTest::addColumn<int>("wireMs256");
        QTest::addColumn<int>("silenceMs");
        // 8N1 is 1 start, 8 data and 1 stop bit, 10 in all; a parity bit or a second stop bit adds
        // one. The figures fit rounding up: 10 bits at 38400 baud take 260.4 µs, expected 261; 256
        // characters take 66.7 ms, expected 67; 3.5 characters take 911 µs, expected 1 ms.
        QTest::newRow("38400 8N1") << "38400,N,8,1" << 10 << 261 << 67 << 1;
        // With 11 bits, 3.5 characters take about 1002.6 µs, just over 1 ms, so the silence rounds
        // up to 2 ms.
        QTest::newRow("38400 8E1") << "38400,E,8,1" << 11 << 287 << 74 << 2;
        QTest::newRow("38400 8N2") << "38400,N,8,2" << 11 << 287 << 74 << 2;
        QTest::newRow("38400 8E2") << "38400,E,8,2" << 12 << 313 << 80 << 2;
        QTest::newRow("19200 8O1") << "19200,O,8,1" << 11 << 573 << 147 << 3;
        QTest::newRow("9600 8N1") << "9600,N,8,1" << 10 << 1042 << 267 << 4;
    }

    void lineTiming()
    {
        QFETCH(QString, settings);
        QFETCH(int, bits);
        QFETCH(int, characterUs);
        QFETCH(int, wireMs256);
        QFETCH(int, silenceMs);
        LineSettings line;
        QVERIFY(LineSettings::parse(settings, &line));
        QCOMPARE(line.bitsPerCharacter(), bits);
        QCOMPARE(line.characterMicroseconds(), qint64(characterUs));
        QCOMPARE(line.wireMilliseconds(256), wireMs256);
        QCOMPARE(line.frameSilenceMilliseconds(), silenceMs);
    }

    void numberingOrder()
    {
        const QStringList found = {"/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB10",
                                   "/dev/ttyUSB2", "/dev/ttyS10", "/dev/ttyS2"};
        // Names are grouped USB, then ACM, then S, and ordered by number within a group, so
        // ttyUSB2 precedes ttyUSB10, the reverse of plain text order.
        QCOMPARE(CommPort::orderPortNames(found),
                 QStringList({"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1",
                              "/dev/ttyS2", "/dev/ttyS10"}));
    }

    void missingDeviceNamesThePort()
    {
        CommPort port;
        // The path does not exist, yet setCommPort accepts it; the failure must come from the open
        // attempt.
        port.setCommPort(QStringLiteral("/dev/ttyUSB97"));
        QElapsedTimer clock;
        clock.start();
        long number = 0;
        const QString text = openError(port, &number);
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(number, long(CommPort::ErrOpenFailed));
        // The message joins the port name and the system's error text.
        QCOMPARE(text, QStringLiteral("Cannot open port /dev/ttyUSB97: No such file or directory"));
        QVERIFY(!port.PortOpen());
    }

    void missingNumberedPortNamesThePort()
    {
        // With 16 or more ports present, port 16 might exist, so no failure could be expected.
        if (CommPort::availablePortNames().size() >= 16)
            QSKIP("this machine has 16 serial ports");
        CommPort port;
        port.setCommPort(16);
        long number = 0;
        const QString text = openError(port, &number);
        QCOMPARE(number, long(CommPort::ErrInvalidPort));
        QVERIFY2(text.startsWith(QLatin1String("Cannot open port 16: this machine has")), qPrintable(text));
    }

    void permissionDeniedNamesTheGroup()
    {
        // Root may open anything, so the attempt runs in a child that has
        // given up root for "nobody"; the pty is root's, mode 620.
        Pty pty;
        QVERIFY(!pty.path.isEmpty());
        // The child sends its error text back through this pipe, since it cannot report through
        // the test's comparisons.
        int pipeFds[2];
        QVERIFY(::pipe(pipeFds) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            QByteArray result;
            // The group is changed first: once the user id is no longer root, setgid would be
            // refused.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                result = "cannot drop root";
            } else {
                CommPort port;
                port.setCommPort(pty.path);
                result = openError(port).toUtf8();
            }
            // _exit ends the child without running atexit handlers or flushing stdio buffers
            // copied from the parent.
            [[maybe_unused]] ssize_t n = ::write(pipeFds[1], result.constData(), size_t(result.size()));
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        QByteArray output;
        char buffer[1024];
        ssize_t n;
        // read returns 0 only when every write end is closed: the parent's was closed above and
        // the child's closes when it exits.
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, int(n));
        ::close(pipeFds[0]);
        // Waiting reaps the child; its exit status is not examined.
        int status = 0;
        ::waitpid(child, &status, 0);
        const QString text = QString::fromUtf8(output);
        QVERIFY2(text.startsWith(QStringLiteral("Cannot open port %1: Permission denied").arg(pty.path)), qPrintable(text));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(pty.path).constData(), &st) == 0);
        // The message must name the group that owns the pty device, taken here from its stat data,
        // and must also mention dialout.
        const QString group = QString::fromLocal8Bit(::getgrgid(st.st_gid)->gr_name);
        QVERIFY2(text.contains(QStringLiteral("must be a member of the group \"%1\"").arg(group)), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("dialout")), qPrintable(text));
    }

    void secondOpenOfAPortInUseFails()
    {
        Pty pty;
        CommPort first, second;
        first.setCommPort(pty.path);
        second.setCommPort(pty.path);
        first.setPortOpen(true);
        long number = 0;
        // While the first port holds the pty, opening the same path again fails with ErrOpenFailed
        // and names the path.
        const QString text = openError(second, &number);
        QCOMPARE(number, long(CommPort::ErrOpenFailed));
        QVERIFY2(text.startsWith(QStringLiteral("Cannot open port %1").arg(pty.path)), qPrintable(text));
    }

    void ptyTakesParityAndDataBitsItCannotApply()
    {
        Pty pty;
        CommPort port;
        port.setCommPort(pty.path);
        port.setSettings(QStringLiteral("19200,E,7,1"));
        port.setPortOpen(true);
        QVERIFY(port.PortOpen());
        // Changing the settings while open must not fail or close the port.
        port.setSettings(QStringLiteral("9600,O,8,2"));
        port.Output(QByteArray::fromHex("0103"));
        // Polls the master for up to 5 seconds until two bytes wait to be read.
        QVERIFY(TestSupport::waitUntil([&pty] {
            int waiting = 0;
            return ::ioctl(pty.master, FIONREAD, &waiting) == 0 && waiting >= 2;
        }, 5000));
        char buffer[16];
        // Exactly the two written bytes arrive, unchanged by the parity and data bit settings.
        QCOMPARE(::read(pty.master, buffer, sizeof buffer), ssize_t(2));
        QCOMPARE(QByteArray(buffer, 2), QByteArray::fromHex("0103"));
    }

    void receiveEventsFollowTheThreshold()
    {
        Pty pty;
        CommPort port;
        port.setCommPort(pty.path);
        port.setPortOpen(true);
        QSignalSpy events(&port, &CommPort::OnComm);
        QCOMPARE(::write(pty.master, "ab", 2), ssize_t(2));
        QTRY_COMPARE(port.InBufferCount(), 2);
        QCOMPARE(events.size(), 0);              // threshold 0: no events
        // With threshold 4, the event waits for four bytes in the buffer: the third byte raises
        // none and the fourth raises one.
        port.setRThreshold(4);
        QCOMPARE(::write(pty.master, "c", 1), ssize_t(1));
        QTRY_COMPARE(port.InBufferCount(), 3);
        QCOMPARE(events.size(), 0);
        QCOMPARE(::write(pty.master, "d", 1), ssize_t(1));
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(port.CommEvent(), int(CommPort::comEvReceive));
        // Input returns every buffered byte and empties the buffer, since after xyz the count is
        // 3, not 7.
        QCOMPARE(port.Input(), QByteArray("abcd"));
        QCOMPARE(::write(pty.master, "xyz", 3), ssize_t(3));
        QTRY_COMPARE(port.InBufferCount(), 3);
        // Setting the count to 0 discards the buffered bytes.
        port.setInBufferCount(0);
        QCOMPARE(port.InBufferCount(), 0);
    }

    void vanishedDeviceClosesOnceAndTellsOnce()
    {
        Pty pty;
        CommPort port;
        port.setCommPort(pty.path);
        port.setPortOpen(true);
        port.setRThreshold(1);
        QSignalSpy lost(&port, &CommPort::PortLost);
        pty.closeAll();   // the other end goes away
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 2000);
        // The extra 200 ms give a second PortLost time to appear, so the count of 1 shows it is
        // sent only once.
        QTest::qWait(200);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!port.PortOpen());
        // The signal's first argument is a text naming the lost path.
        QVERIFY(lost.first().first().toString().contains(pty.path));
        // It can be opened again once a device is there.
        Pty again;
        port.setCommPort(again.path);
        port.setPortOpen(true);
        QVERIFY(port.PortOpen());
    }

    void outputOnClosedPortFails()
    {
        CommPort port;
        try {
            port.Output("x");
            QFAIL("no error");
        } catch (const AppError &e) {
            // A port that was never opened refuses output with ErrPortNotOpen.
            QCOMPARE(e.number(), long(CommPort::ErrPortNotOpen));
        }
    }

    void fakeLinkStandsInForTheDevice()
    {
        CommPort port;
        auto *link = new FakeCommLink;
        port.setLink(link);
        port.setCommPort(QStringLiteral("/dev/anything"));
        port.setSettings(QStringLiteral("19200,E,8,1"));
        port.setPortOpen(true);
        // The link receives the port name and the parsed line settings when the port opens.
        QCOMPARE(link->openedName, QStringLiteral("/dev/anything"));
        QCOMPARE(link->settings.toString(), QStringLiteral("19200,E,8,1"));
        QSignalSpy lost(&port, &CommPort::PortLost);
        link->vanish(QStringLiteral("unplugged"));
        // Checked without waiting, so PortLost is emitted during vanish itself, and the port is
        // already closed.
        QCOMPARE(lost.size(), 1);
        QVERIFY(!port.PortOpen());
    }
};

// QTEST_GUILESS_MAIN provides the QCoreApplication whose events the QTRY waits and the signal
// spies rely on.
QTEST_GUILESS_MAIN(TestCommPort)
#include "tst_commport.moc"

// The simulator's slave: replies and exceptions per function, frames ended
// by silence, broadcast writes, the request record, faults and pacing.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/FakeCommLink.h"
#include "comms/ClassCrc.h"
#include "sim/SimSlave.h"

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
QByteArray frame(const char *text) { return SimSlave::withCrc(hex(text)); }

// Runs a real event loop (QTest::qWait sleeps between rounds, which would
// bunch up the paced bytes) until the condition holds.
template<typename Pred>
bool runUntil(Pred done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (done()) loop.quit(); });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(0);
    loop.exec();
    return done();
}

// A slave with a drive at 1 (registers r hold 0x1000 + r) and one at 9.
struct Line {
    SimSlave sim;
    FakeCommLink *link = new FakeCommLink;
    Line()
    {
        SimDrive *d = sim.addDrive(1);
        for (int r = 0; r < d->store()->registerCount(); ++r)
            d->store()->writeRegister(r, quint16(0x1000 + r));
        d->setProgramming(true);
        sim.addDrive(9);
        sim.setPacing(false);
        QString error;
        link->open(QStringLiteral("fake"), LineSettings(), &error);
        sim.attachLink(link);
    }
    QByteArray output() const { return link->written.join(); }
    // Bytes from the master, then the silence that ends them as one frame.
    void request(const QByteArray &bytes)
    {
        const qsizetype before = sim.requests().size();
        link->deliver(bytes);
        runUntil([&] { return sim.requests().size() > before; }, 1000);
    }
};

} // namespace

class TestSimSlave : public QObject
{
    Q_OBJECT

private slots:
    void replies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");   // without CRC; empty: silent
        QTest::newRow("read 3") << frame("01 03 00 0A 00 03") << hex("01 03 06 10 0A 10 0B 10 0C");
        QTest::newRow("read last register") << frame("01 03 01 F3 00 01") << hex("01 03 02 11 F3");
        QTest::newRow("read count 0") << frame("01 03 00 00 00 00") << hex("01 83 03");
        QTest::newRow("read count 126") << frame("01 03 00 00 00 7E") << hex("01 83 03");
        QTest::newRow("read past the table") << frame("01 03 01 F3 00 02") << hex("01 83 02");
        QTest::newRow("echo") << frame("01 08 00 00 AA 55") << hex("01 08 00 00 AA 55");
        QTest::newRow("diagnostic sub-function 1") << frame("01 08 00 01 00 00") << hex("01 88 01");
        QTest::newRow("write 2") << frame("01 10 00 05 00 02 04 00 01 FF FE") << hex("01 10 00 05 00 02");
        QTest::newRow("write byte count wrong") << frame("01 10 00 05 00 02 02 00 01") << hex("01 90 03");
        QTest::newRow("write count 0") << frame("01 10 00 05 00 00 00") << hex("01 90 03");
        QTest::newRow("write past the table") << frame("01 10 01 F3 00 02 04 00 01 00 02") << hex("01 90 02");
        QTest::newRow("unknown function 4") << frame("01 04 00 00 00 01") << hex("01 84 01");
        QTest::newRow("unknown function 0x2B") << frame("01 2B 0E 01 00") << hex("01 AB 01");
        QTest::newRow("ext read erased firmware") << frame("01 43 01 00 10 00 04") << hex("01 43 04 FF FF FF FF");
        QTest::newRow("ext read menu end") << frame("01 43 02 01 FF FE 02") << hex("01 43 02 FF FF");
        QTest::newRow("ext read past memory") << frame("01 43 02 01 FF FE 03") << hex("01 C3 02");
        QTest::newRow("ext read selector 3") << frame("01 43 03 00 00 00 04") << hex("01 C3 02");
        QTest::newRow("ext read 0 bytes") << frame("01 43 01 00 00 00 00") << hex("01 C3 03");
        QTest::newRow("ext write") << frame("01 50 01 00 00 10 02 12 34") << hex("01 50 01 00 00 10 02");
        QTest::newRow("ext write past memory") << frame("01 50 01 01 FF FF 02 12 34") << hex("01 D0 02");
        QTest::newRow("ext write data log") << frame("01 50 04 00 00 00 02 12 34") << hex("01 D0 02");
        QTest::newRow("data log odd count") << frame("01 43 04 00 00 00 03") << hex("01 C3 03");
        QTest::newRow("second drive") << frame("09 03 00 00 00 01") << hex("09 03 02 00 00");
        QTest::newRow("other address") << frame("02 03 00 00 00 01") << QByteArray();
        QTest::newRow("bad crc") << hex("01 03 00 00 00 01 84 0B") << QByteArray();
    }

    void replies()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        Line line;
        const QByteArray answer = line.sim.replyTo(request);
        QCOMPARE(answer.toHex(' '), (reply.isEmpty() ? QByteArray() : SimSlave::withCrc(reply)).toHex(' '));
    }

    void writesReachTheDrive()
    {
        Line line;
        line.sim.replyTo(frame("01 10 00 05 00 02 04 00 01 FF FE"));
        QCOMPARE(line.sim.drive(1)->store()->readRegister(5), quint16(1));
        QCOMPARE(line.sim.drive(1)->store()->readRegister(6), quint16(0xFFFE));
        line.sim.replyTo(frame("01 50 02 00 01 00 03 AA BB CC"));
        QCOMPARE(line.sim.drive(1)->memory(2).mid(0x100, 4), hex("AA BB CC FF"));
        QCOMPARE(line.sim.drive(1)->memory(1).mid(0x100, 3), hex("FF FF FF"));
    }

    // Out of programming mode the memories give no reply at all, like a
    // drive whose jumper is not set; registers and the data log still answer.
    void memoriesAnswerOnlyInProgrammingMode_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");   // without CRC; empty: silent
        QTest::newRow("ext read firmware") << frame("01 43 01 00 10 00 04") << QByteArray();
        QTest::newRow("ext read menu, bad count") << frame("01 43 02 00 00 00 00") << QByteArray();
        QTest::newRow("ext write menu") << frame("01 50 02 00 00 10 02 12 34") << QByteArray();
        QTest::newRow("data log") << frame("01 43 04 00 00 00 02") << hex("01 43 02 00 00");
        QTest::newRow("registers") << frame("01 03 00 0A 00 01") << hex("01 03 02 10 0A");
    }

    void memoriesAnswerOnlyInProgrammingMode()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        Line line;
        line.sim.drive(1)->setProgramming(false);
        QCOMPARE(line.sim.replyTo(request).toHex(' '), (reply.isEmpty() ? QByteArray() : SimSlave::withCrc(reply)).toHex(' '));
        QCOMPARE(line.sim.drive(1)->memory(2).mid(0, 2), hex("FF FF"));
    }

    void stuckByteReadsItsValue()
    {
        Line line;
        line.sim.drive(1)->setStuckByte(1, 0xA1F, 0x5A);
        line.sim.replyTo(frame("01 50 01 00 0A 1E 03 11 22 33"));
        QCOMPARE(line.sim.replyTo(frame("01 43 01 00 0A 1E 03")), frame("01 43 03 11 5A 33"));
        QCOMPARE(line.sim.replyTo(frame("01 43 02 00 0A 1F 01")), frame("01 43 01 FF"));
    }

    void dataLogIsReadBySampleNumber()
    {
        Line line;
        QVector<qint16> &log = line.sim.drive(1)->dataLog();
        log[100] = qint16(-32768);
        log[101] = 0x7FFF;
        QCOMPARE(line.sim.replyTo(frame("01 43 04 00 00 64 04")), frame("01 43 04 80 00 7F FF"));
        const int last = int(log.size()) - 1;
        const QByteArray past = SimSlave::withCrc(QByteArray::fromHex("014304") + QByteArray(1, char(last >> 16))
                                                  + QByteArray(1, char(last >> 8)) + QByteArray(1, char(last)) + hex("04"));
        QCOMPARE(line.sim.replyTo(past), frame("01 C3 02"));
    }

    // A frame is what arrives until a silence of 3.5 characters: pieces
    // without a gap are one request. Requests read together (a loaded
    // simulator wakes late) are split where each whole one ends and each is
    // answered; bytes glued to a request, or a request cut short, make one
    // frame that gets no reply.
    void framesEndBySilence_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");   // delivered without a gap
        QTest::addColumn<QList<QByteArray>>("frames");   // as recorded; empty: the pieces as one bad frame
        QTest::addColumn<QByteArray>("output");
        const QByteArray write = frame("01 10 00 00 00 01 02 AB CD");
        const QByteArray read = frame("01 03 00 00 00 01");
        const QByteArray echo = frame("09 08 00 00 12 34");
        QTest::newRow("one request in pieces") << QList<QByteArray>{write.left(3), write.mid(3, 5), write.mid(8)}
                                               << QList<QByteArray>{write} << frame("01 10 00 00 00 01");
        QTest::newRow("two requests in one write")
            << QList<QByteArray>{read + echo} << QList<QByteArray>{read, echo} << frame("01 03 02 10 00") + echo;
        QTest::newRow("three requests, one of unknown layout last")
            << QList<QByteArray>{write + read.left(5), read.mid(5) + frame("01 2B 0E 01 00")}
            << QList<QByteArray>{write, read, frame("01 2B 0E 01 00")}
            << frame("01 10 00 00 00 01") + frame("01 03 02 AB CD") + frame("01 AB 01");   // the read sees the write
        QTest::newRow("a byte glued to a request") << QList<QByteArray>{read, hex("00")} << QList<QByteArray>{}
                                                   << QByteArray();
        QTest::newRow("a request cut short") << QList<QByteArray>{hex("01 03 00")} << QList<QByteArray>{}
                                             << QByteArray();
        QTest::newRow("a request, then one cut short") << QList<QByteArray>{read + echo.left(5)}
                                                       << QList<QByteArray>{} << QByteArray();
    }

    void framesEndBySilence()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QByteArray, output);
        Line line;
        for (const QByteArray &piece : pieces)
            line.link->deliver(piece);
        QCOMPARE(line.output(), QByteArray());
        QVERIFY(runUntil([&] { return !line.sim.requests().isEmpty(); }, 1000));
        QTRY_COMPARE(line.output().toHex(' '), output.toHex(' '));
        const QList<SimSlave::Request> &recorded = line.sim.requests();
        if (frames.isEmpty()) {
            QCOMPARE(recorded.size(), 1);
            QCOMPARE(recorded.first().frame, pieces.join());
            QVERIFY(!recorded.first().crcValid);
        } else {
            QCOMPARE(recorded.size(), frames.size());
            for (int i = 0; i < frames.size(); ++i) {
                QCOMPARE(recorded.at(i).frame.toHex(' '), frames.at(i).toHex(' '));
                QVERIFY(recorded.at(i).crcValid);
                QCOMPARE(recorded.at(i).number, i + 1);
            }
        }
        // The line is free again for the next request.
        line.request(frame("09 08 00 00 12 34"));
        QTRY_COMPARE(line.output().toHex(' '), (output + frame("09 08 00 00 12 34")).toHex(' '));
    }

    // A write to address 0 is carried out by every drive and answered by none.
    void broadcastWriteIsCarriedOutSilently()
    {
        Line line;
        line.request(frame("00 10 00 05 00 01 02 12 34"));
        line.request(frame("00 03 00 05 00 01"));
        QTest::qWait(20);
        QCOMPARE(line.output(), QByteArray());
        QCOMPARE(line.sim.drive(1)->store()->readRegister(5), quint16(0x1234));
        QCOMPARE(line.sim.drive(9)->store()->readRegister(5), quint16(0x1234));
    }

    // A late reply is timed from its own request, also while an earlier
    // late reply is still to come, and comes after it (an echo as well: the
    // master's re-synchronising relies on it); a babbling line never goes quiet.
    void lateRepliesAndBabble()
    {
        Line line;
        line.sim.setAlwaysFault(SimFault::late(80));
        QElapsedTimer clock;
        clock.start();
        line.request(frame("01 03 00 00 00 01"));
        QTest::qWait(30);
        line.request(frame("01 08 00 00 12 34"));
        QVERIFY(runUntil([&] { return line.output().size() >= 7; }, 1000));
        QVERIFY2(clock.elapsed() >= 80, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(runUntil([&] { return line.output().size() == 15; }, 1000));
        QVERIFY2(clock.elapsed() >= 80 + 30, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 80 + 30 + 60, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(line.output(), frame("01 03 02 10 00") + frame("01 08 00 00 12 34"));

        line.sim.setAlwaysFault(SimFault());
        line.link->written.clear();
        line.sim.setBabble(20000);
        QVERIFY(runUntil([&] { return line.output().size() >= 2000; }, 1000));
        line.sim.setBabble(0);
    }

    void silentOnBadCrcAndOtherAddresses()
    {
        Line line;
        QByteArray bad = frame("01 03 00 00 00 01");
        bad[7] = char(bad[7] ^ 0x10);
        line.request(bad);
        line.request(frame("05 03 00 00 00 01"));
        line.request(frame("01 03 00 01 00 01"));
        QTRY_COMPARE(line.output(), frame("01 03 02 10 01"));
        const QList<SimSlave::Request> &r = line.sim.requests();
        QCOMPARE(r.size(), 3);
        QVERIFY(!r[0].crcValid);
        QVERIFY(r[1].crcValid && !r[1].addressed);
        QVERIFY(r[2].addressed);
        QCOMPARE(r[2].number, 1);
    }

    void logFileHasOneHexLinePerRequest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("requests.log"));
        Line line;
        QVERIFY(line.sim.setLogFile(path));
        line.request(frame("01 03 00 00 00 01"));
        line.request(frame("01 08 00 00 AA 55"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("01 03 00 00 00 01 84 0A\n01 08 00 00 AA 55 5E 94\n"));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("output");   // reply to "01 03 00 00 00 01"; "late" replies excluded
        const QByteArray good = frame("01 03 02 10 00");
        QByteArray flipped = good;
        flipped[6] = char(flipped[6] ^ 0x01);
        QTest::newRow("noreply") << "noreply" << QByteArray();
        QTest::newRow("crc") << "crc" << flipped;
        QTest::newRow("exception=4") << "exception=4" << frame("01 83 04");
        QTest::newRow("otheraddress") << "otheraddress" << frame("02 03 02 10 00");
        QTest::newRow("otheraddress=7") << "otheraddress=7" << frame("07 03 02 10 00");
        QTest::newRow("garbage") << "garbage" << good + hex("00 FF");
        QTest::newRow("garbage=A5") << "garbage=A5" << good + hex("A5");
        QTest::newRow("delay=30") << "delay=30" << good;
        QTest::newRow("split=30") << "split=30" << good;
        QTest::newRow("short") << "short" << frame("01 03 01 10");
        QTest::newRow("short=2") << "short=2" << frame("01 03 00");
        QTest::newRow("function") << "function" << frame("01 04 02 10 00");
        QTest::newRow("function=67") << "function=67" << frame("01 43 02 10 00");
        QTest::newRow("late=30") << "late=30" << good;
    }

    void faults()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, output);
        SimFault fault;
        QString error;
        QVERIFY2(SimFault::parse(text, &fault, &error), qPrintable(error));
        QCOMPARE(fault.toString(), text);
        Line line;
        line.sim.injectFault(fault);
        QElapsedTimer clock;
        clock.start();
        line.request(frame("01 03 00 00 00 01"));
        if (fault.kind == SimFault::Delay || fault.kind == SimFault::Late) {
            // The reply is seen as soon as it is sent: not before 30 ms.
            QVERIFY(runUntil([&] { return !line.output().isEmpty(); }, 2000));
            QVERIFY2(clock.elapsed() >= 30, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(line.output(), output);
        } else if (fault.kind == SimFault::Split) {
            QVERIFY(runUntil([&] { return line.output() == output; }, 2000));
            QVERIFY2(clock.elapsed() >= 30, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(line.link->written.first(), output.left(3));   // the first half alone
        } else {
            QCOMPARE(line.output(), output);
        }
        // The fault was for one request only.
        line.link->written.clear();
        line.request(frame("01 03 00 00 00 01"));
        QCOMPARE(line.output(), frame("01 03 02 10 00"));
    }

    void badFaultTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << "explode";
        QTest::newRow("exception without code") << "exception";
        QTest::newRow("exception 0") << "exception=0";
        QTest::newRow("negative delay") << "delay=-1";
        QTest::newRow("garbage not hex") << "garbage=xyz";
        QTest::newRow("babble without a rate") << "babble";
    }

    void badFaultTexts()
    {
        QFETCH(QString, text);
        SimFault fault;
        QString error;
        QVERIFY(!SimFault::parse(text, &fault, &error));
        QVERIFY(error.contains(text));
    }

    void pinnedAndAlwaysFaults()
    {
        Line line;
        line.sim.setAlwaysFault(SimFault::exception(6));
        line.sim.setFaultForRequest(2, SimFault::noReply());
        for (int i = 0; i < 3; ++i)
            line.request(frame("01 03 00 00 00 01"));
        QCOMPARE(line.output(), frame("01 83 06") + frame("01 83 06"));
    }

    void repliesArePacedAtTheLineRate()
    {
        // 9600 baud 8N2, 11 bits a character: the 8-byte request and the
        // 25-byte reply take 37.8 ms on a real line.
        Line line;
        QVERIFY(line.sim.setSettings(QStringLiteral("9600,N,8,2")));
        line.sim.setPacing(true);
        QElapsedTimer clock;
        clock.start();
        line.link->deliver(frame("01 03 00 00 00 0A"));
        QVERIFY(runUntil([&] { return line.output().size() == 25; }, 1000));
        const qint64 elapsed = clock.elapsed();
        // (a loaded machine runs late: the upper bound only catches a stall)
        QVERIFY2(elapsed >= 37 && elapsed < 500, qPrintable(QString::number(elapsed)));
        // Sent as the line carries it, not in one go (on a loaded machine the
        // 1 ms pump runs late and sends several bytes at a time).
        QVERIFY(line.link->written.size() > 1);
    }

    void replyCutOffByANewLineLeavesTheNextReplyWhole()
    {
        // At 1200 baud the 25-byte reply takes 229 ms: it is still half sent
        // when the line changes, also on a loaded machine.
        Line line;
        QVERIFY(line.sim.setSettings(QStringLiteral("1200,N,8,2")));
        line.sim.setPacing(true);
        line.link->deliver(frame("01 03 00 00 00 0A"));
        QVERIFY(runUntil([&] { return line.output().size() >= 5; }, 1000));
        QVERIFY(line.output().size() < 25);
        // The line changes while the reply is half sent (the old link goes).
        auto *next = new FakeCommLink;
        QString error;
        next->open(QStringLiteral("fake2"), LineSettings(), &error);
        line.sim.attachLink(next);
        next->deliver(frame("01 03 00 00 00 0A"));
        QVERIFY(runUntil([&] { return next->written.join().size() >= 25; }, 3000));
        QCOMPARE(next->written.join().toHex(' '),
                 frame("01 03 14 10 00 10 01 10 02 10 03 10 04 10 05 10 06 10 07 10 08 10 09").toHex(' '));
    }
};

QTEST_GUILESS_MAIN(TestSimSlave)
#include "tst_simslave.moc"

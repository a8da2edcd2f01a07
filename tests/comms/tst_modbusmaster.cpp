// The Modbus master on a fake line: request frames byte for byte, frame
// limits, reply classification, timing, and one event per request.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "common/FakeCommLink.h"
#include "common/MasterLine.h"
#include "comms/ClassCrc.h"
#include "comms/ModbusMaster.h"
#include "comms/ModbusPdu.h"
#include "platform/MessageService.h"
#include "platform/serial/CommPort.h"

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// One call of the master's request functions.
using Call = std::function<bool(ModbusMaster &)>;

QByteArray withCrc(QByteArray bytes)
{
    const quint16 crc = ClassCrc::modbus(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

// A master on a fake line, with the owner's forwarding of receive events.
struct Line {
    CommPort port;
    FakeCommLink *link = new FakeCommLink;
    ModbusMaster master;
    QSignalSpy events{&master, &ModbusMaster::mbEvent};

    explicit Line(const QString &settings = QStringLiteral("38400,N,8,2"), int gapMs = 15, int timeoutMs = 60)
    {
        port.setLink(link);
        openMasterLine(port, master, QStringLiteral("/dev/fake0"), settings, gapMs, timeoutMs);
    }
    QByteArray sent() const { return link->written.isEmpty() ? QByteArray() : link->written.last(); }
    // Runs the event loop until the master has sent n frames. It looks at
    // once, where QTRY_* looks every 50 ms: longer than some time-outs here,
    // so an answer delivered after it could come too late.
    bool waitWritten(qsizetype n, int timeoutMs = 2000)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (link->written.size() >= n)
                loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        poll.start(0);
        if (link->written.size() < n)
            loop.exec();
        return link->written.size() == n;
    }
    // Waits for one event, then long enough that a second would have come.
    bool settle(int quietMs = 120)
    {
        if (events.isEmpty() && !events.wait(2000))
            return false;
        QTest::qWait(quietMs);
        return true;
    }
};

} // namespace

Q_DECLARE_METATYPE(Call)

class TestModbusMaster : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void creation()
    {
        ModbusMaster master;
        QCOMPARE(master.mbState(), 0);
        QCOMPARE(master.mbExceptionCode(), 0);
        QCOMPARE(master.mbTimeoutDuration(), qint16(220));
        QCOMPARE(master.mbGotFrameDuration(), qint16(60));
        QCOMPARE(master.mbAddrMode(), 0);
        QVERIFY(master.mbRxFrame().isEmpty());
        CommPort port;
        master.setMbCommControl(&port);
        QCOMPARE(port.InputMode(), 1);
    }

    // Each request goes out as exactly this frame, and the master then
    // waits for its reply.
    void requestFrames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("frame");
        const Call read5 = [](ModbusMaster &m) { return m.mmRead(5, 300, 2); };
        const Call echo = [](ModbusMaster &m) { return m.mmDiagnostic(1, 0, 43605); };
        const Call write = [](ModbusMaster &m) { return m.mmWrite(1, 100, hex("1234ABCD"), 2); };
        const Call extRead = [](ModbusMaster &m) { return m.mmExtendedRead(1, 4, 200, 200); };
        const Call extWrite = [](ModbusMaster &m) { return m.mmExtendedWrite(2, 1, 66051, hex("AABBCCDDEE"), 1, 3); };
        QTest::newRow("read mode 0") << 0 << read5 << hex("05 03 01 2C 00 02 05 BA");
        QTest::newRow("read mode 1") << 1 << read5 << hex("05 03 01 2B 00 02 B4 7B");
        QTest::newRow("read register 0 mode 1") << 1 << Call([](ModbusMaster &m) { return m.mmRead(1, 0, 1); })
                                                << hex("01 03 FF FF 00 01 84 2E");
        QTest::newRow("echo mode 0") << 0 << echo << hex("01 08 00 00 AA 55 5E 94");
        QTest::newRow("echo mode 1") << 1 << echo << hex("01 08 00 00 AA 55 5E 94");
        QTest::newRow("write mode 0") << 0 << write << hex("01 10 00 64 00 02 04 12 34 AB CD 0E 67");
        QTest::newRow("write mode 1") << 1 << write << hex("01 10 00 63 00 02 04 12 34 AB CD 4F 81");
        QTest::newRow("ext read mode 0") << 0 << extRead << hex("01 43 04 00 00 C8 C8 A2 A5");
        QTest::newRow("ext read mode 1") << 1 << extRead << hex("01 43 04 00 00 C8 C8 A2 A5");
        QTest::newRow("ext read top byte dropped") << 1 << Call([](ModbusMaster &m) { return m.mmExtendedRead(7, 1, 305419896, 16); })
                                                   << hex("07 43 01 34 56 78 10 93 1F");
        QTest::newRow("ext write mode 0") << 0 << extWrite << hex("02 50 01 01 02 03 03 BB CC DD 5C 18");
        QTest::newRow("ext write mode 1") << 1 << extWrite << hex("02 50 01 01 02 03 03 BB CC DD 5C 18");
    }

    void requestFrames()
    {
        QFETCH(int, mode);
        QFETCH(Call, call);
        QFETCH(QByteArray, frame);
        Line line;
        line.master.setMbAddrMode(mode);
        QVERIFY(call(line.master));
        QCOMPARE(line.link->written.size(), 1);
        QCOMPARE(line.sent().toHex(' '), frame.toHex(' '));
        QCOMPARE(line.master.mbState(), qint32(WaitingForResponse));
        QVERIFY(MessageService::records().isEmpty());
    }

    // The largest requests (and the empty reads) still go out whole.
    void largestFramesSent_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("frameBytes");
        QTest::newRow("write 123 registers") << Call([](ModbusMaster &m) { return m.mmWrite(1, 10, QByteArray(300, 'Z'), 123); }) << 255;
        QTest::newRow("ext write 247 bytes") << Call([](ModbusMaster &m) { return m.mmExtendedWrite(1, 1, 0, QByteArray(300, 'Z'), 0, 247); })
                                             << 256;
        QTest::newRow("read 0 registers") << Call([](ModbusMaster &m) { return m.mmRead(1, 10, 0); }) << 8;
        QTest::newRow("ext read 0 bytes") << Call([](ModbusMaster &m) { return m.mmExtendedRead(1, 1, 0, 0); }) << 9;
    }

    void largestFramesSent()
    {
        QFETCH(Call, call);
        QFETCH(int, frameBytes);
        Line line;
        QVERIFY(call(line.master));
        QCOMPARE(line.sent().size(), frameBytes);
        QCOMPARE(ClassCrc::modbus(line.sent()), quint16(0));
        QVERIFY(MessageService::records().isEmpty());
    }

    // A request the master cannot build is refused with one message: nothing
    // goes out and no event follows.
    void refusedArguments_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("message");
        const QByteArray source(300, 'Z');
        QTest::newRow("write 124 registers") << Call([source](ModbusMaster &m) { return m.mmWrite(1, 10, source, 124); }) << "Overflow";
        QTest::newRow("write 0 registers") << Call([source](ModbusMaster &m) { return m.mmWrite(1, 10, source, 0); }) << "Overflow";
        QTest::newRow("ext write 248 bytes") << Call([source](ModbusMaster &m) { return m.mmExtendedWrite(1, 1, 0, source, 0, 248); })
                                             << "Overflow";
        QTest::newRow("ext write 0 bytes") << Call([source](ModbusMaster &m) { return m.mmExtendedWrite(1, 1, 0, source, 0, 0); })
                                           << "Overflow";
        QTest::newRow("slave address 256") << Call([](ModbusMaster &m) { return m.mmRead(256, 1, 1); }) << "Overflow";
        QTest::newRow("register -32768 in mode 1") << Call([](ModbusMaster &m) {
            m.setMbAddrMode(1);
            return m.mmRead(1, -32768, 1);
        }) << "Overflow";
        QTest::newRow("sub-function 32768") << Call([](ModbusMaster &m) { return m.mmDiagnostic(1, 32768, 0); }) << "Overflow";
        QTest::newRow("write source too short") << Call([](ModbusMaster &m) { return m.mmWrite(1, 1, hex("0102030405"), 3); })
                                                << "Subscript out of range";
        QTest::newRow("ext write past source") << Call([](ModbusMaster &m) { return m.mmExtendedWrite(1, 1, 0, hex("01020304"), 3, 3); })
                                               << "Subscript out of range";
    }

    void refusedArguments()
    {
        QFETCH(Call, call);
        QFETCH(QString, message);
        Line line;
        QVERIFY(!call(line.master));
        QVERIFY(line.link->written.isEmpty());
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().first().text, message);
        QCOMPARE(MessageService::records().first().style, 0);
        QVERIFY(!line.events.wait(100));
    }

    void sendOnClosedPortFails()
    {
        Line line;
        line.port.setPortOpen(false);
        QVERIFY(!line.master.mmRead(1, 1, 1));
        QCOMPARE(MessageService::records().size(), 1);
        QVERIFY(MessageService::records().first().text.contains(QLatin1String("not open")));
        QTest::qWait(150);
        QCOMPARE(line.events.size(), 0);
        QVERIFY(!line.master.requestOutstanding());
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // The request is mmRead(1, 0, 1): 01 03 00 00 00 01.
        QTest::newRow("good") << withCrc(hex("01 03 02 12 34")) << 3 << 0 << "None";
        QTest::newRow("one bit flipped") << [] { QByteArray r = withCrc(hex("01 03 02 12 34")); r[3] = char(r[3] ^ 4); return r; }()
                                         << 4 << 0 << "None";
        QTest::newRow("exception 2") << withCrc(hex("01 83 02")) << 5 << 2 << "Illegal Data Address";
        QTest::newRow("exception 8") << withCrc(hex("01 83 08")) << 5 << 8 << "Memory Parity Error";
        QTest::newRow("exception 10") << withCrc(hex("01 83 0A")) << 5 << 10 << "10 (Ah)";
        QTest::newRow("exception 255") << withCrc(hex("01 83 FF")) << 5 << 255 << "255 (FFh)";
        QTest::newRow("other address") << withCrc(hex("02 03 02 12 34")) << 4 << 0 << "None";
        QTest::newRow("other function") << withCrc(hex("01 04 02 12 34")) << 4 << 0 << "None";
        QTest::newRow("exception of other function") << withCrc(hex("01 90 02")) << 4 << 0 << "None";
        QTest::newRow("three bytes") << hex("01 83 02") << 4 << 0 << "None";
        QTest::newRow("two bytes with good crc") << withCrc(QByteArray()) << 4 << 0 << "None";
        QTest::newRow("exception without code") << withCrc(hex("01 83")) << 4 << 0 << "None";
        QTest::newRow("trailing garbage") << withCrc(hex("01 03 02 12 34")) + hex("00 FF") << 4 << 0 << "None";
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, state);
        QFETCH(int, code);
        QFETCH(QString, text);
        Line line;
        QVERIFY(line.master.mmRead(1, 0, 1));
        line.link->deliver(reply);
        QCOMPARE(line.master.mbState(), qint32(ReceivingResponse));
        QVERIFY(line.settle());
        QCOMPARE(line.events.size(), 1);
        QCOMPARE(line.events.first().first().toInt(), state);
        QCOMPARE(line.master.mbState(), state);
        QCOMPARE(line.master.mbStateDesc(), ModbusMaster::StateText(state));
        QCOMPARE(line.master.mbExceptionCode(), code);
        QCOMPARE(line.master.mbExceptionDesc(), text);
        QCOMPARE(line.master.mbRxFrame(), reply);
        QVERIFY(MessageService::records().isEmpty());
    }

    void texts()
    {
        const QStringList states = {"Waiting for response", "Receiving response", "No Response Timeout",
                                    "Received Frame", "CRC Error", "Exception Response"};
        for (int i = 0; i < states.size(); ++i)
            QCOMPARE(ModbusMaster::StateText(i), states.at(i));
        const QStringList exceptions = {"None", "Illegal Function", "Illegal Data Address", "Illegal Data Value",
                                        "Slave Device Failure", "Acknowledge", "Slave Device Busy",
                                        "Negative Acknowledge", "Memory Parity Error"};
        for (int i = 0; i < exceptions.size(); ++i)
            QCOMPARE(ModbusMaster::ExceptionText(i), exceptions.at(i));
        QCOMPARE(ModbusMaster::ExceptionText(9), QStringLiteral("9 (9h)"));
        QCOMPARE(ModbusMaster::ExceptionText(171), QStringLiteral("171 (ABh)"));
    }

    void displayError()
    {
        Line line;
        QVERIFY(line.master.mmRead(1, 0, 1));
        line.link->deliver(withCrc(hex("01 83 03")));
        QVERIFY(line.settle(0));
        line.master.mmDisplayError();
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().first().text,
                 QStringLiteral("Modbus State: Exception Response\r\nExceptionCode: Illegal Data Value"));
        QCOMPARE(MessageService::records().first().style, 0);
    }

    void noResponseGivesOneEvent()
    {
        Line line;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.settle(200));
        QCOMPARE(line.events.size(), 1);
        QCOMPARE(line.events.first().first().toInt(), int(NoResponseTimeout));
        QCOMPARE(line.master.mbExceptionCode(), 0);
        QVERIFY(clock.elapsed() >= 60);
    }

    void responseTimeoutCountsFromLastByteSent()
    {
        // At 300 baud with 10 bits a character (8N1) the 8-byte request
        // takes 267 ms on the wire; the 60 ms wait for the answer begins
        // only after that.
        Line line(QStringLiteral("300,N,8,1"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.events.wait(3000));
        QVERIFY2(clock.elapsed() >= 267 + 60, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(line.master.mbState(), qint32(NoResponseTimeout));
    }

    void zeroDurationsFallBackToDefaults()
    {
        ModbusMaster master;
        master.setMbTimeoutDuration(0);
        master.setMbGotFrameDuration(-5);
        QCOMPARE(master.effectiveTimeoutMs(), 220);
        QCOMPARE(master.effectiveGotFrameMs(), 60);
        QCOMPARE(master.mbTimeoutDuration(), qint16(0));
        Line line(QStringLiteral("38400,N,8,2"), 0, 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.events.wait(2000));
        QVERIFY(clock.elapsed() >= 220);
    }

    void gapsShorterThanSilenceExtendTheReply()
    {
        Line line(QStringLiteral("38400,N,8,2"), 40, 100);
        QVERIFY(line.master.mmRead(1, 0, 2));
        const QByteArray reply = withCrc(hex("01 03 04 11 22 33 44"));
        for (char byte : reply) {
            line.link->deliver(QByteArray(1, byte));
            QTest::qWait(10);
        }
        QVERIFY(line.settle());
        QCOMPARE(line.events.size(), 1);
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QCOMPARE(line.master.mbRxFrame(), reply);
    }

    void gapAsLongAsSilenceEndsTheReply()
    {
        Line line(QStringLiteral("38400,N,8,2"), 20, 100);
        QVERIFY(line.master.mmRead(1, 0, 2));
        const QByteArray reply = withCrc(hex("01 03 04 11 22 33 44"));
        line.link->deliver(reply.left(4));
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(CrcError));
        QCOMPARE(line.master.mbRxFrame(), reply.left(4));
        // The rest arrives with no request outstanding: no second event.
        line.link->deliver(reply.mid(4));
        QTest::qWait(100);
        QCOMPARE(line.events.size(), 1);
    }

    void lateBytesAreNotTakenForTheNextReply()
    {
        Line line;
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.settle(0));
        QCOMPARE(line.master.mbState(), qint32(NoResponseTimeout));
        // The late answer to the first request arrives before the second.
        line.link->deliver(withCrc(hex("01 03 02 00 07")));
        QTest::qWait(50);
        QCOMPARE(line.events.size(), 1);
        QVERIFY(line.master.mmRead(1, 5, 1));
        QCOMPARE(line.port.InBufferCount(), 0);
        // The slave is asked for an echo first; once it is back the request goes.
        QVERIFY(line.waitWritten(2));
        QCOMPARE(line.sent().left(4), hex("01 08 00 00"));
        line.link->deliver(line.sent());
        QVERIFY(line.waitWritten(3));
        QCOMPARE(line.sent(), hex("01 03 00 05 00 01 94 0B"));
        line.link->deliver(withCrc(hex("01 03 02 00 09")));
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QCOMPARE(line.master.mbRxFrame(), withCrc(hex("01 03 02 00 09")));
    }

    void lateReplyToAnotherFunctionIsACrcError()
    {
        Line line;
        QVERIFY(line.master.mmDiagnostic(1, 0, 0x1234));
        line.link->deliver(withCrc(hex("01 03 02 00 07")));
        QVERIFY(line.settle(0));
        QCOMPARE(line.master.mbState(), qint32(CrcError));
    }

    void nextRequestFromTheEventHandler()
    {
        // The owner sends its next request from inside the event, as the
        // online engine does; each request still gets exactly one event.
        Line line(QStringLiteral("38400,N,8,2"), 10, 30);
        QList<int> states;
        QObject::connect(&line.master, &ModbusMaster::mbEvent, &line.master, [&](qint32 state) {
            states.append(state);
            if (states.size() < 4)
                QVERIFY(line.master.mmRead(1, states.size(), 1));
        });
        QVERIFY(line.master.mmRead(1, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(states.size(), 4, 2000);
        QTest::qWait(100);
        QCOMPARE(states, QList<int>({2, 2, 2, 2}));
        QCOMPARE(line.link->written.size(), 4);
    }

    // A line that never goes quiet ends the reply as a CRC error: at 256
    // bytes when they come fast, else when the time-out and the wire time of
    // 256 bytes have passed. The next request still goes out, and the bytes
    // do not pile up.
    void babblingLineEndsTheReply_data()
    {
        QTest::addColumn<int>("bytesPer2Ms");
        QTest::newRow("fast: 256 bytes") << 64;
        QTest::newRow("slow: the deadline") << 2;
    }

    void babblingLineEndsTheReply()
    {
        QFETCH(int, bytesPer2Ms);
        Line line(QStringLiteral("38400,N,8,2"), 15, 60);
        QTimer babble;
        babble.setTimerType(Qt::PreciseTimer);
        QObject::connect(&babble, &QTimer::timeout, [&] { line.link->deliver(QByteArray(bytesPer2Ms, char(0x5A))); });
        babble.start(2);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.events.wait(1000));
        // 60 ms time-out + 74 ms for 256 bytes at 38400 8N2 (11 bits a
        // character); the bound leaves room for a loaded machine.
        QVERIFY2(clock.elapsed() < 134 + 400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(line.master.mbState(), qint32(CrcError));
        QVERIFY(line.master.mbRxFrame().size() <= 256 + bytesPer2Ms);
        QVERIFY(line.master.mmRead(1, 0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(line.link->written.size(), 2, 1000);
        // Fast babble can end this reply too before the wait above returns.
        QTRY_COMPARE_WITH_TIMEOUT(line.events.size(), 2, 1000);
        babble.stop();
        QTRY_VERIFY(line.port.InBufferCount() < 256);
    }

    // The tail of a cut reply is drained before the next request goes out,
    // so it never merges with the next reply: one split costs one retry.
    void tailOfACutReplyIsDrained()
    {
        Line line(QStringLiteral("38400,N,8,2"), 15, 100);
        const QByteArray reply = withCrc(hex("01 03 04 11 22 33 44"));
        QVERIFY(line.master.mmRead(1, 0, 2));
        line.link->deliver(reply.left(4));
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(CrcError));
        QVERIFY(line.master.mmRead(1, 0, 2));      // the retry, as the engine sends it
        line.link->deliver(reply.mid(4));          // the tail, still coming
        QCOMPARE(line.link->written.size(), 1);    // the retry waits for a quiet line
        QVERIFY(line.waitWritten(2));
        QCOMPARE(line.port.InBufferCount(), 0);
        line.link->deliver(reply);
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QCOMPARE(line.master.mbRxFrame(), reply);
    }

    // After a request to a slave was not answered, any other request to that
    // slave waits for an echo with a fresh word; a retry of the same request,
    // a request to another slave and any request after a clean exchange go
    // out at once.
    void echoFirstAfterAFailure_data()
    {
        QTest::addColumn<int>("failure");   // 0 none, 1 time-out, 2 reply not taken, 3 abandoned
        QTest::addColumn<Call>("next");
        QTest::addColumn<bool>("echoFirst");
        const Call same = [](ModbusMaster &m) { return m.mmRead(1, 0, 1); };
        const Call other = [](ModbusMaster &m) { return m.mmRead(1, 1, 1); };
        const Call write = [](ModbusMaster &m) { return m.mmWrite(1, 0, hex("0001"), 1); };
        const Call otherSlave = [](ModbusMaster &m) { return m.mmRead(2, 1, 1); };
        QTest::newRow("answered, other request") << 0 << other << false;
        QTest::newRow("time-out, same request") << 1 << same << false;
        QTest::newRow("time-out, other register") << 1 << other << true;
        QTest::newRow("time-out, other function") << 1 << write << true;
        QTest::newRow("time-out, other slave") << 1 << otherSlave << false;
        QTest::newRow("not taken, same request") << 2 << same << false;
        QTest::newRow("not taken, other register") << 2 << other << true;
        QTest::newRow("abandoned, other register") << 3 << other << true;
    }

    void echoFirstAfterAFailure()
    {
        QFETCH(int, failure);
        QFETCH(Call, next);
        QFETCH(bool, echoFirst);
        Line line(QStringLiteral("38400,N,8,2"), 10, 100);
        QVERIFY(line.master.mmRead(1, 0, 1));
        if (failure == 0)
            line.link->deliver(withCrc(hex("01 03 02 00 07")));
        else if (failure == 2)
            line.link->deliver(withCrc(hex("01 03 04 00 07 00 08")));
        if (failure != 3) {
            QVERIFY(line.events.wait(1000));
            QCOMPARE(line.master.mbState(), qint32(failure == 0 ? ReceivedFrame : failure == 1 ? NoResponseTimeout : CrcError));
        }
        QVERIFY(next(line.master));
        QVERIFY(line.waitWritten(2));
        const bool echo = line.sent().left(4) == hex("01 08 00 00");
        QCOMPARE(echo, echoFirst);
        QCOMPARE(line.master.unsettled(1), failure != 0);
    }

    // Replies that come after the time-out: the answer to a retried request
    // may be the first attempt's (the same data), but whatever arrives before
    // the echo comes back - the late answers, an echo of another word - is
    // discarded, and the request goes out only then.
    void lateAnswersBeforeTheEchoAreDiscarded()
    {
        Line line(QStringLiteral("38400,N,8,2"), 10, 500);
        const QByteArray answerA = withCrc(hex("01 03 02 00 07"));
        const QByteArray answerB = withCrc(hex("01 03 02 00 09"));
        QVERIFY(line.master.mmRead(1, 0, 1));                 // A
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(NoResponseTimeout));
        QVERIFY(line.master.mmRead(1, 0, 1));                 // A again
        QVERIFY(line.waitWritten(2));
        line.link->deliver(answerA);                          // late, to the first A
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QVERIFY(line.master.mmRead(1, 1, 1));                 // B: the same shape of answer
        QVERIFY(line.waitWritten(3));
        const QByteArray echo = line.sent();
        QCOMPARE(echo.left(4), hex("01 08 00 00"));
        QVERIFY(ModbusPdu::crcValid(echo));
        // The second A's answer, an echo of another word, then the echo glued
        // to a tail: only the echo lets B go.
        line.link->deliver(answerA);
        QTest::qWait(30);
        QByteArray otherEcho = echo;
        otherEcho[5] = char(otherEcho.at(5) ^ 0x40);
        line.link->deliver(ModbusPdu::withCrc(otherEcho.left(6)));
        QTest::qWait(30);
        QCOMPARE(line.link->written.size(), 3);
        line.link->deliver(answerA + echo);
        QVERIFY(line.waitWritten(4));
        QCOMPARE(line.sent(), hex("01 03 00 01 00 01 D5 CA"));
        QCOMPARE(line.port.InBufferCount(), 0);
        line.link->deliver(answerB);
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QCOMPARE(line.master.mbRxFrame(), answerB);
        QCOMPARE(line.events.size(), 3);
        QVERIFY(!line.master.unsettled(1));
        // Settled: the next request goes at once.
        QVERIFY(line.master.mmRead(1, 2, 1));
        QCOMPARE(line.link->written.size(), 5);
    }

    // An echo that does not come back within the time-out is the request's
    // time-out (the request itself never went out); the next attempt sends
    // the same echo, so the answer to the first copy still lets it through.
    void echoNotBackIsTheRequestsTimeout()
    {
        Line line(QStringLiteral("38400,N,8,2"), 10, 200);
        QVERIFY(line.master.mmRead(1, 0, 1));
        QVERIFY(line.events.wait(1000));
        QVERIFY(line.master.mmRead(1, 1, 1));
        QVERIFY(line.waitWritten(2));
        const QByteArray echo = line.sent();
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(NoResponseTimeout));
        QVERIFY(line.master.mbRxFrame().isEmpty());
        QCOMPARE(line.master.txFrame(), hex("01 03 00 01 00 01 D5 CA"));
        QVERIFY(line.master.mmRead(1, 1, 1));
        QVERIFY(line.waitWritten(3));
        QCOMPARE(line.sent(), echo);
        line.link->deliver(echo);                             // the first copy's answer
        QVERIFY(line.waitWritten(4));
        QCOMPARE(line.sent(), hex("01 03 00 01 00 01 D5 CA"));
        line.link->deliver(withCrc(hex("01 03 02 00 09")));
        QVERIFY(line.events.wait(1000));
        QCOMPARE(line.master.mbState(), qint32(ReceivedFrame));
        QCOMPARE(line.events.size(), 3);
        // A later re-synchronising takes a new word.
        QVERIFY(line.master.mmRead(1, 2, 1));
        QVERIFY(line.events.wait(1000));
        QVERIFY(line.master.mmRead(1, 3, 1));
        QVERIFY(line.waitWritten(6));
        QCOMPARE(line.sent().left(4), hex("01 08 00 00"));
        QVERIFY(line.sent() != echo);
    }

    void emptyBufferAtEndOfSilenceIsACrcError()
    {
        Line line;
        QVERIFY(line.master.mmRead(1, 0, 1));
        line.link->deliver(hex("01"));
        line.port.setInBufferCount(0);   // the bytes vanish before the silence ends
        QVERIFY(line.settle(0));
        QCOMPARE(line.events.size(), 1);
        QCOMPARE(line.master.mbState(), qint32(CrcError));
    }
};

QTEST_GUILESS_MAIN(TestModbusMaster)
#include "tst_modbusmaster.moc"

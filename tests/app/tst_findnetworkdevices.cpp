// The device search against orvanta-sim on a pseudo-terminal: what goes on
// the wire (the simulator's request log), the result lines for answers,
// CRC errors, exceptions and foreign replies, Stop and Close in the middle
// of a search, a port that cannot be opened, and the range boxes.

#include "ui/FormCatalog.h"
#include "common/SimProcess.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "comms/ModbusMaster.h"
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "platform/MessageService.h"
#include "platform/serial/CommPort.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormNetwork.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString Settings = QStringLiteral("38400,N,8,2");

// orvanta-sim with a request log.
struct Line {
    QTemporaryDir dir;
    SimProcess sim;
    QString log;

    bool start(const QStringList &arguments, QString *error)
    {
        log = dir.filePath(QStringLiteral("requests.log"));
        return sim.start(QStringList{QStringLiteral("--log"), log} + arguments, error);
    }
    QStringList requests() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The address of each request, in order.
    QList<int> addresses() const
    {
        QList<int> result;
        for (const QString &line : requests())
            result.append(line.left(2).toInt(nullptr, 16));
        return result;
    }
};

// CRC-16 of Modbus bit by bit, apart from the program's table.
quint16 bitwiseCrc(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QString probe(int address)
{
    QByteArray frame;
    frame.append(char(address)).append(QByteArray::fromHex("080000AA55"));
    const quint16 crc = bitwiseCrc(frame);
    frame.append(char(crc & 0xFF)).append(char(crc >> 8));
    return QString::fromLatin1(frame.toHex(' ').toUpper());
}

QList<int> span(int from, int to)
{
    QList<int> list;
    for (int a = from; a <= to; ++a)
        list.append(a);
    return list;
}

QStringList messageTexts()
{
    QStringList texts;
    for (const MessageService::Record &r : MessageService::records())
        texts.append(r.text);
    return texts;
}

bool idle(const FormFindNetworkDevices &w)
{
    return !w.searching() && w.CommandStart->isEnabled() && !w.CommandStop->isEnabled()
        && w.LabelSearching->isHidden() && !w.MSComm1->PortOpen() && !QApplication::overrideCursor();
}

void setRange(FormFindNetworkDevices &w, int from, int to)
{
    w.TextRange[0]->setText(QString::number(from));
    w.TextRange[1]->setText(QString::number(to));
    w.OptionRange[1]->click();
    QCOMPARE(int(w.SearchFrom), from);
    QCOMPARE(int(w.SearchTo), to);
}

} // namespace

class TestFindNetworkDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::isolateUserFiles(); }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void cleanup() { QVERIFY(!QApplication::overrideCursor()); }

    // The whole range in ascending order, the three drives listed in order,
    // and every probe the echo frame for its address.
    void allAddresses()
    {
        Line line;
        QString error;
        QVERIFY2(line.start({"--no-pace", "--address", "5", "--address", "10", "--address", "200"}, &error),
                 qPrintable(error));
        FormFindNetworkDevices w(line.sim.portPath(), Settings);
        // The window's master keeps its own time-outs.
        QCOMPARE(int(w.mbMas->mbTimeoutDuration()), 220);
        QCOMPARE(int(w.mbMas->mbGotFrameDuration()), 60);
        QVERIFY(w.OptionRange[0]->isChecked());
        QCOMPARE(int(w.SearchFrom), 1);
        QCOMPARE(int(w.SearchTo), 255);
        QVERIFY(!w.TextRange[0]->isEnabled() && !w.TextRange[1]->isEnabled());
        // An answer at line rate ends well within these; 255 silent
        // addresses at the real 220 ms would make this a minute long.
        w.mbMas->setMbTimeoutDuration(40);
        w.mbMas->setMbGotFrameDuration(10);

        w.CommandStart->click();
        QVERIFY(w.searching() && w.MSComm1->PortOpen() && !w.CommandStart->isEnabled() && w.CommandStop->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!w.searching(), 60000);

        QCOMPARE(w.TextResults->toPlainText(), QStringLiteral("Device found at address 5 (05h)\n"
                                                              "Device found at address 10 (0Ah)\n"
                                                              "Device found at address 200 (C8h)"));
        QCOMPARE(w.LabelDevicesFound->text(), QStringLiteral("Devices Found: 3"));
        QVERIFY(idle(w));
        QCOMPARE(line.addresses(), span(1, 255));
        const QStringList requests = line.requests();
        QCOMPARE(requests.at(4), QStringLiteral("05 08 00 00 AA 55 5F 10"));
        for (int a = 1; a <= 255; ++a)
            QCOMPARE(requests.at(a - 1), probe(a));
        QVERIFY(MessageService::records().isEmpty());
    }

    // Each kind of answer at address 10: how often it is probed and what the
    // results say. Real time-outs, replies paced at the line rate.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("probed");
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("found");

        QTest::newRow("one address") << QStringList{"--address", "5"} << 5 << 5 << QList<int>{5}
                                     << "Device found at address 5 (05h)" << 1;
        QTest::newRow("three CRC errors, then the echo")
            << QStringList{"--address", "10", "--fault", "1@crc", "--fault", "2@crc", "--fault", "3@crc"} << 10 << 10
            << QList<int>{10, 10, 10, 10} << "Device found at address 10 (0Ah)" << 1;
        QTest::newRow("CRC errors only")
            << QStringList{"--address", "10", "--fault", "crc"} << 9 << 11 << QList<int>{9, 10, 10, 10, 10, 11}
            << "CRC error at address 0x0A (10)" << 0;
        QTest::newRow("exception")
            << QStringList{"--address", "10", "--fault", "exception=1"} << 9 << 11 << QList<int>{9, 10, 11}
            << "Illegal Function exception error at address 0x0A (10)" << 0;
        QTest::newRow("exception code without a name")
            << QStringList{"--address", "10", "--fault", "exception=10"} << 10 << 10 << QList<int>{10}
            << "10 (Ah) exception error at address 0x0A (10)" << 0;
        QTest::newRow("answer from another address")
            << QStringList{"--address", "10", "--address", "11", "--fault", "1@otheraddress"} << 10 << 11
            << QList<int>{10, 11} << "Device found at address 11 (0Bh)" << 1;
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, probed);
        QFETCH(QString, results);
        QFETCH(int, found);

        Line line;
        QString error;
        QVERIFY2(line.start(arguments, &error), qPrintable(error));
        FormFindNetworkDevices w(line.sim.portPath(), Settings);
        setRange(w, from, to);
        w.CommandStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.searching(), 10000);

        QCOMPARE(line.addresses(), probed);
        QCOMPARE(w.TextResults->toPlainText(), results);
        QCOMPARE(int(w.DevicesFound), found);
        QCOMPARE(w.LabelDevicesFound->text(), QStringLiteral("Devices Found: %1").arg(found));
        QVERIFY(idle(w));
        QVERIFY(MessageService::records().isEmpty());
    }

    // Stop lets the probe under way end, sends no further one and closes
    // the port; the next Start opens it again and starts a fresh list.
    void stopAndStartAgain()
    {
        Line line;
        QString error;
        QVERIFY2(line.start({"--address", "1", "--address", "2"}, &error), qPrintable(error));
        FormFindNetworkDevices w(line.sim.portPath(), Settings);
        w.CommandStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.LabelSearching->text(), QStringLiteral("Searching: 4"), 5000);
        w.CommandStop->click();
        QVERIFY(w.searching());
        QTRY_VERIFY_WITH_TIMEOUT(!w.searching(), 5000);
        QVERIFY(idle(w));
        QCOMPARE(line.addresses(), span(1, 4));
        QCOMPARE(w.TextResults->toPlainText(),
                 QStringLiteral("Device found at address 1 (01h)\nDevice found at address 2 (02h)"));

        setRange(w, 2, 2);
        w.CommandStart->click();
        QVERIFY(w.MSComm1->PortOpen());
        QCOMPARE(w.TextResults->toPlainText(), QString());
        QCOMPARE(w.LabelDevicesFound->text(), QStringLiteral("Devices Found: 0"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.searching(), 5000);
        QCOMPARE(line.addresses(), span(1, 4) << 2);
        QCOMPARE(w.TextResults->toPlainText(), QStringLiteral("Device found at address 2 (02h)"));
        QCOMPARE(w.LabelDevicesFound->text(), QStringLiteral("Devices Found: 1"));
        QVERIFY(idle(w));
    }

    // Closing in the middle of a search: nothing more is sent, the port is
    // free at once, and the abandoned request's late end does no harm.
    void closeDuringSearch_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close") << false;
        QTest::newRow("close box") << true;
    }

    void closeDuringSearch()
    {
        QFETCH(bool, closeBox);
        Line line;
        QString error;
        QVERIFY2(line.start({"--address", "200"}, &error), qPrintable(error));
        auto w = std::make_unique<FormFindNetworkDevices>(line.sim.portPath(), Settings);
        w->show();
        w->CommandStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(w->LabelSearching->text(), QStringLiteral("Searching: 3"), 5000);
        QSignalSpy late(w->mbMas, &ModbusMaster::mbEvent);
        if (closeBox)
            QVERIFY(w->close());
        else
            w->CommandClose->click();
        QVERIFY(w->isHidden());
        QVERIFY(idle(*w));
        QVERIFY(late.wait(2000));
        QCOMPARE(line.addresses(), span(1, 3));
        w.reset();

        // The port was released: another owner can open it and be heard.
        CommPort port;
        ModbusMaster master;
        port.setCommPort(line.sim.portPath());
        port.setSettings(Settings);
        port.setPortOpen(true);
        master.bindPort(port);
        QSignalSpy done(&master, &ModbusMaster::mbEvent);
        QVERIFY(master.mmDiagnostic(200, 0, 0xAA55));
        QVERIFY(done.wait(2000));
        QCOMPARE(done.first().first().toInt(), int(ReceivedFrame));
        QCOMPARE(line.addresses(), span(1, 3) << 200);
        QVERIFY(MessageService::records().isEmpty());
    }

    // A port that cannot be opened, and a line that goes away in the middle
    // of a search: the failure is told, and the window is idle and usable.
    void portFailures()
    {
        const QString missing = QStringLiteral("/dev/dravix-no-such-port");
        FormFindNetworkDevices w(missing, Settings);
        for (int attempt = 0; attempt < 2; ++attempt) {
            MessageService::clearRecords();
            w.CommandStart->click();
            QVERIFY(idle(w));
            const QList<MessageService::Record> records = MessageService::records();
            QCOMPARE(records.size(), 1);
            QVERIFY2(records.first().text.contains(missing), qPrintable(records.first().text));
            QVERIFY(records.first().title.isEmpty());
        }

        Line line;
        QString error;
        QVERIFY2(line.start({"--address", "200"}, &error), qPrintable(error));
        FormFindNetworkDevices cut(line.sim.portPath(), Settings);
        MessageService::clearRecords();
        cut.CommandStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(cut.LabelSearching->text(), QStringLiteral("Searching: 2"), 5000);
        line.sim.kill();
        QTRY_VERIFY_WITH_TIMEOUT(!cut.searching(), 5000);
        QVERIFY(idle(cut));
        const QStringList texts = messageTexts();
        QVERIFY2(!texts.isEmpty() && texts.last() == QStringLiteral("Test Communications Transmit Error"),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(MessageService::records().last().title, QStringLiteral("DravixV2"));
        QVERIFY2(texts.first().contains(line.sim.portPath()), qPrintable(texts.first()));
    }

    // The network window's Find Devices: the search is modal, the pointer
    // is normal again after it, and what it finds is only listed.
    void fromNetworkWindow()
    {
        Line line;
        QString error;
        QVERIFY2(line.start({"--no-pace", "--address", "5"}, &error), qPrintable(error));
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        Devices::reset();
        QVERIFY(AddNewDevice());
        FormCatalog::add(QStringLiteral("FormFindNetworkDevices"),
                         {.create = [&](QWidget *parent, WindowHost &, int) -> QWidget * {
                              return new FormFindNetworkDevices(line.sim.portPath(), Settings, parent);
                          },
                          .child = false});
        FakeWindowHost offline;
        FormNetwork network(offline);
        network.show();
        QVERIFY(network.CommandFindDevices->isEnabled());

        // Drives the dialog from inside its own event loop: a search of
        // address 5, then Close (or Close at once after 10 s).
        QString results;
        bool modal = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *search = qobject_cast<FormFindNetworkDevices *>(QApplication::activeModalWidget());
            if (!search)
                return;
            modal = search->isModal();
            if (search->CommandStart->isEnabled() && search->TextResults->toPlainText().isEmpty()
                && clock.elapsed() < 10000) {
                if (search->SearchFrom != 5) {
                    search->TextRange[0]->setText(QStringLiteral("5"));
                    search->TextRange[1]->setText(QStringLiteral("5"));
                    search->OptionRange[1]->click();
                    search->CommandStart->click();
                }
                return;
            }
            if (search->searching() && clock.elapsed() < 10000)
                return;
            results = search->TextResults->toPlainText();
            search->CommandClose->click();
        });
        driver.start(10);
        network.CommandFindDevices->click();
        driver.stop();

        QVERIFY(modal);
        QCOMPARE(results, QStringLiteral("Device found at address 5 (05h)"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(Devices::Orva().Count(), 1);
        QCOMPARE(network.rootNode()->childCount(), 1);
        QCOMPARE(line.addresses(), QList<int>{5});
        Devices::reset();
    }

    // The range boxes, checked as the focus leaves them: the message, the
    // box that gets the focus back, and the range then in force.
    void rangeBoxes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");

        const QString numeric = QStringLiteral("Please enter a numeric value\r\nbetween 1 and 255.");
        const QString order = QStringLiteral("The 'From' value must be less than\r\nthe 'to' value.");
        QTest::newRow("accepted") << "5" << "9" << 0 << QString() << -1 << 5 << 9;
        QTest::newRow("equal") << "5" << "5" << 1 << QString() << -1 << 5 << 5;
        QTest::newRow("from above to") << "7" << "5" << 1 << order << 1 << 3 << 200;
        QTest::newRow("from above to, first left") << "7" << "5" << 0 << order << 0 << 3 << 200;
        QTest::newRow("zero") << "0" << "5" << 0 << numeric << 0 << 3 << 200;
        QTest::newRow("256") << "3" << "256" << 1 << numeric << 1 << 3 << 200;
        QTest::newRow("letters") << "x" << "5" << 0 << numeric << 0 << 3 << 200;
        QTest::newRow("empty") << "3" << "" << 1 << numeric << 1 << 3 << 200;
    }

    void rangeBoxes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, left);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(int, from);
        QFETCH(int, to);

        FormFindNetworkDevices w(QStringLiteral("/dev/null"), Settings);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        setRange(w, 3, 200);
        w.TextRange[left]->setFocus();
        w.TextRange[0]->setText(first);
        w.TextRange[1]->setText(second);
        MessageService::clearRecords();
        // Leaving for the other box: a refusal brings the focus back, and
        // that move is not checked a second time.
        w.TextRange[1 - left]->setFocus();
        QCOMPARE(messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(MessageService::records().first().style, 48);
            QCOMPARE(MessageService::records().first().title, QStringLiteral("DravixV2"));
        }
        QCOMPARE(QApplication::focusWidget(), focus < 0 ? w.TextRange[1 - left] : w.TextRange[focus]);
        QCOMPARE(int(w.SearchFrom), from);
        QCOMPARE(int(w.SearchTo), to);

        // "From" chosen again takes the boxes as they stand, or keeps the
        // range with the same message.
        MessageService::clearRecords();
        w.OptionRange[0]->click();
        QCOMPARE(int(w.SearchFrom), 1);
        QCOMPARE(int(w.SearchTo), 255);
        w.OptionRange[1]->click();
        QCOMPARE(messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(int(w.SearchFrom), message.isEmpty() ? from : 1);
        QCOMPARE(int(w.SearchTo), message.isEmpty() ? to : 255);
    }
};

QTEST_MAIN(TestFindNetworkDevices)
#include "tst_findnetworkdevices.moc"

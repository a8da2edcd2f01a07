// The serial settings dialog: its limits, the stop-bit question, what Apply
// gives the port offline and online, Cancel and Defaults.
#include "common/FakeCommLink.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "platform/MessageService.h"
#include "platform/serial/CommPort.h"
#include "tools/FormCommunications.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The main window as the dialog sees it, with the serial port it applies to.
struct Values {
    FakeWindowHost host;
    ::CommPort port;

    Values() { host.port = &port; }
    SerialSettings &serial() { return host.serial; }
    int timingUpdates() const { return host.count("timings"); }
};

const QString StopBitQuestion = "It is recommended that 2 Stop Bits are used when\r\n"
                                "a Baud Rate of 38400 is selected. Note only Dravix needs to be\r\n"
                                "set to 2 Stop Bits. Other devices on the network may keep their\r\n"
                                "settings at 1 or 2 Stop Bits.\r\n\r\nChange Stop Bits back to 2?";

QStringList messages()
{
    QStringList texts;
    for (const MessageService::Record &r : MessageService::records())
        texts.append(r.text);
    return texts;
}

} // namespace

class TestCommunications : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Values> v;

    FormCommunications *open()
    {
        auto *form = new FormCommunications(v->host);
        form->show();
        QApplication::setActiveWindow(form);
        if (!QTest::qWaitForWindowActive(form))
            qWarning("dialog not active");
        return form;
    }

    // Puts the port online on a fake line.
    void goOnline()
    {
        v->port.setLink(new FakeCommLink);
        v->port.setCommPort(dir.filePath("line"));
        v->port.setPortOpen(true);
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        QFile f(dir.filePath("line"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        v = std::make_unique<Values>();
    }

    void cleanup() { v.reset(); }

    // Each box refuses what is outside its range, when it is left and again
    // at Apply; nothing is stored and the dialog stays.
    void limits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString lead = "Please enter a numeric value between\r\n";
        QTest::newRow("CRC 2") << "TextCRCLevel" << "2" << lead + "3 and 50 for CRC Retry Attempts.";
        QTest::newRow("CRC 51") << "TextCRCLevel" << "51" << lead + "3 and 50 for CRC Retry Attempts.";
        QTest::newRow("no response 2") << "TextTimeoutLevel" << "2" << lead + "3 and 50 for No Response Retry Attempts.";
        QTest::newRow("no response x") << "TextTimeoutLevel" << "x" << lead + "3 and 50 for No Response Retry Attempts.";
        // The end-of-frame silence is at least 3.5 characters (1.003 ms at
        // 38400 baud with 11 bits a character), rounded up, and 1 ms more.
        QTest::newRow("frame 0") << "TextFrameTimeout" << "0" << lead + "3 and 500 for Frame Timeout.";
        QTest::newRow("frame 2") << "TextFrameTimeout" << "2" << lead + "3 and 500 for Frame Timeout.";
        QTest::newRow("frame 501") << "TextFrameTimeout" << "501" << lead + "3 and 500 for Frame Timeout.";
        QTest::newRow("response 69") << "TextTimeoutTime" << "69" << lead + "70 and 1000 for Timeout.";
        QTest::newRow("response 1001") << "TextTimeoutTime" << "1001" << lead + "70 and 1000 for Timeout.";
    }

    void limits()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QPointer<FormCommunications> form = open();
        auto *edit = form->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);

        form->CommandOK->setFocus();   // leaving the box checks it
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(MessageService::records().first().style, 48);
        QTRY_VERIFY(edit->hasFocus());
        QTRY_COMPARE(edit->selectedText(), typed);

        form->CommandOK->click();      // Apply checks every box again
        QCOMPARE(messages(), (QStringList{message, message}));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(v->serial().CrcErrorLevel, quint8(25));
        QCOMPARE(v->serial().TimeoutErrorLevel, quint8(25));
        QCOMPARE(v->serial().FrameTimeout, qint16(60));
        QCOMPARE(v->serial().TimeoutTime, qint16(220));
        QCOMPARE(v->timingUpdates(), 0);
        delete form;
    }

    // 1 stop bit at 38400 with the port closed: the question; Yes sends 2
    // stop bits while the list still shows 1.
    void stopBitQuestion_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("settings");
        QTest::newRow("38400 yes") << "38400" << int(MessageService::IdYes) << true << "38400,N,8,2";
        QTest::newRow("38400 no") << "38400" << int(MessageService::IdNo) << true << "38400,N,8,1";
        QTest::newRow("19200") << "19200" << int(MessageService::IdYes) << false << "19200,N,8,1";
    }

    void stopBitQuestion()
    {
        QFETCH(QString, baud);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, settings);
        v->serial().BaudRate = baud;
        v->serial().StopBits = "1";
        FormCommunications *form = open();
        form->ComboCommPort->setCurrentIndex(2);
        MessageService::setScriptedAnswers({answer});
        QVERIFY(form->CommandApply_Click());
        QCOMPARE(messages().contains(StopBitQuestion), asked);
        if (asked) {
            QCOMPARE(MessageService::records().first().style, 52);
            QCOMPARE(MessageService::records().first().title, QString("DravixV2"));
        }
        QCOMPARE(v->port.Settings(), settings);
        QCOMPARE(v->port.commPort(), QString("3"));
        QCOMPARE(v->serial().CommPort, QString("3"));
        QCOMPARE(form->ComboStopBits->currentText(), QString("1"));
        QCOMPARE(v->timingUpdates(), 1);
        delete form;
    }

    // Online, Apply gives only the retry levels and time-outs; the line
    // choices stay in the variables for later, with no question.
    void applyOnline()
    {
        goOnline();
        const QString portBefore = v->port.commPort();
        const QString settingsBefore = v->port.Settings();
        v->serial().StopBits = "1";
        FormCommunications *form = open();
        QVERIFY(!form->ComboBaudRate->isEnabled());
        QVERIFY(!form->ComboCommPort->isEnabled());
        form->TextFrameTimeout->setText("80");
        form->TextTimeoutTime->setText("300");
        form->TextCRCLevel->setText("10");
        form->TextTimeoutLevel->setText("12.5");   // halves go to the even neighbour
        QVERIFY(form->CommandApply_Click());
        QVERIFY(MessageService::records().isEmpty());
        QCOMPARE(v->port.commPort(), portBefore);
        QCOMPARE(v->port.Settings(), settingsBefore);
        QCOMPARE(v->serial().FrameTimeout, qint16(80));
        QCOMPARE(v->serial().TimeoutTime, qint16(300));
        QCOMPARE(v->serial().CrcErrorLevel, quint8(10));
        QCOMPARE(v->serial().TimeoutErrorLevel, quint8(12));
        QCOMPARE(v->timingUpdates(), 1);

        // Defaults online sets only the boxes.
        v->serial().BaudRate = "9600";
        form->CommandDefaults_Click();
        QCOMPARE(v->serial().BaudRate, QString("9600"));
        QCOMPARE(form->TextFrameTimeout->text(), QString("60"));
        QCOMPARE(form->TextTimeoutTime->text(), QString("220"));
        delete form;
        v->port.setPortOpen(false);
    }

    // A device path can be typed; one that does not exist is refused.
    void typedPort()
    {
        const QString line = dir.filePath("line");
        FormCommunications *form = open();
        form->ComboCommPort->setEditText(line);
        QVERIFY(form->CommandApply_Click());
        QCOMPARE(v->serial().CommPort, line);
        QCOMPARE(v->port.commPort(), line);

        form->ComboCommPort->setEditText(dir.filePath("absent"));
        QVERIFY(!form->CommandApply_Click());
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith("Invalid port"));
        QCOMPARE(v->serial().CommPort, line);
        delete form;

        // Opened again, the stored path is what the list shows.
        form = open();
        QCOMPARE(FormCommunications::portOfText(form->ComboCommPort->currentText()), line);
        delete form;
        QCOMPARE(FormCommunications::portOfText("Com 12  /dev/ttyS3  Serial"), QString("12"));
        QCOMPARE(FormCommunications::portOfText("Com 17"), QString());
        QVERIFY(FormCommunications::portEntryText(3).startsWith("Com 3"));
    }

    // Choices are stored as they are made; Cancel puts them back, but not
    // what an Apply has already given.
    void cancelRestores()
    {
        v->serial().Parity = "X";
        FormCommunications *form = open();
        QCOMPARE(v->serial().Parity, QString("E"));   // shown as Even, stored as E
        QCOMPARE(form->StatusText->text(), QString("Comm Settings: 38400,E,8,2"));
        form->ComboBaudRate->setCurrentText("9600");
        QCOMPARE(v->serial().BaudRate, QString("9600"));
        QCOMPARE(form->StatusText->text(), QString("Comm Settings: 9600,E,8,2"));
        QVERIFY(form->CommandApply_Click());
        form->ComboBaudRate->setCurrentText("4800");
        form->ComboParity->setCurrentText("Odd");
        form->ComboStopBits->setCurrentText("1");
        QCOMPARE(v->serial().BaudRate, QString("4800"));
        QPointer<FormCommunications> guard(form);
        form->CommandCancel->click();
        QCOMPARE(v->serial().BaudRate, QString("9600"));
        QCOMPARE(v->serial().Parity, QString("E"));
        QCOMPARE(v->serial().StopBits, QString("2"));
        QTRY_VERIFY(!guard);

        // Defaults offline selects 38400, None, 2 at once.
        v->serial().BaudRate = "2400";
        form = open();
        form->CommandDefaults_Click();
        QCOMPARE(v->serial().BaudRate, QString("38400"));
        QCOMPARE(v->serial().Parity, QString("N"));
        QCOMPARE(v->serial().StopBits, QString("2"));
        delete form;
    }
};

QTEST_MAIN(TestCommunications)
#include "tst_communications.moc"

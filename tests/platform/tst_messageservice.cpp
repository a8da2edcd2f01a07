/*
 * Tests MessageService without showing any dialog. Scripted answers are used up in order, and only
 * by messages that ask a question; OK-only messages return at once. Every call is recorded with
 * its style and title. A child run of this same test binary shows that answers and a message log
 * can also come from the environment.
 */
#include "platform/MessageService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestMessageService : public QObject
{
    Q_OBJECT

private slots:
    // Clears scripted answers and records so no test sees another's state.
    void init() { MessageService::reset(); }

    void scriptedAnswersGoToQuestionsOnly()
    {
        MessageService::setScriptedAnswers({7, 2});
        QCOMPARE(MessageService::show("Plain", 48, "Title"), 1);     // OK only: takes no answer
        QCOMPARE(MessageService::show("Save?", 35, "Q"), 7);
        QCOMPARE(MessageService::show("Sure?", 1), 2);
        QCOMPARE(MessageService::show("Again?", 36), 6);             // none left: default Yes
        QCOMPARE(MessageService::show("Again?", 36 | 256), 7);       // default button 2: No
        const auto r = MessageService::records();
        QCOMPARE(r.size(), 5);
        QCOMPARE(r[0].style, 48);
        QCOMPARE(r[0].title, QString("Title"));
        // This call passed no title, so the record keeps a null string, not an empty one.
        QVERIFY(r[2].title.isNull());
    }

    void defaultButtons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("button");
        QTest::newRow("ok") << 0 << 1;
        QTest::newRow("ok/cancel 2nd") << (1 | 256) << 2;
        QTest::newRow("yes/no/cancel 3rd") << (3 | 512) << 2;
        QTest::newRow("retry/cancel") << 5 << 4;
        // A default-button bit past the last button falls back to the first, Yes.
        QTest::newRow("yes/no 3rd does not exist") << (4 | 512) << 6;
    }

    void defaultButtons()
    {
        QFETCH(int, style);
        QFETCH(int, button);
        QCOMPARE(MessageService::defaultButton(style), button);
    }

    // A whole program run answers from the environment and writes every message to a file.
    void environmentScript()
    {
        // Set only in the child started below, which runs this same test function and prints its
        // three answers.
        if (qEnvironmentVariableIsSet("DRAVIX_CHILD")) {
            const int a = MessageService::show("Line one\r\nLine two", 35, "Save");
            const int b = MessageService::show("Gone", 64, QString());
            const int c = MessageService::show("Again", 4);
            printf("%d %d %d\n", a, b, c);
            return;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("messages.txt");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DRAVIX_CHILD", "1");
        env.insert("DRAVIX_TEST_MESSAGES", file);
        env.insert("DRAVIX_TEST_ANSWERS", "7, 7");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {"environmentScript"});
        QVERIFY(p.waitForFinished(20000));
        // The two answers of 7 go to the two questions; the style-64 message takes none and
        // returns 1.
        QVERIFY(p.readAllStandardOutput().contains("7 1 7\n"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line is style|title|text; the CRLF inside a message becomes a literal backslash-n
        // and a null title an empty field.
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("35|Save|Line one\\nLine two\n64||Gone\n4||Again\n"));
    }
};

QTEST_GUILESS_MAIN(TestMessageService)
#include "tst_messageservice.moc"

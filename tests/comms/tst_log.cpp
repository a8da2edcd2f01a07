/*
 * Exercises the text log and the event-pumping delay. The Log tests write to files in one
 * temporary directory and read them back as CRLF-separated lines. They check the level filter, the
 * stamp format, switching the log on and off, and how Reset treats present and missing files. They
 * also check that a level of -1 goes to a message box through MessageService instead of the file,
 * and that a failed write is reported once and switches the log off. The last test checks that
 * DelaySeconds keeps timers and queued calls running while it waits.
 */
#include "comms/DelaySeconds.h"
#include "comms/Log.h"
#include "platform/MessageService.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestLog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The log ends each line with CRLF, so splitting leaves an empty last element that is removed
    // here. A file that cannot be opened reads as no lines.
    QStringList lines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString all = QString::fromUtf8(f.readAll());
        QStringList out = all.split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private slots:
    // MessageService state is global, so recorded messages are cleared and no scripted answers are
    // left before each test.
    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void linesAndLevels()
    {
        const QString path = dir.filePath("Log.txt");
        Log log;
        // With no file set the log counts as inactive: Output still returns true but creates
        // nothing.
        QVERIFY(log.Output("before a file", 9));   // inactive: nothing written
        QVERIFY(!QFile::exists(path));
        log.setFile(path);
        log.setSeverityLevel(1);
        QVERIFY(log.Reset());
        QVERIFY(log.Output("Modbus Master Setup Complete", 9));
        // With severity level 1, level 0 is filtered out while levels 1 and 9 are written, which
        // is why only three lines are expected, counting "bare" below.
        QVERIFY(log.Output("dropped", 0));
        QVERIFY(log.Output("kept", 1));
        log.setActive(false);
        QVERIFY(log.Output("while inactive", 9));
        log.setActive(true);
        // Options 0 drops the level and time stamp, so the line holds only the text.
        log.setOptions(0);
        QVERIFY(log.Output("bare", 9));

        const QStringList got = lines(path);
        QCOMPARE(got.size(), 3);
        const QRegularExpression stamped(QStringLiteral(
            "^9\\t\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} (AM|PM)\\tModbus Master Setup Complete$"));
        QVERIFY2(stamped.match(got[0]).hasMatch(), qPrintable(got[0]));
        QVERIFY(got[1].startsWith("1\t") && got[1].endsWith("\tkept"));
        QCOMPARE(got[2], QString("bare"));

        // Reset removes the file and returns true whether or not the file exists.
        QVERIFY(log.Reset());
        QVERIFY(!QFile::exists(path));
        QVERIFY(log.Reset());   // a missing file is fine
        QVERIFY(MessageService::records().isEmpty());
    }

    void messageBoxLevel()
    {
        const QString path = dir.filePath("shown.txt");
        Log log;
        log.setFile(path);
        // Level -1 is shown through MessageService with style 64 and title "Log", and nothing is
        // written to the file.
        log.setSeverityLevel(-1);
        log.Output("to the screen", -1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records()[0].style, 64);
        QCOMPARE(MessageService::records()[0].title, QString("Log"));
        QVERIFY(MessageService::records()[0].text.endsWith("to the screen"));
    }

    void unwritableFileIsReportedOnce()
    {
        Log log;
        log.setFile(dir.filePath("no/such/folder/Log.txt"));
        // The first failed write returns false, reports one message and switches the log off.
        // Re-enabling it fails again without a second message.
        QVERIFY(!log.Output("first", 9));
        QVERIFY(!log.Active());
        QVERIFY(log.Output("second", 9));      // silent: inactive now
        log.setActive(true);
        QVERIFY(!log.Output("third", 9));      // fails again, but not reported again
        QCOMPARE(MessageService::records().size(), 1);
        QVERIFY(MessageService::records()[0].text.startsWith("Log::Output"));
    }

    void delayKeepsEventsRunning()
    {
        bool fired = false;
        QTimer::singleShot(50, [&] { fired = true; });
        QElapsedTimer t;
        t.start();
        // The timer set for 50 ms must fire during the 0.2 s wait. The upper bound of 400 ms
        // allows for a loaded machine.
        DelaySeconds(0.2f);
        const qint64 ms = t.elapsed();
        QVERIFY(fired);
        QVERIFY2(ms >= 195 && ms < 400, qPrintable(QString::number(ms)));

        bool queued = false;
        QMetaObject::invokeMethod(this, [&] { queued = true; }, Qt::QueuedConnection);
        // Even a zero delay processes pending events, so the queued lambda has run when it
        // returns.
        DelaySeconds(0);
        QVERIFY(queued);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"

/*
 * Checks how a drive clock stamp turns its raw date, time and weekday fields into US-style texts,
 * and how it splits a PC date and time into those fields. Each data-driven test builds a stamp
 * with the stamp helper, including out-of-range fields, and compares one text. The last pair runs
 * the other way, through of() and values(). A German default locale is set once, so any
 * locale-dependent formatting shows up as a mismatch.
 */
#include "model/ClassOrvantas.h"
#include "model/DriveClockStamp.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>

// The drive's date and time fields as texts, and the PC's instant as fields.
class TestDriveClockStamp : public QObject
{
    Q_OBJECT

    static DriveClockStamp stamp(qint32 year, qint32 month, qint32 date, qint32 hours = 0, qint32 minutes = 0,
                                 qint32 seconds = 0, qint32 weekday = 0)
    {
        // The fields are set directly, so a test can give values no drive would send, such as
        // month 13 or negative seconds; an unset weekday stays 0.
        DriveClockStamp s;
        s.year = year;
        s.month = month;
        s.date = date;
        s.hours = hours;
        s.minutes = minutes;
        s.seconds = seconds;
        s.weekday = weekday;
        return s;
    }

private slots:
    // The texts are US English whatever the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void date_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("text");
        // The year field holds two digits: 7 gives 2007, and the text is month/day/year without
        // leading zeros.
        QTest::newRow("plain") << 7 << 3 << 14 << "3/14/2007";
        // Year 0 is 2000, month 0 steps back to December 1999, and day 0 steps back to the last
        // day of November.
        QTest::newRow("all zero carries back") << 0 << 0 << 0 << "11/30/1999";
        QTest::newRow("29 is this century") << 29 << 12 << 31 << "12/31/2029";
        // Two-digit years 0 to 29 fall in the 2000s and 30 to 99 in the 1900s.
        QTest::newRow("30 is the last") << 30 << 1 << 1 << "1/1/1930";
        QTest::newRow("99") << 99 << 6 << 15 << "6/15/1999";
        QTest::newRow("month 13 is next January") << 7 << 13 << 5 << "1/5/2008";
        QTest::newRow("day 32 is next month") << 5 << 1 << 32 << "2/1/2005";
        QTest::newRow("leap day") << 4 << 2 << 29 << "2/29/2004";
        QTest::newRow("no leap day") << 5 << 2 << 29 << "3/1/2005";
        // Day 0 of March 2005 is 28 February, so day -1 is the 27th.
        QTest::newRow("negative day") << 5 << 3 << -1 << "2/27/2005";
        // Month 1200 counted from January 2000 is 1199 months later, which is December 2099.
        QTest::newRow("month of a century") << 0 << 1200 << 1 << "12/1/2099";
        // A year field outside 0 to 99, or a month count that carries too far back, gives "?".
        QTest::newRow("year 150") << 150 << 3 << 14 << "?";
        QTest::newRow("year -1") << -1 << 3 << 14 << "?";
        QTest::newRow("before the calendar") << 0 << -30000 << 1 << "?";
    }

    void date()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, date);
        QFETCH(QString, text);
        QCOMPARE(stamp(year, month, date).dateText(), text);
    }

    void time_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // Twelve-hour clock with AM or PM, where hour 0 shows as 12.
        QTest::newRow("midnight") << 0 << 0 << 0 << "12:00:00 AM";
        QTest::newRow("morning") << 10 << 22 << 5 << "10:22:05 AM";
        QTest::newRow("noon") << 12 << 0 << 0 << "12:00:00 PM";
        QTest::newRow("last second") << 23 << 59 << 59 << "11:59:59 PM";
        QTest::newRow("24 hours") << 24 << 0 << 0 << "12:00:00 AM";
        // Fields past their range carry upward: 90 minutes become 1:30, and 59 minutes 61 seconds
        // after 13:00 become 14:00:01.
        QTest::newRow("90 minutes") << 0 << 90 << 0 << "1:30:00 AM";
        QTest::newRow("61 seconds") << 13 << 59 << 61 << "2:00:01 PM";
        QTest::newRow("one second before") << 0 << 0 << -1 << "11:59:59 PM";
        // 32767 hours is 1365 days and 7 hours, so 7 AM.
        QTest::newRow("many hours") << 32767 << 0 << 0 << "7:00:00 AM";
    }

    void time()
    {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(stamp(7, 3, 14, hours, minutes, seconds).timeText(), text);
    }

    void weekday_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("text");
        // Field 1 is Sunday through 7 for Saturday; 0 has its own text and anything else gives
        // "?".
        QTest::newRow("none") << 0 << "Null";
        QTest::newRow("Sunday") << 1 << "Sunday";
        QTest::newRow("Wednesday") << 4 << "Wednesday";
        QTest::newRow("Saturday") << 7 << "Saturday";
        QTest::newRow("8") << 8 << "?";
        QTest::newRow("9") << 9 << "?";
        QTest::newRow("-1") << -1 << "?";
    }

    // The name comes from the field alone (14 March 2007 was a Wednesday).
    void weekday()
    {
        QFETCH(int, weekday);
        QFETCH(QString, text);
        ClassOrvantas texts;
        QCOMPARE(stamp(7, 3, 14, 0, 0, 0, weekday).weekdayText(texts), text);
    }

    void fields_of_an_instant_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QVector<qint32>>("fields");
        // values() lists seconds, minutes, hours, weekday, day, month and two-digit year, with
        // Sunday as 1 and Saturday as 7.
        QTest::newRow("Sunday 2005") << QDateTime(QDate(2005, 1, 2), QTime(23, 59, 59))
                                     << QVector<qint32>{59, 59, 23, 1, 2, 1, 5};
        QTest::newRow("Saturday") << QDateTime(QDate(2005, 1, 1), QTime(0, 0, 0)) << QVector<qint32>{0, 0, 0, 7, 1, 1, 5};
        QTest::newRow("Monday 2026") << QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9))
                                     << QVector<qint32>{9, 5, 13, 2, 14, 12, 26};
    }

    void fields_of_an_instant()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QVector<qint32>, fields);
        QCOMPARE(DriveClockStamp::of(instant).values(), fields);
    }
};

QTEST_GUILESS_MAIN(TestDriveClockStamp)
#include "tst_driveclockstamp.moc"

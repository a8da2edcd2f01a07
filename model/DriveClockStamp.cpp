/*
 * Converts between the drive's seven clock fields and US English texts. read takes the fields from
 * consecutive parameter tags starting at the seconds tag, and of builds them from a PC instant.
 * calendarDate rebuilds the date with calendar carries, and dateText formats that date. timeText
 * wraps the summed seconds round one day. A fixed locale keeps the month, day and AM/PM texts the
 * same on every machine.
 */
#include "model/DriveClockStamp.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

const QLocale &usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Division rounding towards minus infinity, and its non-negative remainder.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Truncating division is corrected down by one when there is a remainder and the signs differ:
    // floorDiv(-1, 12) is 0 - 1 = -1, and floorMod(-1, 12) is -1 + 12 = 11.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

} // namespace

DriveClockStamp DriveClockStamp::read(const ClassOrvanta &device, int secondsTag)
{
    qint32 v[FieldCount] = {};
    for (int k = 0; k < FieldCount; ++k) {
        const int tag = secondsTag + k;
        // Tags at or beyond the device's software parameter count are skipped, so their fields
        // stay 0.
        if (tag >= 0 && tag < device.ParamCountSoftware())
            v[k] = device.ParamValue(tag);
    }
    DriveClockStamp s;
    s.seconds = v[0];
    s.minutes = v[1];
    s.hours = v[2];
    s.weekday = v[3];
    s.date = v[4];
    s.month = v[5];
    s.year = v[6];
    return s;
}

DriveClockStamp DriveClockStamp::of(const QDateTime &instant)
{
    const QDate day = instant.date();
    const QTime time = instant.time();
    DriveClockStamp s;
    s.seconds = time.second();
    s.minutes = time.minute();
    s.hours = time.hour();
    // Qt's Sunday 7 becomes 7 % 7 + 1 = 1 and Saturday 6 becomes 7, which matches the drive's 1
    // Sunday to 7 Saturday.
    s.weekday = day.dayOfWeek() % 7 + 1;   // Qt counts Monday 1 to Sunday 7
    s.date = day.day();
    s.month = day.month();
    s.year = day.year() % 100;              // the last two digits of the four
    return s;
}

QVector<qint32> DriveClockStamp::values() const
{
    return {seconds, minutes, hours, weekday, date, month, year};
}

QDate DriveClockStamp::calendarDate() const
{
    if (year < 0 || year > 99)
        return {};
    const qint64 fullYear = year < 30 ? 2000 + year : 1900 + year;
    const qint64 monthIndex = qint64(month) - 1;
    const qint64 y = fullYear + floorDiv(monthIndex, 12);
    const int m = int(floorMod(monthIndex, 12)) + 1;
    // A carried year below 1 has no first-of-month QDate to start from, so the result is invalid.
    if (y < 1)
        return {};
    const QDate first(int(y), m, 1);
    const QDate d = first.addDays(qint64(date) - 1);
    if (!d.isValid() || d.year() < 1)
        return {};
    return d;
}

QString DriveClockStamp::weekdayText(const ClassOrvantas &texts) const
{
    if (weekday < 0 || weekday > 7)
        return QStringLiteral("?");
    return texts.DayOfWeek(qint16(weekday));
}

QString DriveClockStamp::dateText() const
{
    const QDate d = calendarDate();
    return d.isValid() ? usEnglish().toString(d, QStringLiteral("M/d/yyyy")) : QStringLiteral("?");
}

QString DriveClockStamp::timeText() const
{
    const qint64 total = qint64(hours) * 3600 + qint64(minutes) * 60 + qint64(seconds);
    // floorMod brings negative totals into one day: -1 second becomes 86399, which is 11:59:59 PM.
    const QTime t = QTime(0, 0).addSecs(int(floorMod(total, 86400)));
    return usEnglish().toString(t, QStringLiteral("h:mm:ss AP"));
}

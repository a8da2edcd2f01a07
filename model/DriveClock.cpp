/*
 * Turns the drive's raw clock fields into text. Weekday names come from the collection's table,
 * dates are rebuilt by carrying months into years and days past month ends, and times are wrapped
 * into a single day.
 */
#include "model/DriveClock.h"

#include "model/ClassOrvantas.h"

#include <QDate>
#include <QTime>

namespace DriveClock {

QString weekdayName(const ClassOrvantas &devices, qint32 weekday)
{
    if (weekday < 0 || weekday > 7)
        return QStringLiteral("?");
    return devices.DayOfWeek(qint16(weekday));
}

QString dateText(qint32 year, qint32 month, qint32 day)
{
    if (year < 0 || year > 99)
        return QStringLiteral("?");
    const int fullYear = year < 30 ? 2000 + year : 1900 + year;
    // The first of January, then the months and the days carried in.
    const qint64 months = qint64(month) - 1;
    // Floor division of the zero-based month by 12: month 0 gives -1 year and December, and month
    // 14 gives +1 year and February.
    const int yearsCarried = int(months >= 0 ? months / 12 : -((-months + 11) / 12));
    const int monthOfYear = int(months - qint64(yearsCarried) * 12) + 1;
    const QDate date = QDate(fullYear + yearsCarried, monthOfYear, 1).addDays(qint64(day) - 1);
    if (!date.isValid())
        return QStringLiteral("?");
    return date.toString(QStringLiteral("M/d/yyyy"));
}

QString timeText(qint32 hours, qint32 minutes, qint32 seconds)
{
    constexpr qint64 Day = 24 * 3600;
    const qint64 total = qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
    // The double modulo keeps negative totals in 0 to 86399: -1 second becomes 86399, which is
    // 11:59:59 PM.
    const qint64 ofDay = ((total % Day) + Day) % Day;
    return QTime(0, 0).addSecs(int(ofDay)).toString(QStringLiteral("h:mm:ss AP"));
}

} // namespace DriveClock

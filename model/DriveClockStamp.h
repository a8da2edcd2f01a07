#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class ClassOrvanta;
class ClassOrvantas;
class QDateTime;

// A date and time as the drive keeps them: seven separate fields in the
// drive's tag order (seconds, minutes, hours, weekday, date, month, two-digit
// year), in its clock and in every record of its fault history. The texts are
// US English whatever the user's locale ("Wednesday", "3/14/2007",
// "10:22:05 AM"), so they read the same on every machine.
class DriveClockStamp
{
public:
    qint32 seconds = 0;
    qint32 minutes = 0;
    qint32 hours = 0;
    qint32 weekday = 0;   // 1 Sunday to 7 Saturday, 0 none
    qint32 date = 0;      // day of the month
    qint32 month = 0;
    qint32 year = 0;      // two digits

    static constexpr int FieldCount = 7;

    // The seven fields of the device from the seconds tag on (the clock, or
    // a fault record's time stamp); fields the device has no tag for read 0.
    static DriveClockStamp read(const ClassOrvanta &device, int secondsTag);
    // An instant of the PC's clock as the drive clock takes it.
    static DriveClockStamp of(const QDateTime &instant);
    // The fields in tag order.
    QVector<qint32> values() const;

    // The calendar date: a two-digit year 0-29 is 20yy, 30-99 is 19yy;
    // months and days beyond their ranges carry into the neighbouring months
    // and years (month 0 is December of the year before, day 0 the last day
    // of the month before). Invalid for a year field outside 0-99 and for a
    // carried date before year 1.
    QDate calendarDate() const;

    // The weekday field's name (0 "Null", 1 "Sunday" ... 7 "Saturday"), "?"
    // outside 0-7. Never the weekday of the date.
    QString weekdayText(const ClassOrvantas &texts) const;
    // "3/14/2007"; "?" when the date is invalid.
    QString dateText() const;
    // "10:22:05 AM", midnight "12:00:00 AM"; hours, minutes and seconds
    // beyond their ranges carry round the clock (25 hours is 1:00:00 AM,
    // -1 second 11:59:59 PM).
    QString timeText() const;
};

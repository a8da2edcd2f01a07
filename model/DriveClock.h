#pragma once

#include <QString>
#include <QtGlobal>

class ClassOrvantas;

// Texts of a date and time held in the drive's clock fields (the clock
// itself and the time stamps of the fault history). A two-digit year yy is
// 2000 + yy for 0 to 29 and 1900 + yy for 30 to 99; months, days, hours,
// minutes and seconds outside their ranges carry into the neighbouring
// fields as a calendar does (month 0 is December of the year before, day 0
// the last day of the month before). The forms are fixed US English ones,
// whatever the user's locale: "3/14/2007" and "10:22:05 AM".
namespace DriveClock {

// The weekday field's name (0 "Null", 1 "Sunday" .. 7 "Saturday"); "?" for
// any other value.
QString weekdayName(const ClassOrvantas &devices, qint32 weekday);
// "M/d/yyyy"; "?" for a year field outside 0 to 99 or a date past the calendar's end.
QString dateText(qint32 year, qint32 month, qint32 day);
// "h:mm:ss AP", the time of day the fields come to (12:00:00 AM at midnight).
QString timeText(qint32 hours, qint32 minutes, qint32 seconds);

} // namespace DriveClock

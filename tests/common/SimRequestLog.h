#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The request log orvanta-sim writes with --log FILE --log-times: one line
// per request, the monotonic time in milliseconds, then the frame in hex.
namespace SimRequestLog {

// One register written by a single-register write request (function 16).
struct Write {
    qint64 atMs = 0;
    int tag = 0;
    int value = 0;
    int address = 0;   // the drive's network address
};

// Every such write in the log, in order; of one register only.
QList<Write> writes(const QString &log);
QList<Write> writesOf(const QString &log, int tag);
// The values written to one register, in order; of every drive, or of the
// drive at one address.
QList<int> valuesOf(const QString &log, int tag);
QList<int> valuesOf(const QString &log, int tag, int address);

// Every request in the log, as its bytes (with or without --log-times).
QList<QByteArray> frames(const QString &log);

// The firmware memories' requests in short: "FF"/"F0" a flag-page write
// (page 0 of memory 1, all 0xFF or all 0), "W1:3" a write of page 3 of
// memory 1, "R2:3" a read of page 3 of memory 2, "T" any other request;
// runs of consecutive pages folded ("W1:0-1023").
QString pageTrail(const QList<QByteArray> &frames);

} // namespace SimRequestLog

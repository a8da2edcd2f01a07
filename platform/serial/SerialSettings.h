#pragma once

#include <QString>
#include <QtGlobal>

// The main serial line's settings as the user chose them: the port, the line
// settings and the master's retry levels and time-outs. A plain value: the
// main window keeps one, the settings dialog edits a copy and hands it back,
// and a window that opens a port of its own takes one.
struct SerialSettings
{
    QString CommPort = QStringLiteral("1");     // "1".."16" or a device path
    QString BaudRate = QStringLiteral("38400");
    QString Parity = QStringLiteral("N");       // "N", "O", "E"
    QString StopBits = QStringLiteral("2");     // "1", "2"
    quint8 CrcErrorLevel = 25;
    quint8 TimeoutErrorLevel = 25;
    qint16 FrameTimeout = 60;
    qint16 TimeoutTime = 220;

    // The line settings as the port takes them ("38400,N,8,2").
    QString lineSettingsText() const { return BaudRate + QLatin1Char(',') + Parity + QStringLiteral(",8,") + StopBits; }

    bool operator==(const SerialSettings &) const = default;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/serial/CommLink.h"

// The program's serial port component: port, settings text, open and close,
// byte input and output, a receive threshold and a receive event.
//
// A port is either a number 1..16, meaning the N-th serial port of the
// machine in the order availablePortNames() gives (USB adapters, then ACM
// devices, then built-in ports), or a device path (/dev/ttyUSB0,
// /dev/serial/by-id/..., a pseudo-terminal).
//
// Failures raise AppError: 8002 a bad port, 8005 opening an open port, 380 a
// settings text that is not one, 8012 output on a closed port, 8015 a port
// that could not be opened (the description names the port and the
// system's reason).
//
// When the device goes away while open, the port closes itself and emits
// PortLost once; PortOpen() is then false.
class CommPort : public QObject
{
    Q_OBJECT
public:
    enum ErrorNumber : long {
        ErrInvalidPort = 8002,
        ErrPortAlreadyOpen = 8005,
        ErrPortNotOpen = 8012,
        ErrOpenFailed = 8015,
    };
    enum CommEventCode : int { comEvReceive = 2 };

    explicit CommPort(QObject *parent = nullptr);
    ~CommPort() override;

    // The CommPort property: "1".."16" or a device path. Raises 8002 when
    // empty, a number outside 1..16, or when the port is open. A value that
    // is refused leaves no port chosen (empty): opening then raises 8002 with
    // the reason, it never opens the port chosen before. (The getter cannot
    // carry the class's own name.)
    QString commPort() const { return m_port; }
    void setCommPort(const QString &port);
    void setCommPort(int number);

    QString Settings() const { return m_settingsText; }
    // Raises 380 for a text that is not a valid settings text. Applied at
    // once when the port is open.
    void setSettings(const QString &text);
    const LineSettings &lineSettings() const { return m_settings; }

    bool PortOpen() const;
    // Opening raises 8015 (cannot open), 8002 (no such numbered port) or
    // 8005 (already open). Closing a closed port does nothing.
    void setPortOpen(bool open);

    int InputMode() const { return m_inputMode; }
    void setInputMode(int mode) { m_inputMode = mode; }

    qint32 InBufferCount() const;
    // 0 discards every waiting byte; other values are ignored.
    void setInBufferCount(qint32 count);

    qint32 RThreshold() const { return m_rThreshold; }
    // 0 turns receive events off.
    void setRThreshold(qint32 threshold);

    // Sends the bytes; raises 8012 when the port is closed or the write fails.
    void Output(const QByteArray &bytes);
    // Every waiting byte, removed from the buffer.
    QByteArray Input();

    // The event code of the last OnComm (2: bytes received).
    int CommEvent() const { return m_commEvent; }

    // The device path the port opened or will open (resolves a number).
    QString devicePath() const;

    // Serial devices of the machine in numbering order: /dev/ttyUSB*,
    // /dev/ttyACM*, then built-in ports (/dev/ttyS*, others), each group
    // by its number.
    static QStringList availablePortNames();
    // Orders device paths the same way (exposed for tests).
    static QStringList orderPortNames(QStringList names);

    // Replaces the link that the next open uses (tests: a fake line). The
    // port takes ownership. Raises 8005 while open.
    void setLink(CommLink *link);
    CommLink *link() const { return m_link; }

signals:
    // Bytes are waiting and at least RThreshold of them (CommEvent() is 2).
    void OnComm();
    // The device went away while open; the port has closed itself.
    void PortLost(const QString &reason);

private:
    void onReadyRead();
    void onLost(const QString &reason);
    CommLink *ensureLink();

    QString m_port = QStringLiteral("1");
    QString m_portProblem;     // why the last port given was refused
    QString m_settingsText = QStringLiteral("9600,N,8,1");
    LineSettings m_settings;
    int m_inputMode = 0;
    qint32 m_rThreshold = 0;
    int m_commEvent = 0;
    CommLink *m_link = nullptr;
};

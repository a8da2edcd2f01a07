#pragma once

#include "platform/serial/CommLink.h"

class QSerialPort;

// A CommLink over QSerialPort: a real serial device or a pseudo-terminal.
//
// A pty takes no parity and no data-bit change (Linux forces 8N), so on a
// pty those two settings are skipped. When the device goes away QSerialPort
// reports a resource error (a pty whose other end closed: a read error) over
// and over while still claiming to be open: the link closes itself at the
// first one and emits lost() once.
class SerialLink : public CommLink
{
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    bool open(const QString &portName, const LineSettings &settings, QString *error) override;
    void close() override;
    bool isOpen() const override;
    bool applySettings(const LineSettings &settings, QString *error) override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;
    void discardInput() override;
    bool write(const QByteArray &bytes, QString *error) override;

    // True for a pseudo-terminal (also through a symbolic link to one).
    static bool isPseudoTerminal(const QString &path);
    // The text shown when a device cannot be opened: names the port, gives
    // the system's reason and, for a permission failure, the group to join.
    static QString openFailureText(const QString &path, int systemErrno, const QString &qtReason);

private:
    void onError(int error);

    QSerialPort *m_serial = nullptr;
    QString m_path;
    bool m_pty = false;
    bool m_lostReported = false;
};

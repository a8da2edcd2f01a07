#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Line settings as the settings text "38400,N,8,2" gives them.
struct LineSettings {
    qint32 baudRate = 9600;
    char parity = 'N';     // 'N', 'E', 'O', 'M' or 'S'
    int dataBits = 8;      // 5..8
    int stopBits = 1;      // 1 or 2

    // Parses "baud,parity,databits,stopbits"; false when the text is not a
    // valid settings text (the reason goes to *error).
    static bool parse(const QString &text, LineSettings *settings, QString *error = nullptr);
    QString toString() const;
    // Bits one character takes on the wire: a start bit, the data bits, the
    // parity bit if any and the stop bits (8N1 10, 8E1 and 8N2 11, 8E2 12).
    int bitsPerCharacter() const;
    // Time one character takes on the wire, in microseconds, rounded up.
    qint64 characterMicroseconds() const;
    // Wire time of n bytes in milliseconds, rounded up.
    int wireMilliseconds(qint64 bytes) const;
    // The silence of 3.5 characters that ends a frame, in whole
    // milliseconds rounded up (at least 1).
    int frameSilenceMilliseconds() const;
};

// The byte pipe under a CommPort: a real serial device, a pseudo-terminal,
// or a test double. All calls and signals happen on the owner's thread.
class CommLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CommLink() override = default;

    // Opens the device; on failure returns false with the reason in *error
    // (already naming the port).
    virtual bool open(const QString &portName, const LineSettings &settings, QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Applies new line settings to an open link.
    virtual bool applySettings(const LineSettings &settings, QString *error) = 0;

    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    virtual void discardInput() = 0;
    // Queues the bytes for sending and returns without waiting.
    virtual bool write(const QByteArray &bytes, QString *error) = 0;

signals:
    // New bytes are waiting.
    void readyRead();
    // The device went away while open (adapter unplugged, peer gone). The
    // link has already closed itself when this is emitted, and emits it once.
    void lost(const QString &reason);
};

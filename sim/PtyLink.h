#pragma once

#include <QByteArray>
#include <QString>

#include "platform/serial/CommLink.h"

class QSocketNotifier;

// The controlling side of a pseudo-terminal that the simulator creates
// itself (openpty); the other side, slavePath(), is what a master opens as
// its serial port. The slave side is kept open here too, so the line
// survives masters opening and closing it.
class PtyLink : public CommLink
{
    Q_OBJECT
public:
    explicit PtyLink(QObject *parent = nullptr);
    ~PtyLink() override;

    // Creates the pair; portName is ignored.
    bool open(const QString &portName, const LineSettings &settings, QString *error) override;
    void close() override;
    bool isOpen() const override { return m_masterFd >= 0; }
    bool applySettings(const LineSettings &settings, QString *error) override;
    qint64 bytesAvailable() const override { return m_input.size(); }
    QByteArray readAll() override;
    void discardInput() override { m_input.clear(); }
    bool write(const QByteArray &bytes, QString *error) override;

    QString slavePath() const { return m_slavePath; }

private:
    void onReadable();
    void onWritable();

    int m_masterFd = -1;
    int m_slaveFd = -1;
    QString m_slavePath;
    QByteArray m_input;
    QByteArray m_output;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
};

#pragma once

#include <QByteArray>
#include <QList>

#include "platform/serial/CommLink.h"

// A serial line for tests: records what is sent and delivers what the test
// says the other end answered.
class FakeCommLink : public CommLink
{
    Q_OBJECT
public:
    using CommLink::CommLink;

    bool open(const QString &portName, const LineSettings &settings, QString *error) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool applySettings(const LineSettings &settings, QString *error) override;
    qint64 bytesAvailable() const override { return m_input.size(); }
    QByteArray readAll() override;
    void discardInput() override { m_input.clear(); }
    bool write(const QByteArray &bytes, QString *error) override;

    // Bytes from the other end; emits readyRead.
    void deliver(const QByteArray &bytes);
    // The device vanishes: closes and emits lost().
    void vanish(const QString &reason = QStringLiteral("gone"));

    QList<QByteArray> written;
    QString openedName;
    LineSettings settings;
    bool failOpen = false;
    bool failWrite = false;

private:
    bool m_open = false;
    QByteArray m_input;
};

/*
 * Serial link for tests: open and write succeed unless failOpen or failWrite is set, each write is
 * recorded in written, and delivered bytes wait in a buffer until readAll drains it.
 */
#include "FakeCommLink.h"

bool FakeCommLink::open(const QString &portName, const LineSettings &lineSettings, QString *error)
{
    if (failOpen) {
        if (error)
            *error = QStringLiteral("Cannot open port %1: refused by the test").arg(portName);
        return false;
    }
    openedName = portName;
    settings = lineSettings;
    m_open = true;
    return true;
}

bool FakeCommLink::applySettings(const LineSettings &lineSettings, QString *)
{
    settings = lineSettings;
    return true;
}

QByteArray FakeCommLink::readAll()
{
    QByteArray bytes;
    // Swapping returns the buffered bytes and empties the input at once, so a second call returns
    // nothing.
    bytes.swap(m_input);
    return bytes;
}

bool FakeCommLink::write(const QByteArray &bytes, QString *error)
{
    if (!m_open || failWrite) {
        if (error)
            *error = QStringLiteral("write refused by the test");
        return false;
    }
    written.append(bytes);
    return true;
}

void FakeCommLink::deliver(const QByteArray &bytes)
{
    m_input.append(bytes);
    emit readyRead();
}

void FakeCommLink::vanish(const QString &reason)
{
    m_open = false;
    emit lost(reason);
}

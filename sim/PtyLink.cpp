/*
 * Presents the controlling side of a pseudo-terminal as a serial link. open() creates the pair,
 * keeps both descriptors and makes the controlling one non-blocking. Two socket notifiers watch
 * it. Incoming bytes are drained into m_input with one readyRead per batch. Outgoing bytes queue
 * in m_output and are written at once as far as the terminal accepts; the write notifier is
 * enabled only while bytes remain. Line settings have no effect on a pseudo-terminal, so they are
 * accepted and ignored.
 */
#include "sim/PtyLink.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyLink::PtyLink(QObject *parent) : CommLink(parent) {}

PtyLink::~PtyLink()
{
    close();
}

bool PtyLink::open(const QString &, const LineSettings &, QString *error)
{
    // Reopening first releases the previous pair and its buffers.
    close();
    int masterFd = -1, slaveFd = -1;
    // Receives the slave device's path, which becomes slavePath().
    char name[256] = {};
    if (::openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("Cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    struct termios tio {};
    if (::tcgetattr(slaveFd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slaveFd, TCSANOW, &tio);
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(masterFd, F_SETFD, FD_CLOEXEC);
    ::fcntl(slaveFd, F_SETFD, FD_CLOEXEC);
    m_masterFd = masterFd;
    m_slaveFd = slaveFd;
    m_slavePath = QString::fromLocal8Bit(name);
    m_readNotifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLink::onReadable);
    m_writeNotifier = new QSocketNotifier(masterFd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLink::onWritable);
    return true;
}

void PtyLink::close()
{
    // The notifiers go before the descriptors they watch are closed.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_masterFd >= 0)
        ::close(m_masterFd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_masterFd = m_slaveFd = -1;
    // Cleared so a reopened link starts with no stale bytes.
    m_input.clear();
    m_output.clear();
}

bool PtyLink::applySettings(const LineSettings &, QString *)
{
    return true;
}

QByteArray PtyLink::readAll()
{
    QByteArray bytes;
    // Swapping hands over the buffer and leaves m_input empty without copying.
    bytes.swap(m_input);
    return bytes;
}

void PtyLink::onReadable()
{
    char buffer[4096];
    bool got = false;
    // Reads until the descriptor is empty (EAGAIN) or at end, retrying after interrupts, so one
    // notification drains everything pending.
    for (;;) {
        const ssize_t n = ::read(m_masterFd, buffer, sizeof buffer);
        if (n > 0) {
            m_input.append(buffer, int(n));
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: drained. EIO cannot happen while we hold the slave side.
        break;
    }
    if (got)
        emit readyRead();
}

bool PtyLink::write(const QByteArray &bytes, QString *error)
{
    if (m_masterFd < 0) {
        if (error)
            *error = QStringLiteral("The pseudo-terminal is closed");
        return false;
    }
    m_output.append(bytes);
    // The flush is attempted immediately. Whatever the terminal does not take stays queued for the
    // write notifier.
    onWritable();
    return true;
}

void PtyLink::onWritable()
{
    while (!m_output.isEmpty()) {
        const ssize_t n = ::write(m_masterFd, m_output.constData(), size_t(m_output.size()));
        if (n > 0) {
            m_output.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A zero or failed write, such as a full buffer, stops the loop and leaves the rest
        // queued.
        break;
    }
    // The notifier is null after close(), so a flush then only leaves the queue as it is.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

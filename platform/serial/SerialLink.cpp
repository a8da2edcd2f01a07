/*
 * Implements CommLink over QSerialPort for real serial devices and pseudo-terminals. open()
 * creates a fresh QSerialPort and turns open failures into messages with the system's reason. It
 * then applies the line settings, only those a pseudo-terminal takes when the path is one, and
 * drops stale bytes. Errors from QSerialPort reach onError(), which treats a resource or read
 * error as the device being gone: it closes the port and queues one lost() signal. close()
 * detaches the QSerialPort and defers its deletion, so close() can run inside that port's own
 * signal.
 */
#include "platform/serial/SerialLink.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

SerialLink::SerialLink(QObject *parent) : CommLink(parent) {}

SerialLink::~SerialLink()
{
    close();
}

bool SerialLink::isPseudoTerminal(const QString &path)
{
    // Symbolic links are resolved first, so a link that points at a pty counts too.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.startsWith(QLatin1String("/dev/pts/")))
        return true;
    struct stat st {};
    if (!real.isEmpty() && ::stat(QFile::encodeName(real).constData(), &st) == 0 && S_ISCHR(st.st_mode)) {
        // Unix98 pty slaves live on majors 136..143.
        const unsigned major = (unsigned(st.st_rdev) >> 8) & 0xfff;
        return major >= 136 && major <= 143;
    }
    return false;
}

QString SerialLink::openFailureText(const QString &path, int systemErrno, const QString &qtReason)
{
    // errno 0 means the file system gave no cause, so Qt's own reason is used.
    QString reason = systemErrno ? QString::fromLocal8Bit(std::strerror(systemErrno)) : qtReason;
    QString text = QStringLiteral("Cannot open port %1: %2").arg(path, reason);
    if (systemErrno == EACCES || systemErrno == EPERM) {
        QString group = QStringLiteral("dialout");
        struct stat st {};
        // The device's owning group is looked up; "dialout" stays when stat or the group lookup
        // fails.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            if (const struct group *g = ::getgrgid(st.st_gid))
                group = QString::fromLocal8Bit(g->gr_name);
        }
        text += QStringLiteral(". The user must be a member of the group \"%1\" that owns the device "
                               "(dialout on Debian), then log in again.").arg(group);
    }
    return text;
}

bool SerialLink::open(const QString &portName, const LineSettings &settings, QString *error)
{
    // Any earlier device is closed first and the lost flag is reset, so each open may report one
    // loss.
    close();
    m_path = portName;
    m_lostReported = false;
    m_pty = isPseudoTerminal(portName);
    m_serial = new QSerialPort(this);
    m_serial->setPortName(portName);
    connect(m_serial, &QSerialPort::readyRead, this, &CommLink::readyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QString qtReason = m_serial->errorString();
        int err = 0;
        const QByteArray native = QFile::encodeName(portName);
        // errno is derived from the path itself: ENOENT when the path is missing, else whatever
        // access() sets when read-write access is refused.
        if (!QFileInfo::exists(portName))
            err = ENOENT;
        else if (::access(native.constData(), R_OK | W_OK) != 0)
            err = errno;
        QString text = openFailureText(portName, err, qtReason);
        // Qt reports a permission error although the file is readable and writable; this is taken
        // as the device being held by another program.
        if (!err && m_serial->error() == QSerialPort::PermissionError)
            text = QStringLiteral("Cannot open port %1: %2 (the port is in use by another program)")
                       .arg(portName, qtReason);
        if (error)
            *error = text;
        // Deleted at once: the port never opened, so no open device is left behind.
        delete m_serial;
        m_serial = nullptr;
        return false;
    }
    if (!applySettings(settings, error)) {
        close();
        return false;
    }
    // Drops bytes queued in either direction before the open, so the first read sees only new
    // data.
    m_serial->clear(QSerialPort::AllDirections);
    return true;
}

bool SerialLink::applySettings(const LineSettings &settings, QString *error)
{
    if (!m_serial)
        return false;
    auto failed = [&](const char *what) {
        if (error)
            *error = QStringLiteral("Cannot apply %1 to port %2: %3")
                         .arg(QLatin1String(what), m_path, m_serial->errorString());
        return false;
    };
    // A pseudo-terminal may refuse line settings. On one, baud, stop-bit and flow-control failures
    // are ignored, and parity and data bits are not set at all.
    if (!m_serial->setBaudRate(settings.baudRate) && !m_pty)
        return failed("the baud rate");
    if (!m_pty) {
        QSerialPort::Parity parity = QSerialPort::NoParity;
        switch (settings.parity) {
        case 'E': parity = QSerialPort::EvenParity; break;
        case 'O': parity = QSerialPort::OddParity; break;
        case 'M': parity = QSerialPort::MarkParity; break;
        case 'S': parity = QSerialPort::SpaceParity; break;
        default: break;
        }
        if (!m_serial->setParity(parity))
            return failed("the parity");
        if (!m_serial->setDataBits(QSerialPort::DataBits(settings.dataBits)))
            return failed("the data bits");
    }
    if (!m_serial->setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && !m_pty)
        return failed("the stop bits");
    if (!m_serial->setFlowControl(QSerialPort::NoFlowControl) && !m_pty)
        return failed("the flow control");
    return true;
}

void SerialLink::close()
{
    if (!m_serial)
        return;
    QSerialPort *serial = m_serial;
    m_serial = nullptr;
    // m_serial is cleared first, so calls made during closing see the link as closed, and
    // disconnecting stops further readyRead and error signals. Deferred deletion lets close() run
    // inside a signal of this same QSerialPort, as it does from onError().
    serial->disconnect(this);
    if (serial->isOpen())
        serial->close();
    serial->deleteLater();
}

bool SerialLink::isOpen() const
{
    return m_serial && m_serial->isOpen();
}

qint64 SerialLink::bytesAvailable() const
{
    return m_serial ? m_serial->bytesAvailable() : 0;
}

QByteArray SerialLink::readAll()
{
    return m_serial ? m_serial->readAll() : QByteArray();
}

void SerialLink::discardInput()
{
    if (!m_serial)
        return;
    // readAll() empties QSerialPort's own buffer; clear() empties the driver's input queue.
    m_serial->readAll();
    m_serial->clear(QSerialPort::Input);
}

bool SerialLink::write(const QByteArray &bytes, QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("Port %1 is not open").arg(m_path);
        return false;
    }
    // A short count from write() counts as a failure.
    if (m_serial->write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("Cannot write to port %1: %2").arg(m_path, m_serial->errorString());
        return false;
    }
    return true;
}

void SerialLink::onError(int error)
{
    // A device that went away shows as a resource error (USB adapter
    // unplugged) or, on a pty whose other end closed, as a read error.
    // QSerialPort keeps raising it while it still claims to be open: stop it
    // at the first one and tell the owner once, later, from the event loop.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_serial)
        return;
    const QString reason = QStringLiteral("Port %1 is no longer available: %2").arg(m_path, m_serial->errorString());
    close();
    if (m_lostReported)
        return;
    m_lostReported = true;
    // Queued, so the owner handles the loss from the event loop after QSerialPort's signal has
    // returned.
    QMetaObject::invokeMethod(this, [this, reason] { emit lost(reason); }, Qt::QueuedConnection);
}

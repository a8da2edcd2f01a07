/*
 * Holds the chosen port and the settings text, resolves a port number to a device path at open
 * time, and drives a CommLink. That link is created on first open or set by setLink(). Setters
 * check their values and raise AppError, and changing the link, the port or opening again is
 * refused while the port is open. Link signals come back through onReadyRead(), which turns enough
 * buffered bytes into OnComm, and onLost(), which passes a loss on as PortLost.
 */
#include "platform/serial/CommPort.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#include "platform/AppError.h"
#include "platform/serial/SerialLink.h"

CommPort::CommPort(QObject *parent) : QObject(parent)
{
    // Fills m_settings from the default settings text, so it matches Settings() before any setter
    // runs.
    LineSettings::parse(m_settingsText, &m_settings);
}

CommPort::~CommPort()
{
    // The link is a child of this object and is deleted with it; closing here ends the device
    // first.
    if (m_link)
        m_link->close();
}

void CommPort::setCommPort(const QString &port)
{
    if (PortOpen())
        throw AppError(ErrPortAlreadyOpen, QStringLiteral("Port already open"));
    const QString text = port.trimmed();
    // A port that cannot be set leaves none chosen: the port never opens
    // another one than the caller asked for.
    auto refuse = [this](const QString &why) {
        // refuse() throws, so the lines after each call to it are not reached when it runs.
        m_port.clear();
        m_portProblem = why;
        throw AppError(ErrInvalidPort, why);
    };
    if (text.isEmpty())
        refuse(QStringLiteral("Invalid port number"));
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber) {
        if (number < 1 || number > 16)
            refuse(QStringLiteral("Invalid port number %1: give a number 1 to 16 or a device path").arg(text));
        // Stored in plain form: " 07 " becomes "7".
        m_port = QString::number(number);
    } else if (!text.startsWith(QLatin1Char('/'))) {
        refuse(QStringLiteral("Invalid port \"%1\": give a number 1 to 16 or a device path").arg(text));
    } else {
        m_port = text;
    }
    m_portProblem.clear();
}

void CommPort::setCommPort(int number)
{
    setCommPort(QString::number(number));
}

void CommPort::setSettings(const QString &text)
{
    LineSettings parsed;
    QString error;
    if (!LineSettings::parse(text, &parsed, &error))
        throw AppError(AppError::InvalidPropertyValue, QStringLiteral("Invalid property value: %1").arg(error));
    // The new settings are applied to an open device before they are stored. On failure the old
    // text and settings stay, matching what the device still has.
    if (PortOpen() && !m_link->applySettings(parsed, &error))
        throw AppError(AppError::InvalidPropertyValue, error);
    m_settings = parsed;
    // Keeps the text as written (trimmed), not as toString() would print it.
    m_settingsText = text.trimmed();
}

bool CommPort::PortOpen() const
{
    return m_link && m_link->isOpen();
}

QStringList CommPort::orderPortNames(QStringList names)
{
    auto group = [](const QString &name) {
        const QString base = QFileInfo(name).fileName();
        if (base.startsWith(QLatin1String("ttyUSB")))
            return 0;
        if (base.startsWith(QLatin1String("ttyACM")))
            return 1;
        return 2;
    };
    // ttyUSB2 before ttyUSB10: the stem, then the trailing number.
    static const QRegularExpression tail(QStringLiteral("^(.*?)(\\d*)$"));
    auto key = [](const QString &name) {
        const QRegularExpressionMatch m = tail.match(name);
        // A name without trailing digits gets -1, so ttyS sorts before ttyS0. Within a group,
        // stems compare as whole paths.
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? -1LL : m.captured(2).toLongLong());
    };
    // Example: /dev/ttyS0, /dev/ttyUSB10, /dev/ttyACM0 and /dev/ttyUSB2 sort to ttyUSB2, ttyUSB10,
    // ttyACM0, ttyS0. The stable sort keeps names with equal keys in their input order.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        return key(a) < key(b);
    });
    return names;
}

QStringList CommPort::availablePortNames()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    names.removeDuplicates();
    return orderPortNames(names);
}

QString CommPort::devicePath() const
{
    bool isNumber = false;
    const int number = m_port.toInt(&isNumber);
    if (!isNumber)
        return m_port;   // a path, or empty when none is chosen
    const QStringList ports = availablePortNames();
    // Resolved anew on each call, so port "2" can name another device after an adapter is plugged
    // in. A number past the count gives an empty path.
    return number <= ports.size() ? ports.at(number - 1) : QString();
}

CommLink *CommPort::ensureLink()
{
    if (!m_link)
        setLink(new SerialLink);
    return m_link;
}

void CommPort::setLink(CommLink *link)
{
    if (PortOpen())
        throw AppError(ErrPortAlreadyOpen, QStringLiteral("Port already open"));
    // Any previous link is deleted. A null link leaves none, and the next open then creates a
    // SerialLink.
    delete m_link;
    m_link = link;
    if (!m_link)
        return;
    m_link->setParent(this);
    connect(m_link, &CommLink::readyRead, this, &CommPort::onReadyRead);
    connect(m_link, &CommLink::lost, this, &CommPort::onLost);
}

void CommPort::setPortOpen(bool open)
{
    if (!open) {
        if (m_link)
            m_link->close();
        return;
    }
    if (PortOpen())
        throw AppError(ErrPortAlreadyOpen, QStringLiteral("Port already open"));
    if (m_port.isEmpty())
        throw AppError(ErrInvalidPort, m_portProblem.isEmpty() ? QStringLiteral("No serial port is chosen") : m_portProblem);
    const QString path = devicePath();
    if (path.isEmpty()) {
        const QStringList ports = availablePortNames();
        // For example: "this machine has 2 serial ports (/dev/ttyUSB0, /dev/ttyS0)".
        const QString have = ports.isEmpty()
            ? QStringLiteral("this machine has no serial port")
            : QStringLiteral("this machine has %1 serial port%2 (%3)")
                  .arg(ports.size()).arg(ports.size() == 1 ? "" : "s").arg(ports.join(QLatin1String(", ")));
        throw AppError(ErrInvalidPort, QStringLiteral("Cannot open port %1: %2").arg(m_port, have));
    }
    QString error;
    if (!ensureLink()->open(path, m_settings, &error))
        throw AppError(ErrOpenFailed, error);
}

qint32 CommPort::InBufferCount() const
{
    return m_link ? qint32(qMin<qint64>(m_link->bytesAvailable(), INT32_MAX)) : 0;
}

void CommPort::setInBufferCount(qint32 count)
{
    if (count == 0 && m_link)
        m_link->discardInput();
}

void CommPort::setRThreshold(qint32 threshold)
{
    // Negative thresholds become 0, which turns receive events off.
    m_rThreshold = qMax(0, threshold);
}

void CommPort::Output(const QByteArray &bytes)
{
    if (!PortOpen())
        throw AppError(ErrPortNotOpen, QStringLiteral("Port %1 is not open").arg(m_port));
    QString error;
    if (!m_link->write(bytes, &error))
        throw AppError(ErrPortNotOpen, error);
}

QByteArray CommPort::Input()
{
    return m_link ? m_link->readAll() : QByteArray();
}

void CommPort::onReadyRead()
{
    // Bytes stay in the buffer until Input() takes them. So each further readyRead while the count
    // is at or above the threshold emits OnComm again.
    if (m_rThreshold <= 0 || InBufferCount() < m_rThreshold)
        return;
    m_commEvent = comEvReceive;
    emit OnComm();
}

void CommPort::onLost(const QString &reason)
{
    emit PortLost(reason);
}

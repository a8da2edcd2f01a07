/*
 * Each accepted line is appended with CRLF through a QFile opened and closed within the call; a
 * severity level of -1 sends lines to the message service instead of the file.
 */
#include "comms/Log.h"

#include "platform/MessageService.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

QString Log::timeStamp()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

void Log::setFile(const QString &fileName)
{
    m_file = fileName;
    m_active = true;
}

void Log::fail(const QString &source, const QString &description)
{
    m_active = false;
    // m_failureReported is never cleared, so even after setFile a later failure stays silent.
    if (m_failureReported)
        return;
    m_failureReported = true;
    MessageService::show(QStringLiteral("%1: %2 (%3)").arg(source, description, m_file), 0, QString());
}

bool Log::Output(const QVariant &text, qint16 severity)
{
    // A filtered line, or any line while inactive, counts as success.
    if (!m_active || severity < m_severityLevel)
        return true;
    QString line = text.toString();
    if (m_options & OptionDateTime)
        line = timeStamp() + QLatin1Char('\t') + line;
    // Added after the time stamp, so a line reads severity, tab, time, tab, text.
    if (m_options & OptionSeverity)
        line = QString::number(severity) + QLatin1Char('\t') + line;
    if (m_severityLevel == -1) {
        MessageService::show(line, 64, QStringLiteral("Log"));
        return true;
    }
    QFile f(m_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        fail(QStringLiteral("Log::Output"), f.errorString());
        return false;
    }
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (f.write(bytes) != bytes.size()) {
        fail(QStringLiteral("Log::Output"), f.errorString());
        return false;
    }
    return true;
}

bool Log::Reset()
{
    // A missing file already counts as reset.
    if (!QFile::exists(m_file))
        return true;
    QFile f(m_file);
    if (!f.remove()) {
        fail(QStringLiteral("Log::Reset"), f.errorString());
        return false;
    }
    return true;
}

Log &AppLog()
{
    static Log log;
    return log;
}

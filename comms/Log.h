#pragma once

#include <QString>
#include <QVariant>

// A severity-filtered text log, one line per call, the file opened and
// closed for every line so that it is complete at any moment.
//
// A failure to write never ends anything else: the log reports it once
// through the message service, turns itself off and stays silent; Output and
// Reset then return false.
class Log
{
public:
    enum Option { OptionDateTime = 1, OptionSeverity = 2 };

    bool Output(const QVariant &text, qint16 severity);
    bool Reset();

    QString File() const { return m_file; }
    void setFile(const QString &fileName);   // also makes the log active
    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    qint32 Options() const { return m_options; }
    void setOptions(qint32 options) { m_options = options; }
    qint16 SeverityLevel() const { return m_severityLevel; }
    void setSeverityLevel(qint16 level) { m_severityLevel = level; }

    // The date and time in front of each line.
    static QString timeStamp();

private:
    void fail(const QString &source, const QString &description);

    QString m_file;
    bool m_active = false;
    qint32 m_options = 3;
    qint16 m_severityLevel = 0;
    bool m_failureReported = false;
};

// The program's one log (Log.txt), inactive until its file is set.
Log &AppLog();

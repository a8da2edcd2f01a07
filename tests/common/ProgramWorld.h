#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// One user's world for a whole-program run of bin/dravix: settings, runtime
// folder and a program folder (with the factory table, where the log goes)
// of its own, so that runs never meet.
struct ProgramWorld
{
    QTemporaryDir root;
    QString config() const { return root.filePath("config"); }
    QString runtime() const { return root.filePath("runtime"); }
    QString bin() const { return root.filePath("bin"); }
    QString settingsFile() const { return config() + "/DravixV2/DravixV2.ini"; }
    QString logFile() const { return bin() + "/Log.txt"; }

    ProgramWorld();

    QSettings settings() const { return QSettings(settingsFile(), QSettings::IniFormat); }
    // Stored settings the program finds when it starts ("Options/BaudRate").
    void store(const QList<QPair<QString, QString>> &values) const;
    // Waits until the log holds the text.
    bool waitForLog(const QString &text, int timeoutMs = 15000) const;

    // A file's bytes, "<missing>" when it cannot be read.
    static QByteArray readAll(const QString &path);
};

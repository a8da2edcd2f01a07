#pragma once

#include "ProgramWorld.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

// bin/dravix run in a world of its own, offscreen unless given a display.
// Its messages are written to a file of the world instead of being shown,
// and answered from a scripted list.
struct ProgramRun
{
    QProcess process;
    QString messages;
    // An X display (":N") runs the program there instead of offscreen.
    QString display;
    // Variables set for the program on top of the test's own.
    QHash<QString, QString> environment;

    void start(const ProgramWorld &world, const QStringList &args, const QString &answers = QString(),
               const QString &messagesName = QStringLiteral("messages.txt"));
    // Starts and waits until start-up has read the settings and set the
    // menus ("Registry Settings loaded" in the log).
    bool startUp(const ProgramWorld &world, const QStringList &args, const QString &answers = QString(),
                 const QString &messagesName = QStringLiteral("messages.txt"));
    // SIGTERM, the normal shut-down: true when the program ended by itself
    // with 0.
    bool shutDown(int timeoutMs = 15000);

    // The messages the program showed, one per line ("style|title|text").
    QStringList messageLines() const;
};

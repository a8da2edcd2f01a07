#pragma once

#include "comms/OnlineEngineHost.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An engine host for tests: records every call in order as a short text and
// answers the modal questions from scripts.
//
// Call texts: "panels", "controls on"/"controls off", "commerror <index>|<state>|<exception>",
// "version <name>", "prompt <name>", "save <name>", "progress on"/"progress off",
// "max <n>", "value <n>", "busy on"/"busy off", "message <style>|<title>|<text>".
class RecordingEngineHost : public OnlineEngineHost
{
public:
    struct Message {
        QString text;
        int style = 0;
        QString title;
    };

    void UpdateStatusPanels() override;
    void SetOnlineControls(bool online) override;
    void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc) override;
    void ShowVersionConflict(ClassOrvanta &device) override;
    bool InhibitDisplayOfVersionConflicts() const override { return inhibitVersionConflicts; }
    qint16 ReadWritePrompt(ClassOrvanta &device) override;
    void PromptToSaveChanges(ClassOrvanta &device) override;
    void ShowProgressInStatusBar(bool show) override;
    void setProgressMax(int max) override;
    void setProgressValue(int value) override;
    void setBusyPointer(bool busy) override;
    int ShowMessage(const QString &text, int style, const QString &title) override;
    quint8 crcErrorLevel() const override { return crcLevel; }
    quint8 timeoutErrorLevel() const override { return timeoutLevel; }

    // Calls whose text starts with the prefix.
    QStringList callsStartingWith(const QString &prefix) const;
    int count(const QString &prefix) const { return callsStartingWith(prefix).size(); }
    void clear();

    QStringList calls;
    QList<Message> messages;
    QList<qint16> promptAnswers;            // taken in order; Read when none is left
    bool inhibitVersionConflicts = false;
    quint8 crcLevel = 25;          // the retry levels the engine reads
    quint8 timeoutLevel = 25;
    bool controlsOnline = false;
    bool progressShown = false;
    bool busy = false;
    int progressMax = 0;
    int progressValue = 0;
    bool commErrorOpen = false;             // set by DisplayCommError; tests may close it
    bool failStatusPanels = false;          // UpdateStatusPanels raises a lookup error
    std::function<void()> whilePrompting;   // runs inside the modal read-or-write question
};

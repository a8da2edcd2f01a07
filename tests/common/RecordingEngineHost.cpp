/*
 * Implements the OnlineEngineHost callbacks for tests: each call appends one short text to calls
 * and copies its arguments into public fields. A test can thus check both the order of calls and
 * the last value shown. Modal questions are answered from promptAnswers. Optional hooks let a test
 * make UpdateStatusPanels fail or run code while the read-or-write question is open.
 */
#include "RecordingEngineHost.h"

#include "model/ClassOrvanta.h"
#include "platform/AppError.h"

void RecordingEngineHost::UpdateStatusPanels()
{
    calls << QStringLiteral("panels");
    // The call is recorded before the throw, so a test sees the attempt even when it fails.
    if (failStatusPanels)
        throw AppError::subscript();
}

void RecordingEngineHost::SetOnlineControls(bool online)
{
    controlsOnline = online;
    calls << (online ? QStringLiteral("controls on") : QStringLiteral("controls off"));
}

void RecordingEngineHost::DisplayCommError(const QVariant &index, const QString &stateDesc,
                                           const QString &exceptionDesc)
{
    commErrorOpen = true;
    calls << QStringLiteral("commerror %1|%2|%3").arg(index.toString(), stateDesc, exceptionDesc);
}

void RecordingEngineHost::ShowVersionConflict(ClassOrvanta &device)
{
    calls << QStringLiteral("version ") + device.Name();
}

qint16 RecordingEngineHost::ReadWritePrompt(ClassOrvanta &device)
{
    calls << QStringLiteral("prompt ") + device.Name();
    // The hook runs before an answer is taken, so it may still push answers or change the state
    // the engine sees once the prompt returns.
    if (whilePrompting)
        whilePrompting();
    return promptAnswers.isEmpty() ? qint16(ChoiceRead) : promptAnswers.takeFirst();
}

void RecordingEngineHost::PromptToSaveChanges(ClassOrvanta &device)
{
    calls << QStringLiteral("save ") + device.Name();
}

void RecordingEngineHost::ShowProgressInStatusBar(bool show)
{
    progressShown = show;
    calls << (show ? QStringLiteral("progress on") : QStringLiteral("progress off"));
}

void RecordingEngineHost::setProgressMax(int max)
{
    progressMax = max;
    calls << QStringLiteral("max ") + QString::number(max);
}

void RecordingEngineHost::setProgressValue(int value)
{
    progressValue = value;
    calls << QStringLiteral("value ") + QString::number(value);
}

void RecordingEngineHost::setBusyPointer(bool isBusy)
{
    busy = isBusy;
    calls << (isBusy ? QStringLiteral("busy on") : QStringLiteral("busy off"));
}

int RecordingEngineHost::ShowMessage(const QString &text, int style, const QString &title)
{
    messages.append({text, style, title});
    // Style comes first, then title and text; the reply is 1 whatever the style.
    calls << QStringLiteral("message %1|%2|%3").arg(style).arg(title, text);
    return 1;
}

QStringList RecordingEngineHost::callsStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &call : calls)
        if (call.startsWith(prefix))
            out << call;
    return out;
}

void RecordingEngineHost::clear()
{
    // Only the two logs are reset; the state fields, levels and scripted answers keep their
    // values.
    calls.clear();
    messages.clear();
}

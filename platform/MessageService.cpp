/*
 * Keeps all message state in one function-local State: the installed handler, the scripted
 * answers, the record of what was asked, and what the environment set. The environment is read on
 * the first state() call after start or reset, so the DRAVIX_TEST_* variables apply from the first
 * message. show tries the script first, then the handler, then standard error. A question with
 * more than one button takes the next scripted answer, or its default button when none is left.
 */
#include "platform/MessageService.h"

#include <QFile>
#include <QTextStream>
#include <QtGlobal>

namespace {

struct State {
    MessageService::Handler handler;
    bool inProcessScript = false;
    QList<int> answers;
    QList<MessageService::Record> records;
    bool envRead = false;
    QString envMessagesFile;
    bool envScript = false;
};

State &state()
{
    static State s;
    if (!s.envRead) {
        s.envRead = true;
        s.envMessagesFile = qEnvironmentVariable("DRAVIX_TEST_MESSAGES");
        const QString answers = qEnvironmentVariable("DRAVIX_TEST_ANSWERS");
        if (!s.envMessagesFile.isEmpty() || !answers.isEmpty()) {
            s.envScript = true;
            // Example: "6, 7,,2" gives the answers 6, 7 and 2; an entry that is not a number
            // becomes 0.
            for (const QString &a : answers.split(QLatin1Char(','), Qt::SkipEmptyParts))
                s.answers.append(a.trimmed().toInt());
        }
    }
    return s;
}

void appendToEnvFile(const MessageService::Record &r)
{
    State &s = state();
    if (s.envMessagesFile.isEmpty())
        return;
    QFile f(s.envMessagesFile);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QString text = r.text;
    // CR LF and a lone LF both become a backslash followed by n, so each record stays on one line
    // of the file.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QTextStream out(&f);
    out << r.style << '|' << r.title << '|' << text << '\n';
}

} // namespace

int MessageService::buttonCount(int style)
{
    // Only the low four bits choose the buttons, so icon and default-button bits do not matter
    // here; an unknown kind counts as one button.
    switch (style & 15) {
    case OkOnly: return 1;
    case OkCancel: case YesNo: case RetryCancel: return 2;
    case AbortRetryIgnore: case YesNoCancel: return 3;
    default: return 1;
    }
}

int MessageService::defaultButton(int style)
{
    static const int buttons[6][3] = {
        {IdOk, IdOk, IdOk}, {IdOk, IdCancel, IdCancel}, {IdAbort, IdRetry, IdIgnore},
        {IdYes, IdNo, IdCancel}, {IdYes, IdNo, IdNo}, {IdRetry, IdCancel, IdCancel}};
    const int kind = style & 15;
    if (kind > 5)
        return IdOk;
    // Bits 8 and 9 pick the default button, and a choice past the last button falls back to the
    // first. Example: YesNo|256 gives IdNo, while YesNo|512 gives IdYes.
    int index = (style & 0x300) >> 8;
    if (index >= buttonCount(style))
        index = 0;
    return buttons[kind][index];
}

int MessageService::nextAnswer(int style)
{
    State &s = state();
    // A one-button message never takes an answer, so scripted answers line up with questions only.
    if (buttonCount(style) > 1 && !s.answers.isEmpty())
        return s.answers.takeFirst();
    return defaultButton(style);
}

bool MessageService::isScripted()
{
    const State &s = state();
    return s.inProcessScript || s.envScript;
}

// Each record is kept in memory and also appended to the file when one is named; answer may be
// null.
bool MessageService::scripted(int style, const QString &title, const QString &text, int *answer)
{
    State &s = state();
    if (!isScripted())
        return false;
    Record r{style, title, text, nextAnswer(style)};
    s.records.append(r);
    appendToEnvFile(r);
    if (answer)
        *answer = r.answer;
    return true;
}

int MessageService::show(const QString &text, int style, const QString &title)
{
    int answer = 0;
    if (scripted(style, title, text, &answer))
        return answer;
    State &s = state();
    if (s.handler)
        return s.handler(text, style, title);
    // No window to show it in (a console tool): say it on standard error.
    qWarning("%s%s%s", qPrintable(title), title.isEmpty() ? "" : ": ", qPrintable(text));
    return defaultButton(style);
}

void MessageService::setHandler(Handler handler)
{
    state().handler = std::move(handler);
}

void MessageService::setScriptedAnswers(const QList<int> &answers)
{
    State &s = state();
    s.inProcessScript = true;
    s.answers = answers;
}

void MessageService::clearRecords()
{
    state().records.clear();
}

QList<MessageService::Record> MessageService::records()
{
    return state().records;
}

// The handler stays installed; only the scripting and the records are cleared.
void MessageService::reset()
{
    State &s = state();
    s.inProcessScript = false;
    s.answers.clear();
    s.records.clear();
    s.envRead = false;   // the environment's script starts over
    s.envScript = false;
}

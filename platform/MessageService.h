#pragma once

#include <QList>
#include <QString>
#include <functional>

// The one place every message box and modal question of the program goes
// through. The main window installs a handler that shows real dialogs;
// tests install scripted answers and read back what was asked.
//
// Styles and results follow the message-box conventions the whole program
// uses: buttons in the low four bits (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel), icon 16 stop, 32 question, 48 exclamation,
// 64 information, default button 0/256/512; results 1 OK, 2 Cancel, 4 Retry,
// 6 Yes, 7 No.
//
// Whole-program runs: when DRAVIX_TEST_MESSAGES names a file, every message
// and question appends "style|title|text" to it (CR LF written as \n) and no
// dialog is shown; DRAVIX_TEST_ANSWERS (comma-separated button numbers)
// answers the questions in order. A question with no scripted answer left
// takes its default button.
class MessageService
{
public:
    enum Button { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };
    enum Style {
        OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
        Critical = 16, Question = 32, Exclamation = 48, Information = 64,
        DefaultButton2 = 256, DefaultButton3 = 512,
    };

    struct Record {
        int style = 0;
        QString title;
        QString text;
        int answer = 0;
    };

    // Shows a dialog (text, style, title); a null title leaves the caption to the handler.
    using Handler = std::function<int(const QString &text, int style, const QString &title)>;

    static int show(const QString &text, int style = 0, const QString &title = QString());

    // A modal question that is not a plain message box (a prompt window, a
    // file dialog). In a scripted run it is recorded like a message and, when
    // it has more than one answer, takes the next scripted answer; returns
    // false when the real window should be shown instead.
    static bool scripted(int style, const QString &title, const QString &text, int *answer);

    static void setHandler(Handler handler);

    // In-process test support: answers are taken in order by questions (any
    // style with more than one button); every message is recorded.
    static void setScriptedAnswers(const QList<int> &answers);
    static void clearRecords();
    static QList<Record> records();
    static bool isScripted();
    static void reset();

    // Buttons of a style and the one pressed by default (for scripted runs).
    static int buttonCount(int style);
    static int defaultButton(int style);

private:
    static int nextAnswer(int style);
};

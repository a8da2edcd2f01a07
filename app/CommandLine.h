#pragma once

#include <QString>
#include <QStringList>

// Splitting and reading of the program's command line.
//
// On Linux the shell has already split the line: every argv element is one
// argument and is never split again at blanks. SplitCommandLine serves a
// command line that arrives as one text (a desktop launcher's %U line, say).
namespace CommandLine {

// The 1-based position of the first blank outside double quotes, 0 when none.
int FindUnquotedSpace(const QString &text);
// Removes one leading double quote, then one trailing one; stores the result
// back into the argument and returns it.
QString StripQuotes(QString &text);
// Splits at blanks outside double quotes (quotes stay in the arguments);
// returns the number of arguments.
int SplitCommandLine(const QString &text, QStringList &args);

// The switch an argument stands for, in its upper-case slash form ("/ONLINE"),
// or an empty text for a parameter file. Letter case does not count; the
// switches may also be spelled with two dashes (--online).
QString SwitchOf(const QString &argument);

// The text of the usage message (lines joined by CR LF).
QString UsageText();

} // namespace CommandLine

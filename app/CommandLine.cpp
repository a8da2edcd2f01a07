/*
 * Splits a command line that arrives as one text into arguments at blanks outside double quotes,
 * then maps each argument to a switch. SplitCommandLine trims blanks, asks FindUnquotedSpace for
 * the next cut, keeps the text before it and repeats on the trimmed rest. SwitchOf folds letter
 * case and the two-dash spelling into one slash form, and UsageText builds the help message.
 */
#include "app/CommandLine.h"

#include "platform/ProgramTitle.h"

namespace CommandLine {

// Each double quote flips the state, so an unbalanced quote keeps every later blank inside one
// argument. Returning i + 1 lets 0 mean "no blank": in `a "b c" d` the first blank is at index 1,
// so the result is 2.
int FindUnquotedSpace(const QString &text)
{
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (c == QLatin1Char(' ') && !inQuotes)
            return i + 1;
    }
    return 0;
}

// Only the outermost characters are tested, so a lone `"` is removed by the first test and leaves
// an empty text for the second.
QString StripQuotes(QString &text)
{
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

namespace {
// Blanks only: a tab is part of an argument.
QString trimBlanks(const QString &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}
} // namespace

int SplitCommandLine(const QString &text, QStringList &args)
{
    args.clear();
    if (text.isEmpty())
        return 0;
    // Each rest is trimmed before the next search, so runs of blanks never give empty arguments.
    // For example, "  a  b " trims to "a  b", the cut at 2 gives "a", and " b" trims to "b".
    QString rest = trimBlanks(text);
    int p = FindUnquotedSpace(rest);
    while (p > 0) {
        args.append(rest.left(p - 1));
        rest = trimBlanks(rest.mid(p));
        p = FindUnquotedSpace(rest);
    }
    // A text of blanks only trims to empty and gives no arguments, so the result is 0.
    if (!rest.isEmpty())
        args.append(rest);
    return int(args.size());
}

QString SwitchOf(const QString &argument)
{
    static const QStringList switches = {
        QStringLiteral("/DEBUG"), QStringLiteral("/CHECKOUT"), QStringLiteral("/ONLINE"),
        QStringLiteral("/CMDLINE"), QStringLiteral("/CLEARREG"), QStringLiteral("/HELP"),
    };
    const QString upper = argument.toUpper();
    // A bare "?" is accepted as well as "/?".
    if (upper == QLatin1String("?") || upper == QLatin1String("/?"))
        return QStringLiteral("/HELP");
    if (switches.contains(upper))
        return upper;
    // "--online" becomes "/ONLINE". A two-dash word that is not in the list still returns an empty
    // text and is taken as a file.
    if (upper.startsWith(QLatin1String("--"))) {
        const QString slash = QLatin1Char('/') + upper.mid(2);
        if (switches.contains(slash))
            return slash;
    }
    return QString();
}

QString UsageText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Usage: ") + crlf + crlf
        + ProgramTitle + QStringLiteral(".exe [filename.orva] [/options] where options are:") + crlf
        + QStringLiteral(" /HELP\t  Display this help window") + crlf
        + QStringLiteral(" /ONLINE\t  Bypass the startup communication mode window and go online");
}

} // namespace CommandLine

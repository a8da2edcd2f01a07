#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <optional>

class QDateTime;
class QLocale;
class QPrinter;
class QWidget;

// Breaks report text at spaces.
namespace LineWrap {
// The first line of Text when lines hold at most Width characters: Text
// itself when it fits, else the text before the last space at a position
// (from 1) of at most Width. A text with no space among its first Width
// characters is broken after them.
QString WrapLine(const QString &text, qint16 width);
}

// The printed parameter report of the current device: a title block with the
// program version, the date and time and the device's notes, one row per
// parameter under column headings, page numbers and a closing total, laid
// out in inches for a Letter page.
class ParameterReport
{
public:
    // The rows of the parameter list window, in its current order, when that
    // window is the active child window. Each row is its Tag text and its
    // sub-items 1 to 5 (as many as the row holds): description, preset,
    // value, file value, type.
    struct ListRows {
        struct Row {
            QString text;
            QStringList subItems;
        };
        QVector<Row> rows;
        // The list's "Compare to File" option is selected: the File column shows.
        bool compareToFile = false;
    };
    // Answers the list's rows when the parameter list window is the active
    // child window, else nothing (every tag of the device is printed).
    using ListSource = std::function<std::optional<ListRows>()>;
    // Shows the print dialog for the printer; false when it was cancelled.
    using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;

    // The print command: the print dialog, then one document per copy.
    static void mnuFilePrint_Click(QWidget *parent, const ListSource &activeList = {});

    // Composes one copy on the printer and ends its document. A failure is
    // shown (its description, OK button) and ends the copy; false then.
    static bool PrintParameterReport(QPrinter &printer, const ListSource &activeList = {});
    // Several copies into one PDF file (a second document would replace the
    // first): each copy starts on a new page with its own page numbers.
    static bool PrintParameterReportCopies(QPrinter &printer, int copies, const ListSource &activeList = {});

    // The print dialog (tests script it; the default is the platform's).
    static void setPrintDialogRunner(PrintDialogRunner runner);
    static PrintDialogRunner platformPrintDialog();
    // Takes the print range out of a print dialog that is up: the report
    // prints every page.
    static void hidePrintRange(QWidget &dialog);

    // The lines the notes are printed in (77 characters at most, broken at
    // spaces); empty notes give one empty line.
    static QStringList NotesLines(const QString &notes);

    // "major.minor.revision" of this program.
    static QString versionText();

    // The date and the time lines of the title block: the locale's short date
    // and its long time (with seconds, without the time zone). The report
    // prints them in the user's own formats, QLocale::system().
    static QStringList dateTimeLines(const QLocale &locale, const QDateTime &when);
};

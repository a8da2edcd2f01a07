#include "app/ParameterReport.h"

#include "app/ProgramVersion.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPageRanges>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTimer>
#include <QPrinter>

namespace LineWrap {

QString WrapLine(const QString &text, qint16 width)
{
    if (text.size() <= width)
        return text;
    // The last space whose position (from 1) is at most width.
    qsizetype breakAt = -1;
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0 && i + 1 <= width; i = text.indexOf(QLatin1Char(' '), i + 1))
        breakAt = i;
    if (breakAt >= 0)
        return text.left(breakAt);
    // No space to break at: the line is cut after width characters.
    return text.left(qMax<qsizetype>(width, 1));
}

} // namespace LineWrap

namespace {

constexpr double PageWidth = 8.5;    // Letter, whatever the printer holds
constexpr double PageHeight = 11.0;
constexpr int NotesWidth = 77;

ParameterReport::PrintDialogRunner &dialogRunner()
{
    static ParameterReport::PrintDialogRunner runner = ParameterReport::platformPrintDialog();
    return runner;
}

AppError printerError()
{
    return AppError(482, QStringLiteral("Printer error"));
}

ClassOrvanta &currentDevice()
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    return *device;
}

// One copy of the report drawn on a printer through an open painter. All
// positions are inches from the top-left corner of the printable area.
class Composer
{
public:
    Composer(QPrinter &printer, QPainter &painter, const ParameterReport::ListSource &activeList)
        : m_printer(printer), m_painter(painter), m_activeList(activeList)
    {
    }

    void compose()
    {
        // Geometry of this copy.
        const QRectF printable = m_printer.pageRect(QPrinter::Inch);
        const double W = printable.width();
        const double H = printable.height();
        L = (PageWidth - W) / 2 + 0.01;
        T = float((PageHeight - H) / 2 + 0.01);
        const double offsets[6] = {0, 0.5, 4.25, 5.25, 6.25, 7.25};
        for (int i = 0; i < 6; ++i)
            C[i] = float(L + offsets[i]);
        R = PageWidth - L - 0.5;
        B = float((PageHeight - T) - 1);
        m_dpiX = m_painter.device()->logicalDpiX();
        m_dpiY = m_painter.device()->logicalDpiY();

        // Ordinary text, black.
        setFont(10, false, false);
        m_painter.setPen(Qt::black);

        // Page number and title block on the first line.
        m_y = T;
        printPageNumber();
        setFont(12, true, false);
        m_y = T;
        printLine(L, QStringLiteral("Orvanta Parameters"));
        printLine(L, QStringLiteral("Dravix Version: ") + ParameterReport::versionText());
        for (const QString &line : ParameterReport::dateTimeLines(QLocale::system(), QDateTime::currentDateTime()))
            printLine(L, line);

        // Notes, broken at spaces.
        setFont(10, false, true);
        printLine(L, QStringLiteral("Notes:"));
        setFont(10, false, false);
        for (const QString &line : ParameterReport::NotesLines(currentDevice().Notes()))
            printLine(L, line);

        // The rule along the top of the headings.
        m_painter.drawLine(QPointF(L * m_dpiX, m_y * m_dpiY), QPointF(R * m_dpiX, m_y * m_dpiY));

        // The list window's rows or every tag.
        const std::optional<ParameterReport::ListRows> list = m_activeList ? m_activeList() : std::nullopt;
        m_listMode = list.has_value();
        m_compare = m_listMode && list->compareToFile;
        printHeadings();

        // Rows.
        int printed = 0;
        if (m_listMode) {
            const int count = int(list->rows.size());
            for (int i = 0; i < count; ++i) {
                const ParameterReport::ListRows::Row &row = list->rows.at(i);
                printText(C[0], row.text);
                for (int j = 1; j <= row.subItems.size() && j <= 5; ++j) {
                    if (j == 4 && !m_compare)
                        continue;
                    printText(C[j], row.subItems.at(j - 1));
                }
                endLine();
                ++printed;
                afterRow();
            }
        } else {
            const int count = currentDevice().ParamCountSoftware();
            for (int tag = 0; tag < count; ++tag) {
                ClassOrvanta &device = currentDevice();
                const qint32 attributes = device.ParamAttributes(tag);
                printText(C[0], QString::number(tag));
                printText(C[1], device.ParamName(tag));
                printText(C[2], Devices::Orva().OrvaFormat(device.ParamPreset(tag), attributes));
                printText(C[3], Devices::Orva().OrvaFormat(device.ParamValue(tag), attributes));
                const QString type = device.IsType(AttrReadOnly, tag) ? QStringLiteral("RO")
                    : device.IsType(AttrICR, tag)                    ? QStringLiteral("ICR")
                                                                     : QString();
                printLine(C[5], type);
                ++printed;
                afterRow();
            }
        }

        // A blank line and the total.
        printLine(C[0], QString());
        printLine(L, QStringLiteral("Total: ") + QString::number(printed));
    }

private:
    void setFont(int points, bool bold, bool underline)
    {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(points);
        font.setBold(bold);
        font.setItalic(false);
        font.setUnderline(underline);
        font.setStrikeOut(false);
        m_painter.setFont(font);
        m_metrics = QFontMetricsF(font, m_painter.device());
    }

    // A text at x that stays on the line.
    void printText(double x, const QString &text)
    {
        if (!text.isEmpty())
            m_painter.drawText(QPointF(x * m_dpiX, m_y * m_dpiY + m_metrics.ascent()), text);
    }

    // A text at x that ends the line.
    void printLine(double x, const QString &text)
    {
        printText(x, text);
        endLine();
    }

    void endLine()
    {
        m_y += float(m_metrics.height() / m_dpiY);
    }

    void printPageNumber()
    {
        ++m_page;
        const QString text = QStringLiteral("Page ") + QString::number(m_page);
        printLine(R - m_metrics.horizontalAdvance(text) / m_dpiX, text);
    }

    void printHeadings()
    {
        setFont(10, false, true);
        printText(C[0], QStringLiteral("Tag"));
        printText(C[1], QStringLiteral("Parameter Name"));
        printText(C[2], QStringLiteral("Preset"));
        printText(C[3], QStringLiteral("Value"));
        if (m_listMode && m_compare)
            printText(C[4], QStringLiteral("File"));
        printLine(C[5], QStringLiteral("Type"));
        setFont(10, false, false);
    }

    void afterRow()
    {
        if (m_y <= B)
            return;
        if (!m_printer.newPage())
            throw printerError();
        m_y = T;
        printPageNumber();
        printHeadings();
    }

    QPrinter &m_printer;
    QPainter &m_painter;
    const ParameterReport::ListSource &m_activeList;
    QFontMetricsF m_metrics{QFont()};
    double L = 0;
    float T = 0;
    float C[6] = {};
    double R = 0;
    float B = 0;
    float m_y = 0;
    double m_dpiX = 96;
    double m_dpiY = 96;
    qint16 m_page = 0;
    bool m_listMode = false;
    bool m_compare = false;
};

void showFailure(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        ::ShowMessage(app->description(), 0, QString());
    else
        ::ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
}

class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

QStringList ParameterReport::NotesLines(const QString &notes)
{
    QStringList lines;
    QString rest = notes;
    for (;;) {
        const QString line = LineWrap::WrapLine(rest, qint16(NotesWidth));
        if (line == rest)
            break;
        // The line goes, and the space it was broken at (a line cut where
        // there was no space keeps every character).
        qsizetype drop = line.size();
        if (drop < rest.size() && rest.at(drop) == QLatin1Char(' '))
            ++drop;
        rest.remove(0, drop);
        lines.append(line);
    }
    lines.append(rest);
    return lines;
}

QString ParameterReport::versionText()
{
    return ProgramVersion();
}

bool ParameterReport::PrintParameterReport(QPrinter &printer, const ListSource &activeList)
{
    QPainter painter;
    try {
        if (!painter.begin(&printer))
            throw printerError();
        Composer(printer, painter, activeList).compose();
        if (!painter.end())
            throw printerError();
        return true;
    } catch (const std::exception &e) {
        // The pages composed so far still go to the printer.
        if (painter.isActive())
            painter.end();
        showFailure(e);
        return false;
    }
}

bool ParameterReport::PrintParameterReportCopies(QPrinter &printer, int copies, const ListSource &activeList)
{
    if (copies < 1)
        return true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        showFailure(printerError());
        return false;
    }
    bool allPrinted = true;
    for (int copy = 1; copy <= copies; ++copy) {
        BusyPointer busy;
        try {
            if (copy > 1 && !printer.newPage())
                throw printerError();
            Composer(printer, painter, activeList).compose();
        } catch (const std::exception &e) {
            showFailure(e);
            allPrinted = false;
        }
    }
    painter.end();
    return allPrinted;
}

QStringList ParameterReport::dateTimeLines(const QLocale &locale, const QDateTime &when)
{
    // The long time format of some locales names the time zone ("t"); the
    // report's time line is the clock time alone. Quoted text stays.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString time;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            time += c;
    }
    return {locale.toString(when.date(), QLocale::ShortFormat), locale.toString(when.time(), time.trimmed())};
}

void ParameterReport::hidePrintRange(QWidget &dialog)
{
    // The range's group box by its name, else whatever holds the range's
    // radio buttons ("Print all", "Pages from").
    if (auto *group = dialog.findChild<QWidget *>(QStringLiteral("gbPrintRange"))) {
        group->hide();
        return;
    }
    for (QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (text.startsWith(QLatin1String("Pages")) || text == QLatin1String("Print all"))
            button->parentWidget()->hide();
    }
}

void ParameterReport::setPrintDialogRunner(PrintDialogRunner runner)
{
    dialogRunner() = runner ? std::move(runner) : platformPrintDialog();
}

ParameterReport::PrintDialogRunner ParameterReport::platformPrintDialog()
{
    return [](QPrinter &printer, QWidget *parent) -> bool {
        // A scripted run never blocks on the dialog: it is recorded (taking no
        // scripted answer) and counts as cancelled.
        if (MessageService::scripted(MessageService::OkOnly, QStringLiteral("Print"), QString(), nullptr))
            return false;
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // This platform's dialog offers its print range ("Pages from ... to")
        // whatever the options say; the report always prints every page, so
        // the range is taken out once the dialog is up.
        QTimer::singleShot(0, &dialog, [&dialog] { hidePrintRange(dialog); });
        DialogFrame::apply(&dialog, DialogFrame::WithCloseBox, DialogFrame::Resizable);
        return dialog.exec() == QDialog::Accepted;
    };
}

void ParameterReport::mnuFilePrint_Click(QWidget *parent, const ListSource &activeList)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    try {
        if (!dialogRunner() || !dialogRunner()(printer, parent))
            return;
    } catch (const std::exception &) {
        return;
    }
    const int copies = printer.copyCount();
    if (copies < 1)
        return;
    // Every page of every copy, whatever range the printer was given.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    // Each copy is a document of its own, so the printer itself prints one.
    printer.setCopyCount(1);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A file takes one document: the copies follow one another in it.
        PrintParameterReportCopies(printer, copies, activeList);
        return;
    }
    for (int copy = 1; copy <= copies; ++copy) {
        BusyPointer busy;
        PrintParameterReport(printer, activeList);
    }
}

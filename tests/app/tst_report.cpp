// The printed parameter report: the notes' line breaking, and whole reports
// printed to PDF and read back with pdftotext.
#include "app/ParameterReport.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A text of the given length made of letters, with spaces at the given
// positions (counted from 1).
QString textWithSpaces(int length, const QList<int> &spaces)
{
    QString text;
    for (int i = 1; i <= length; ++i)
        text += spaces.contains(i) ? QChar(' ') : QChar('a' + (i % 26));
    return text;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString pdf;

    // The print dialog answered with "print to this PDF file, copies".
    // A page range asked in the dialog (fromPage > 0) changes nothing.
    void printToPdf(int copies, const ParameterReport::ListSource &list = {}, int fromPage = 0, int toPage = 0)
    {
        QFile::remove(pdf);
        ParameterReport::setPrintDialogRunner([this, copies, fromPage, toPage](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setCopyCount(copies);
            if (fromPage > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(fromPage, toPage);
            }
            return true;
        });
        ParameterReport::mnuFilePrint_Click(nullptr, list);
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        pdf = dir.filePath("report.pdf");
        QVERIFY(AddNewDevice());
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void cleanupTestCase() { Devices::reset(); }

    void wrapLine_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QList<int>>("lineLengths");
        QTest::addColumn<QString>("secondLineStart");
        QTest::addColumn<QString>("joiner");   // what each break took out

        QTest::newRow("empty") << QString() << QList<int>{0} << QString() << QString(" ");
        QTest::newRow("77 with spaces") << textWithSpaces(77, {5, 40, 77}) << QList<int>{77} << QString() << QString(" ");
        QTest::newRow("100, spaces 10 76 90") << textWithSpaces(100, {10, 76, 90}) << QList<int>{75, 24} << QString() << QString(" ");
        QTest::newRow("90, spaces 10 50") << textWithSpaces(90, {10, 50}) << QList<int>{49, 40} << QString() << QString(" ");
        // The first line ends with the space at 76; the break is at 77.
        QTest::newRow("spaces 76 77") << textWithSpaces(100, {76, 77}) << QList<int>{76, 23} << QString() << QString(" ");
        // Broken at 77; the next line begins with the space at 78.
        QTest::newRow("spaces 77 78") << textWithSpaces(100, {77, 78}) << QList<int>{76, 23} << QString(" ") << QString(" ");
        // No space: cut after 77 characters, none lost.
        QTest::newRow("no space") << textWithSpaces(160, {}) << QList<int>{77, 77, 6} << QString() << QString("");
    }

    void wrapLine()
    {
        QFETCH(QString, notes);
        QFETCH(QList<int>, lineLengths);
        QFETCH(QString, secondLineStart);
        const QStringList lines = ParameterReport::NotesLines(notes);
        QList<int> lengths;
        for (const QString &line : lines)
            lengths.append(int(line.size()));
        QCOMPARE(lengths, lineLengths);
        if (!secondLineStart.isEmpty())
            QVERIFY(lines.at(1).startsWith(secondLineStart));
        // Nothing but the spaces broken at is lost.
        QFETCH(QString, joiner);
        QCOMPARE(lines.join(joiner), notes);
    }

    void wrapLineItself()
    {
        QCOMPARE(LineWrap::WrapLine("abc def", 5), QString("abc"));
        QCOMPARE(LineWrap::WrapLine("abc def", 7), QString("abc def"));
        QCOMPARE(LineWrap::WrapLine("abcdef", 4), QString("abcd"));
    }

    // Tag mode: title, page 1, every tag's row, the total.
    void tagModePdf()
    {
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(device);
        device->setNotes(textWithSpaces(100, {10, 76, 90}));
        printToPdf(1);
        QVERIFY(MessageService::records().isEmpty());
        // DRAVIX_REPORT_COPY=file keeps the report for a look at it.
        if (qEnvironmentVariableIsSet("DRAVIX_REPORT_COPY"))
            QFile::copy(pdf, qEnvironmentVariable("DRAVIX_REPORT_COPY"));
        const QString text = TestSupport::pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
        const int count = device->ParamCountSoftware();
        QVERIFY(text.contains("Orvanta Parameters"));
        QVERIFY(text.contains("Dravix Version: " + ParameterReport::versionText()));
        QVERIFY(text.contains("Page 1"));
        QVERIFY(text.contains("Page 2"));
        QVERIFY(text.contains("Notes:"));
        QVERIFY(text.contains(QRegularExpression("Total: " + QString::number(count) + "\\s*$")));
        QCOMPARE(text.count("Total:"), 1);

        // The date and time of printing in the user's formats, under the version.
        const QStringList lines = text.split('\n');
        const int version = int(lines.indexOf(QRegularExpression("^\\s*Dravix Version: .*")));
        QVERIFY(version > 0);
        const QStringList when = ParameterReport::dateTimeLines(QLocale::system(), QDateTime::currentDateTime());
        QCOMPARE(lines.value(version + 1).trimmed(), when.at(0));
        QVERIFY(lines.value(version + 2).trimmed().size() == when.at(1).size());

        // One row per tag, in order, each starting with its number and name.
        QList<int> tags;
        QSet<int> checkedNames;
        static const QRegularExpression row("^\\s*(\\d+)\\s+(\\S.*)$");
        bool headings = false;
        for (const QString &line : lines) {
            headings |= line.contains("Parameter Name");
            if (!headings)
                continue;
            const QRegularExpressionMatch m = row.match(line);
            if (!m.hasMatch())
                continue;
            const int tag = m.captured(1).toInt();
            tags.append(tag);
            const QString name = device->ParamName(tag).simplified();
            if (!name.isEmpty() && m.captured(2).simplified().startsWith(name.left(12)))
                checkedNames.insert(tag);
        }
        QCOMPARE(tags.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(tags.at(i), i);
        QVERIFY(checkedNames.size() > count * 9 / 10);
    }

    // The title block's date and time in a locale's own short date and long
    // time, the time zone left out.
    void dateTimeLines_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("en_US") << "en_US" << "3/14/07" << "10:22:05 AM";
        QTest::newRow("de_DE") << "de_DE" << "14.03.07" << "10:22:05";
        QTest::newRow("en_GB") << "en_GB" << "14/03/2007" << "10:22:05";
    }

    void dateTimeLines()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const QDateTime when(QDate(2007, 3, 14), QTime(10, 22, 5));
        QCOMPARE(ParameterReport::dateTimeLines(QLocale(locale), when), (QStringList{date, time}));
    }

    // The list window's rows: the File column only while comparing; an empty
    // list still gives the headings and "Total: 0".
    void listModePdf_data()
    {
        QTest::addColumn<bool>("compare");
        QTest::addColumn<int>("rows");
        QTest::newRow("all") << false << 3;
        QTest::newRow("compare") << true << 3;
        QTest::newRow("empty") << false << 0;
    }

    void listModePdf()
    {
        QFETCH(bool, compare);
        QFETCH(int, rows);
        ParameterReport::ListRows list;
        list.compareToFile = compare;
        for (int i = 0; i < rows; ++i)
            list.rows.append({QString("%1").arg(i * 10, 3), {QString("Row name %1").arg(i), "1.0", "2.0", "FILEVAL", "RO"}});
        printToPdf(1, [list] { return std::optional<ParameterReport::ListRows>(list); });
        const QString text = TestSupport::pdfText(pdf);
        QVERIFY(text.contains("Parameter Name"));
        QCOMPARE(text.contains(QRegularExpression("Value\\s+File\\s+Type")), compare);
        QCOMPARE(text.contains("FILEVAL"), compare && rows > 0);
        QVERIFY(text.contains("Total: " + QString::number(rows)));
        for (int i = 0; i < rows; ++i)
            QVERIFY(text.contains(QRegularExpression(QString("\\b%1\\s+Row name %2\\s+1\\.0\\s+2\\.0").arg(i * 10).arg(i))));
    }

    // Three copies: three complete reports, each from page 1 with its own total.
    void threeCopies()
    {
        printToPdf(3);
        const QString text = TestSupport::pdfText(pdf);
        QCOMPARE(text.count("Orvanta Parameters"), 3);
        QCOMPARE(text.count(QRegularExpression("Page 1\\b")), 3);
        QCOMPARE(text.count("Total: "), 3);
    }

    // A page range given to the printer is not honoured: two copies with
    // pages 2 to 3 asked hold every page once per copy.
    void pageRangeIgnored()
    {
        printToPdf(1);
        const int pages = int(TestSupport::pdfText(pdf).count(QRegularExpression("Page \\d+\\b")));
        QVERIFY(pages > 3);
        printToPdf(2, {}, 2, 3);
        const QString text = TestSupport::pdfText(pdf);
        QCOMPARE(int(text.count(QRegularExpression("Page \\d+\\b"))), 2 * pages);
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(int(text.count(QRegularExpression(QStringLiteral("Page %1\\b").arg(page)))), 2);
        QCOMPARE(text.count("Total: "), 2);
    }

    // The print dialog of this platform shows a print range even when told
    // not to; the report's dialog takes it out.
    void printDialogOffersNoRange()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.show();
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text().remove('&').startsWith("Options"))
                button->click();
        QRadioButton *range = nullptr;
        for (QRadioButton *button : dialog.findChildren<QRadioButton *>())
            if (button->text().remove('&').startsWith("Pages from"))
                range = button;
        QVERIFY(range);
        QVERIFY(range->isVisibleTo(&dialog));
        ParameterReport::hidePrintRange(dialog);
        QVERIFY(!range->isVisibleTo(&dialog));
        dialog.reject();
    }

    // A copy that fails part-way (here: no device) says why and ends
    // without its total; what was composed still prints.
    void failureEndsCopy()
    {
        Devices::reset();
        printToPdf(1);
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().first().style, 0);
        QVERIFY(MessageService::records().first().title.isEmpty());
        const QString text = TestSupport::pdfText(pdf);
        QVERIFY(text.contains("Orvanta Parameters"));
        QVERIFY(!text.contains("Total:"));
        QVERIFY(AddNewDevice());
    }

    // Cancel in the dialog: nothing printed, nothing shown.
    void cancelled()
    {
        QFile::remove(pdf);
        ParameterReport::setPrintDialogRunner([](QPrinter &, QWidget *) { return false; });
        ParameterReport::mnuFilePrint_Click(nullptr);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(MessageService::records().isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"

// The parameter list in the main window: the two Tools items and the one
// window they share, the comparison file's dialog, and the printed report
// of the list's rows, printed to PDF and read back with pdftotext.
#include "app/FileCommands.h"
#include "app/MDIFormMain.h"
#include "app/ParameterReport.h"
#include "common/MainWindowRun.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "tools/FormViewParameters.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// The temporary folder for the parameter file, the comparison file and the PDF; it is passed to
// MainWindowRun::exec, and the tests rely on it being set before initTestCase uses it.
QTemporaryDir *world = nullptr;

} // namespace

class TestParameterListReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<MDIFormMain> window;
    // The PDF that every report is printed to.
    QString pdf;

    MDIFormMain &start()
    {
        // MainWindowRun makes drive.Orva in the temporary folder, and an empty result stops the
        // whole run, because no test can start without it.
        const QString file = MainWindowRun::parameterFile(world->filePath("drive.Orva"));
        if (file.isEmpty())
            qFatal("no parameter file");
        window = MainWindowRun::start({file});
        window->show();
        return *window;
    }

    // Null when the active child window is not a parameter list.
    FormViewParameters *activeList() const { return qobject_cast<FormViewParameters *>(window->ActiveForm()); }

    // The print dialog is replaced by one that prints to the PDF and answers OK; the old PDF is
    // removed first so that text left from an earlier report cannot pass.
    QString print(const std::function<void()> &command)
    {
        QFile::remove(pdf);
        ParameterReport::setPrintDialogRunner([this](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        command();
        return TestSupport::pdfText(pdf);
    }

    static QString headings(const QString &text)
    {
        // The report's heading line, or an empty string if no line names "Parameter Name".
        for (const QString &line : text.split('\n'))
            if (line.contains("Parameter Name"))
                return line;
        return QString();
    }

private slots:
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        pdf = world->filePath("report.pdf");
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        FormViewParameters::ForgetCompareFile();
    }

    void cleanup()
    {
        // The window is closed only if it loaded and has not already unloaded; the print runner is
        // reset so no later test prints without a dialog.
        if (window && window->loaded() && !window->unloaded())
            window->close();
        window.reset();
        Devices::reset();
        ParameterReport::setPrintDialogRunner({});
    }

    // One window for both items; an open window keeps its view.
    void toolsItemsShareOneWindow()
    {
        MDIFormMain &w = start();
        QVERIFY(w.menuItems.value("mnuListParameters(0)")->isEnabled() && w.menuItems.value("mnuListParameters(1)")->isEnabled());
        w.menuItems.value("mnuListParameters(0)")->trigger();
        FormViewParameters *list = activeList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("View Parameters"));
        QCOMPARE(list->currentMode(), 0);
        // The second item brings back the open window and keeps its all view.
        w.menuItems.value("mnuListParameters(1)")->trigger();
        QCOMPARE(activeList(), list);
        QCOMPARE(list->currentMode(), 0);
        QCOMPARE(list->ListView1->topLevelItemCount(), int(CurrentOrva()->ParamCountSoftware()));

        // Closed, the next item opens it anew in its own view.
        QPointer<FormViewParameters> gone = list;
        list->CommandClose->click();
        QTRY_VERIFY(!gone);
        // After the close, item (1) makes a new window in the changed view.
        w.menuItems.value("mnuListParameters(1)")->trigger();
        QVERIFY(activeList());
        QCOMPARE(activeList()->currentMode(), 1);
    }

    // "&File..." asks through the file commands' dialog.
    void comparisonFileDialog()
    {
        MDIFormMain &w = start();
        FileCommands::FileDialogRequest asked;
        // Records the request and returns empty, as Cancel does.
        w.files()->setFileChooser([&](QWidget *, const FileCommands::FileDialogRequest &r) {
            asked = r;
            return QString();
        });
        w.menuItems.value("mnuListParameters(0)")->trigger();
        activeList()->OptionView[2]->click();
        activeList()->CommandFile->click();
        QCOMPARE(asked.title, QString("Open Orva File For Comparison"));
        QCOMPARE(asked.filters, QStringList({"All Files (*)", "Orva Parameter Files (*.Orva *.orva)"}));
        // Index 1 picks the second filter, the Orva parameter files.
        QCOMPARE(asked.filterIndex, 1);
        QCOMPARE(asked.defaultSuffix, QString("Orva"));
        QVERIFY(!asked.save);
        QVERIFY(!asked.mustExist);
        // The dialog starts beside drive.Orva, the device's file.
        QCOMPARE(asked.directory, world->path() + "/");
        QCOMPARE(asked.fileName, QString("drive.Orva"));
    }

    // List mode: the rows in their shown order, the File column only while
    // comparing; another active child window: every tag.
    void report_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherActive");
        // Each data row gives a view and whether another child window is active when printing
        // starts.
        QTest::newRow("compare, sorted by description") << 2 << false;
        QTest::newRow("all parameters") << 0 << false;
        QTest::newRow("another window active") << 1 << true;
    }

    void report()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherActive);
        MDIFormMain &w = start();
        const int count = CurrentOrva()->ParamCountSoftware();
        const QString file = world->filePath("compare.Orva");
        {
            // A second device with network address 1 is saved as the comparison file; it is
            // destroyed before the file is read.
            ClassOrvanta other;
            other.setNetworkAddress(1);
            QVERIFY(other.SaveSettingsToFile(file));
        }
        w.files()->setFileChooser([&](QWidget *, const FileCommands::FileDialogRequest &) { return file; });
        // Item (1) opens the changed view, and the compare case opens the all view and then
        // switches to compare.
        w.menuItems.value(mode == 1 ? "mnuListParameters(1)" : "mnuListParameters(0)")->trigger();
        FormViewParameters *list = activeList();
        QVERIFY(list);
        if (mode == 2) {
            list->OptionView[2]->click();
            list->CommandFile->click();
            QHeaderView *header = list->ListView1->header();
            // One click on the Description header sorts by it, so the report must follow that
            // order rather than the tag order.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(FormViewParameters::ColumnDescription) + 5,
                                     header->height() / 2));
            QCOMPARE(list->sortColumn(), int(FormViewParameters::ColumnDescription));
        }
        if (otherActive) {
            // With the network window active, File > Print reports every tag, while the list, in
            // the changed view of an unchanged device, shows no rows.
            w.OpenSingleForm("FormNetwork");
            QVERIFY(w.ActiveForm() && w.ActiveForm() != list);
        }

        const QString text = print([&] {
            if (otherActive)
                w.menuItems.value("mnuFilePrint")->trigger();
            else
                list->CommandPrint->click();
        });
        QVERIFY(!text.isEmpty());
        QCOMPARE(headings(text).contains("File"), mode == 2);
        const int rows = otherActive ? count : list->ListView1->topLevelItemCount();
        // The report's last text is the total, matching the row count.
        QVERIFY(text.contains(QRegularExpression(QString("\\bTotal: %1\\s*$").arg(rows))));
        if (otherActive) {
            QCOMPARE(list->ListView1->topLevelItemCount(), 0);
            return;
        }

        // The rows in the list's order, each line its padded tag text and
        // its description; the tag texts end in one column.
        const QStringList lines = text.split('\n');
        int at = 0;
        int tagEnd = -1;
        for (int i = 0; i < list->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->ListView1->topLevelItem(i);
            // (the PDF's text keeps no run of spaces inside a name)
            QStringList words;
            for (const QString &word : item->text(1).split(' ', Qt::SkipEmptyParts))
                words.append(QRegularExpression::escape(word));
            // Matches the trimmed tag text followed by the description's words separated by any
            // whitespace.
            const QRegularExpression row("^\\s*" + QRegularExpression::escape(item->text(0).trimmed()) + "\\s+"
                                         + words.join("\\s+"));
            // The search resumes after the previous match, so the rows must appear in the list's
            // order.
            while (at < lines.size() && !row.match(lines[at]).hasMatch())
                ++at;
            QVERIFY2(at < lines.size(), qPrintable("row " + item->text(0) + " " + item->text(1)));
            // The column where the tag text ends; with padded tags, "  7" and "100" both end in
            // the same column.
            const int end = int(lines[at].indexOf(item->text(0).trimmed())) + int(item->text(0).trimmed().size());
            if (tagEnd < 0)
                tagEnd = end;
            QCOMPARE(end, tagEnd);
            ++at;
        }
    }
};

int main(int argc, char *argv[])
{
    // MainWindowRun::exec runs the tests with `world` passed in.
    return MainWindowRun::exec<TestParameterListReport>(argc, argv, world);
}

#include "tst_parameterlistreport.moc"

// The parameter list window on its own: the three views, the refresh, the
// comparison with parameter files written by hand with sqlite3, sorting,
// the double-click edit and the failures it survives.
#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamState.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/MessageService.h"
#include "tools/FormViewParameters.h"
#include "tools/ParameterListRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

using Rules = ParameterListRules;
// Count is the number of software parameters each device made from the test presets has, as init()
// checks; ClockTag and ClockTag + 6 are used as tags that Rules::IsClockTag treats as clock tags
// and that the changed view leaves out.
constexpr int Count = 512;
constexpr int ClockTag = 256;

// The device that CurrentDevice names; it is dereferenced without a check, so callers rely on that
// device existing.
ClassOrvanta &device() { return *CurrentOrva(); }

// Reads column c of the top-level rows in their displayed order, so after a header click it
// reflects the sort and not the tag order.
QStringList column(const FormViewParameters &form, int c)
{
    QStringList texts;
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
        texts.append(form.ListView1->topLevelItem(i)->text(c));
    return texts;
}

// Turns the padded tag texts back into numbers, "  7" becoming 7, in display order.
QList<int> tags(const FormViewParameters &form)
{
    QList<int> list;
    for (const QString &t : column(form, FormViewParameters::ColumnTag))
        list.append(t.trimmed().toInt());
    return list;
}

// Finds a row by a linear search on column 0; returns nullptr when the tag is not listed, for
// example when the view has filtered it out.
QTreeWidgetItem *rowOf(const FormViewParameters &form, int tag)
{
    for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
        if (form.ListView1->topLevelItem(i)->text(0).trimmed().toInt() == tag)
            return form.ListView1->topLevelItem(i);
    return nullptr;
}

// The first tag of the device for which the predicate holds.
int firstTag(const std::function<bool(int)> &predicate)
{
    // The search starts at 1, so tag 0 is never returned, and it stops below the software count;
    // -1 means no tag matched.
    for (int t = 1; t < device().ParamCountSoftware(); ++t)
        if (predicate(t))
            return t;
    return -1;
}

// A tag that the tests may move to preset + 1 through setParamValue: not read-only, ICR, a
// selector or a clock tag, and with a maximum above its preset, so that preset + 1 is still in
// range.
bool plain(int t)
{
    return !device().IsType(AttrReadOnly | AttrICR | AttrDestinationSelector | AttrSourceSelector, t)
        && !Rules::IsClockTag(t) && device().ParamMax(t) > device().ParamPreset(t);
}

// A parameter file made with the sqlite3 program: a "Settings" table of
// (Value, Attributes) records in tag order, the other fields filled.
bool writeFile(const QString &path, const QVector<QPair<qint32, qint32>> &records, const QString &table = "Settings")
{
    // The Tag column holds the record index k, so the tags run 0 to n - 1 in order; Min, Max,
    // Preset, Name and Block get fixed filler, and only Value and Attributes come from the
    // records.
    QString sql = QStringLiteral("CREATE TABLE %1 (Tag INTEGER, Min INTEGER, Max INTEGER, Attributes INTEGER, "
                                 "Preset INTEGER, Value INTEGER, Name TEXT, Block TEXT);\nBEGIN;\n").arg(table);
    for (int k = 0; k < records.size(); ++k)
        sql += QStringLiteral("INSERT INTO %1 VALUES (%2, -100000, 100000, %3, 0, %4, 'P%2', 'B');\n")
                   .arg(table).arg(k).arg(records[k].second).arg(records[k].first);
    sql += QStringLiteral("COMMIT;\n");
    // Removing the old file makes sqlite3 create a new database, so a table left by an earlier run
    // cannot clash with CREATE TABLE.
    QFile::remove(path);
    QProcess p;
    // The script goes in on standard input; false if sqlite3 does not start within 10 s, does not
    // finish within 30 s, or exits with a nonzero code.
    p.start(QStringLiteral("sqlite3"), {path});
    if (!p.waitForStarted(10000))
        return false;
    p.write(sql.toUtf8());
    // Closing standard input ends sqlite3's input so that it runs the script and exits.
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The device's own values and attributes, tags 0 to n - 1.
QVector<QPair<qint32, qint32>> deviceRecords(int n)
{
    QVector<QPair<qint32, qint32>> records;
    // Tags at or above Count get (0, 0), so with n = Count + 3 the file has 515 records and its
    // last three are zero.
    for (int t = 0; t < n; ++t)
        records.append({t < Count ? device().ParamValue(t) : 0, t < Count ? device().ParamAttributes(t) : 0});
    return records;
}

} // namespace

class TestParameterList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The file chooser returns comparisonFile at once, and an empty string is what the tests use
    // for Cancel; editParameter does nothing, so a double-click opens no editor. A window that
    // does not become active only gives a warning, and the test goes on.
    std::unique_ptr<FormViewParameters> open(int mode, const QString &comparisonFile = QString())
    {
        auto form = std::make_unique<FormViewParameters>(mode);
        form->chooseFile = [comparisonFile](QWidget *, const QString &, const QString &) { return comparisonFile; };
        form->editParameter = [](int) {};
        // Shown and active, so that its keys work.
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window did not become active");
        return form;
    }

    // The messages the MessageService has recorded since the reset in init().
    QList<MessageService::Record> messages() const { return MessageService::records(); }

private slots:
    void initTestCase()
    {
        // Devices are built from the test presets file, and InitStateColors fills the StateColors
        // table that allParameters decodes.
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        InitStateColors();
    }

    void init()
    {
        // The comparison snapshot is static and outlives windows, so it is forgotten here; the
        // devices are then reset and device 1 is made fresh at its presets.
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        FormViewParameters::ForgetCompareFile();
        Devices::reset();
        CurrentDevice = 1;
        QVERIFY(AddNewDevice());
        QCOMPARE(int(device().ParamCountSoftware()), Count);
    }

    void cleanupTestCase() { Devices::reset(); }

    // Every tag, padded tag texts, grey read-only rows, the total; the
    // tooltips are the names until the first refresh, the state texts after.
    void allParameters()
    {
        auto form = open(Rules::ModeAll);
        QCOMPARE(form->windowTitle(), QString("View Parameters"));
        QCOMPARE(form->ListView1->topLevelItemCount(), Count);
        QCOMPARE(form->LabelTotal->text(), QString("Total: %1").arg(Count));
        const QStringList tagTexts = column(*form, FormViewParameters::ColumnTag);
        // Tag texts are right-aligned to three characters: 7 gives "  7", 42 gives " 42" and 100
        // gives "100".
        QCOMPARE(tagTexts.at(7), QString("  7"));
        QCOMPARE(tagTexts.at(42), QString(" 42"));
        QCOMPARE(tagTexts.at(100), QString("100"));
        QCOMPARE(tags(*form).last(), Count - 1);

        // Read-only rows must use the palette's disabled text colour.
        const QColor grey = form->ListView1->palette().color(QPalette::Disabled, QPalette::Text);
        int readOnly = 0, icr = 0;
        for (int t = 0; t < Count; ++t) {
            const QTreeWidgetItem *item = form->ListView1->topLevelItem(t);
            const QString type = item->text(FormViewParameters::ColumnType);
            QCOMPARE(item->text(FormViewParameters::ColumnDescription), device().ParamName(t));
            QCOMPARE(item->toolTip(0), device().ParamName(t));
            if (device().IsType(AttrReadOnly, t)) {
                ++readOnly;
                QCOMPARE(type, QString("RO"));
                // Column 4 is left out of this check.
                for (int c : {0, 1, 2, 3, 5})
                    QCOMPARE(item->foreground(c).color(), grey);
            } else if (device().IsType(AttrICR, t)) {
                ++icr;
                QCOMPARE(type, QString("ICR"));
            } else {
                QCOMPARE(type, QString());
            }
        }
        // Both kinds must be present, or the RO and ICR branches above would have checked nothing.
        QVERIFY(readOnly > 0 && icr > 0);

        // The refresh timer gives every row its state text and colour.
        const int ro = firstTag([](int t) { return device().IsType(AttrReadOnly, t); });
        QTreeWidgetItem *item = form->ListView1->topLevelItem(ro);
        // Before the first tick the tooltip is the name, so this waits up to 5 s for the timer to
        // replace it with the state text.
        QTRY_COMPARE_WITH_TIMEOUT(item->toolTip(0), GetParamStateText(device(), ro, StateReadOnly), 5000);
        for (int t = 0; t < Count; ++t)
            QCOMPARE(form->ListView1->topLevelItem(t)->toolTip(3), GetParamStateText(device(), t, GetParamState(device(), t)));
        // StateColors entries hold red in the low byte, green in the next and blue in the third,
        // for example 0x0000FF is pure red.
        const QColor readOnlyColour(int(StateColors[StateReadOnly] & 0xFF), int((StateColors[StateReadOnly] >> 8) & 0xFF),
                                    int((StateColors[StateReadOnly] >> 16) & 0xFF));
        QCOMPARE(item->foreground(0).color(), readOnlyColour);
        // The refresh recolours column 0, while the Type column keeps the grey it was built with.
        QCOMPARE(item->foreground(FormViewParameters::ColumnType).color(), grey);   // stays grey
    }

    // Which controls each view enables, and the File column.
    void enabling_data()
    {
        // mode indexes OptionView: 0 shows all parameters, 1 shows those changed from defaults, 2
        // compares with a file.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("hideLinked");
        QTest::addColumn<bool>("onlyDifferences");
        QTest::addColumn<bool>("fileButton");
        QTest::newRow("all") << 0 << false << false << false;
        QTest::newRow("changed") << 1 << true << false << false;
        QTest::newRow("compare") << 2 << false << true << true;
    }

    void enabling()
    {
        QFETCH(int, mode);
        // The form always opens in the all view and is then switched with the radio button, so
        // this tests the switching as well as the view.
        auto form = open(Rules::ModeAll);
        form->OptionView[mode]->click();
        QCOMPARE(form->currentMode(), mode);
        QTEST(form->CheckHideLinkedDestinations->isEnabled(), "hideLinked");
        QTEST(form->CheckShowOnlyDifferences->isEnabled(), "onlyDifferences");
        QTEST(form->CommandFile->isEnabled(), "fileButton");
        // The File column is shown only in the compare view.
        QCOMPARE(form->ListView1->isColumnHidden(FormViewParameters::ColumnFile), mode != 2);
        // These controls stay enabled in every view.
        for (QWidget *w : {static_cast<QWidget *>(form->CommandPrint), static_cast<QWidget *>(form->CommandClose),
                           static_cast<QWidget *>(form->OptionView[0]), static_cast<QWidget *>(form->OptionView[1]),
                           static_cast<QWidget *>(form->OptionView[2])})
            QVERIFY(w->isEnabled());
    }

    void changedFromDefaults()
    {
        auto form = open(Rules::ModeChanged);
        QCOMPARE(form->currentMode(), 1);
        // A fresh device is at its presets, so the changed view starts empty.
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        QCOMPARE(form->LabelTotal->text(), QString("Total: 0"));

        const int tag = firstTag(plain);
        const int readOnly = firstTag([](int t) { return device().IsType(AttrReadOnly, t); });
        QVERIFY(device().setParamValue(tag, device().ParamPreset(tag) + 1));
        // The read-only and clock tags are written straight into their rows through the test
        // access, not through setParamValue.
        for (int t : {readOnly, ClockTag, ClockTag + 6})
            ClassOrvantaTestAccess::row(device(), t).value = device().ParamPreset(t) + 1;
        // F5 rebuilds the list, and of the four changed tags only the plain one is listed.
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        QCOMPARE(tags(*form), QList<int>{tag});
        QCOMPARE(form->LabelTotal->text(), QString("Total: 1"));

        // The read-only and clock tags show only with every parameter.
        form->OptionView[0]->click();
        QCOMPARE(form->ListView1->topLevelItemCount(), Count);
    }

    void hideLinkedDestinations()
    {
        auto form = open(Rules::ModeChanged);
        const int tag = firstTag(plain);
        QVERIFY(device().setParamValue(tag, device().ParamPreset(tag) + 1));
        // Giving the tag source 367 makes it a linked destination, which the check box then hides.
        ClassOrvantaTestAccess::setSource(device(), tag, 367);
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        QCOMPARE(tags(*form), QList<int>{tag});
        form->CheckHideLinkedDestinations->click();
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
        form->CheckHideLinkedDestinations->click();
        QCOMPARE(tags(*form), QList<int>{tag});
        // The check box keeps its state through a change of view.
        form->CheckHideLinkedDestinations->click();
        form->OptionView[0]->click();
        form->OptionView[1]->click();
        QVERIFY(form->CheckHideLinkedDestinations->isChecked());
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    }

    // Files read for comparison, and those that cannot be read.
    void compareFiles_data()
    {
        // records is the number of records written, and -1 writes no file; message "*" means one
        // message with any text, and style is the recorded message style.
        QTest::addColumn<int>("records");          // -1: no file at all
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");

        const QString later = "The file you have selected was created by a LATER version\r\n"
                              "of the DravixV2 software than this version. Thus, parameters\r\n"
                              "512 and higher will not be compared.";
        QTest::newRow("fewer records") << 100 << "Settings" << true << QString() << 0;
        QTest::newRow("as many") << Count << "Settings" << true << QString() << 0;
        // Count + 3 records take the "later version" path; the value is loaded, the warning is
        // shown, and the extra tags are not compared.
        QTest::newRow("more records") << Count + 3 << "Settings" << true << later << 64;
        QTest::newRow("no Settings table") << 10 << "Other" << false << "*" << 0;
        QTest::newRow("no such file") << -1 << "Settings" << false << "*" << 0;
    }

    void compareFiles()
    {
        QFETCH(int, records);
        QFETCH(QString, table);
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        QFETCH(int, style);

        // Each data row gets its own file named after its data tag, spaces included.
        const QString path = m_dir.filePath(QStringLiteral("compare %1.Orva").arg(QTest::currentDataTag()));
        QFile::remove(path);
        if (records >= 0)
            QVERIFY(writeFile(path, deviceRecords(records), table));
        auto form = open(Rules::ModeAll, path);
        form->OptionView[2]->click();
        // Only Differences is checked before the file is read, so `before` is what a failed read
        // must leave unchanged.
        form->CheckShowOnlyDifferences->click();
        const QStringList before = column(*form, FormViewParameters::ColumnTag);
        const QString tipBefore = form->OptionView[2]->toolTip();
        // The click reads `path` through the stubbed chooser.
        form->CommandFile->click();

        QCOMPARE(FormViewParameters::CompareFileLoaded(), loaded);
        const QList<MessageService::Record> shown = messages();
        if (message.isEmpty()) {
            QCOMPARE(shown.size(), 0);
        } else {
            QCOMPARE(shown.size(), 1);
            if (message != QLatin1String("*"))
                QCOMPARE(shown[0].text, message);
            QCOMPARE(shown[0].style, style);
            QCOMPARE(shown[0].title, QString());
        }
        if (!loaded) {
            // Nothing changed; a missing file stays missing.
            QCOMPARE(column(*form, FormViewParameters::ColumnTag), before);
            QCOMPARE(form->OptionView[2]->toolTip(), tipBefore);
            // A failed read creates no file, and an existing one is left in place.
            QCOMPARE(QFile::exists(path), records >= 0);
            return;
        }
        // The snapshot has the device's 512 entries, whether the file held 100 records or 515.
        QCOMPARE(FormViewParameters::CompareFile().size(), Count);
        QVERIFY(form->OptionView[2]->toolTip().endsWith(": " + path));
        // The tooltip names the file once one has been read.
        QCOMPARE(form->OptionView[2]->toolTip(), "Compare Read/Write parameters to file: " + path);
        // Only differences: the tags the file lacks, shown as "Undefined".
        for (int t : tags(*form)) {
            QVERIFY2(t >= records, qPrintable(QString::number(t)));
            QCOMPARE(rowOf(*form, t)->text(FormViewParameters::ColumnFile), QString("Undefined"));
        }
        int expected = 0;
        // Read-only and clock tags are never counted as differences; with 515 records qMin gives
        // 512, so the loop is empty and 0 rows are expected.
        for (int t = qMin(records, Count); t < Count; ++t)
            expected += !device().IsType(AttrReadOnly, t) && !Rules::IsClockTag(t);
        QCOMPARE(form->ListView1->topLevelItemCount(), expected);
        QCOMPARE(form->LabelTotal->text(), QString("Total: %1").arg(expected));
    }

    // A value equal to the file's is no difference, whatever the file's
    // attributes; the File column formats with the file's attributes.
    void equalValueOtherAttributes()
    {
        const int tag = firstTag(plain);
        const int changed = firstTag([tag](int t) { return t > tag && plain(t); });
        QVERIFY(device().setParamValue(changed, device().ParamPreset(changed) + 1));
        QVector<QPair<qint32, qint32>> records = deviceRecords(Count);
        // This sets the attributes to 514 for a value equal to the device's, so the row must not
        // count as a difference.
        records[tag].second = 2 | (16 << 5);   // two decimals, volts
        // The file keeps the preset while the device holds preset + 1, so `changed` is the one
        // difference.
        records[changed].first = device().ParamPreset(changed);
        const QString path = m_dir.filePath("attributes.Orva");
        QVERIFY(writeFile(path, records));
        auto form = open(Rules::ModeAll, path);
        form->OptionView[2]->click();
        form->CommandFile->click();
        // The File column is formatted with the file's attributes, not the device's.
        QCOMPARE(rowOf(*form, tag)->text(FormViewParameters::ColumnFile),
                 Devices::Orva().OrvaFormat(device().ParamValue(tag), 2 | (16 << 5)));
        form->CheckShowOnlyDifferences->click();
        QCOMPARE(tags(*form), QList<int>{changed});
    }

    // Compare to File with no file read keeps the rows there are; a file
    // read stays for windows opened later, whose tooltip is the design text.
    void compareBeforeAndAfterReopening()
    {
        // With no file read, the compare view keeps the changed view's rows and leaves the File
        // column empty.
        auto form = open(Rules::ModeChanged);
        const int tag = firstTag(plain);
        QVERIFY(device().setParamValue(tag, device().ParamPreset(tag) + 1));
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        form->OptionView[2]->click();
        QCOMPARE(tags(*form), QList<int>{tag});
        QVERIFY(!form->ListView1->isColumnHidden(FormViewParameters::ColumnFile));
        QCOMPARE(column(*form, FormViewParameters::ColumnFile), QStringList{QString()});

        const QString path = m_dir.filePath("reopen.Orva");
        QVERIFY(writeFile(path, deviceRecords(Count)));
        // Replacing the pointer destroys the first window before the second opens.
        form = open(Rules::ModeAll, path);
        form->OptionView[2]->click();
        form->CommandFile->click();
        QVERIFY(form->OptionView[2]->toolTip().endsWith(path));
        // Closing the window keeps the static snapshot of reopen.Orva.
        form.reset();

        QFile::remove(path);   // the snapshot needs the file no more
        form = open(Rules::ModeAll);
        // A new window starts with the design tooltip and Only Differences unchecked, even though
        // a snapshot is loaded.
        QCOMPARE(form->OptionView[2]->toolTip(), QString("Compare Read/Write parameters to a file"));
        QVERIFY(!form->CheckShowOnlyDifferences->isChecked());
        form->OptionView[2]->click();
        // The file was written after the change at preset + 1, so the snapshot matches the device
        // and no row differs.
        QCOMPARE(rowOf(*form, tag)->text(FormViewParameters::ColumnFile),
                 Devices::Orva().OrvaFormat(device().ParamValue(tag), device().ParamAttributes(tag)));
        form->CheckShowOnlyDifferences->click();
        QCOMPARE(tags(*form), QList<int>());
        QCOMPARE(messages().size(), 0);
    }

    // The file dialog starts in the device's file's folder with its name,
    // else in the program folder; Cancel changes nothing.
    void fileDialogStart()
    {
        auto form = open(Rules::ModeAll);
        QString directory, name;
        // Records the folder and name the dialog would start with; the empty return acts as
        // Cancel.
        form->chooseFile = [&](QWidget *, const QString &d, const QString &n) {
            directory = d;
            name = n;
            return QString();
        };
        form->OptionView[2]->click();
        form->CommandFile->click();
        // With no device file name, the dialog starts in the program folder with no name.
        QCOMPARE(directory, AppPaths::programFolder());
        QCOMPARE(name, QString());
        device().setFileName(m_dir.filePath("drive.Orva"));
        form->CommandFile->click();
        // With a file name, the folder comes with a trailing slash and the name without its path.
        QCOMPARE(directory, m_dir.path() + "/");
        QCOMPARE(name, QString("drive.Orva"));
        QVERIFY(!FormViewParameters::CompareFileLoaded());
        QCOMPARE(form->OptionView[2]->toolTip(), QString("Compare Read/Write parameters to a file"));
    }

    void sorting()
    {
        auto form = open(Rules::ModeAll);
        QHeaderView *header = form->ListView1->header();
        // Clicks 5 px inside the section's left edge, halfway down the header.
        auto clickHeader = [&](int c) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
        };
        // The list starts in ascending tag order, so the first click on the Tag header reverses it
        // and the second restores it.
        clickHeader(FormViewParameters::ColumnTag);
        QCOMPARE(tags(*form).first(), Count - 1);
        QCOMPARE(tags(*form).last(), 0);
        clickHeader(FormViewParameters::ColumnTag);
        QCOMPARE(tags(*form).first(), 0);
        QCOMPARE(tags(*form).last(), Count - 1);

        // The description sort is checked without regard to case.
        clickHeader(FormViewParameters::ColumnDescription);
        auto sortedByName = [&] {
            const QStringList names = column(*form, FormViewParameters::ColumnDescription);
            for (int i = 1; i < names.size(); ++i)
                if (QString::compare(names[i - 1], names[i], Qt::CaseInsensitive) > 0)
                    return false;
            return true;
        };
        QVERIFY(sortedByName());
        const QList<int> order = tags(*form);
        // The name order must differ from the tag order, or the check that F5 keeps it would prove
        // nothing.
        QVERIFY(!std::is_sorted(order.begin(), order.end()));
        // A rebuild keeps the chosen sort; switching view and refreshing keep it too, here with 2
        // rows.
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        QCOMPARE(tags(*form), order);
        form->OptionView[1]->click();
        const int a = firstTag(plain), b = firstTag([a](int t) { return t > a && plain(t); });
        QVERIFY(device().setParamValue(a, device().ParamPreset(a) + 1));
        QVERIFY(device().setParamValue(b, device().ParamPreset(b) + 1));
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        QVERIFY(sortedByName());
        QCOMPARE(form->ListView1->topLevelItemCount(), 2);
    }

    // A double-click edits the clicked row's parameter; the new value shows
    // within one refresh.
    void doubleClickEdit()
    {
        auto form = open(Rules::ModeAll);
        const int tag = firstTag(plain);
        QList<int> edited;
        // The edit moves the value to preset + 1, so the new value has to show up in the Value
        // column.
        form->editParameter = [&](int t) {
            edited.append(t);
            device().setParamValue(t, device().ParamPreset(t) + 1);
        };
        // ClickedItem is still null, so the double-click edits nothing.
        form->ListView1_DblClick();   // nothing clicked yet
        QCOMPARE(edited, QList<int>());

        QTreeWidgetItem *item = rowOf(*form, tag);
        // The row is scrolled into view first; a y above 0 shows it is inside the viewport.
        form->ListView1->scrollToItem(item);
        const QPoint at = form->ListView1->visualItemRect(item).center();
        QVERIFY(at.y() > 0);
        // The single click sets the clicked row, and the double-click then edits that row's tag.
        QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(edited, QList<int>{tag});
        const QString shown = Devices::Orva().OrvaFormat(device().ParamValue(tag), device().ParamAttributes(tag));
        // Waits at most one refresh interval plus 500 ms for the tick to write the new text.
        QTRY_COMPARE_WITH_TIMEOUT(item->text(FormViewParameters::ColumnValue), shown, FormViewParameters::RefreshInterval + 500);

        // A rebuild forgets the clicked row.
        QTest::keyClick(form->ListView1, Qt::Key_F5);
        // A rebuild clears ClickedItem, so the next double-click does nothing and `edited` stays
        // at one entry.
        QVERIFY(!form->ClickedItem);
        form->ListView1_DblClick();
        QCOMPARE(edited.size(), 1);
    }

    // A tick writes only what changed and repaints the list at most once:
    // not at all when nothing changed.
    void refreshPaintsOnlyChanges()
    {
        auto form = open(Rules::ModeAll);
        // With the timer stopped, only the explicit calls refresh the list; the first call fills
        // every row.
        form->TimerUpdate.stop();
        form->RefreshParameterValues();
        // Counts Paint events on the viewport and returns false so that painting still happens.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        form->ListView1->viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();   // the first tick's repaint
        counter.paints = 0;
        form->RefreshParameterValues();
        QCoreApplication::processEvents();
        // A refresh with nothing changed must cause no repaint.
        QCOMPARE(counter.paints, 0);

        const int a = firstTag(plain), b = firstTag([a](int t) { return t > a && plain(t); });
        QVERIFY(device().setParamValue(a, device().ParamPreset(a) + 1));
        QVERIFY(device().setParamValue(b, device().ParamPreset(b) + 1));
        // The new source changes b's state, so its tooltip and colour change along with its value.
        ClassOrvantaTestAccess::setSource(device(), b, 367);   // a new state: tooltip and colour
        form->RefreshParameterValues();
        QCoreApplication::processEvents();
        // Two passes give any deferred repaint time to arrive; two changed rows must still produce
        // exactly one paint.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(rowOf(*form, b)->toolTip(0), GetParamStateText(device(), b, StateDestinationReadOnly));
        QCOMPARE(rowOf(*form, a)->text(FormViewParameters::ColumnValue),
                 Devices::Orva().OrvaFormat(device().ParamValue(a), device().ParamAttributes(a)));
    }

    // With no device at CurrentDevice nothing happens; rows built for a
    // device that has fewer tags make the refresh fail, said once.
    void failures()
    {
        auto form = open(Rules::ModeAll);
        form->ClickedItem = form->ListView1->topLevelItem(1);
        // No device exists at 5, so refresh, rebuild and double-click return quietly; the 512 rows
        // and the clicked row stay as they were.
        CurrentDevice = 5;
        form->RefreshParameterValues();
        form->BuildList(Rules::ModeChanged);
        form->ListView1_DblClick();
        QCOMPARE(messages().size(), 0);
        QCOMPARE(form->ListView1->topLevelItemCount(), Count);

        // A table shorter than the first device's, yet holding every tag
        // the program names.
        constexpr int Shorter = 420;
        // For its scope the presets table has 420 plain rows, so AddNewDevice makes device 2 with
        // 420 tags.
        PresetsFixture::ScopedPresets shorter(PresetsFixture::plainRows(Shorter));
        QVERIFY(AddNewDevice());
        CurrentDevice = 2;
        // The rows still come from device 1's 512 tags; the first refresh fails with one message,
        // and the second adds none.
        form->RefreshParameterValues();
        form->RefreshParameterValues();
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0].style, 0);
        QCOMPARE(messages()[0].title, QString());
        // Rows below 420 still get device 2's state text.
        QCOMPARE(form->ListView1->topLevelItem(3)->toolTip(0), GetParamStateText(device(), 3, 0));
        // A rebuild gives device 2's 420 rows and no new message.
        form->OptionView[0]->click();
        QCOMPARE(form->ListView1->topLevelItemCount(), Shorter);
        QCOMPARE(messages().size(), 1);

        // A failing edit is told and the window goes on.
        form->editParameter = [](int) { throw AppError::invalidProperty(); };
        form->ClickedItem = form->ListView1->topLevelItem(2);
        form->ListView1_DblClick();
        QCOMPARE(messages().size(), 2);
        QCOMPARE(messages()[1].text, QString("Invalid property value"));
        QCOMPARE(messages()[1].title, QString());
        form->RefreshParameterValues();
        QCOMPARE(messages().size(), 2);
    }

    void helpAndClose()
    {
        auto form = open(Rules::ModeAll);
        QString topic;
        // Records the help topic instead of opening help; F1 in the all view asks for its topic
        // page.
        form->showHelp = [&](QWidget *, const QString &t) { topic = t; };
        form->ListView1->setFocus();
        QTest::keyClick(form->ListView1, Qt::Key_F1);
        QCOMPARE(topic, QString("List All Parameters.htm"));
        // Close is the default button, so Return closes the window.
        QCOMPARE(form->CommandClose->isDefault(), true);
        QTest::keyClick(form->ListView1, Qt::Key_Return);
        QVERIFY(!form->isVisible());
    }
};

// Runs the test class under a QApplication.
QTEST_MAIN(TestParameterList)
#include "tst_parameterlist.moc"

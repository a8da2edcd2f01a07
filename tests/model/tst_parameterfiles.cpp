/*
 * Tests for ParameterFiles, which saves a device's parameter table and properties to an SQLite
 * file and loads them back. The fixture installs a 420-row factory table with a few special rows,
 * and FakeHost switches between online and offline loads. Files are made by saving a fresh
 * TestDevice and then edited with raw SQL. Each test then checks what Load or Save does to the
 * device, to the file and to the folder around it, and which message it records. Loads are checked
 * for what they change; failed loads and failed saves are checked for what they leave alone.
 */
#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/ParameterFiles.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>
#include <QCryptographicHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Model host whose online state each test sets directly; init() puts it back to offline before
// every test.
class FakeHost : public ModelHost
{
public:
    // Read by the code under test to choose the online load, which keeps the drive model row and
    // read-only rows as the device has them.
    bool online = false;
    bool isOnline() const override { return online; }
};

// A device as the collection makes it: with a network address of its own.
class TestDevice : public ClassOrvanta
{
public:
    // The modified flag is cleared here so that a test can tell whether a load or a save set it or
    // left it clear.
    TestDevice()
    {
        setNetworkAddress(1);
        setSoftwareModifiedFlag(false);
    }
};

// The fixture holds tags 0 to 419, so a selector's factory maximum of TagCount - 1 is 419.
constexpr int TagCount = 420;
constexpr int DestSelector = 300;
constexpr int SourceSelector = 301;
constexpr int Plain = 302;
constexpr int LinkDestination = 367;   // an internal link's destination selector
// Its factory value is 7; onlineLoadKeepsModelAndReadOnlyRows expects that value to survive an
// online load.
constexpr int ReadOnlyTag = 410;

// Starts from plain rows and marks the special ones: three selector rows whose factory maximum
// reaches the last tag, the ICR bit on the save tag, a read-only row, and a 0x1FF maximum on the
// drive model tag.
QVector<PresetsFixture::Row> fixtureRows()
{
    QVector<PresetsFixture::Row> rows = PresetsFixture::plainRows(TagCount);
    rows[DestSelector].attributes = AttrDestinationSelector;
    rows[DestSelector].max = TagCount - 1;
    rows[SourceSelector].attributes = AttrSourceSelector;
    rows[SourceSelector].max = TagCount - 1;
    rows[LinkDestination].attributes = AttrDestinationSelector;
    rows[LinkDestination].max = TagCount - 1;
    rows[TagSaveParameters].attributes = AttrICR;
    rows[ReadOnlyTag].attributes = AttrReadOnly;
    rows[ReadOnlyTag].value = 7;
    rows[TagDriveModel].max = 0x1FF;
    return rows;
}

// Everything a load may touch, one line per tag, for column-by-column
// comparisons. Name, Key and FileName are left to the tests.
QStringList dump(const ClassOrvanta &d)
{
    // One line per tag joins every column that a load may change, so a failed QCOMPARE on the list
    // shows which tag and which column differ.
    QStringList lines;
    for (int t = 0; t < d.ParamCountSoftware(); ++t)
        lines << QStringLiteral("%1: min %2 max %3 attr %4 preset %5 value %6 source %7 write %8 name %9 block %10")
                     .arg(t).arg(d.ParamMin(t)).arg(d.ParamMax(t)).arg(d.ParamAttributes(t))
                     .arg(d.ParamPreset(t)).arg(d.ParamValue(t)).arg(d.ParamSource(t))
                     .arg(d.ParamWriteFlag(t)).arg(d.ParamName(t), d.ParamBlock(t));
    // Device-wide fields follow the tag lines, so a comparison covers them as well.
    lines << QStringLiteral("DeviceType %1").arg(d.DeviceType())
          << QStringLiteral("Enabled %1").arg(d.Enabled())
          << QStringLiteral("Notes %1").arg(d.Notes())
          << QStringLiteral("NetworkAddress %1").arg(d.NetworkAddress())
          << QStringLiteral("ParamCountHardware %1").arg(d.ParamCountHardware())
          << QStringLiteral("AutoSetParamCount %1").arg(d.AutoSetParamCount())
          << QStringLiteral("WriteFlag %1 WriteEntireSetFlag %2").arg(d.WriteFlag()).arg(d.WriteEntireSetFlag());
    // The scan list is included so that tests can check that a load keeps the hardware parameter
    // count and the list built from it.
    for (int i = 0; i < d.ScanListCount(); ++i)
        lines << QStringLiteral("scan %1 %2").arg(d.ScanList(i, 0)).arg(d.ScanList(i, 1));
    // Goes up to and including WriteListCount().
    for (int i = 0; i <= d.WriteListCount(); ++i)
        lines << QStringLiteral("write %1 %2").arg(d.WriteList(i, 0)).arg(d.WriteList(i, 1));
    // Name, FileName and the modified flag are left out; this lets two devices with different
    // names and files still compare equal after loading the same file.
    return lines;
}

// Adds name, file name and modified flag to dump(); used where a failed call must leave the device
// exactly as it was.
QStringList dumpAll(const ClassOrvanta &d)
{
    return dump(d) << QStringLiteral("Name %1").arg(d.Name()) << QStringLiteral("FileName %1").arg(d.FileName())
                   << QStringLiteral("Modified %1").arg(d.SoftwareModifiedFlag());
}

// Changes a file the way another program (or a damaged disk) might, with the
// checks of our own schema switched off.
void execSql(const QString &path, const QStringList &statements)
{
    // Every call gets a fresh connection name, so two edits never share a registered connection.
    static int counter = 0;
    const QString name = QStringLiteral("tst-edit-%1").arg(++counter);
    {
        // The QSqlDatabase handle lives in this inner scope and is destroyed before
        // removeDatabase; a copy still alive at that call would keep the connection in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // SQLite then skips CHECK constraints, so tests can write values that the schema of a
        // saved file would refuse, such as text in a number column or NULL.
        QVERIFY(q.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// What the code under test said, for failure reports.
QString messages()
{
    // Joins the texts of the recorded messages; passed to QVERIFY2 so that an unexpected failure
    // shows what the code under test reported.
    QStringList texts;
    for (const MessageService::Record &r : MessageService::records())
        texts << r.text;
    return texts.join(QLatin1String(" | "));
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Hidden entries are included because staging folders start with a dot; the list is sorted by name
// so two lists can be compared directly.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A device different enough from the factory state that a load shows.
void makeDirty(ClassOrvanta &d)
{
    // Tag 5 and Plain get values away from the factory's, so a load that fails to touch them, or
    // touches them wrongly, shows up in the dump.
    QVERIFY(d.setParamValue(5, 123));
    QVERIFY(d.setParamValue(Plain, 77));
    // Marks tag 250 as a source linked to LinkDestination, which gives the load's link clearing
    // something to act on.
    ClassOrvantaTestAccess::setSource(d, 250, LinkDestination);
    d.setParamWriteFlag(6, WriteHeld);
    // A hardware count of 300 changes the scan list, which the dump also covers.
    d.setParamCountHardware(300);
    d.setNotes(QStringLiteral("before"));
    d.setFileName(QStringLiteral("/somewhere/Before.Orva"));
    // The setters above must set the modified flag; the failure tests rely on the flag being set
    // before the call.
    QVERIFY(d.SoftwareModifiedFlag());
}

} // namespace

// Test class driven by QtTest; the private slots run in the order they are declared, with init()
// run before each one.
class TestParameterFiles : public QObject
{
    Q_OBJECT

private:
    // Holds the installed fixture presets for the whole run; releasing it in cleanupTestCase
    // removes them.
    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    FakeHost m_host;
    // All files the tests create go here, apart from tests that make their own QTemporaryDir to
    // watch a folder's entries.
    QTemporaryDir m_dir;

    // Names are fixed, so a test that runs again, or a data row, overwrites the previous file at
    // the same path.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A valid file saved from a fresh device, to be edited by a test.
    QString baseFile(const QString &name)
    {
        // A fresh TestDevice, so every column of the file holds the fixture's factory values until
        // a test edits it.
        TestDevice source;
        const QString file = path(name);
        // Removes any file left at this path, so Save creates a new file.
        QFile::remove(file);
        // An empty string tells the caller that saving failed; tests check for it with QVERIFY or
        // by comparing with the expected path.
        if (!ParameterFiles::Save(source, file))
            return QString();
        return file;
    }

    // Requires exactly one recorded message with the given style and title. A null title must
    // match a null title, not merely an empty one. A null text accepts any non-empty text.
    void expectOneMessage(int style, const QString &title, const QString &text = QString())
    {
        const QList<MessageService::Record> records = MessageService::records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].style, style);
        QCOMPARE(records[0].title, title);
        // QCOMPARE treats a null and an empty QString as equal, so nullness is compared on its
        // own.
        QCOMPARE(records[0].title.isNull(), title.isNull());
        QVERIFY(!records[0].text.isEmpty());
        if (!text.isNull())
            QCOMPARE(records[0].text, text);
    }

private slots:
    // Order matters: user files are isolated before anything can write them, and the presets are
    // installed before any device is built.
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        QVERIFY(m_dir.isValid());
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(fixtureRows());
        // The code under test asks this host whether it is online.
        setModelHost(&m_host);
    }

    void cleanupTestCase()
    {
        // Done in the reverse order of initTestCase: the host pointer is cleared first, then the
        // presets are removed.
        setModelHost(nullptr);
        m_presets.reset();
    }

    void init()
    {
        // Each test starts offline, with no recorded messages and no scripted answers.
        m_host.online = false;
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void roundTripRestoresEverythingButName()
    {
        // A file with every column different from the factory's; the values
        // of the tags that drive rules stay as they were.
        const QString varied = baseFile(QStringLiteral("varied.Orva"));
        // For tag 250: Min 0 - 250 = -250, Max 1000 + 250 = 1250, Attributes 0 | (250 % 4) = 2,
        // Preset 250 % 50 = 0. Tag 251 takes Value 251 % 50 = 1.
        QVERIFY(!varied.isEmpty());
        execSql(varied, {
            QStringLiteral("UPDATE Settings SET Min = Min - Tag, Max = Max + Tag, Attributes = Attributes | (Tag % 4), "
                           "Preset = Tag % 50, Name = 'Loaded ' || Tag, "
                           "Value = CASE WHEN Tag BETWEEN 1 AND 32 OR Tag BETWEEN 63 AND 93 OR Tag BETWEEN 366 AND 405 "
                           "OR Tag IN (411, 468) THEN Value ELSE Tag % 50 END"),
            QStringLiteral("UPDATE Properties SET DeviceType = 'Custom', Enabled = 'False', Notes = 'Line 3 winder', "
                           "ParamCountHardware = '300', NetworkAddress = '17', Name = 'Ignored'"),
        });

        // The device's name differs from the Name column of the file, to show that a load never
        // takes the name.
        TestDevice x;
        x.setName(QStringLiteral("Mine"));
        // Loading the file sets FileName to its path and clears the modified flag.
        QVERIFY2(ParameterFiles::Load(x, varied), qPrintable(messages()));
        QVERIFY(MessageService::records().isEmpty());
        QCOMPARE(x.ParamName(250), QStringLiteral("Loaded 250"));
        QCOMPARE(x.ParamMin(250), -250);
        QCOMPARE(x.ParamMax(250), 1250);
        QCOMPARE(x.ParamAttributes(250), 2);
        QCOMPARE(x.ParamPreset(250), 0);
        QCOMPARE(x.ParamValue(251), 1);
        QCOMPARE(x.DeviceType(), QStringLiteral("Custom"));
        QCOMPARE(x.Enabled(), false);
        QCOMPARE(x.Notes(), QStringLiteral("Line 3 winder"));
        QCOMPARE(int(x.ParamCountHardware()), 300);
        QCOMPARE(int(x.NetworkAddress()), 17);
        QCOMPARE(x.Name(), QStringLiteral("Mine"));
        QCOMPARE(x.FileName(), varied);
        QVERIFY(!x.SoftwareModifiedFlag());

        // Saving x and loading the result into y must give the same dump; this proves that every
        // column the load reads, the save also writes.
        const QString saved = path(QStringLiteral("roundtrip.Orva"));
        x.setNotes(QStringLiteral("Line 3 winder, checked"));
        QVERIFY2(ParameterFiles::Save(x, saved), qPrintable(messages()));
        // A successful save moves FileName to the new path and clears the modified flag.
        QCOMPARE(x.FileName(), saved);
        QVERIFY(!x.SoftwareModifiedFlag());

        TestDevice y;
        y.setName(QStringLiteral("Other"));
        QVERIFY2(ParameterFiles::Load(y, saved), qPrintable(messages()));
        QCOMPARE(dump(y), dump(x));
        QCOMPARE(y.Name(), QStringLiteral("Other"));
        QCOMPARE(y.FileName(), saved);
        QVERIFY(!y.SoftwareModifiedFlag());
        QVERIFY(MessageService::records().isEmpty());
    }

    void fileLayout()
    {
        // Checks the on-disk format against the sqlite3 shell rather than the Qt driver, so an
        // outside tool sees the same schema.
        TestDevice d;
        d.setName(QStringLiteral("Drive A"));
        d.setNotes(QStringLiteral("n"));
        d.setNetworkAddress(12);
        const QString file = path(QStringLiteral("layout.Orva"));
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));

        QProcess sqlite;
        // Needs the sqlite3 program on PATH; the test fails if it does not run.
        sqlite.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".schema")});
        QVERIFY2(sqlite.waitForFinished(10000) && sqlite.exitCode() == 0,
                 qPrintable("the sqlite3 shell did not run: " + sqlite.errorString()));
        const QString schema = QString::fromUtf8(sqlite.readAllStandardOutput());
        // Column order, declared types and the VARCHAR lengths are part of the format; [^,]*
        // allows constraints after each type.
        const QRegularExpression settings(
            QStringLiteral("CREATE TABLE (IF NOT EXISTS )?\"Settings\" \\(\"Tag\" SMALLINT[^,]*, \"Min\" INTEGER[^,]*, \"Max\" INTEGER[^,]*, "
                           "\"Attributes\" INTEGER[^,]*, \"Preset\" INTEGER[^,]*, \"Value\" INTEGER[^,]*, \"Name\" VARCHAR\\(40\\)[^,]*\\);"));
        QVERIFY2(settings.match(schema).hasMatch(), qPrintable(schema));
        const QRegularExpression properties(
            QStringLiteral("CREATE TABLE (IF NOT EXISTS )?\"Properties\" \\(\"Name\" VARCHAR\\(255\\)[^,]*, \"DeviceType\" VARCHAR\\(255\\)[^,]*, "
                           "\"Enabled\" VARCHAR\\(255\\)[^,]*, \"Notes\" VARCHAR\\(255\\)[^,]*, "
                           "\"ParamCountHardware\" TEXT, \"NetworkAddress\" TEXT\\);"));
        QVERIFY2(properties.match(schema).hasMatch(), qPrintable(schema));

        // min and max of (rowid = Tag + 1) both being 1 means every row is stored in tag order
        // from rowid 1. typeof proves that the count is stored as text.
        sqlite.start(QStringLiteral("sqlite3"),
                     {file, QStringLiteral("SELECT count(*), min(rowid = Tag + 1), max(rowid = Tag + 1) FROM Settings; "
                                           "SELECT Name, DeviceType, Enabled, Notes, ParamCountHardware, NetworkAddress, "
                                           "typeof(ParamCountHardware) FROM Properties;")});
        QVERIFY(sqlite.waitForFinished(10000));
        // Expected output: 420 rows; then the device's name, its default type and enabled text,
        // the notes, a count of 420 written as text, and address 12.
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()),
                 QStringLiteral("%1|1|1\nDrive A|Orvanta|True|n|%1|12|text\n").arg(TagCount));
    }

    // Enabled is read from text without regard to case; "-1" and "1" count as true and "0" as
    // false.
    void enabledTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("fALSE") << "fALSE" << false;
        QTest::newRow("0") << "0" << false;
    }

    void enabledTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        const QString file = baseFile(QStringLiteral("enabled.Orva"));
        execSql(file, {QStringLiteral("UPDATE Properties SET Enabled = '%1'").arg(text)});
        TestDevice d;
        // Starting from the opposite state, so a load that ignored Enabled would fail.
        d.setEnabled(!enabled);
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.Enabled(), enabled);
    }

    void fewerRecordsThanTags()
    {
        const QString file = baseFile(QStringLiteral("short.Orva"));
        execSql(file, {QStringLiteral("DELETE FROM Settings WHERE Tag >= 10"),
                       QStringLiteral("UPDATE Settings SET Value = 9, Name = 'short' WHERE Tag = 4")});
        TestDevice d;
        QVERIFY(d.setParamValue(5, 55));
        QVERIFY(d.setParamValue(Plain, 66));
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.ParamValue(4), 9);
        QCOMPARE(d.ParamName(4), QStringLiteral("short"));
        // Tag 5 is in the file, whose value from the fresh device is 0, so the 55 set above is
        // replaced.
        QCOMPARE(d.ParamValue(5), 0);      // in the file
        // Tags past the file's last record keep the value they had on the device.
        QCOMPARE(d.ParamValue(Plain), 66); // beyond the file's records
    }

    void recordsBeyondTheTableAreIgnored()
    {
        const QString file = baseFile(QStringLiteral("long.Orva"));
        // Tag 420 is one past the table; tag 421 also holds NULL and text in number columns, which
        // shows that rows past the table are not even checked.
        execSql(file, {QStringLiteral("INSERT INTO Settings VALUES (%1, 0, 10, 0, 0, 3, 'Extra')").arg(TagCount),
                       QStringLiteral("INSERT INTO Settings VALUES (%1, NULL, 'x', 0, 0, 3, NULL)").arg(TagCount + 1)});
        TestDevice d;
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        // The device keeps its own tag count no matter how many records the file holds.
        QCOMPARE(int(d.ParamCountSoftware()), TagCount);
    }

    void onlineLoadKeepsModelAndReadOnlyRows()
    {
        const QString file = baseFile(QStringLiteral("online.Orva"));
        execSql(file, {QStringLiteral("UPDATE Settings SET Value = 19, Min = 1, Name = 'model from file' WHERE Tag = 411"),
                       QStringLiteral("UPDATE Settings SET Value = 99, Max = 500, Name = 'ro from file' WHERE Tag = %1").arg(ReadOnlyTag),
                       QStringLiteral("UPDATE Settings SET Value = 42, Name = 'rw from file' WHERE Tag = 200")});
        // The values set in the file for tags 411 and ReadOnlyTag differ from the device's, so
        // keeping the device's values can be told apart from reading the file.
        TestDevice d;
        d.ParamUpdate(TagDriveModel, 3);
        // Taken before the write flags are changed, so further on only the text before " write" is
        // compared.
        const QStringList before = dump(d);
        d.SetAllWriteFlags(WriteHeld);
        // Records each tag's write flag after all are set to held, to show that a load leaves the
        // write states as they are.
        const QVector<qint32> writeStates = [&] {
            QVector<qint32> w;
            for (int t = 0; t < d.ParamCountSoftware(); ++t)
                w << d.ParamWriteFlag(t);
            return w;
        }();

        // Online, the drive model row and read-only rows keep every column up to the write flag;
        // other rows, such as 200, are read from the file.
        m_host.online = true;
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.ParamValue(200), 42);
        QCOMPARE(d.ParamName(200), QStringLiteral("rw from file"));
        QCOMPARE(d.ParamValue(TagDriveModel), 3);
        QCOMPARE(d.ParamName(TagDriveModel), QStringLiteral("Param 411"));
        QCOMPARE(dump(d).at(TagDriveModel).section(QLatin1String(" write"), 0, 0),
                 before.at(TagDriveModel).section(QLatin1String(" write"), 0, 0));
        QCOMPARE(d.ParamValue(ReadOnlyTag), 7);
        // Max 1000 is the factory value; the 500 in the file is ignored together with the rest of
        // the row.
        QCOMPARE(d.ParamMax(ReadOnlyTag), 1000);
        QCOMPARE(d.ParamName(ReadOnlyTag), QStringLiteral("Param %1").arg(ReadOnlyTag));
        // A load leaves the write states alone.
        for (int t = 0; t < d.ParamCountSoftware(); ++t)
            QCOMPARE(d.ParamWriteFlag(t), writeStates[t]);

        // Offline, the same file gives every row.
        m_host.online = false;
        // The same file offline: the drive model and the read-only row take the file's values 19
        // and 99.
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.ParamValue(TagDriveModel), 19);
        QCOMPARE(d.ParamValue(ReadOnlyTag), 99);
    }

    void icrBitOfSaveTagCleared()
    {
        const QString file = baseFile(QStringLiteral("icr.Orva"));
        // Tag 406 is TagSaveParameters; the file sets its ICR bit together with two other bits.
        execSql(file, {QStringLiteral("UPDATE Settings SET Attributes = %1 WHERE Tag = 406").arg(AttrICR | AttrUnsigned | 1)});
        TestDevice d;
        QVERIFY(d.ParamAttributes(TagSaveParameters) & AttrICR);
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        // Only the ICR bit is dropped; the other bits from the file stay.
        QCOMPARE(d.ParamAttributes(TagSaveParameters), qint32(AttrUnsigned | 1));
    }

    void selectorMaxNeverBelowFactory()
    {
        const QString file = baseFile(QStringLiteral("selector.Orva"));
        // Destination and source selectors are lowered in the file, Plain is lowered, and
        // LinkDestination is raised.
        execSql(file, {QStringLiteral("UPDATE Settings SET Max = 100 WHERE Tag = %1").arg(DestSelector),
                       QStringLiteral("UPDATE Settings SET Max = 50 WHERE Tag = %1").arg(SourceSelector),
                       QStringLiteral("UPDATE Settings SET Max = 50 WHERE Tag = %1").arg(Plain),
                       QStringLiteral("UPDATE Settings SET Max = 5000 WHERE Tag = %1").arg(LinkDestination)});
        TestDevice d;
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        // The selector maxima lowered to 100 and 50 come back to the factory 419, while a
        // non-selector takes the lower 50 and a raised selector maximum stays at 5000.
        QCOMPARE(d.ParamMax(DestSelector), TagCount - 1);
        QCOMPARE(d.ParamMax(SourceSelector), TagCount - 1);
        QCOMPARE(d.ParamMax(Plain), 50);
        QCOMPARE(d.ParamMax(LinkDestination), 5000);
    }

    void readOnlyFileRefused()
    {
        const QString file = baseFile(QStringLiteral("readonly.Orva"));
        execSql(file, {QStringLiteral("UPDATE Settings SET Value = 5")});
        // Clears every write bit, so Load refuses the file before reading any of it.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        TestDevice d;
        makeDirty(d);
        const QStringList before = dumpAll(d);
        QVERIFY(!ParameterFiles::Load(d, file));
        // A refused load changes nothing on the device, including its file name and modified flag.
        QCOMPARE(dumpAll(d), before);
        // Unlike the failures in badFileLeavesDeviceAlone, this case records a message with its
        // own style and a title.
        expectOneMessage(48, QStringLiteral("DravixV2"),
                         QStringLiteral("Cannot open file because the Read Only attribute is set."));
    }

    void propertiesWithoutParamCountHardware()
    {
        const QString file = baseFile(QStringLiteral("nocount.Orva"));
        // A file whose Properties table has no ParamCountHardware column is still accepted; the
        // device keeps its own count, and so also its scan list.
        execSql(file, {QStringLiteral("ALTER TABLE Properties DROP COLUMN ParamCountHardware"),
                       QStringLiteral("UPDATE Properties SET NetworkAddress = '9'")});
        TestDevice d;
        d.setParamCountHardware(300);
        QStringList scan;
        for (int i = 0; i < d.ScanListCount(); ++i)
            scan << QStringLiteral("%1/%2").arg(d.ScanList(i, 0)).arg(d.ScanList(i, 1));
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(int(d.ParamCountHardware()), 300);
        QStringList after;
        for (int i = 0; i < d.ScanListCount(); ++i)
            after << QStringLiteral("%1/%2").arg(d.ScanList(i, 0)).arg(d.ScanList(i, 1));
        QCOMPARE(after, scan);
        // The other properties are still read; the address is taken from the file.
        QCOMPARE(int(d.NetworkAddress()), 9);
    }

    // A checkout preset takes its settings and nothing the file says of the
    // device: its type, notes, enabled state, parameter count and address
    // stay the device's own, as do its file name; it counts as changed.
    void presetKeepsTheDevicesProperties()
    {
        // The file's properties all differ from the device's, so any one of them being read would
        // show.
        const QString file = baseFile(QStringLiteral("preset.Orva"));
        execSql(file, {QStringLiteral("UPDATE Settings SET Value = 42 WHERE Tag = 200"),
                       QStringLiteral("UPDATE Properties SET DeviceType = 'Orvanta', Enabled = 'True', Notes = '', "
                                      "ParamCountHardware = '400', NetworkAddress = '1'")});
        TestDevice d;
        ClassOrvantaTestAccess::setDeviceType(d, QStringLiteral("Line 3 drive"));
        d.setEnabled(false);
        d.setNotes(QStringLiteral("Line 3 winder"));
        d.setParamCountHardware(300);
        d.setNetworkAddress(2);
        d.setFileName(QStringLiteral("/somewhere/Line3.Orva"));
        d.setSoftwareModifiedFlag(false);
        QStringList scan;
        for (int i = 0; i < d.ScanListCount(); ++i)
            scan << QStringLiteral("%1/%2").arg(d.ScanList(i, 0)).arg(d.ScanList(i, 1));

        // With LoadKind::CheckoutPreset, only the settings come from the file.
        QVERIFY2(ParameterFiles::Load(d, file, ParameterFiles::LoadKind::CheckoutPreset), qPrintable(messages()));
        QCOMPARE(d.ParamValue(200), 42);
        QCOMPARE(d.DeviceType(), QStringLiteral("Line 3 drive"));
        QCOMPARE(d.Enabled(), false);
        QCOMPARE(d.Notes(), QStringLiteral("Line 3 winder"));
        QCOMPARE(int(d.ParamCountHardware()), 300);
        QCOMPARE(int(d.NetworkAddress()), 2);
        QStringList after;
        for (int i = 0; i < d.ScanListCount(); ++i)
            after << QStringLiteral("%1/%2").arg(d.ScanList(i, 0)).arg(d.ScanList(i, 1));
        QCOMPARE(after, scan);
        QCOMPARE(d.FileName(), QStringLiteral("/somewhere/Line3.Orva"));
        // Unlike a normal load, a preset leaves the modified flag set, because the device no
        // longer matches its own file.
        QVERIFY(d.SoftwareModifiedFlag());
        QVERIFY(MessageService::records().isEmpty());
    }

    void badFileLeavesDeviceAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sql");
        // message empty means any text; the "%1" is replaced by the file path in native form.
        QTest::addColumn<QString>("message");   // %1: the file; empty: any text
        const QStringList none;
        const QString any;
        // The exact text expected for a file cut short, whatever the amount cut off.
        const QString damaged = QStringLiteral("Cannot open '%1' because it is damaged or is not a parameter file.");
        // A "missing" kind makes no file, because bad.Orva has been removed first.
        QTest::newRow("missing file") << "missing" << none << any;
        QTest::newRow("not a database") << "text" << none << any;
        QTest::newRow("empty file") << "empty" << none << any;
        // However little of its end a file has lost, it is damaged.
        QTest::newRow("cut short by 1 byte") << "cut 1" << none << damaged;
        QTest::newRow("cut short by 20 bytes") << "cut 20" << none << damaged;
        QTest::newRow("cut short by 1000 bytes") << "cut 1000" << none << damaged;
        QTest::newRow("no Settings table") << "sql" << QStringList{"DROP TABLE Settings"} << any;
        QTest::newRow("no Settings records") << "sql" << QStringList{"DELETE FROM Settings"} << any;
        QTest::newRow("no Properties table") << "sql" << QStringList{"DROP TABLE Properties"} << any;
        QTest::newRow("no Properties record") << "sql" << QStringList{"DELETE FROM Properties"} << any;
        QTest::newRow("Settings without Max") << "sql" << QStringList{"ALTER TABLE Settings DROP COLUMN Max"} << any;
        // Every Value is set to 3 first, so that any failure comes from the NULL Min at tag 350
        // and not from a rule on the values; this proves the whole table is checked before
        // anything is applied.
        QTest::newRow("Null Min late in Settings") << "sql" << QStringList{"UPDATE Settings SET Value = 3", "UPDATE Settings SET Min = NULL WHERE Tag = 350"} << any;
        QTest::newRow("Null Name") << "sql" << QStringList{"UPDATE Settings SET Name = NULL WHERE Tag = 0"} << any;
        // The same set-all-to-3 step makes the text at tag 200 the only fault in the file.
        QTest::newRow("text in Value") << "sql" << QStringList{"UPDATE Settings SET Value = 3", "UPDATE Settings SET Value = 'abc' WHERE Tag = 200"} << any;
        // 4294967296 is 2 to the power 32, the first value too large for a 32-bit field.
        QTest::newRow("Attributes beyond 32 bits") << "sql" << QStringList{"UPDATE Settings SET Attributes = 4294967296 WHERE Tag = 3"} << any;
        QTest::newRow("ParamCountHardware 0") << "sql" << QStringList{"UPDATE Properties SET ParamCountHardware = '0'"} << any;
        // A hardware count must lie between 1 and the number of tags in the table; 0 and 421 are
        // both refused.
        QTest::newRow("ParamCountHardware above the table") << "sql" << QStringList{QStringLiteral("UPDATE Properties SET ParamCountHardware = '%1'").arg(TagCount + 1)} << any;
        QTest::newRow("ParamCountHardware Null") << "sql" << QStringList{"UPDATE Properties SET ParamCountHardware = NULL"} << any;
        // Addresses 0 and 300 are both refused.
        QTest::newRow("NetworkAddress 0") << "sql" << QStringList{"UPDATE Properties SET NetworkAddress = '0'"} << any;
        QTest::newRow("NetworkAddress 300") << "sql" << QStringList{"UPDATE Properties SET NetworkAddress = '300'"} << any;
        // A whole file with a bad value: the error's own description.
        QTest::newRow("NetworkAddress x")
            << "sql" << QStringList{"UPDATE Properties SET NetworkAddress = 'x'"}
            << "Type mismatch: \"x\" in field \"NetworkAddress\" of table \"Properties\" is not a number.";
        QTest::newRow("NetworkAddress Null") << "sql" << QStringList{"UPDATE Properties SET NetworkAddress = NULL"} << any;
        QTest::newRow("Enabled maybe") << "sql" << QStringList{"UPDATE Properties SET Enabled = 'maybe'"} << any;
    }

    void badFileLeavesDeviceAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sql);
        QFETCH(QString, message);
        QString file = path(QStringLiteral("bad.Orva"));
        QFile::remove(file);
        // Plain text, so the file does not have an SQLite header.
        if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Tag,Min,Max\n0,0,10\n");
        } else if (kind == QLatin1String("empty")) {
            // Opening with WriteOnly creates a zero-byte file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("sql")) {
            // baseFile must return this same path, which the later checks and the message text
            // rely on.
            QCOMPARE(baseFile(QStringLiteral("bad.Orva")), file);
            execSql(file, sql);
        } else if (kind.startsWith(QLatin1String("cut "))) {
            QCOMPARE(baseFile(QStringLiteral("bad.Orva")), file);
            // The number after "cut " gives how many bytes to cut off the end of a saved file.
            QVERIFY(QFile::resize(file, QFileInfo(file).size() - kind.section(QLatin1Char(' '), 1).toInt()));
        }
        // Copied before loading, so the test can prove afterwards that reading did not write to
        // the file.
        const QByteArray bytes = fileBytes(file);

        TestDevice d;
        makeDirty(d);
        const QStringList before = dumpAll(d);
        // Every row must fail, leaving the dirty device exactly as it was; only then is the
        // message checked.
        QVERIFY(!ParameterFiles::Load(d, file));
        QCOMPARE(dumpAll(d), before);
        // Each failure records one message with style 0 and a null title; the text is checked only
        // in rows that give one.
        expectOneMessage(0, QString(),
                         message.isEmpty() ? QString() : QString(message).replace(QLatin1String("%1"), QDir::toNativeSeparators(file)));
        // Reading never changes or creates the file.
        QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
        QCOMPARE(fileBytes(file), bytes);
    }

    void everyStaleLinkMarkCleared()
    {
        // The file holds the selector, unlinked, but not the tag it pointed at.
        const QString file = baseFile(QStringLiteral("links.Orva"));
        // The file keeps tags 0 to 367. LinkDestination holds the fresh device's unlinked value 0,
        // and tag 410 is not in the file.
        execSql(file, {QStringLiteral("DELETE FROM Settings WHERE Tag > %1").arg(LinkDestination)});
        TestDevice d;
        // The device starts with LinkDestination pointing at 410, and both 410 and 20 are marked
        // as sources of it; 20 is marked although the selector does not point there.
        ClassOrvantaTestAccess::row(d, LinkDestination).value = 410;
        ClassOrvantaTestAccess::setSource(d, 410, LinkDestination);
        ClassOrvantaTestAccess::setSource(d, 20, LinkDestination);
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.ParamValue(LinkDestination), 0);
        // Both marks are cleared: 410 although the file has no row for it, and 20 although nothing
        // pointed at it.
        QCOMPARE(d.ParamSource(410), 0);
        QCOMPARE(d.ParamSource(20), 0);

        // A link the file makes is marked again by the rules.
        execSql(file, {QStringLiteral("UPDATE Settings SET Value = 200 WHERE Tag = %1").arg(LinkDestination)});
        QVERIFY2(ParameterFiles::Load(d, file), qPrintable(messages()));
        QCOMPARE(d.ParamSource(200), LinkDestination);
    }

    void saveIntoMissingFolder()
    {
        TestDevice d;
        makeDirty(d);
        const QString file = path(QStringLiteral("no-such-folder/new.Orva"));
        const QStringList before = dumpAll(d);
        // Save does not create the missing folder; it fails and records one message, leaving the
        // device untouched.
        QVERIFY(!ParameterFiles::Save(d, file));
        QCOMPARE(dumpAll(d), before);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("no-such-folder"))));
        expectOneMessage(0, QString());
    }

    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("notes over 255") << "notes" << "The notes are longer than 255 characters.";
        QTest::newRow("device name over 255") << "name" << "The device name is longer than 255 characters.";
        // Names of parameters may hold at most 40 characters, notes and device names at most 255;
        // each limit is one over here.
        QTest::newRow("tag name over 40") << "tagname" << "The name of parameter 399 is longer than 40 characters.";
    }

    void failedSaveKeepsOldFile()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // A folder of its own, so folderEntries can prove that a failed save leaves no staging
        // entries.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("keep.Orva"));
        TestDevice d;
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        const QByteArray old = fileBytes(file);
        QVERIFY(!old.isEmpty());
        const QStringList entries = folderEntries(folder.path());

        if (what == QLatin1String("notes")) {
            d.setNotes(QString(256, QLatin1Char('n')));
        } else if (what == QLatin1String("name")) {
            d.setName(QString(256, QLatin1Char('a')));
        } else {
            // Only a file can bring such a name: the factory table cannot hold one.
            const QString longName = folder.filePath(QStringLiteral("longname.Orva"));
            // The tag name of 41 characters comes in through a saved file edited with SQL and then
            // loaded; that file is deleted again so the folder list is back to what it was.
            QVERIFY2(ParameterFiles::Save(d, longName), qPrintable(messages()));
            execSql(longName, {QStringLiteral("UPDATE Settings SET Name = '%1' WHERE Tag = 399").arg(QString(41, QLatin1Char('x')))});
            QVERIFY2(ParameterFiles::Load(d, longName), qPrintable(messages()));
            QVERIFY(QFile::remove(longName));
            // The load cleared the modified flag; this change makes the device differ from the
            // file again before the save.
            QVERIFY(d.setParamValue(3, 4));
        }
        const QStringList before = dumpAll(d);
        // Clears what the setup may have recorded, so only the failing save's message is counted.
        MessageService::clearRecords();
        QVERIFY(!ParameterFiles::Save(d, file));
        QCOMPARE(dumpAll(d), before);
        // The file already there is byte for byte the same as before the failed save.
        QCOMPARE(fileBytes(file), old);
        QCOMPARE(folderEntries(folder.path()), entries);   // nothing left behind
        expectOneMessage(0, QString(), message);
    }

    void saveReplacesReadOnlyFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("ro.Orva"));
        TestDevice d;
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        // The owner loses write permission; Save still replaces the file and does not record a
        // message.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(d.setParamValue(Plain, 31));
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        QVERIFY(MessageService::records().isEmpty());
        // The new file is writable by its owner, and no staging entry is left in the folder.
        QVERIFY(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("ro.Orva")});
        TestDevice e;
        QVERIFY2(ParameterFiles::Load(e, file), qPrintable(messages()));
        QCOMPARE(e.ParamValue(Plain), 31);
    }

    // Who may read and write a file survives its saving: the permission bits
    // and the group of the old file, the owner's write bit aside.
    void saveKeepsTheOldFilesAccess_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        // Each row gives the mode set on the old file and the mode expected on the new one.
        QTest::newRow("private") << 0600 << 0600;
        QTest::newRow("group readable") << 0640 << 0640;
        // 0444 becomes 0644: only the owner's write bit is added, and the rest of the mode is
        // copied.
        QTest::newRow("read-only for all") << 0444 << 0644;
    }

    void saveKeepsTheOldFilesAccess()
    {
        QFETCH(int, mode);
        QFETCH(int, expected);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("access.Orva"));
        TestDevice d;
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        const QByteArray name = QFile::encodeName(file);
        // Root may give the file any group; others one of their own.
        gid_t group = ::getegid();
        if (::geteuid() == 0) {
            // As root, chown may set any group, so a fixed id is used.
            group = 65534;
        } else {
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            for (int i = 0; i < n; ++i)
                if (groups[i] != group)
                    group = groups[i];
        }
        // uid_t(-1) leaves the owner unchanged and changes only the group.
        QCOMPARE(::chown(name.constData(), uid_t(-1), group), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        QVERIFY(d.setParamValue(Plain, 41));
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        struct stat after = {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits
        // from st_mode.
        QCOMPARE(int(after.st_mode & 07777), expected);
        QCOMPARE(after.st_gid, group);
        TestDevice e;
        QVERIFY2(ParameterFiles::Load(e, file), qPrintable(messages()));
        QCOMPARE(e.ParamValue(Plain), 41);
    }

    // A save that was killed leaves its staging folder; the next save of the
    // same file clears it away, and leaves those of other files alone.
    void saveRemovesStaleStagingFolders()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("line.Orva"));
        // A staging folder is named with a dot, the file's name, ".saving-" and six letters or
        // digits; these two match that pattern.
        const QStringList stale{QStringLiteral(".line.Orva.saving-a1B2c3"), QStringLiteral(".line.Orva.saving-ZZZZZZ")};
        // Kept: a folder for another file, a seven-character suffix, and a name without the
        // leading dot.
        const QStringList kept{QStringLiteral(".other.Orva.saving-a1B2c3"), QStringLiteral(".line.Orva.saving-a1B2c3d"),
                               QStringLiteral("line.Orva.saving-a1B2c3")};
        for (const QString &name : stale + kept) {
            QVERIFY(QDir(folder.path()).mkdir(name));
            QFile part(folder.filePath(name + QStringLiteral("/line.Orva")));
            QVERIFY(part.open(QIODevice::WriteOnly));
            // Each folder holds a partial file, so a folder that is not empty must still be
            // removed.
            part.write("half a file");
        }
        TestDevice d;
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        QStringList expected = kept;
        expected << QStringLiteral("line.Orva");
        expected.sort();
        // Sorted on both sides, so only the set of names is compared and the order does not count.
        QStringList entries = folderEntries(folder.path());
        entries.sort();
        QCOMPARE(entries, expected);
    }

    void saveThroughLinkKeepsLink()
    {
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("real.Orva"));
        const QString link = folder.filePath(QStringLiteral("link.Orva"));
        TestDevice d;
        QVERIFY2(ParameterFiles::Save(d, real), qPrintable(messages()));
        // link.Orva is a symbolic link to real.Orva.
        QVERIFY(QFile::link(real, link));
        QVERIFY(d.setParamValue(Plain, 12));
        QVERIFY2(ParameterFiles::Save(d, link), qPrintable(messages()));
        // The device keeps the link path as its file name, not the target's path.
        QCOMPARE(d.FileName(), link);
        // The link is still a link after the save, and the new content is reached through
        // real.Orva.
        QVERIFY(QFileInfo(link).isSymLink());
        TestDevice e;
        QVERIFY2(ParameterFiles::Load(e, real), qPrintable(messages()));
        QCOMPARE(e.ParamValue(Plain), 12);
    }

    void settingsTableReader()
    {
        TestDevice d;
        QVERIFY(d.setParamValue(Plain, 88));
        const QString file = path(QStringLiteral("compare.Orva"));
        QVERIFY2(ParameterFiles::Save(d, file), qPrintable(messages()));
        // Attributes of tag 8 are edited after saving, so the reader must report what the file
        // holds, not what the device holds.
        execSql(file, {QStringLiteral("UPDATE Settings SET Attributes = 2 WHERE Tag = 8")});
        const QByteArray bytes = fileBytes(file);

        QVector<ParameterFiles::SettingsRecord> records;
        QString error;
        // Reads the Settings table without a device; the records are indexed by tag.
        QVERIFY(ParameterFiles::ReadSettingsTable(file, records, &error));
        QCOMPARE(records.size(), TagCount);
        QCOMPARE(records[Plain].tag, qint16(Plain));
        QCOMPARE(records[Plain].value, 88);
        QCOMPARE(records[Plain].name, QStringLiteral("Param %1").arg(Plain));
        QCOMPARE(records[8].attributes, 2);
        QCOMPARE(records[ReadOnlyTag].attributes, qint32(AttrReadOnly));
        // The file is not changed, and no message is recorded; errors come back only through the
        // error string.
        QCOMPARE(fileBytes(file), bytes);
        QVERIFY(MessageService::records().isEmpty());
    }

    void settingsTableReaderFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sql");
        QTest::newRow("missing file") << "missing" << QStringList();
        QTest::newRow("not a database") << "text" << QStringList();
        QTest::newRow("empty file") << "empty" << QStringList();
        QTest::newRow("cut short") << "cut" << QStringList();
        QTest::newRow("no Settings table") << "sql" << QStringList{"DROP TABLE Settings"};
        QTest::newRow("no records") << "sql" << QStringList{"DELETE FROM Settings"};
        QTest::newRow("Value not a number") << "sql" << QStringList{"UPDATE Settings SET Value = 'high' WHERE Tag = 2"};
        QTest::newRow("Attributes Null") << "sql" << QStringList{"UPDATE Settings SET Attributes = NULL WHERE Tag = 2"};
    }

    void settingsTableReaderFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sql);
        const QString file = path(QStringLiteral("compare-bad.Orva"));
        QFile::remove(file);
        if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        } else if (kind == QLatin1String("empty")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("sql")) {
            QCOMPARE(baseFile(QStringLiteral("compare-bad.Orva")), file);
            execSql(file, sql);
        } else if (kind == QLatin1String("cut")) {
            QCOMPARE(baseFile(QStringLiteral("compare-bad.Orva")), file);
            QVERIFY(QFile::resize(file, QFileInfo(file).size() - 1000));
        }
        const QByteArray bytes = fileBytes(file);
        // Three default records, to show that a failed read leaves the caller's vector as it was.
        QVector<ParameterFiles::SettingsRecord> records(3);
        QString error;
        QVERIFY(!ParameterFiles::ReadSettingsTable(file, records, &error));
        // A failed read always fills the error string.
        QVERIFY(!error.isEmpty());
        QCOMPARE(records.size(), 3);   // the caller's records stay as they were
        QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
        QCOMPARE(fileBytes(file), bytes);
        QVERIFY(MessageService::records().isEmpty());
    }

    void realFactoryTableRoundTrip()
    {
        // Uses the real factory table from the build rather than the fixture.
        const QString presets = TestSupport::presetsPath();
        QVERIFY2(QFileInfo::exists(presets), qPrintable(presets + " is not built"));
        const QString previous = ClassOrvanta::presetsFile();
        // The presets file is switched only while the devices are being built; it is put back in
        // both the error path and the normal path.
        ClassOrvanta::setPresetsFile(presets);
        std::unique_ptr<ClassOrvanta> x, y;
        try {
            x = std::make_unique<TestDevice>();
            y = std::make_unique<TestDevice>();
        } catch (const AppError &e) {
            // QFAIL returns from the test, so the previous presets file is restored before it.
            ClassOrvanta::setPresetsFile(previous);
            QFAIL(qPrintable(e.description()));
        }
        ClassOrvanta::setPresetsFile(previous);
        // Tag 411 (the drive model) drives rules: a valid model, saved and loaded.
        x->ParamUpdate(TagDriveModel, 3);
        x->setNotes(QStringLiteral("factory round trip"));
        x->setEnabled(false);
        const QString file = path(QStringLiteral("factory.Orva"));
        QVERIFY2(ParameterFiles::Save(*x, file), qPrintable(messages()));
        QVERIFY2(ParameterFiles::Load(*y, file), qPrintable(messages()));
        // Loading x from its own save must give the same device as loading a fresh y from that
        // file; the rules applied on load may change the values x was saved with.
        QVERIFY2(ParameterFiles::Load(*x, file), qPrintable(messages()));   // the same file makes the same device
        QCOMPARE(dump(*y), dump(*x));
        QVERIFY(MessageService::records().isEmpty());
    }
};

// Runs the tests without a GUI application, as only files, SQL and a process are used.
QTEST_GUILESS_MAIN(TestParameterFiles)
#include "tst_parameterfiles.moc"

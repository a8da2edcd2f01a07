// The factory parameter table: its text source, the Presets.fil the build
// makes from it, and what the rest of the program relies on in it.

#include "common/TestSupport.h"
#include "model/Global.h"
#include "resources/PresetTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using PresetTable::Record;

namespace {

// Every block name the main window can open a window for.
const QSet<QString> &knownBlocks()
{
    // Built once on the first call. checkTable accepts a block only if it appears here, apart from
    // the clock tags.
    static const QSet<QString> names = {
        "Accel/Decel", "Analog Input 1", "Analog Input 2", "Analog Input 3", "Analog Input 4",
        "Analog Input 5", "Analog Output 1", "Analog Output 2", "Aux Params", "Aux PI",
        "Calibration", "CTCW", "Current Loop", "Diagnostics", "Digital Input 1", "Digital Input 2",
        "Digital Input 3", "Digital Input 4", "Digital Input 5", "Digital Input 6", "Digital Input 7",
        "Fault Log", "Fault Logic", "Field Crossover", "Field Loop", "F/D Output", "Frequency Input",
        "General Params", "Internal Links", "MinMax", "MOP", "Relay Output 1", "Relay Output 2",
        "Relay Output 3", "Setpoints", "Setpoint Sum", "Start/Stop Logic", "System", "Threshold A",
        "Threshold B", "Timer", "Velocity Loop", "Winder Speed Calc", "Zero Speed"};
    return names;
}

// The drive clock has its own window but no entry in the parent-block table;
// its tags keep the window's name so that they open nothing rather than a
// window that does not show them.
constexpr int FirstClockTag = 256;
// Tags 256 to 262 are the seven clock tags that fixedTags checks one by one.
constexpr int LastClockTag = 262;
const QString ClockBlock = QStringLiteral("Date/Time");

// Number of options of each enumerated unit type (0: not an enumeration).
int optionCount(int unitType)
{
    // For example, unit type 4 has 2 options, so checkTable allows limits of only 0..1 and no
    // decimal places.
    switch (unitType) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 19: case 22: case 28: case 29: case 31:
        return 2;
    case 6: case 21: case 26: case 27:
        return 3;
    case 24:
        return 4;
    case 25:
        return 5;
    default:
        return 0;
    }
}

// What a table must satisfy for the device, the rules and the windows to
// work on it. Returns one line per fault.
QStringList checkTable(const QVector<Record> &records)
{
    // Every fault is collected rather than stopping at the first one, so a single run lists
    // everything that must change in the source.
    QStringList faults;
    auto fault = [&](const Record &r, const QString &what) {
        faults << QStringLiteral("tag %1 (%2): %3").arg(r.tag).arg(r.name, what);
    };
    // This early return keeps records.last() below from being reached on an empty table.
    if (records.isEmpty())
        return {QStringLiteral("the table is empty")};
    // The highest tag. A selector may point at any tag, so its maximum must equal this.
    const int last = records.size() - 1;
    for (int i = 0; i < records.size(); ++i) {
        const Record &r = records.at(i);
        // Each tag must equal its index, and TestFactoryTable::tag relies on that. A record that
        // breaks this gets only this fault, because its other fields cannot be trusted to belong
        // to the tag.
        if (r.tag != i) {
            faults << QStringLiteral("record %1 holds tag %2: tags must run from 0 without gaps").arg(i).arg(r.tag);
            continue;
        }
        // The fields are read as qint64 so that a number too large for the device can be reported
        // here instead of wrapping. The attributes are narrowed to qint32 below.
        const qint64 numbers[] = {r.min, r.max, r.attributes, r.preset, r.value};
        for (qint64 n : numbers) {
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                fault(r, QStringLiteral("%1 does not fit 32 bits").arg(n));
        }
        if (r.name.trimmed().isEmpty())
            fault(r, QStringLiteral("empty name"));
        if (r.name.size() > 40)
            fault(r, QStringLiteral("name longer than 40 characters"));
        // Clock tags must name ClockBlock exactly, and no other tag may use it, because ClockBlock
        // is not in knownBlocks.
        const bool clock = r.tag >= FirstClockTag && r.tag <= LastClockTag;
        if (clock ? r.block != ClockBlock : !knownBlocks().contains(r.block))
            fault(r, QStringLiteral("block \"%1\" opens no window").arg(r.block));
        if (r.min > r.max)
            fault(r, QStringLiteral("Min above Max"));
        if (r.preset < r.min || r.preset > r.max)
            fault(r, QStringLiteral("Preset %1 outside %2..%3").arg(r.preset).arg(r.min).arg(r.max));
        if (r.value < r.min || r.value > r.max)
            fault(r, QStringLiteral("Value %1 outside %2..%3").arg(r.value).arg(r.min).arg(r.max));

        // Any bit outside the known masks is a fault.
        const qint32 a = qint32(r.attributes);
        if (a & ~qint32(AttrDecimalsMask | AttrReadOnly | AttrICR | AttrUnitTypeMask
                        | AttrDestinationSelector | AttrUnsigned | AttrSourceSelector))
            fault(r, QStringLiteral("unknown attribute bits"));
        // A register is 16 bits; the limits must be values it can carry back.
        if (a & AttrUnsigned) {
            // For example, a max of 40000 passes only with AttrUnsigned; without it the signed
            // branch reports the record.
            if (r.min < 0 || r.max > 65535)
                fault(r, QStringLiteral("unsigned limits outside 0..65535"));
        } else if (r.min < -32768 || r.max > 32767) {
            fault(r, QStringLiteral("limits outside the signed 16-bit range (mark it unsigned?)"));
        }
        const bool destination = a & AttrDestinationSelector;
        const bool source = a & AttrSourceSelector;
        if (destination || source) {
            // A selector must carry exactly one of the two selector bits, which is what the
            // selectors test compares against.
            if (destination && source)
                fault(r, QStringLiteral("both selector bits"));
            if (UnitType(a) != 0 || DecimalPlaces(a) != 0)
                fault(r, QStringLiteral("a selector needs unit type 0 and no decimals"));
            if (a & (AttrReadOnly | AttrUnsigned))
                fault(r, QStringLiteral("a selector must be writable and signed"));
            // With smallTable's four records, last is 3, so a selector whose max is 2 is reported.
            if (r.min != 0 || r.max != last)
                fault(r, QStringLiteral("selector limits must be 0..%1 (every tag)").arg(last));
        } else if (UnitType(a) == 0) {
            // Unit type 0 makes the value-entry dialog offer a parameter list.
            fault(r, QStringLiteral("unit type 0 on a parameter that is no selector"));
        }
        // The enumeration check runs only for unit types that optionCount knows. With 5 options,
        // for example, the limits must lie within 0..4.
        if (const int options = optionCount(UnitType(a)); options > 0) {
            if (r.min < 0 || r.max > options - 1 || DecimalPlaces(a) != 0)
                fault(r, QStringLiteral("enumeration limits must lie within its %1 options").arg(options));
        }
        // Tags 434 to 437 may keep the name Reserved and still be writable. Every other Reserved
        // tag must be read only.
        if (r.name == QLatin1String("Reserved") && !(a & AttrReadOnly) && !(r.tag >= 434 && r.tag <= 437))
            fault(r, QStringLiteral("a reserved tag must be read only"));
    }
    // The last record is checked once, after the loop, not for each record.
    if (!(records.last().attributes & AttrReadOnly))
        fault(records.last(), QStringLiteral("the last tag must be read only"));
    return faults;
}

QString sourcePath()
{
    // The text source sits under the source tree, not the build tree.
    return QDir(TestSupport::sourceDir()).filePath(QStringLiteral("resources/presets.csv"));
}

// Reads a built table the way a device does, by field name and in tag order.
QVector<Record> readDatabase(const QString &path, QString *error)
{
    // A named connection keeps this reader apart from any default connection the process may open.
    QVector<Record> records;
    const QString connection = QStringLiteral("tst_factorytable");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // The table is only read, so the built file cannot be changed by the test.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A missing file is reported as an open failure, whatever the driver would do with it.
        if (!QFile::exists(path) || !db.open()) {
            *error = QStringLiteral("%1 cannot be opened: %2").arg(path, db.lastError().text());
        } else {
            QSqlQuery query(db);
            // Tag order is taken from ORDER BY, not from storage order, so index and tag line up
            // the way checkTable expects.
            if (!query.exec(QStringLiteral("SELECT Tag, Min, Max, Attributes, Preset, Value, Name, Block "
                                           "FROM Settings ORDER BY Tag"))) {
                *error = query.lastError().text();
            }
            // The caller must pass an empty error string. Reading stops at the first error,
            // although a record with a null field is still appended before the loop stops.
            while (error->isEmpty() && query.next()) {
                const QSqlRecord row = query.record();
                for (int i = 0; i < row.count(); ++i) {
                    if (row.isNull(i))
                        *error = QStringLiteral("a field without value in %1 of record %2")
                                     .arg(row.fieldName(i)).arg(records.size());
                }
                Record r;
                // Fields are read by name, so a change of column order in the file does not move
                // values between fields.
                r.tag = row.value(QStringLiteral("Tag")).toInt();
                r.min = row.value(QStringLiteral("Min")).toLongLong();
                r.max = row.value(QStringLiteral("Max")).toLongLong();
                r.attributes = row.value(QStringLiteral("Attributes")).toLongLong();
                r.preset = row.value(QStringLiteral("Preset")).toLongLong();
                r.value = row.value(QStringLiteral("Value")).toLongLong();
                r.name = row.value(QStringLiteral("Name")).toString();
                r.block = row.value(QStringLiteral("Block")).toString();
                records.push_back(r);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return records;
}

QString generatorPath()
{
    // The generator is a build tool found next to the test binaries' directory.
    return QDir(TestSupport::binDir()).filePath(QStringLiteral("../buildtools/make_presets"));
}

// A small table that passes the check, for the tests that break it on purpose.
QVector<Record> smallTable()
{
    // Preset and value are left at Record's defaults. checkFindsFaults asserts first that this
    // table passes the check as built.
    auto rec = [](int tag, const char *name, const char *block, qint64 min, qint64 max, qint64 attr) {
        Record r;
        r.tag = tag;
        r.name = QString::fromLatin1(name);
        r.block = QString::fromLatin1(block);
        r.min = min;
        r.max = max;
        r.attributes = attr;
        return r;
    };
    // Four records, so last is 3. Tag 1 is a destination selector over 0..3. Tag 2 has two
    // decimals, unit type 1 and limits ±10000. Tag 3 is a read-only Reserved tag and also the last
    // tag.
    return {rec(0, "None", "System", -32768, 32767, 10 << 5),
            rec(1, "Digital Input 1 Destination", "Digital Input 1", 0, 3, AttrDestinationSelector),
            rec(2, "Reference 1", "Setpoints", -10000, 10000, 2 | (1 << 5)),
            rec(3, "Reserved", "System", -32768, 32767, AttrReadOnly | (10 << 5))};
}

} // namespace

class TestFactoryTable : public QObject
{
    Q_OBJECT

    QVector<Record> m_table;   // the built Presets.fil

    // Looks up by position, which equals the tag only because builtTableIsConsistent checks that
    // rule.
    const Record &tag(int t) const { return m_table.at(t); }

private slots:
    void initTestCase()
    {
        QString error;
        // The built table is read once and shared by all the tests that follow.
        m_table = readDatabase(TestSupport::presetsPath(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The tests below address tags up to 494, so the table must be well past that size.
        QVERIFY(m_table.size() > 500);
    }

    // A stale or hand-edited Presets.fil would hide what the source says.
    void builtTableMatchesSource()
    {
        const PresetTable::Table source = PresetTable::read(sourcePath());
        QVERIFY2(source.error.isEmpty(), qPrintable(source.error));
        // The sizes are compared first so that the loop below can index both tables with the same
        // i.
        QCOMPARE(m_table.size(), source.records.size());
        for (int i = 0; i < m_table.size(); ++i) {
            const Record &a = m_table.at(i);
            const Record &b = source.records.at(i);
            // Names both the tag and the source line, so a failure points straight at the row to
            // edit.
            const QString where = QStringLiteral("tag %1, line %2").arg(i).arg(b.line);
            QVERIFY2(a.tag == b.tag && a.min == b.min && a.max == b.max && a.attributes == b.attributes
                         && a.preset == b.preset && a.value == b.value && a.name == b.name
                         && a.block == b.block,
                     qPrintable(where));
        }
    }

    // Names that a window shows as its row caption, blanks and all.
    void namesAsTheWindowsShowThem_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("name");
        // The two blanks are part of the name and must survive the build unchanged.
        QTest::newRow("253 two blanks after Arm") << 253 << "Arm  OverCurrent Time";
    }

    void namesAsTheWindowsShowThem()
    {
        QFETCH(int, tag);
        QFETCH(QString, name);
        QCOMPARE(this->tag(tag).name, name);
    }

    void builtTableIsConsistent()
    {
        const QStringList faults = checkTable(m_table);
        // Every fault goes into the failure message, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void sourceNamesEveryRecord()
    {
        const PresetTable::Table source = PresetTable::read(sourcePath());
        QVERIFY2(source.error.isEmpty(), qPrintable(source.error));
        // Each source row must carry a non-empty comment column.
        for (const Record &r : source.records)
            QVERIFY2(!r.comment.isEmpty(), qPrintable(QStringLiteral("line %1 has no comment").arg(r.line)));
    }

    // The check itself must catch each kind of fault.
    void checkFindsFaults_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        // Record 2 is set to tag 5, so index 2 no longer matches its tag.
        QTest::newRow("gap in tags") << 2 << "tag" << QString() << qint64(5);
        QTest::newRow("empty name") << 2 << "name" << "" << qint64(0);
        QTest::newRow("long name") << 2 << "name" << QString(41, u'x') << qint64(0);
        QTest::newRow("unknown block") << 2 << "block" << "Reference" << qint64(0);
        // ClockBlock on tag 2, which is not a clock tag, must be rejected.
        QTest::newRow("clock block elsewhere") << 2 << "block" << ClockBlock << qint64(0);
        QTest::newRow("preset above max") << 2 << "preset" << QString() << qint64(10001);
        QTest::newRow("value below min") << 2 << "value" << QString() << qint64(-10001);
        // The selector's max becomes 2 while the last tag is 3.
        QTest::newRow("selector short of last tag") << 1 << "max" << QString() << qint64(2);
        QTest::newRow("selector with a unit") << 1 << "attributes" << QString()
                                              << qint64(AttrDestinationSelector | (1 << 5));
        // Attributes 2 mean two decimals with unit type 0 on a record that is not a selector.
        QTest::newRow("number with unit type 0") << 2 << "attributes" << QString() << qint64(2);
        QTest::newRow("enumeration beyond its options") << 2 << "attributes" << QString() << qint64(4 << 5);
        QTest::newRow("beyond a signed register") << 2 << "max" << QString() << qint64(40000);
        // Attributes 10 << 5 drop AttrReadOnly from the Reserved record, which is also the last
        // one, so two faults are expected.
        QTest::newRow("writable reserved tag") << 3 << "attributes" << QString() << qint64(10 << 5);
    }

    void checkFindsFaults()
    {
        QFETCH(int, record);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QVector<Record> table = smallTable();
        // The table must pass the check before it is altered, or a pass here would prove nothing.
        QVERIFY2(checkTable(table).isEmpty(), qPrintable(checkTable(table).join(u'\n')));
        // A reference, so the change below lands in the table that is checked.
        Record &r = table[record];
        if (field == QLatin1String("tag")) r.tag = int(number);
        else if (field == QLatin1String("name")) r.name = text;
        else if (field == QLatin1String("block")) r.block = text;
        else if (field == QLatin1String("preset")) r.preset = number;
        else if (field == QLatin1String("value")) r.value = number;
        else if (field == QLatin1String("max")) r.max = number;
        else if (field == QLatin1String("attributes")) r.attributes = number;
        // Unit type 4 has 2 options. The limits are narrowed to 0..2 so that the only fault left
        // is the third value, not the record's own range of ±10000.
        if (field == QLatin1String("attributes") && (number & 0x3E0) == (4 << 5)) {
            r.min = 0;
            r.max = 2;   // three values for two options
        }
        // Only requires at least one fault, not any particular one.
        QVERIFY(!checkTable(table).isEmpty());
    }

    void selectors_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("destination");
        for (int t = 1; t <= 7; ++t)
            QTest::addRow("digital input %d", t) << t << true;
        for (int t = 23; t <= 27; ++t)
            QTest::addRow("analog input %d", t - 22) << t << true;
        QTest::newRow("frequency input") << 63 << true;
        for (int t = 69; t <= 71; ++t)
            QTest::addRow("relay %d", t - 68) << t << false;
        QTest::newRow("analog output 1") << 81 << false;
        QTest::newRow("analog output 2") << 82 << false;
        QTest::newRow("frequency/digital output") << 89 << false;
        QTest::newRow("min/max") << 412 << false;
        QTest::newRow("data log 1") << 464 << false;
        QTest::newRow("data log 2") << 465 << false;
        // Internal link k has its source at 364 + 2k and its destination at 365 + 2k, so link 1
        // uses 366 and 367 and link 20 uses 404 and 405.
        for (int k = 1; k <= 20; ++k) {
            QTest::addRow("internal link %d source", k) << 364 + 2 * k << false;
            QTest::addRow("internal link %d destination", k) << 365 + 2 * k << true;
        }
    }

    void selectors()
    {
        QFETCH(int, tag);
        QFETCH(bool, destination);
        const Record &r = this->tag(tag);
        const qint32 want = destination ? AttrDestinationSelector : AttrSourceSelector;
        // Masks both selector bits, so a tag with both set or with the wrong one fails.
        QCOMPARE(qint32(r.attributes) & (AttrDestinationSelector | AttrSourceSelector), want);
        QCOMPARE(r.min, qint64(0));
        // A selector must reach every tag, so its maximum is the table size minus one.
        QCOMPARE(r.max, qint64(m_table.size() - 1));
        QCOMPARE(r.preset, qint64(0));
    }

    // Tags with fixed meanings: the bits they need set and clear, their unit
    // type (-1: any), the values they must admit and the values they hold.
    void fixedTags_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<qint32>("set");
        QTest::addColumn<qint32>("clear");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<QList<qint64>>("admits");
        // The value -1 means any value is allowed, and fixedTags then skips both preset and value.
        QTest::addColumn<qint64>("value");   // -1: not fixed

        const qint32 ro = AttrReadOnly;
        const qint32 sel = AttrDestinationSelector | AttrSourceSelector;
        const qint32 none = 0;
        const qint32 uns = AttrUnsigned;
        const qint32 icr = AttrICR;
        // Tag 0 must be writable and not a selector, with 0 as both preset and value.
        QTest::newRow("0 empty link target") << 0 << none << (ro | sel) << -1 << QList<qint64>{0} << qint64(0);
        // Indexed by k for tags 256 to 262. For k = 4, tag 260 must admit both 1 and 31.
        const int clockMax[] = {59, 59, 23, 7, 31, 12, 99};
        const int clockMin[] = {0, 0, 0, 0, 1, 1, 0};
        for (int k = 0; k < 7; ++k)
            QTest::addRow("clock %d", 256 + k) << 256 + k << none << (ro | sel) << -1
                                               << QList<qint64>{clockMin[k], clockMax[k]} << qint64(-1);
        // Tag 406 must carry AttrICR and be writable.
        QTest::newRow("406 save") << 406 << icr << ro << -1 << QList<qint64>{0, 1} << qint64(0);
        QTest::newRow("407 load") << 407 << none << ro << -1 << QList<qint64>{0, 1} << qint64(0);
        QTest::newRow("408 reinitialise") << 408 << none << ro << -1 << QList<qint64>{0, 1, 2} << qint64(0);
        QTest::newRow("409 version") << 409 << ro << sel << -1 << QList<qint64>{25, 26, 29} << qint64(-1);
        QTest::newRow("419 comm/menu version") << 419 << (ro | uns) << sel << -1
                                               << QList<qint64>{0, 65535} << qint64(-1);
        QTest::newRow("491 trigger version") << 491 << ro << sel << -1 << QList<qint64>{4} << qint64(-1);
        QTest::newRow("492 boot version") << 492 << ro << sel << -1 << QList<qint64>{0} << qint64(-1);
        // 64 values: each code from 0 to 31, both alone and with 0x100 set. Code 5 gives 5 and
        // 261, for example.
        QList<qint64> models;
        for (int code = 0; code <= 31; ++code)
            models << code << (0x100 | code);
        QTest::newRow("411 drive model") << 411 << none << (ro | sel) << 20 << models << qint64(-1);
        QTest::newRow("420 fault reset") << 420 << none << ro << -1 << QList<qint64>{0, 1} << qint64(0);
        QTest::newRow("421 command entry") << 421 << none << ro << -1
                                           << QList<qint64>{0, 101, 188, 189, 1000, 9999} << qint64(0);
        QTest::newRow("422 drive status") << 422 << ro << sel << -1 << QList<qint64>{0, 1, 8} << qint64(-1);
        QTest::newRow("439 unsaved") << 439 << ro << sel << -1 << QList<qint64>{0, 1} << qint64(0);
        // 0x5555 is 21845, within the signed range. Tag 461's 0xAAAA is 43690, above 32767, so
        // that row also requires AttrUnsigned.
        QTest::newRow("460 address test") << 460 << ro << sel << -1 << QList<qint64>{0x5555} << qint64(0x5555);
        QTest::newRow("461 address test, mode 1") << 461 << (ro | uns) << sel << -1
                                                  << QList<qint64>{0xAAAA} << qint64(0xAAAA);
        QTest::newRow("466 data log control") << 466 << none << (ro | sel) << -1
                                              << QList<qint64>{0, 1, 2, 4} << qint64(-1);
        QTest::newRow("467 data log count") << 467 << none << (ro | sel) << -1
                                            << QList<qint64>{0, 360, 10000} << qint64(-1);
        // The loop-tuning wizard's timer set-up and restore.
        QTest::newRow("311 timer reset") << 311 << none << ro << -1 << QList<qint64>{0, 1} << qint64(-1);
        QTest::newRow("312 step duration") << 312 << none << ro << 12 << QList<qint64>{10, 50} << qint64(-1);
        QTest::newRow("365 reset invert") << 365 << none << ro << -1 << QList<qint64>{1} << qint64(-1);
        QTest::newRow("428 timer") << 428 << none << sel << 12 << QList<qint64>{0, 2400, 2409} << qint64(-1);
        // Values the wizards and checkout pages write.
        QTest::newRow("115 aux 1") << 115 << none << (ro | sel) << -1
                                   << QList<qint64>{0x4000, 10000, -10000} << qint64(-1);
        QTest::newRow("117 aux 3") << 117 << none << (ro | sel) << -1 << QList<qint64>{0, 10000} << qint64(-1);
        QTest::newRow("190 forward max") << 190 << none << ro << 1 << QList<qint64>{10000} << qint64(-1);
        QTest::newRow("191 reverse max") << 191 << none << ro << 1 << QList<qint64>{-10000} << qint64(-1);
        QTest::newRow("99 positive limit") << 99 << none << ro << 1 << QList<qint64>{15000} << qint64(-1);
        QTest::newRow("100 negative limit") << 100 << none << ro << 1 << QList<qint64>{-15000} << qint64(-1);
        QTest::newRow("83 gain cap") << 83 << none << ro << -1 << QList<qint64>{20000} << qint64(-1);
        QTest::newRow("84 gain cap") << 84 << none << ro << -1 << QList<qint64>{20000} << qint64(-1);
        QTest::newRow("95 gain cap") << 95 << none << ro << -1 << QList<qint64>{0, 20000} << qint64(-1);
        QTest::newRow("96 sonic bias") << 96 << none << ro << -1 << QList<qint64>{35} << qint64(-1);
        QTest::newRow("64 sonic range") << 64 << uns << ro << 11 << QList<qint64>{600, 42000} << qint64(-1);
        QTest::newRow("65 sonic range") << 65 << uns << ro << 11 << QList<qint64>{600, 42000} << qint64(-1);
        QTest::newRow("164 sonic range") << 164 << uns << sel << 11 << QList<qint64>{600, 42000} << qint64(-1);
        QTest::newRow("170 status starts in Hz") << 170 << ro << sel << 11 << QList<qint64>{-1, 0, 2000} << qint64(-1);
        QTest::newRow("122 drive amps") << 122 << ro << sel << 14 << QList<qint64>{0, 1165, 2800} << qint64(-1);
        QTest::newRow("123 motor amps") << 123 << none << (ro | sel) << 14 << QList<qint64>{0, 1165, 2800} << qint64(-1);
        QTest::newRow("128 motor volts") << 128 << none << (ro | sel) << 16 << QList<qint64>{0, 500} << qint64(-1);
        QTest::newRow("339 field demand") << 339 << none << ro << 1 << QList<qint64>{0, 10000} << qint64(-1);
        QTest::newRow("224 ramp input") << 224 << none << ro << 1 << QList<qint64>{0} << qint64(-1);
        QTest::newRow("327 sonic clock") << 327 << none << sel << -1 << QList<qint64>{0} << qint64(-1);
    }

    void fixedTags()
    {
        QFETCH(int, tag);
        QFETCH(qint32, set);
        QFETCH(qint32, clear);
        QFETCH(int, unitType);
        QFETCH(QList<qint64>, admits);
        QFETCH(qint64, value);
        const Record &r = this->tag(tag);
        const qint32 a = qint32(r.attributes);
        // Every bit in set must be present, and no bit in clear may be.
        QCOMPARE(a & set, set);
        QCOMPARE(a & clear, 0);
        // A negative unitType skips the unit type comparison.
        if (unitType >= 0)
            QCOMPARE(UnitType(a), unitType);
        for (qint64 v : admits)
            QVERIFY2(r.min <= v && v <= r.max, qPrintable(QStringLiteral("%1 outside %2..%3").arg(v).arg(r.min).arg(r.max)));
        if (value >= 0) {
            QCOMPARE(r.preset, value);
            QCOMPARE(r.value, value);
        }
    }

    void parameterCountIsTheRecordCount()
    {
        // Tag 440 holds the record count in both preset and value, so adding a row to the source
        // means updating this tag too.
        QCOMPARE(tag(440).value, qint64(m_table.size()));
        QCOMPARE(tag(440).preset, qint64(m_table.size()));
        QVERIFY(tag(440).attributes & AttrReadOnly);
    }

    // Values the dependency rules and the windows read as numbers or options.
    void enumerations_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("unitType");
        // The unit types here must match what optionCount knows, or checkTable would skip their
        // limit check.
        for (int t = 28; t <= 32; ++t) QTest::addRow("polarity %d", t) << t << 2;
        for (int t = 33; t <= 37; ++t) QTest::addRow("type %d", t) << t << 3;
        for (int t = 132; t <= 138; ++t) QTest::addRow("digital status %d", t) << t << 7;
        QTest::newRow("F/D mode") << 90 << 5;
        QTest::newRow("feedback select") << 197 << 6;
        QTest::newRow("logic select") << 245 << 8;
        QTest::newRow("frequency sign") << 349 << 9;
        QTest::newRow("fan mode") << 410 << 19;
        QTest::newRow("stop mode") << 232 << 21;
        QTest::newRow("tach type") << 127 << 22;
        QTest::newRow("encoder lines") << 124 << 24;
        QTest::newRow("diameter select") << 442 << 27;
        QTest::newRow("frequency input mode") << 468 << 29;
        QTest::newRow("field IFB select") << 487 << 31;
        for (int t : {104, 305, 306, 329, 331, 423, 493, 494})
            QTest::addRow("switch %d", t) << t << 4;
        // Read as plain numbers by the windows.
        for (int t : {109, 110, 203, 215, 216})
            QTest::addRow("plain %d", t) << t << 10;
        for (int t = 139; t <= 143; ++t) QTest::addRow("analog status %d", t) << t << 10;
        QTest::newRow("analog output status 1") << 168 << 10;
        QTest::newRow("analog output status 2") << 169 << 10;
    }

    void enumerations()
    {
        QFETCH(int, tag);
        QFETCH(int, unitType);
        const Record &r = this->tag(tag);
        QCOMPARE(UnitType(qint32(r.attributes)), unitType);
        // Decimal places must be zero for all of these, whatever the unit type.
        QCOMPARE(DecimalPlaces(qint32(r.attributes)), 0);
    }

    void wizardMessageNames_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("name");
        // Wizard messages use these names exactly as written, so renaming a tag in the source
        // would change the messages.
        QTest::newRow("99") << 99 << "Positive I Limit";
        QTest::newRow("100") << 100 << "Negative I Limit";
        QTest::newRow("226") << 226 << "Fwd Accel A";
        QTest::newRow("227") << 227 << "Fwd Decel A";
        QTest::newRow("228") << 228 << "Rev Accel A";
        QTest::newRow("229") << 229 << "Rev Decel A";
        QTest::newRow("307") << 307 << "Fwd Accel B";
        QTest::newRow("308") << 308 << "Fwd Decel B";
        QTest::newRow("309") << 309 << "Rev Accel B";
        QTest::newRow("310") << 310 << "Rev Decel B";
    }

    void wizardMessageNames()
    {
        QFETCH(int, tag);
        QFETCH(QString, name);
        QCOMPARE(this->tag(tag).name, name);
    }

    // Polarity 0 (unipolar) is the preset, so the calibration limits must be
    // the unipolar ones the rules would give.
    void calibrationLimitsMatchUnipolar()
    {
        // For n = 1, polarity tag 28 must have preset 0, and tags 38 and 43 must have limits of
        // 0..4095. The same holds for n up to 5.
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(tag(n + 27).preset, qint64(0));
            for (int t : {n + 37, n + 42}) {
                QCOMPARE(tag(t).min, qint64(0));
                QCOMPARE(tag(t).max, qint64(4095));
            }
        }
    }

    // The model rule for custom drives clears the armature current's lowest
    // decimal bit, so it must carry one.
    void armatureAmpsHasADecimal()
    {
        // Bit 0 of the attributes must be set on tag 114. Tag 128's max must stay below 6000.
        QCOMPARE(tag(114).attributes & 1, qint64(1));
        QVERIFY(tag(128).max < 6000);
    }

    void generator_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const QByteArray header = "Tag,Name,Block,Min,Max,Attributes,Preset,Value,Comment\n";
        QTest::newRow("bad number") << header + "0,A,System,0,1,u10,0,0,x\n1,B,System,0,x1,u10,0,0,y\n"
                                    << ":3: Max \"x1\" is not a number";
        QTest::newRow("bad attributes") << header + "0,A,System,0,1,u10 q,0,0,x\n"
                                        << ":2: Attributes \"u10 q\" are not understood";
        QTest::newRow("missing field") << header + "0,A,System,0,1,u10,0,0\n" << ":2: 8 fields instead of 9";
        QTest::newRow("open quote") << header + "0,\"A,System,0,1,u10,0,0,x\n" << ":2: a quoted field is not closed";
        QTest::newRow("gap") << header + "0,A,System,0,1,u10,0,0,x\n2,B,System,0,1,u10,0,0,x\n"
                             << ":3: tag 2: expected tag 1";
        QTest::newRow("empty block") << header + "0,A,,0,1,u10,0,0,x\n" << ":2: tag 0: Block is empty";
        QTest::newRow("no header") << QByteArray("0,A,System,0,1,u10,0,0,x\n") << ":1: the header must be";
    }

    // A malformed source stops the build with the line to look at, and
    // leaves any table already built alone.
    void generator()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("presets.csv"));
        const QString target = dir.filePath(QStringLiteral("Presets.fil"));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        // A good table is copied to the target first, so the test can show that a failed run
        // leaves it unchanged.
        QVERIFY(QFile::copy(TestSupport::presetsPath(), target));
        QProcess p;
        // The generator takes the source path and then the target path.
        p.start(generatorPath(), {source, target});
        QVERIFY2(p.waitForFinished(30000), qPrintable(generatorPath()));
        // Exit code 1 signals a rejected source.
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QString error;
        // The target still holds as many records as the built table, so it was not overwritten or
        // cut short.
        QCOMPARE(readDatabase(target, &error).size(), m_table.size());
        // No .tmp file is left behind after the failure.
        QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
    }

    void generatorWritesTagOrderAndWords()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("presets.csv"));
        const QString target = dir.filePath(QStringLiteral("Presets.fil"));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Covers a comment line, a blank line, a quoted comma, doubled quotes in a name, "last" as
        // Max, hex and word values, and attribute words.
        f.write("# a comment line\n"
                "Tag,Name,Block,Min,Max,Attributes,Preset,Value,Comment\n"
                "0,None,System,-32768,32767,u10,0,0,\"empty, writable\"\n"
                "1,Sel,Digital Input 1,0,last,dst,0,0,x\n"
                "\n"
                "2,\"Say \"\"hi\"\"\",System,0,65535,ro uns u17,0xAAAA,count,x\n");
        f.close();
        QProcess p;
        p.start(generatorPath(), {source, target});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QString error;
        const QVector<Record> t = readDatabase(target, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The comment line and the blank line produce no records.
        QCOMPARE(t.size(), 3);
        // "last" becomes the highest tag, which is 2 in a table of three records.
        QCOMPARE(t.at(1).max, qint64(2));
        QCOMPARE(t.at(1).attributes, qint64(AttrDestinationSelector));
        QCOMPARE(t.at(2).name, QStringLiteral("Say \"hi\""));
        // "ro uns u17" adds AttrReadOnly, AttrUnsigned and unit type 17 shifted left by 5.
        QCOMPARE(t.at(2).attributes, qint64(AttrReadOnly | AttrUnsigned | (17 << 5)));
        QCOMPARE(t.at(2).preset, qint64(0xAAAA));
        // "count" becomes the number of records, 3, the same rule that tag 440 follows.
        QCOMPARE(t.at(2).value, qint64(3));
    }
};

// Reading the table with SQL and running the generator need no GUI, so no GUI application is
// created.
QTEST_GUILESS_MAIN(TestFactoryTable)
#include "tst_factorytable.moc"

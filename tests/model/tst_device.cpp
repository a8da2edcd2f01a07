/*
 * Tests one device against the factory table it is built from. It covers reading the rows,
 * reporting faulty tables, setting values against their limits and per-tag write states,
 * properties that do or do not mark the device as modified, refused property values, model and
 * stop-status checks, attribute tests, and when a reading counts as live. A FakeHost, set as the
 * model host, answers whether the program is online and counts caption updates, which follow each
 * change of the modified mark. Most cases build a device from the 500-row table installed in
 * initTestCase; cases that need another table install their own ScopedPresets, and
 * realFactoryTable points back at the fixture's path. errorOf returns the thrown AppError, or one
 * numbered 0 when nothing throws.
 */
#include "common/ClassOrvantaTestAccess.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/FactoryTable.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include <QFile>
#include <QtTest>
#include <memory>

using PresetsFixture::Row;

namespace {

class FakeHost : public ModelHost
{
public:
    // Decides what setParamValue does with a tag's write state: online, a taken value becomes
    // pending (state 2).
    bool online = false;
    int captions = 0;
    bool isOnline() const override { return online; }
    // Lets the cases check that each change of the modified mark brings exactly one caption
    // update.
    void updateCaption() override { ++captions; }
};

// A tag no dependency rule touches, with limits 10..20 and value 12.
constexpr int Tag = 200;

QVector<Row> deviceRows()
{
    QVector<Row> rows = PresetsFixture::plainRows(500);
    rows[Tag].min = 10;
    rows[Tag].max = 20;
    rows[Tag].preset = 15;
    rows[Tag].value = 12;
    rows[Tag].name = "Test Value";
    rows[Tag].block = "FormSetpoints";
    // Lets model codes up to the 32-bit maximum, such as 70000, lie within the drive-model tag's
    // limits.
    rows[TagDriveModel].max = 0x7FFFFFFF;
    return rows;
}

template <typename F>
AppError errorOf(F &&f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e;
    }
    // Number 0 with an empty description stands for "nothing was thrown".
    return AppError(0, QString());
}

} // namespace

class TestDevice : public QObject
{
    Q_OBJECT

    FakeHost m_host;
    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        setModelHost(&m_host);
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(deviceRows());
    }

    void cleanupTestCase()
    {
        setModelHost(nullptr);
        Devices::reset();
    }

    void init()
    {
        m_host.online = false;
        m_host.captions = 0;
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    // --- creation from the factory table --------------------------------

    void creationFromTable_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("500") << 500;
    }

    void creationFromTable()
    {
        QFETCH(int, records);
        QVector<Row> rows = PresetsFixture::plainRows(records);
        // Only the last row carries distinctive values, so the checks prove that the reader
        // reaches the end of the table. With one record that row is tag 0.
        Row &last = rows.last();
        last.min = -5;
        last.max = 70000;
        last.attributes = AttrICR | 2;
        last.preset = 33;
        last.value = 44;
        last.block = "FormSystem";
        PresetsFixture::ScopedPresets presets(rows);
        ClassOrvanta d;
        // Both the software and the hardware counts start at the size of the table.
        QCOMPARE(int(d.ParamCountSoftware()), records);
        QCOMPARE(int(d.ParamCountHardware()), records);
        const int t = records - 1;
        QCOMPARE(d.ParamMin(t), -5);
        QCOMPARE(d.ParamMax(t), 70000);
        QCOMPARE(d.ParamAttributes(t), qint32(AttrICR | 2));
        QCOMPARE(d.ParamPreset(t), 33);
        QCOMPARE(d.ParamValue(t), 44);   // the initial value, not the preset
        QCOMPARE(d.ParamName(t), QString("Param %1").arg(t));
        QCOMPARE(d.ParamBlock(t), QString("FormSystem"));
        QCOMPARE(d.ParamWriteFlag(t), 0);
        QCOMPARE(d.factory().size(), records);
        // just past the table: attributes and name are probes, the rest errors
        QCOMPARE(d.ParamAttributes(records), 0);
        QVERIFY(d.ParamName(records).isEmpty());
        QCOMPARE(errorOf([&] { d.ParamValue(records); }).number(), 9L);
        QCOMPARE(errorOf([&] { d.ParamValue(-1); }).number(), 9L);
        QCOMPARE(errorOf([&] { d.ParamAttributes(-1); }).number(), 9L);
        QCOMPARE(errorOf([&] { d.ParamName(-1); }).number(), 9L);
        QCOMPARE(errorOf([&] { (void)d.IsType(AttrReadOnly, records); }).number(), 9L);
        // the device's own properties after creation
        QCOMPARE(d.Name(), QString("Orvanta"));
        QCOMPARE(d.DeviceType(), QString("Orvanta"));
        QCOMPARE(d.FileName(), QString("Unnamed"));
        QVERIFY(d.Enabled());
        QVERIFY(d.AutoSetParamCount());
        QVERIFY(!d.SoftwareModifiedFlag());
        QVERIFY(d.Key().isEmpty());
        QCOMPARE(int(d.NetworkAddress()), 0);
    }

    void tableWithoutTagFieldReadsInRecordOrder()
    {
        QVector<Row> rows = PresetsFixture::plainRows(3);
        PresetsFixture::Options options;
        // Without a tag field, each record's position in the file gives its tag.
        options.tagField = false;
        PresetsFixture::ScopedPresets presets(rows, options);
        ClassOrvanta d;
        QCOMPARE(int(d.ParamCountSoftware()), 3);
        QCOMPARE(d.ParamName(2), QString("Param 2"));
    }

    void tagFieldDecidesTheOrder()
    {
        // records stored out of order are read by their tags
        QVector<Row> rows = PresetsFixture::plainRows(3);
        PresetsFixture::Options options;
        // The records are stored with tags 2, 0 and 1, so tag 0 comes from the second record,
        // "Param 1".
        options.tags = {2, 0, 1};
        PresetsFixture::ScopedPresets presets(rows, options);
        ClassOrvanta d;
        QCOMPARE(d.ParamName(0), QString("Param 1"));
        QCOMPARE(d.ParamName(2), QString("Param 0"));
    }

    void replacedTableIsReadAgain()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath("other.fil");
        PresetsFixture::write(other, PresetsFixture::plainRows(9));
        PresetsFixture::ScopedPresets presets(PresetsFixture::plainRows(4));
        // Each new device reads the file again, so after the swap the next device has 9 tags.
        QCOMPARE(int(ClassOrvanta().ParamCountSoftware()), 4);
        // replaced behind the reader's back, as a new build of the program would
        QVERIFY(QFile::remove(presets.path()));
        QVERIFY(QFile::copy(other, presets.path()));
        QCOMPARE(int(ClassOrvanta().ParamCountSoftware()), 9);
    }

    void badFactoryTable_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("named");   // the description must say this
        // Fault 0 removes the file and fault 9 overwrites it with bytes that do not form a
        // database; the other numbers select options in badFactoryTable.
        QTest::newRow("missing file") << 0 << "Presets.fil";
        QTest::newRow("missing table") << 1 << "\"Settings\"";
        QTest::newRow("missing field Max") << 2 << "\"Max\"";
        QTest::newRow("missing field Block") << 3 << "\"Block\"";
        QTest::newRow("gap in tags") << 4 << "tag 3";
        QTest::newRow("repeated tag") << 5 << "holds tag 2 more than once";
        QTest::newRow("negative tag") << 10 << "tag -1, which is not a tag (expected tag 0)";
        QTest::newRow("Null Min") << 6 << "\"Min\" of tag 5";
        QTest::newRow("Null Name") << 7 << "\"Name\" of tag 0";
        QTest::newRow("empty table") << 8 << "no records";
        QTest::newRow("not a database") << 9 << "Presets.fil";
    }

    void badFactoryTable()
    {
        QFETCH(int, fault);
        QFETCH(QString, named);
        QVector<Row> rows = PresetsFixture::plainRows(8);
        PresetsFixture::Options options;
        switch (fault) {
        case 1: options.table = "Parameters"; break;
        case 2: options.omitFields = {"Max"}; break;
        case 3: options.omitFields = {"Block"}; break;
        // Tag 3 is skipped, so the tags run 0 to 2 and then 4 to 8.
        case 4: options.tags = {0, 1, 2, 4, 5, 6, 7, 8}; break;
        // Tag 2 appears twice and tag 7 never appears.
        case 5: options.tags = {0, 1, 2, 2, 3, 4, 5, 6}; break;
        case 6: options.nullFields = {{5, "Min"}}; break;
        case 7: options.nullFields = {{0, "Name"}}; break;
        case 8: rows.clear(); break;
        // -1 comes first where tag 0 is expected, and the description must name both.
        case 10: options.tags = {-1, 0, 1, 2, 3, 4, 5, 6}; break;
        default: break;
        }
        PresetsFixture::ScopedPresets presets(rows, options);
        if (fault == 0)
            QFile::remove(presets.path());
        if (fault == 9) {
            QFile f(presets.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'z'));
        }
        // Constructing the device alone must throw.
        const AppError e = errorOf([] { ClassOrvanta d; });
        QVERIFY2(e.number() != 0, "the device was made from a bad table");
        QVERIFY2(e.description().contains(named), qPrintable(e.description()));
        if (fault != 8)
            QVERIFY2(fault < 4 || fault == 9 || e.description().contains(presets.path()), qPrintable(e.description()));
    }

    void realFactoryTable()
    {
        const QString path = TestSupport::presetsPath();
        QVERIFY2(QFile::exists(path), qPrintable(path + " is not built"));
        const QVector<ClassOrvanta::ParamRow> rows = FactoryTable::read(path);
        // The real table must reach at least TagTriggerVersion.
        QVERIFY(rows.size() > TagTriggerVersion);
        ClassOrvanta::setPresetsFile(path);
        ClassOrvanta d;
        // The fixture path is restored before any check, so a failure here leaves the other cases
        // on their own table.
        ClassOrvanta::setPresetsFile(m_presets->path());
        QCOMPARE(int(d.ParamCountSoftware()), rows.size());
        QCOMPARE(d.ParamName(TagDriveModel), rows[TagDriveModel].name);
    }

    // --- ParamValue and ParamUpdate ---------------------------------------

    void paramValue_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("startState");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("writeFlag");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("message");
        //                            online start new  taken value state wflag  mod    msg
        QTest::newRow("offline") << false << 0 << 15 << true << 15 << 0 << false << true << false;
        QTest::newRow("offline drops pending") << false << 2 << 15 << true << 15 << 0 << false << true << false;
        QTest::newRow("offline drops hold") << false << 1 << 15 << true << 15 << 0 << false << true << false;
        QTest::newRow("online") << true << 0 << 15 << true << 15 << 2 << true << true << false;
        QTest::newRow("online held") << true << 1 << 15 << true << 15 << 2 << true << true << false;
        QTest::newRow("min accepted") << false << 0 << 10 << true << 10 << 0 << false << true << false;
        QTest::newRow("max accepted") << true << 0 << 20 << true << 20 << 2 << true << true << false;
        QTest::newRow("same value offline") << false << 2 << 12 << true << 12 << 2 << false << false << false;
        QTest::newRow("same value online") << true << 1 << 12 << true << 12 << 1 << false << false << false;
        QTest::newRow("above max") << true << 1 << 21 << false << 12 << 1 << false << false << true;
        QTest::newRow("below min") << false << 2 << 9 << false << 12 << 2 << false << false << true;
    }

    void paramValue()
    {
        QFETCH(bool, online);
        QFETCH(int, startState);
        QFETCH(int, newValue);
        QFETCH(bool, taken);
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(bool, writeFlag);
        QFETCH(bool, modified);
        QFETCH(bool, message);
        ClassOrvanta d;
        d.setParamWriteFlag(Tag, startState);
        m_host.online = online;
        m_host.captions = 0;
        // setParamValue returns whether the value was taken.
        QCOMPARE(d.setParamValue(Tag, newValue), taken);
        QCOMPARE(d.ParamValue(Tag), value);
        QCOMPARE(d.ParamWriteFlag(Tag), state);
        QCOMPARE(d.WriteFlag(), writeFlag);
        QCOMPARE(d.SoftwareModifiedFlag(), modified);
        // Exactly one caption update whenever the value marks the device as modified, and none
        // otherwise.
        QCOMPARE(m_host.captions, modified ? 1 : 0);   // the caption follows the mark
        const auto records = MessageService::records();
        QCOMPARE(records.size(), message ? 1 : 0);
        if (message) {
            // The message names the tag by its number.
            QCOMPARE(records[0].text, QString("Invalid property value Parameter: %1").arg(Tag));
            QCOMPARE(records[0].style, 0);
            QCOMPARE(records[0].title, QString("DravixV2"));
        }
    }

    void outOfRangeValueIsReportedEvenWhenEqual()
    {
        ClassOrvanta d;
        // ParamUpdate does not check limits, so 25 is stored above the maximum of 20.
        // setParamValue still refuses 25 even though the value would not change.
        d.ParamUpdate(Tag, 25);   // the drive may hold a value outside the table's limits
        QVERIFY(!d.setParamValue(Tag, 25));
        QCOMPARE(MessageService::records().size(), 1);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    void paramValueOutsideTable()
    {
        ClassOrvanta d;
        // Tag 500 is one past the 500-row table.
        QCOMPARE(errorOf([&] { d.setParamValue(500, 0); }).number(), 9L);
        QCOMPARE(errorOf([&] { d.ParamUpdate(-1, 0); }).number(), 9L);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    void paramUpdate_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("newValue");
        QTest::addColumn<int>("value");
        // In state 0 a read from the drive is taken whatever its value, with no limit check.
        // States 1 and 2 keep the local value, so a drive read cannot overwrite an edit.
        QTest::newRow("in step takes it") << 0 << 17 << 17;
        QTest::newRow("no limit check") << 0 << 9999 << 9999;
        QTest::newRow("held keeps local") << 1 << 17 << 12;
        QTest::newRow("pending keeps local") << 2 << 17 << 12;
    }

    void paramUpdate()
    {
        QFETCH(int, state);
        QFETCH(int, newValue);
        QFETCH(int, value);
        ClassOrvanta d;
        m_host.online = true;
        d.setParamWriteFlag(Tag, state);
        m_host.captions = 0;
        d.ParamUpdate(Tag, newValue);
        QCOMPARE(d.ParamValue(Tag), value);
        QCOMPARE(d.ParamWriteFlag(Tag), state);
        QVERIFY(!d.SoftwareModifiedFlag());
        QVERIFY(!d.WriteFlag());
        QCOMPARE(m_host.captions, 0);
        QVERIFY(MessageService::records().isEmpty());
        // once the tag is in step again the next read is taken
        d.setParamWriteFlag(Tag, 0);
        d.ParamUpdate(Tag, 18);
        QCOMPARE(d.ParamValue(Tag), 18);
    }

    void writeFlagState()
    {
        ClassOrvanta d;
        // Write states run from 0 to 2. -1 and 3 throw 380 and leave the state at 0.
        for (int bad : {-1, 3}) {
            const AppError e = errorOf([&] { d.setParamWriteFlag(Tag, bad); });
            QCOMPARE(e.number(), 380L);
            QCOMPARE(d.ParamWriteFlag(Tag), 0);
        }
        QCOMPARE(errorOf([&] { d.setParamWriteFlag(500, 1); }).number(), 9L);
        d.setParamWriteFlag(Tag, 2);
        QCOMPARE(d.ParamWriteFlag(Tag), 2);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    void initializeFromFactory()
    {
        ClassOrvanta d;
        m_host.online = true;
        d.setParamValue(Tag, 19);
        // Gives tag 300 a source of 3, so the reset can be seen clearing it.
        ClassOrvantaTestAccess::setSource(d, 300, 3);
        // Values go back to the table's initial value (12, not the preset 15), and write states
        // and sources go back to 0.
        d.InitializeParamFromFactory();
        QCOMPARE(d.ParamValue(Tag), 12);
        QCOMPARE(d.ParamWriteFlag(Tag), 0);
        QCOMPARE(d.ParamSource(300), 0);
    }

    // --- properties -------------------------------------------------------

    void markingProperties()
    {
        ClassOrvanta d;
        // The mark and the caption count are cleared before each change, so the helper returns
        // whether that change alone set the mark.
        auto marks = [&](auto change) {
            d.setSoftwareModifiedFlag(false);
            m_host.captions = 0;
            change();
            return d.SoftwareModifiedFlag();
        };
        QVERIFY(marks([&] { d.setName("Line 2"); }));
        QCOMPARE(m_host.captions, 1);
        QVERIFY(marks([&] { d.setEnabled(false); }));
        QVERIFY(marks([&] { d.setNotes("oiled"); }));
        QVERIFY(marks([&] { d.setNetworkAddress(7); }));
        QCOMPARE(int(d.NetworkAddress()), 7);
        // The file name, the write flags, test-address mode, automatic counting, per-tag write
        // states and drive reads all leave the mark as it was.
        QVERIFY(!marks([&] { d.setFileName("/tmp/x.Orva"); }));
        QVERIFY(!marks([&] { d.setWriteFlag(true); }));
        QVERIFY(!marks([&] { d.setWriteEntireSetFlag(true); }));
        QVERIFY(!marks([&] { d.setTestAddressMode(true); }));
        QVERIFY(!marks([&] { d.setAutoSetParamCount(false); }));
        QVERIFY(!marks([&] { d.setParamWriteFlag(Tag, 1); d.SetAllWriteFlags(2); }));
        QVERIFY(!marks([&] { d.ParamUpdate(Tag, 13); }));
    }

    void refusedProperties_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("number");
        QTest::newRow("address 0") << 0 << 380;
        QTest::newRow("count 0") << 1 << 380;
        QTest::newRow("count above software") << 2 << 380;
        QTest::newRow("count negative") << 3 << 380;
        QTest::newRow("key twice") << 4 << 513;
    }

    void refusedProperties()
    {
        QFETCH(int, which);
        QFETCH(int, number);
        ClassOrvanta d;
        d.setName("Drive 9");
        d.setNetworkAddress(9);
        d.setKey("E00001");
        d.setAutoSetParamCount(false);
        // Automatic counting is off and the hardware count is 300. The list counts are kept so the
        // test can check that a refused change does not rebuild them.
        d.setParamCountHardware(300);
        d.setSoftwareModifiedFlag(false);
        const qint16 scanRows = d.ScanListCount();
        const qint16 writeRows = d.WriteListCount();
        const AppError e = errorOf([&] {
            switch (which) {
            case 0: d.setNetworkAddress(0); break;
            case 1: d.setParamCountHardware(0); break;
            // One more than the software count is refused.
            case 2: d.setParamCountHardware(qint16(d.ParamCountSoftware() + 1)); break;
            case 3: d.setParamCountHardware(-1); break;
            case 4: d.setKey("E00002"); break;
            }
        });
        QCOMPARE(e.number(), long(number));
        QCOMPARE(e.description(), QString(number == 380 ? "Invalid property value" : "Property can only be set once"));
        // The error's source is "DravixV2." followed by the device's name.
        QCOMPARE(e.source(), QString("DravixV2.Drive 9"));
        // nothing changed
        QCOMPARE(int(d.NetworkAddress()), 9);
        QCOMPARE(d.Key(), QString("E00001"));
        QCOMPARE(int(d.ParamCountHardware()), 300);
        QCOMPARE(d.ScanListCount(), scanRows);
        QCOMPARE(d.WriteListCount(), writeRows);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    void paramCountMarksOnlyWithoutAutoSet()
    {
        ClassOrvanta d;
        // With automatic counting on, setting the count does not mark the device. With it off,
        // even the same count marks it.
        d.setParamCountHardware(100);
        QVERIFY(!d.SoftwareModifiedFlag());
        d.setAutoSetParamCount(false);
        d.setParamCountHardware(100);   // also the value it already has
        QVERIFY(d.SoftwareModifiedFlag());
        // the rows above the count keep their contents
        QCOMPARE(d.ParamValue(Tag), 12);
        QCOMPARE(d.ParamMax(Tag), 20);
    }

    // --- model and status ---------------------------------------------------

    void model_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("regen");
        // Valid means the model table names the code. In these rows IsRegen is true exactly when
        // bit 0x10 of the code is clear: 19 is 0x13 and has it set, while 32 is 0x20 and does not.
        QTest::newRow("0") << 0 << false << true;
        QTest::newRow("16") << 16 << false << false;
        QTest::newRow("0x100") << 0x100 << false << true;
        QTest::newRow("0x110") << 0x110 << false << false;
        QTest::newRow("3") << 3 << true << true;
        QTest::newRow("19") << 19 << true << false;
        QTest::newRow("15") << 15 << true << true;
        QTest::newRow("31") << 31 << true << false;
        QTest::newRow("0x101") << 0x101 << true << true;
        QTest::newRow("32 outside the table") << 32 << false << true;
        QTest::newRow("255 outside the table") << 255 << false << false;
        QTest::newRow("70000 beyond 16 bits") << 70000 << false << false;
        QTest::newRow("-1") << -1 << false << false;
    }

    void model()
    {
        QFETCH(qint32, code);
        QFETCH(bool, valid);
        QFETCH(bool, regen);
        ClassOrvanta d;
        d.ParamUpdate(TagDriveModel, code);
        QCOMPARE(d.IsValidModel(), valid);
        QCOMPARE(d.IsRegen(), regen);
    }

    void validModelAgreesWithModelTable()
    {
        ClassOrvanta d;
        const ClassOrvantas &orva = Devices::Orva();
        const QString undefined = orva.DriveModels(0);
        // Every code up to 0x1FF must agree with DriveModels on being defined.
        for (int code = 0; code < 0x200; ++code) {
            d.ParamUpdate(TagDriveModel, code);
            QCOMPARE(d.IsValidModel(), orva.DriveModels(qint16(code)) != undefined);
        }
    }

    void stopMode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stopped");
        // Of statuses 0 to 9, only 0 and 8 count as stopped.
        for (int s = 0; s <= 9; ++s)
            QTest::addRow("%d", s) << s << (s == 0 || s == 8);
    }

    void stopMode()
    {
        QFETCH(int, status);
        QFETCH(bool, stopped);
        ClassOrvanta d;
        d.ParamUpdate(TagDriveStatus, status);
        QCOMPARE(d.InStopMode(), stopped);
    }

    void isType()
    {
        ClassOrvanta d;
        ClassOrvantaTestAccess::setAttributes(d, Tag, AttrReadOnly | AttrUnsigned);
        QVERIFY(d.IsType(AttrReadOnly, Tag));
        // IsType is true when any one of the given bits is set, so ICR | Unsigned matches through
        // Unsigned.
        QVERIFY(d.IsType(AttrICR | AttrUnsigned, Tag));
        QVERIFY(!d.IsType(AttrICR, Tag));
        QVERIFY(!d.IsType(AttrDestinationSelector | AttrSourceSelector, Tag));
    }

    void liveReading_data()
    {
        QTest::addColumn<QList<qint64>>("reads");   // when the engine stored the tag (ms)
        QTest::addColumn<qint64>("liveUntil");      // the last moment its reading is live
        // The last read at 1200 plus the larger of three 100 ms rounds and 2 s gives 3200.
        QTest::newRow("one drive, 100 ms a round: 2 s")
            << QList<qint64>{1000, 1100, 1200} << qint64(3200);
        // Three 5 s rounds after the last read: 11000 + 15000 = 26000.
        QTest::newRow("eight drives, 5 s a round: three rounds")
            << QList<qint64>{1000, 6000, 11000} << qint64(26000);
        // The round measured before the long gap counts: 100 ms rounds give 300 ms, raised to 2 s,
        // so 21100 + 2000 = 23100.
        QTest::newRow("after a long silence: the rounds before it")
            << QList<qint64>{1000, 1100, 21100} << qint64(23100);
        QTest::newRow("read once") << QList<qint64>{1000} << qint64(3000);
    }

    // A value is a live reading while the engine reads it again within three
    // of its rounds of the line, and at least 2 s; never read, it is none.
    void liveReading()
    {
        QFETCH(QList<qint64>, reads);
        QFETCH(qint64, liveUntil);
        ClassOrvanta d;
        // A tag that has never been read is not live.
        QVERIFY(!d.ParamReadingLive(Tag, 1000));
        for (qint64 at : reads) {
            // beginRead starts a round of reads at the given time, and markRead stamps the tag
            // with it.
            d.beginRead(at);
            d.markRead(Tag);
        }
        QCOMPARE(d.ParamReadTime(Tag), reads.last());
        QVERIFY(d.ParamReadingLive(Tag, liveUntil));
        QVERIFY(!d.ParamReadingLive(Tag, liveUntil + 1));
    }
};

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"

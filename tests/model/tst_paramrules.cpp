/*
 * Exercises the rules a ClassOrvanta runs when a parameter value arrives. Selector tags that name
 * another tag give their destination tags that tag's range and filtered attributes, and may clamp
 * values into it; destination selectors also mark the named tag's source, and a value of 0 or a
 * tag outside the table brings back the factory limits. Each edgeCases data row feeds (tag, value)
 * steps through update(), which also demands that no write flag moves and the device stays
 * unmodified, and then reads each expected field through fieldOf. The factory table is installed
 * once for the whole test case, and every test function and data row gets a new device.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamState.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

#include "DriveFixture.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>

#include <memory>

using namespace DriveFixture;

namespace {

// Picks which per-tag property a Check reads; the enumerator values index the names array in
// fieldName, so both must keep the same order.
enum Field { Min, Max, Attributes, Preset, Value, Source };

// One expectation for a data row: after all steps have run, property field of tag must equal
// expected.
struct Check {
    int tag;
    Field field;
    qint32 expected;
};

// (tag, value) pairs read "from the drive" one after the other.
using Steps = QVector<QPair<int, qint32>>;
using Checks = QVector<Check>;

// Maps a Field onto the device accessor of the same name; the trailing return 0 is only reached
// for a value outside the enum.
qint32 fieldOf(const ClassOrvanta &d, int tag, Field field)
{
    switch (field) {
    case Min: return d.ParamMin(tag);
    case Max: return d.ParamMax(tag);
    case Attributes: return d.ParamAttributes(tag);
    case Preset: return d.ParamPreset(tag);
    case Value: return d.ParamValue(tag);
    case Source: return d.ParamSource(tag);
    }
    return 0;
}

const char *fieldName(Field f)
{
    // Indexed directly by the enumerator, with no bounds check beyond the enum itself.
    static const char *names[] = {"min", "max", "attributes", "preset", "value", "source"};
    return names[f];
}

// The attributes a destination is expected to receive from the tag its selector names: that tag's
// bits with read-only, ICR and destination-selector cleared. For example, tag 8 is expected to
// hold inherited(ScaledAttributes) once tag 1 names Scaled.
qint32 inherited(qint32 attributes)
{
    return attributes & ~(AttrReadOnly | AttrICR | AttrDestinationSelector);
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry the Steps and Checks vectors.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Checks)

class TestParamRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    // Replaced in init() for every test function and every data row, so one row's rule effects
    // never reach the next.
    std::unique_ptr<ClassOrvanta> m_device;
    // The factory rows the presets of the whole test case are built from.
    QVector<PresetsFixture::Row> m_rows;

    // A value change as the scan delivers it, which runs the rules. Every
    // other tag carries a write state the rules must leave alone, and the
    // device must not become modified.
    void update(int tag, qint32 value)
    {
        ClassOrvanta &d = *m_device;
        // The updated tag is put in step before the snapshot, so every tag, itself included, must
        // keep its flag through ParamUpdate.
        d.setParamWriteFlag(tag, WriteInStep);
        // The snapshot spans every tag of the software table, not only the tags the rules touch.
        QVector<qint32> states(d.ParamCountSoftware());
        for (int t = 0; t < states.size(); ++t)
            states[t] = d.ParamWriteFlag(t);
        d.ParamUpdate(tag, value);
        // Any flag a rule changes, on any tag, fails here.
        for (int t = 0; t < states.size(); ++t)
            QCOMPARE(d.ParamWriteFlag(t), states[t]);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    // Feeds the steps in order, because later steps depend on what the earlier ones set.
    void run(const Steps &steps)
    {
        for (const auto &s : steps) {
            update(s.first, s.second);
            // QCOMPARE inside update() only returns from update(), so run checks for a recorded
            // failure and stops at the first failing step.
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    void initTestCase()
    {
        // User files are isolated and scripted message answers set before the presets and any
        // device exist.
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
        m_rows = rows();
        // One preset table serves every test function; shortTable installs its own for its scope
        // only.
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(m_rows);
    }

    void init()
    {
        m_device = std::make_unique<ClassOrvanta>();
        // A pattern of held and pending tags for the rules to leave alone.
        for (int t = 0; t < m_device->ParamCountSoftware(); ++t)
            m_device->setParamWriteFlag(t, t % 3);
        // Each test starts with no recorded messages.
        MessageService::clearRecords();
    }

    void cleanup()
    {
        m_device.reset();
    }

    void cleanupTestCase()
    {
        // The presets go before Devices::reset, in the reverse order of setup.
        m_presets.reset();
        Devices::reset();
    }

    void edgeCases_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Checks>("checks");

        const qint32 scaled = inherited(ScaledAttributes);
        // The plain literal above matters because these tags' factory attributes differ from both
        // filtered sources.
        const qint32 digital = 1 | (1 << 5);          // factory attributes of tags 8 to 21
        const qint32 plain = inherited(PlainAttributes);

        // Tag 1 points tags 8 to 21 at Scaled: 900, written first, is clamped to Scaled's maximum
        // 300; 0 lies inside -300..300 and is kept; Scaled's source becomes 1.
        QTest::newRow("digital destination set: range, clamp, mark")
            << Steps{{8, 900}, {15, 0}, {1, Scaled}}
            << Checks{{8, Min, -300}, {8, Max, 300}, {8, Attributes, scaled}, {8, Value, 300},
                      {15, Min, -300}, {15, Max, 300}, {15, Attributes, scaled}, {15, Value, 0},
                      {Scaled, Source, 1}};
        // Back at 0 the factory range 0..1000 returns, but -200, written while the range was
        // -300..300, is not clamped to the factory minimum.
        QTest::newRow("digital destination back to 0: factory limits, values kept")
            << Steps{{1, Scaled}, {8, -200}, {1, 0}}
            << Checks{{8, Min, 0}, {8, Max, 1000}, {8, Attributes, digital}, {8, Value, -200},
                      {15, Min, 0}, {15, Max, 1000}, {Scaled, Source, 0}};
        // Moving the selector from Scaled to Plain clears Scaled's mark and sets Plain's, and tag
        // 8 follows Plain's range.
        QTest::newRow("destination from S1 to S2 moves the mark")
            << Steps{{1, Scaled}, {1, Plain}}
            << Checks{{Scaled, Source, 0}, {Plain, Source, 1}, {8, Max, 50}, {8, Attributes, plain},
                      {8, Value, 0}};
        // Tag 23 points the analog destinations at Plain: 9000 on tag 48 is clamped to 50 and -50
        // on tag 53 is raised to the minimum 0.
        QTest::newRow("analog destination")
            << Steps{{48, 9000}, {53, -50}, {23, Plain}}
            << Checks{{48, Min, 0}, {48, Max, 50}, {48, Value, 50}, {48, Attributes, plain},
                      {53, Value, 0}, {Plain, Source, 23}};
        // Clearing tag 23 gives tags 48 and 53 the factory range -10000..10000.
        QTest::newRow("analog destination back to 0")
            << Steps{{23, Plain}, {23, 0}}
            << Checks{{48, Min, -10000}, {48, Max, 10000}, {53, Max, 10000}, {Plain, Source, 0}};
        // Tag 28 at 1 makes tag 38 span -2048..2047 and gives tag 43 0..2047, so its 3000 clamps
        // to 2047; tag 38's attributes are expected to be 0.
        QTest::newRow("analog input 1 bipolar")
            << Steps{{43, 3000}, {28, 1}}
            << Checks{{38, Min, -2048}, {38, Max, 2047}, {43, Min, 0}, {43, Max, 2047}, {43, Value, 2047},
                      {38, Attributes, 0}};
        // Unlike a destination going back to 0, this switch clamps: -1000, written while bipolar,
        // becomes 0 under the 0..4095 range.
        QTest::newRow("analog input 1 back to unipolar")
            << Steps{{28, 1}, {38, -1000}, {28, 0}}
            << Checks{{38, Min, 0}, {38, Max, 4095}, {38, Value, 0}, {43, Min, 0}, {43, Max, 4095}};
        // Tag 32 does for tags 42 to 47 what tag 28 does for 38 to 43.
        QTest::newRow("analog input 5 bipolar")
            << Steps{{32, 1}}
            << Checks{{42, Min, -2048}, {47, Max, 2047}};
        // Tag 63 points tags 66 and 67 at Plain; 1000 clamps to Plain's maximum 50.
        QTest::newRow("frequency destination")
            << Steps{{66, 1000}, {63, Plain}}
            << Checks{{66, Max, 50}, {66, Value, 50}, {67, Max, 50}, {Plain, Source, 63}};
        QTest::newRow("frequency destination back to 0")
            << Steps{{63, Plain}, {63, 0}}
            << Checks{{66, Max, 10000}, {67, Min, -10000}, {Plain, Source, 0}};
        // With bit 0x100 in the drive model, tags 122 and 123 take 560..2800 and both value and
        // preset go to 2800; tag 114 loses the low attribute bit and tag 128's maximum becomes
        // 6000.
        QTest::newRow("drive model with 0x100")
            << Steps{{123, 0}, {TagDriveModel, 0x101}}
            << Checks{{122, Max, 2800}, {122, Min, 560}, {122, Value, 2800}, {122, Preset, 2800},
                      {123, Max, 2800}, {123, Min, 560}, {123, Preset, 2800}, {123, Value, 2800},
                      {114, Attributes, 14 << 5}, {128, Max, 6000}};
        // Model 3 gives 21..107, and tag 122's value is expected at the maximum 107.
        QTest::newRow("drive model from DriveCurrent")
            << Steps{{TagDriveModel, 3}}
            << Checks{{122, Max, 107}, {122, Min, 21}, {122, Value, 107}, {123, Max, 107}, {123, Value, 107}};
        // Model 4 gives 28..140; 50 already lies inside, so tag 123 keeps it.
        QTest::newRow("motor current within the new limits is kept")
            << Steps{{TagDriveModel, 3}, {123, 50}, {TagDriveModel, 4}}
            << Checks{{122, Max, 140}, {122, Min, 28}, {123, Value, 50}};
        // Model 13 raises tag 123's minimum to 204, and 22 is raised with it.
        QTest::newRow("motor current below the new minimum")
            << Steps{{TagDriveModel, 3}, {123, 22}, {TagDriveModel, 13}}
            << Checks{{123, Min, 204}, {123, Value, 204}};
        // Going from 0x101 back to 3 brings back tag 114's low attribute bit and tag 128's maximum
        // of 1000.
        QTest::newRow("0x100 round trip restores decimals and limits")
            << Steps{{TagDriveModel, 0x101}, {TagDriveModel, 3}}
            << Checks{{114, Attributes, 1 | (14 << 5)}, {128, Max, 1000}, {122, Max, 107}, {123, Max, 107}};
        // Mode 1 on tag 468 gives tag 64 600..42000, raising 100 to 600, while tag 65 keeps 10000;
        // tag 164 mirrors 64's range and attributes and adds read-only.
        QTest::newRow("frequency input mode 1")
            << Steps{{64, 100}, {65, 10000}, {468, 1}}
            << Checks{{64, Min, 600}, {64, Max, 42000}, {64, Value, 600}, {64, Attributes, 2 | (30 << 5)},
                      {65, Value, 10000}, {164, Min, 600}, {164, Max, 42000},
                      {164, Attributes, 2 | (30 << 5) | AttrReadOnly}};
        // Mode 0 brings back 0..10000 and 11 << 5, but tag 64 keeps its 600.
        QTest::newRow("frequency input mode back to 0")
            << Steps{{468, 1}, {468, 0}}
            << Checks{{64, Min, 0}, {64, Max, 10000}, {64, Attributes, 11 << 5}, {164, Max, 10000},
                      {164, Attributes, (11 << 5) | AttrReadOnly}, {64, Value, 600}};
        // An internal link destination only marks Plain; Plain's own range and unfiltered
        // attributes stay.
        QTest::newRow("internal link destination marks, keeps range")
            << Steps{{367, Plain}}
            << Checks{{Plain, Source, 367}, {Plain, Max, 50}, {Plain, Attributes, PlainAttributes}};
        // Tag 366 is a link source selector, so naming Plain leaves it unmarked.
        QTest::newRow("internal link source changes nothing")
            << Steps{{366, Plain}}
            << Checks{{Plain, Source, 0}, {Plain, Max, 50}};
        // Tag 405 is also a link destination selector; setting it to 0 removes its mark.
        QTest::newRow("internal link destination cleared")
            << Steps{{405, Plain}, {405, 0}}
            << Checks{{Plain, Source, 0}};
        // A relay source copies Plain's range and filtered attributes onto tags 75 and 78, but 900
        // stays unclamped and Plain is not marked.
        QTest::newRow("relay source takes the source's range, no clamp, no mark")
            << Steps{{75, 900}, {69, Plain}}
            << Checks{{75, Min, 0}, {75, Max, 50}, {75, Attributes, plain}, {75, Value, 900},
                      {78, Max, 50}, {Plain, Source, 0}};
        // With absolute value on, the minimum becomes 0 while the maximum stays Scaled's 300.
        QTest::newRow("relay absolute value sets minimum 0")
            << Steps{{69, Scaled}, {72, 1}}
            << Checks{{75, Min, 0}, {78, Min, 0}, {75, Max, 300}, {75, Attributes, scaled}};
        // Absolute value off brings back Scaled's own minimum of -300.
        QTest::newRow("relay absolute value off: source minimum")
            << Steps{{69, Scaled}, {72, 1}, {72, 0}}
            << Checks{{75, Min, -300}, {78, Min, -300}};
        // With tag 70 back at 0, absolute value on tag 73 leaves tags 76 and 79 at the factory
        // 0..1000 and attributes 1.
        QTest::newRow("relay absolute value with source 0 restores factory")
            << Steps{{70, Scaled}, {70, 0}, {73, 1}}
            << Checks{{76, Min, 0}, {76, Max, 1000}, {76, Attributes, 1}, {79, Max, 1000}};
        // Tag 89 points tags 92 and 93 at Plain: 900 clamps to 50, yet Plain gets no mark.
        QTest::newRow("freq/dig output source: range and clamp, no mark")
            << Steps{{92, 900}, {89, Plain}}
            << Checks{{92, Max, 50}, {92, Value, 50}, {93, Max, 50}, {Plain, Source, 0}};
        QTest::newRow("freq/dig output source back to 0")
            << Steps{{89, Plain}, {89, 0}}
            << Checks{{92, Max, 1000}, {92, Attributes, 1}};
        // Mode 1 on tag 90 gives tag 170 the attributes 7 << 5 plus read-only; mode 0 gives 11 <<
        // 5 plus read-only.
        QTest::newRow("freq/dig output digital mode")
            << Steps{{90, 1}}
            << Checks{{170, Attributes, (7 << 5) | AttrReadOnly}};
        QTest::newRow("freq/dig output frequency mode")
            << Steps{{90, 1}, {90, 0}}
            << Checks{{170, Attributes, (11 << 5) | AttrReadOnly}};

        // Selectors holding no tag of the table count as unset.
        for (qint32 bad : {-1, Count, 65535}) {
            const QByteArray n = QByteArray::number(bad);
            // Each bad value runs once per selector block; where the selector first names a real
            // tag, the bad value must also undo that link and its mark.
            QTest::newRow("digital destination " + n)
                << Steps{{1, Scaled}, {1, bad}}
                << Checks{{8, Max, 1000}, {Scaled, Source, 0}};
            QTest::newRow("analog destination " + n)
                << Steps{{23, bad}} << Checks{{48, Max, 10000}};
            QTest::newRow("frequency destination " + n)
                << Steps{{63, bad}} << Checks{{66, Max, 10000}};
            QTest::newRow("relay source " + n)
                << Steps{{69, Plain}, {69, bad}} << Checks{{75, Max, 1000}};
            QTest::newRow("freq/dig source " + n)
                << Steps{{89, bad}} << Checks{{92, Max, 1000}};
            // Bad, valid, then bad again, so the final bad value has a mark to remove.
            QTest::newRow("internal link destination " + n)
                << Steps{{367, bad}, {367, Plain}, {367, bad}} << Checks{{Plain, Source, 0}};
        }
    }

    void edgeCases()
    {
        QFETCH(Steps, steps);
        QFETCH(Checks, checks);
        run(steps);
        // A failed step has already been recorded; the checks would only add noise.
        if (QTest::currentTestFailed())
            return;
        for (const Check &c : checks) {
            const qint32 actual = fieldOf(*m_device, c.tag, c.field);
            // Reports only the first mismatching field, naming its tag, field, actual and expected
            // values.
            if (actual != c.expected)
                QFAIL(qPrintable(QStringLiteral("tag %1 %2: %3, expected %4")
                                     .arg(c.tag).arg(QLatin1String(fieldName(c.field))).arg(actual).arg(c.expected)));
        }
    }

    // Once tag 1 names Plain, Plain's state is destination read-only and the text ends with the
    // selector's number and name.
    void linkedTagShowsItsSelector()
    {
        update(1, Plain);
        QCOMPARE(GetParamState(*m_device, Plain), qint32(StateDestinationReadOnly));
        QVERIFY(GetParamStateText(*m_device, Plain, StateDestinationReadOnly).endsWith(
            QStringLiteral(" from (1) DigIn 1 Dest")));
    }

    // A mark belongs to the selector that set it; while another selector
    // still names the tag, the tag stays linked.
    void twoSelectorsOnOneTag()
    {
        ClassOrvanta &d = *m_device;
        update(1, Plain);
        update(367, Plain);
        QCOMPARE(d.ParamSource(Plain), 367);     // the later change wins
        update(367, 0);
        // Clearing the owner hands the mark back to tag 1, which still names Plain.
        QCOMPARE(d.ParamSource(Plain), 1);
        update(367, Plain);
        update(1, 0);                            // not the owner: the mark stays
        QCOMPARE(d.ParamSource(Plain), 367);
        // Tag 1 is already 0, so when 367 moves to Plain2 nothing names Plain and its mark drops
        // to 0.
        update(367, Plain2);
        QCOMPARE(d.ParamSource(Plain), 0);
        QCOMPARE(d.ParamSource(Plain2), 367);
    }

    // A user write through setParamValue runs the same rules as a scan, yet leaves the held and
    // pending flags of destinations 8 and 15 as they were.
    void userWriteRunsTheRulesLocally()
    {
        ClassOrvanta &d = *m_device;
        d.setParamWriteFlag(8, WriteHeld);
        d.setParamWriteFlag(15, WritePending);
        QVERIFY(d.setParamValue(1, Plain));
        QCOMPARE(d.ParamSource(Plain), 1);
        QCOMPARE(d.ParamMax(8), 50);
        QCOMPARE(d.ParamWriteFlag(8), qint32(WriteHeld));
        QCOMPARE(d.ParamWriteFlag(15), qint32(WritePending));
    }

    // RestoreFactory brings back only the limits and attributes: the value, preset, write flag and
    // the Scaled mark stay, and the device stays unmodified.
    void restoreFactory()
    {
        ClassOrvanta &d = *m_device;
        update(1, Scaled);
        update(8, -250);
        const qint32 preset = d.ParamPreset(8);
        const qint32 state = d.ParamWriteFlag(8);
        d.RestoreFactory(8);
        QCOMPARE(d.ParamMin(8), 0);
        QCOMPARE(d.ParamMax(8), 1000);
        QCOMPARE(d.ParamAttributes(8), 1 | (1 << 5));
        QCOMPARE(d.ParamValue(8), -250);       // not clamped
        QCOMPARE(d.ParamPreset(8), preset);
        QCOMPARE(d.ParamWriteFlag(8), state);
        QCOMPARE(d.ParamSource(Scaled), 1);
        QVERIFY(!d.SoftwareModifiedFlag());
        // -1 and Count lie outside the table and must raise SubscriptOutOfRange.
        for (int bad : {-1, Count}) {
            try {
                d.RestoreFactory(bad);
                QFAIL("no error for a tag outside the table");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), long(AppError::SubscriptOutOfRange));
            }
        }
    }

    // A factory table too short for a block leaves that block's rules out.
    void shortTable()
    {
        // A 30-row table is installed for this function's scope only.
        PresetsFixture::ScopedPresets presets(PresetsFixture::plainRows(30));
        ClassOrvanta d;
        d.ParamUpdate(1, 5);
        d.ParamUpdate(23, 6);
        d.ParamUpdate(28, 1);
        // Tag 8's range stays at the factory 1000, yet the mark on tag 5 from selector 1 is still
        // set.
        QCOMPARE(d.ParamMax(8), 1000);
        QCOMPARE(d.ParamSource(5), 1);
    }
};

QTEST_GUILESS_MAIN(TestParamRules)
#include "tst_paramrules.moc"

/*
 * Drives the device emulation and checks the values it leaves behind. Each test stores raw values
 * by tag with set, runs Emulate once or a few times with tick, and reads results with v. A preset
 * table lives in m_presets and a ClassOrvanta built on it in m_device; init rebuilds only the
 * device while the drive fixture's table is current. When a test swaps tables through useTable,
 * the next init restores the fixture. Working cases for inputs, outputs, links, thresholds and
 * loop values come first, then equal calibration points, bad selectors, unknown modes, int32
 * extremes, a short table and a seeded random run.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include "DriveFixture.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <iterator>
#include <limits>
#include <memory>

using namespace DriveFixture;

namespace {

constexpr qint32 Int32Max = std::numeric_limits<qint32>::max();
constexpr qint32 Int32Min = std::numeric_limits<qint32>::min();
constexpr int Wide = 300;    // a tag with the fixture's wide limits

using Values = QVector<QPair<int, qint32>>;

} // namespace

class TestEmulation : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    // useTable and cleanupTestCase reset the device before the presets, so the device never
    // outlives the table it was built on.
    std::unique_ptr<ClassOrvanta> m_device;

    // Values as a drive read stores them: no limit check, rules applied.
    void set(const Values &values)
    {
        // Pairs are stored in order, so a later pair for the same tag overwrites an earlier one.
        for (const auto &v : values)
            m_device->ParamUpdate(v.first, v.second);
    }

    qint32 v(int tag) const { return m_device->ParamValue(tag); }

    void tick() { m_device->Emulate(); }

    // True while the table in m_presets is the drive fixture's rows; useTable clears it, which
    // makes the next init rebuild that table.
    bool m_fixture = false;

    void useTable(const QVector<PresetsFixture::Row> &rows)
    {
        m_fixture = false;
        m_device.reset();
        m_presets.reset();   // gives back the previous table choice first
        // The new table is in place before the device is built, the same order init follows on its
        // first run.
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(rows);
        m_device = std::make_unique<ClassOrvanta>();
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        MessageService::setScriptedAnswers({});
    }

    // Most tests run on the drive fixture; a test that needs another table
    // makes its own, and the next one gets the fixture back.
    void init()
    {
        if (!m_fixture) {
            useTable(rows());
            m_fixture = true;
        } else {
            // Same table as the previous test, so only the device is built again.
            m_device = std::make_unique<ClassOrvanta>();
        }
    }

    void cleanupTestCase()
    {
        m_device.reset();
        m_presets.reset();
        Devices::reset();
    }

    void unipolarAnalogInput_data()
    {
        QTest::addColumn<qint32>("status");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("below 0%: bias") << 50 << 10;
        QTest::newRow("at 0%: bias") << 100 << 10;
        // Status 550 is halfway from the 0% point 100 to the 100% point 1000. The result is
        // therefore halfway from bias 10 to gain 500: 10 + 0.5 * 490 = 255.
        QTest::newRow("halfway") << 550 << 255;
        QTest::newRow("at 100%: gain") << 1000 << 500;
        QTest::newRow("above 100%: gain") << 2000 << 500;
    }

    void unipolarAnalogInput()
    {
        QFETCH(qint32, status);
        QFETCH(qint32, expected);
        set({{23, Wide}, {38, 100}, {43, 1000}, {48, 10}, {53, 500}, {139, status}});
        tick();
        QCOMPARE(v(Wide), expected);
    }

    void realResultsAreMadeWhole_data()
    {
        QTest::addColumn<qint32>("gain");
        QTest::addColumn<bool>("frequency");
        QTest::addColumn<qint32>("expected");
        // Bipolar status 1 of the 0..10 range is a tenth of the gain: -27 gives -2.7, cut toward
        // zero to -2.
        QTest::newRow("analog -2.7 truncated") << -27 << false << -2;
        QTest::newRow("analog 3.5 truncated") << 35 << false << 3;
        // A frequency input rounds halves to the even neighbour: -2.5 gives -2, 3.5 gives 4 and
        // 2.5 gives 2.
        QTest::newRow("frequency -2.5 to even") << -25 << true << -2;
        QTest::newRow("frequency 3.5 to even") << 35 << true << 4;
        QTest::newRow("frequency 2.5 to even") << 25 << true << 2;
    }

    void realResultsAreMadeWhole()
    {
        QFETCH(qint32, gain);
        QFETCH(bool, frequency);
        QFETCH(qint32, expected);
        // The frequency block has its own point, bias, gain and status tags, set here to the same
        // 0..10 scale as the analog case.
        if (frequency)
            set({{63, Wide}, {64, 0}, {65, 10}, {66, 0}, {67, gain}, {164, 1}});
        else   // bipolar: status 1 of 0..10 times the gain
            set({{23, Wide}, {28, 1}, {38, 0}, {43, 10}, {53, gain}, {139, 1}});
        tick();
        QCOMPARE(v(Wide), expected);
    }

    void inputResultsStopAtTheDestinationLimits()
    {
        set({{23, Plain}, {38, 0}, {43, 1000}, {48, 0}, {53, 50}, {139, 900}});
        // the destination's range is now the bias and gain range: raise the gain beyond it
        set({{53, 9000}});
        tick();
        // Status 900 of 0..1000 with gain 9000 would give 8100; the result stops at 50, the top of
        // the range left by the first set.
        QCOMPARE(v(Plain), 50);
        set({{344, 1}});                 // inverted
        tick();
        // Inverted, the result is 0, the bottom of that same 0..50 range.
        QCOMPARE(v(Plain), 0);
    }

    void digitalInput()
    {
        set({{3, Plain2}, {10, 7}, {17, 9}, {134, 1}});
        // With tag 134 at 1 the destination takes tag 17's value, 9; at 0 it takes tag 10's value,
        // 7.
        tick();
        QCOMPARE(v(Plain2), 9);
        set({{134, 0}});
        tick();
        QCOMPARE(v(Plain2), 7);
    }

    void currentDemand()
    {
        // velocity mode: aux 100 + velocity loop 50 against positive limit 100
        set({{109, 0}, {110, 0}, {205, 50}, {98, 100}, {99, 100}, {100, -30}, {102, 40}});
        tick();
        // 111 takes the velocity loop's 50, and 101 is 100 + 50 stopped at the positive limit 100.
        QCOMPARE(v(111), 50);
        QCOMPARE(v(101), 100);
        QCOMPARE(v(103), 60);
        // -150 with independent limits off: the negative limit is -100
        set({{205, -50}, {98, -100}});
        tick();
        QCOMPARE(v(101), -100);
        set({{493, 1}});
        tick();
        // With 493 set, the negative limit comes from tag 100, -30, instead of mirroring the
        // positive limit.
        QCOMPARE(v(101), -30);
        // torque mode takes the torque reference; any other mode demands 0
        set({{110, 1}, {97, 20}, {98, 0}});
        tick();
        // Tags 109 and 110 at 0 and 1 select torque mode, where 111 takes the torque reference in
        // 97.
        QCOMPARE(v(111), 20);
        set({{109, 1}});
        tick();
        // 109 and 110 both at 1 is neither velocity nor torque mode, so the demand drops to 0.
        QCOMPARE(v(111), 0);
    }

    void freqDigOutputDigital_data()
    {
        QTest::addColumn<qint32>("invert");
        QTest::newRow("plain") << 0;
        QTest::newRow("inverted") << 1;
    }

    void freqDigOutputDigital()
    {
        QFETCH(qint32, invert);
        // A true output reads -1 and a false one 0; inversion swaps the two.
        const qint32 on = invert ? 0 : -1;
        const qint32 off = invert ? -1 : 0;
        set({{89, Plain2}, {90, 1}, {92, 50}, {93, 20}, {94, invert}, {170, off}});
        // With 50 in tag 92 and 20 in tag 93: 60 turns on, 30 keeps on, 10 turns off, 30 keeps
        // off, and 50 turns on again, so reaching the on point is enough.
        const QVector<QPair<qint32, qint32>> sequence = {{60, on}, {30, on}, {10, off}, {30, off}, {50, on}};
        for (const auto &step : sequence) {
            set({{Plain2, step.first}});
            tick();
            QCOMPARE(v(170), step.second);
        }
    }

    void freqDigOutputFrequency()
    {
        set({{89, Plain2}, {90, 0}, {95, 20000}, {96, 0}, {Plain2, 6000}});
        tick();
        QCOMPARE(v(170), 2000);
        set({{Plain2, -500}});     // the magnitude counts
        tick();
        QCOMPARE(v(170), 200);
    }

    void analogOutput()
    {
        set({{81, Plain2}, {83, 10000}, {85, 0}, {Plain2, 10000}});
        tick();
        QCOMPARE(v(168), 4095);
        set({{Plain2, -20000}});
        tick();
        // -20000 is twice the negative full scale and stops at -4095.
        QCOMPARE(v(168), -4095);
        set({{Plain2, 5000}, {85, 1000}});
        tick();
        QCOMPARE(v(168), 2457);   // (0.5 + 0.1) * 4095 = 2457.0
    }

    void relayOutput()
    {
        set({{69, Plain2}, {75, 50}, {78, 20}, {Plain2, 60}});
        tick();
        QCOMPARE(v(165), 1);
        set({{Plain2, 30}});
        tick();
        // 30 lies between the off point 20 and the on point 50, so the relay holds its last state.
        QCOMPARE(v(165), 1);
        set({{Plain2, 10}});
        tick();
        QCOMPARE(v(165), 0);
        set({{72, 1}, {Plain2, -60}});     // absolute value
        tick();
        QCOMPARE(v(165), 1);
    }

    void internalLinks()
    {
        set({{366, Plain2}, {367, Enumerated}, {368, Plain2}, {369, Wide}, {370, Wide + 1}, {371, Plain}});
        set({{Plain2, -5}, {Wide + 1, 70}});
        set({{Wide, 123}});
        // A stored value stands until a tick; only Emulate copies along the links.
        QCOMPARE(v(Wide), 123);
        // The links pair 366 with 367, 368 with 369 and 370 with 371 as source and destination,
        // and each copy is held to the destination's limits.
        tick();
        QCOMPARE(v(Enumerated), 1);          // below an enumeration's minimum
        QCOMPARE(v(Wide), -5);
        QCOMPARE(v(Plain), 50);              // above the maximum
        set({{Plain2, -2000000}});
        tick();
        // -2000000 copied into Wide stops at -1000000.
        QCOMPARE(v(Wide), -1000000);         // below a number's minimum
    }

    void threshold()
    {
        set({{178, 100}, {179, 10}, {180, 3}, {181, 7}, {182, 0}});
        // With threshold 100 and hysteresis 10: 111 gives 7, 95 keeps 7 though below the
        // threshold, and 90 drops to 3. Then -111 gives 7 like 111, and 105 keeps 7.
        const QVector<QPair<qint32, qint32>> sequence = {{111, 7}, {95, 7}, {90, 3}, {-111, 7}, {105, 7}};
        for (const auto &step : sequence) {
            set({{177, step.first}});
            tick();
            QCOMPARE(v(182), step.second);
        }
        // a new output value shows only at the next transition
        set({{180, 4}});
        tick();
        QCOMPARE(v(182), 7);
        set({{177, 0}});
        tick();
        // Input 0 is a downward transition, so it shows the 4 stored two steps earlier.
        QCOMPARE(v(182), 4);
    }

    // A hysteresis above the threshold can never be undershot: the output
    // holds instead of flickering.
    void thresholdWithHysteresisAboveThreshold()
    {
        set({{184, 10}, {185, 50}, {186, 3}, {187, 7}, {183, 100}});
        // Input 100 is above threshold 10 and the off point 10 - 50 lies below zero, so every tick
        // must show the high output 7.
        for (int i = 0; i < 4; ++i) {
            tick();
            QCOMPARE(v(188), 7);
        }
    }

    void minMax()
    {
        set({{412, Plain2}, {Plain2, 40}});
        tick();
        QCOMPARE(v(414), 40);
        set({{Plain2, -15}});
        tick();
        QCOMPARE(v(415), -15);
        // 416 is the spread: the kept maximum 40 minus the minimum -15 gives 55.
        QCOMPARE(v(416), 55);
        set({{413, 1}});
        tick();
        // Tag 413 at 1 clears maximum, minimum and spread.
        QCOMPARE(v(414), 0);
        QCOMPARE(v(415), 0);
        QCOMPARE(v(416), 0);
    }

    void loopQuantities()
    {
        set({{350, 70}, {351, 30}, {342, 5}, {343, -8}, {329, 1}, {331, 1}, {330, 77},
             {322, 1}, {323, 44}, {129, 100}, {130, 2}, {194, 10}, {195, 20}, {196, 30}, {197, 1}});
        tick();
        // 352 is 350 - 351: 70 - 30 = 40.
        QCOMPARE(v(352), 40);
        // 336 is 342 negated and 333 is 343 negated, giving -5 and 8.
        QCOMPARE(v(336), -5);
        QCOMPARE(v(337), 5);
        QCOMPARE(v(333), 8);
        QCOMPARE(v(334), 8);
        // With 329 and 331 at 1, 328 follows 330; clearing 331 below makes it 0.
        QCOMPARE(v(328), 77);
        QCOMPARE(v(324), 44);
        // 197 at 1 picks tag 195's 20, less 130's 2, giving 18; 192 is 129 minus that, 100 - 18 =
        // 82. With 197 at 2, tag 196's 30 gives 28.
        QCOMPARE(v(193), 18);
        QCOMPARE(v(192), 82);
        set({{331, 0}, {197, 2}});
        tick();
        QCOMPARE(v(328), 0);
        QCOMPARE(v(193), 28);
    }

    void noWriteStateNoModifiedMark()
    {
        set({{23, Wide}, {38, 0}, {43, 100}, {53, 100}, {139, 50}});
        // The held write state is set before the tick to check that the emulation's own write
        // leaves it as it was.
        m_device->setParamWriteFlag(Wide, WriteHeld);
        tick();
        // The value did change, so the block ran even though the tag's write state is held.
        QCOMPARE(v(Wide), 50);
        QCOMPARE(m_device->ParamWriteFlag(Wide), qint32(WriteHeld));
        QVERIFY(!m_device->SoftwareModifiedFlag());
    }

    // --- what the emulation must survive -----------------------------------

    // Equal 0 % and 100 % points: only the bipolar scale really divides by
    // zero; everywhere else the ends of the range give the result.
    void equalCalibrationPoints_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<qint32>("expected");
        const Values analog{{23, Wide}, {38, 100}, {43, 100}, {48, 10}, {53, 500}};
        const Values frequency{{63, Wide}, {64, 700}, {65, 700}, {66, 10}, {67, 500}};
        QTest::newRow("unipolar, status below: bias") << analog + Values{{139, 5}} << 10;
        QTest::newRow("unipolar, status on the points: bias") << analog + Values{{139, 100}} << 10;
        QTest::newRow("unipolar, status above: gain") << analog + Values{{139, 300}} << 500;
        // The bipolar scale with equal points makes no write, so the 4321 stored beforehand
        // survives.
        QTest::newRow("bipolar: output stays") << analog + Values{{28, 1}, {139, 300}} << 4321;
        QTest::newRow("frequency, status below: bias") << frequency + Values{{164, 5}} << 10;
        QTest::newRow("frequency, status on the points: bias") << frequency + Values{{164, 700}} << 10;
        QTest::newRow("frequency, status 2000: gain") << frequency + Values{{164, 2000}} << 500;
    }

    void equalCalibrationPoints()
    {
        QFETCH(Values, values);
        QFETCH(qint32, expected);
        set(values);
        set({{Wide, 4321}});
        tick();
        QCOMPARE(v(Wide), expected);
    }

    void selectorsOutsideTheTable_data()
    {
        QTest::addColumn<Values>("config");
        QTest::addColumn<int>("selector");
        QTest::addColumn<qint32>("good");
        QTest::addColumn<int>("watched");   // what the block writes with a good selector
        QTest::addColumn<qint32>("value");
        struct Block {
            const char *name;
            Values config;
            int selector;
            qint32 good;
            int watched;
        };
        const QVector<Block> blocks = {
            {"analog input", {{38, 0}, {43, 10}, {48, 5}, {53, 9}, {139, 8}}, 23, Wide, Wide},
            {"digital input", {{8, 11}, {15, 12}}, 1, Wide, Wide},
            {"frequency input", {{64, 0}, {65, 10}, {66, 5}, {67, 9}, {164, 20}}, 63, Wide, Wide},
            {"internal link destination", {{366, Plain2}, {Plain2, 777}}, 367, Wide, Wide},
            {"internal link source", {{367, Wide}, {Plain2, 777}}, 366, Plain2, Wide},
            {"freq/dig output", {{90, 0}, {95, 10000}, {Plain2, 777}}, 89, Plain2, 170},
            {"analog output", {{83, 10000}, {Plain2, 777}}, 81, Plain2, 168},
            {"relay", {{75, 5}, {78, 1}, {Plain2, 777}}, 69, Plain2, 165},
            {"min/max", {{Plain2, -777}}, 412, Plain2, 415},
        };
        for (const Block &b : blocks) {
            // Each block is tried with every one of these five bad selector values.
            for (qint32 bad : {qint32(0), qint32(-1), qint32(Count), qint32(65535), Int32Min})
                QTest::addRow("%s %d", b.name, bad) << b.config << b.selector << b.good << b.watched << bad;
        }
    }

    // A selector holding 0 or no tag of the table leaves the block's output
    // alone, writes nowhere else, and tag 0 is never written.
    void selectorsOutsideTheTable()
    {
        QFETCH(Values, config);
        QFETCH(int, selector);
        QFETCH(qint32, good);
        QFETCH(int, watched);
        QFETCH(qint32, value);
        set(config);
        // with a good selector the block does write
        set({{selector, good}, {watched, 4321}});
        tick();
        QVERIFY(v(watched) != 4321);

        set({{selector, value}, {0, 999}});
        // This tick settles the state under the bad selector, so the snapshot below isolates what
        // one more tick changes.
        tick();
        set({{watched, 4321}});
        QVector<qint32> before;
        for (int t = 0; t < Count; ++t)
            before.append(v(t));
        tick();
        for (int t = 0; t < Count; ++t) {
            if (t != 416)   // the min/max difference follows max and min, whatever the source
                QCOMPARE(v(t), before[t]);
        }
        QCOMPARE(v(watched), 4321);
        QCOMPARE(v(0), 999);
    }

    void driveModeOutOfRange_data()
    {
        QTest::addColumn<qint32>("high");
        QTest::addColumn<qint32>("low");
        // Row names give the mode as twice tag 109 plus tag 110: 128 and 0 make 256, 0 and -1 make
        // -1, and -1 and 0 make -2.
        QTest::newRow("256") << 128 << 0;
        QTest::newRow("-1") << 0 << -1;
        QTest::newRow("-2") << -1 << 0;
        QTest::newRow("int32 max") << Int32Max << Int32Max;
        QTest::newRow("int32 min") << Int32Min << Int32Min;
    }

    void driveModeOutOfRange()
    {
        QFETCH(qint32, high);
        QFETCH(qint32, low);
        set({{109, high}, {110, low}, {205, 50}, {97, 60}, {98, 1}, {99, 100}, {111, 11}, {101, 12}, {103, 13}});
        tick();
        // In an unknown mode the demands keep the 11, 12 and 13 stored before the tick.
        QCOMPARE(v(111), 11);
        QCOMPARE(v(101), 12);
        QCOMPARE(v(103), 13);
    }

    void sumsAtTheInt32Limits()
    {
        // Built on fullRangeRows; since m_fixture is now false, the next init restores the drive
        // fixture.
        useTable(fullRangeRows());
        set({{350, Int32Max}, {351, Int32Min},          // aux PI error
             {342, Int32Min}, {343, Int32Min},          // field feedback offsets
             {109, 0}, {110, 0}, {205, Int32Max}, {98, Int32Max}, {99, Int32Max}, {102, Int32Min},
             {130, Int32Max}, {194, Int32Min}, {197, 0}, {129, Int32Max},
             {412, Plain2}, {Plain2, Int32Min}, {414, Int32Max},
             {81, Plain2}, {83, Int32Max}, {85, Int32Max},
             {89, Plain2}, {90, 0}, {95, Int32Min}, {96, Int32Min},
             {69, Plain2}, {72, 1}, {75, Int32Max}, {78, Int32Min},
             {177, Int32Min}, {178, Int32Max}, {179, Int32Max}});
        tick();
        // Int32Max - Int32Min would overflow, so the difference saturates at Int32Max.
        QCOMPARE(v(352), Int32Max);
        // Negating Int32Min saturates to Int32Max, and 337 is that result negated.
        QCOMPARE(v(336), Int32Max);
        QCOMPARE(v(337), -Int32Max);
        QCOMPARE(v(333), Int32Max);
        // Int32Max + Int32Max saturates at Int32Max, which also equals the positive limit.
        QCOMPARE(v(101), Int32Max);
        QCOMPARE(v(103), Int32Max);
        // 197 at 0 picks 194's Int32Min; less 130's Int32Max, it saturates at Int32Min, and 129
        // minus that saturates at Int32Max.
        QCOMPARE(v(193), Int32Min);
        QCOMPARE(v(192), Int32Max);
        // Maximum Int32Max minus minimum Int32Min saturates at Int32Max.
        QCOMPARE(v(416), Int32Max);
        QCOMPARE(v(168), -4095);
        QCOMPARE(v(170), Int32Min);
        QCOMPARE(v(165), 1);
        QCOMPARE(v(182), 0);
        // the other direction
        set({{205, Int32Min}, {98, Int32Min}, {100, Int32Min}, {493, 1}, {102, Int32Max}});
        tick();
        // Int32Min + Int32Min saturates at Int32Min, within the independent negative limit held in
        // tag 100.
        QCOMPARE(v(101), Int32Min);
        QCOMPARE(v(103), Int32Min);
    }

    void integerResultsStopAtTheLimits()
    {
        set({{350, 900000}, {351, -900000}});
        tick();
        // 900000 - (-900000) is 1800000, which stops at 1000000.
        QCOMPARE(v(352), 1000000);
    }

    void shortTableSkipsMissingBlocks()
    {
        useTable(PresetsFixture::plainRows(200));
        set({{1, 50}, {8, 3}, {15, 4}, {132, 1}});
        tick();
        // With only 200 rows, this digital input's tags all lie below 200, so it still runs: with
        // 132 at 1, tag 50 takes 15's value 4.
        QCOMPARE(v(50), 4);
    }

    // Random tables, random values, edge values weighted in: the emulation
    // and the rules never fail, never write tag 0, never touch a write state
    // or the modified mark. Run under the sanitizers this also shows no
    // undefined behaviour on the way.
    void fuzz()
    {
        // The fixed seed means any failure replays the same tables and values.
        QRandomGenerator random(20261214);
        const qint32 edges[] = {0, 1, -1, 2, 255, 256, 4095, 10000, 65535, Count - 1, Count,
                                Int32Max, Int32Min, Int32Max - 1, Int32Min + 1};
        // Each call picks one of four kinds with equal chance: a listed edge value, a value near
        // the tag range, a moderate value, or any 32-bit value.
        auto anyValue = [&]() -> qint32 {
            switch (random.bounded(4)) {
            case 0: return edges[random.bounded(int(std::size(edges)))];
            // Ranges from -10 to Count + 9, so selectors land just inside and just outside the
            // table.
            case 1: return qint32(random.bounded(Count + 20)) - 10;
            case 2: return qint32(random.bounded(-20000, 20000));
            default: return qint32(random.generate());
            }
        };
        int ticks = 0;
        for (int table = 0; table < 8; ++table) {
            // The first two tables get a random length from 1 to Count - 1; the rest are full
            // length.
            const int count = table < 2 ? int(random.bounded(1, Count)) : Count;
            QVector<PresetsFixture::Row> r = PresetsFixture::plainRows(count);
            for (PresetsFixture::Row &row : r) {
                // Limits are random one time in three, so a row's minimum can exceed its maximum;
                // otherwise they are -100000 and 100000.
                row.min = random.bounded(3) == 0 ? anyValue() : -100000;
                row.max = random.bounded(3) == 0 ? anyValue() : 100000;
                row.attributes = qint32(random.bounded(0x2000));
                row.value = random.bounded(4) == 0 ? anyValue() : 0;
            }
            useTable(r);
            ClassOrvanta &d = *m_device;
            // 8 tables of 1250 ticks give the 10000 that the final check asks for.
            for (int i = 0; i < 1250; ++i, ++ticks) {
                for (int k = 0; k < 12; ++k)
                    d.ParamUpdate(int(random.bounded(count)), anyValue());
                const qint32 tagZero = d.ParamValue(0);
                d.Emulate();
                QCOMPARE(d.ParamValue(0), tagZero);
                QVERIFY(!d.SoftwareModifiedFlag());
                // Every hundredth tick walks the whole table to check that no write state has
                // moved from WriteInStep.
                if (i % 100 == 0) {
                    for (int t = 0; t < count; ++t)
                        QCOMPARE(d.ParamWriteFlag(t), qint32(WriteInStep));
                }
            }
        }
        QVERIFY(ticks >= 10000);
    }
};

QTEST_GUILESS_MAIN(TestEmulation)
#include "tst_emulation.moc"

/*
 * Checks the two transfer plans a ClassOrvanta builds from the drive's parameter count: scan
 * blocks of at most 125 tags covering every tag below the count, and write runs of at most
 * MaxWriteRun writable tags that skip read-only, clock, 434-437 and command tags. Plans are read
 * back as (start, length) pairs through ScanList and WriteList, whose counts give the last index.
 * Further tests cover SetAllWriteFlags and the order in which FindFirstPendingWrite hands out
 * single writes. A 500-row plain table serves the whole case, and some tests install their own for
 * their scope.
 */
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"

#include <QtTest>
#include <limits>
#include <memory>

using PresetsFixture::Row;
using Plan = QVector<QPair<int, int>>;

namespace {

// Each read-only tag must be below count, because rows is indexed directly.
QVector<Row> rowsWithReadOnly(int count, const QVector<int> &readOnly)
{
    QVector<Row> rows = PresetsFixture::plainRows(count);
    for (int t : readOnly)
        rows[t].attributes = AttrReadOnly;
    return rows;
}

Plan scanPlan(const ClassOrvanta &d)
{
    Plan plan;
    // ScanListCount is the last index, hence the <=; for a count of 126 it is 1 and the plan is
    // {0, 125}, {125, 1}.
    for (int k = 0; k <= d.ScanListCount(); ++k)
        plan.append({d.ScanList(k, 0), d.ScanList(k, 1)});
    return plan;
}

Plan writePlan(const ClassOrvanta &d)
{
    Plan plan;
    // WriteListCount is -1 for an empty plan, so the loop then yields no run.
    for (int j = 0; j <= d.WriteListCount(); ++j)
        plan.append({d.WriteList(j, 0), d.WriteList(j, 1)});
    return plan;
}

// The tags a whole-set write must carry, worked out independently of the
// device: below the drive's count, not read only, not the clock (256-262),
// not 434-437 and not a command (run, stop, jog, the drive's memory commands
// and the SCR selection of the diagnostics).
QVector<int> expectedWriteTags(const ClassOrvanta &d)
{
    static const QVector<int> commands = {TagRun, TagStop, TagJog, TagSaveParameters, TagLoadParameters,
                                          TagReinitialize, TagFaultReset, TagCommandEntry, TagScrDiagnostic,
                                          TagDataLogSource1, TagDataLogSource2, TagDataLogControl, TagDataLogCount};
    QVector<int> tags;
    // Only tags below the drive's count can be written.
    for (int t = 0; t < d.ParamCountHardware(); ++t) {
        if (d.IsType(AttrReadOnly, t) || (t >= 256 && t <= 262) || (t >= 434 && t <= 437) || commands.contains(t))
            continue;
        tags.append(t);
    }
    return tags;
}

} // namespace

class TestPlans : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(PresetsFixture::plainRows(500));
    }

    void cleanupTestCase() { Devices::reset(); }

    // Blocks are 125 long; 499 leaves 124 for the fourth block.
    void scanList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Plan>("plan");
        QTest::newRow("1") << 1 << Plan{{0, 1}};
        QTest::newRow("125") << 125 << Plan{{0, 125}};
        QTest::newRow("126") << 126 << Plan{{0, 125}, {125, 1}};
        QTest::newRow("250") << 250 << Plan{{0, 125}, {125, 125}};
        QTest::newRow("500") << 500 << Plan{{0, 125}, {125, 125}, {250, 125}, {375, 125}};
        QTest::newRow("499") << 499 << Plan{{0, 125}, {125, 125}, {250, 125}, {375, 124}};
    }

    void scanList()
    {
        QFETCH(int, count);
        QFETCH(Plan, plan);
        ClassOrvanta d;
        d.setParamCountHardware(qint16(count));
        QCOMPARE(scanPlan(d), plan);
        // The count is one less than the number of blocks.
        QCOMPARE(int(d.ScanListCount()), plan.size() - 1);
    }

    void writeList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Plan>("plan");
        QTest::newRow("1") << 1 << Plan{{0, 1}};
        // Runs are at most 123 long, so 125 tags split into 123 and 2.
        QTest::newRow("125") << 125 << Plan{{0, 123}, {123, 2}};
        QTest::newRow("126") << 126 << Plan{{0, 123}, {123, 3}};
        // Run, stop and jog (239-241) and the data logger (464-467) are never
        // part of a whole-set write.
        QTest::newRow("250") << 250 << Plan{{0, 123}, {123, 116}, {242, 8}};
        // 242 plus 14 ends at the clock at 256; after it 263..299 gives 37.
        QTest::newRow("300") << 300 << Plan{{0, 123}, {123, 116}, {242, 14}, {263, 37}};
        // 263 plus 123 hits the run limit at 386; 386 plus 20 reaches 406, and the gaps at
        // 406-408, 420-421, 434-437, 464-467 and 496 split the rest until 497 plus 3 ends at 500.
        QTest::newRow("500") << 500
                             << Plan{{0, 123}, {123, 116}, {242, 14}, {263, 123}, {386, 20},
                                     {409, 11}, {422, 12}, {438, 26}, {468, 28}, {497, 3}};
    }

    void writeList()
    {
        QFETCH(int, count);
        QFETCH(Plan, plan);
        ClassOrvanta d;
        d.setParamCountHardware(qint16(count));
        QCOMPARE(writePlan(d), plan);
    }

    // Whatever the table, the runs are short enough for one request each and
    // together carry exactly the write-plan tags, in order, once.
    void writeListCoversExactlyTheWritableTags_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<int>>("readOnly");
        // Counts sit on both sides of the run limit and of the skipped ranges.
        for (int count : {1, 2, 124, 125, 126, 246, 247, 250, 263, 300, 438, 500})
            QTest::addRow("%d, none read only", count) << count << QVector<int>{};
        QTest::newRow("500, scattered read only") << 500 << QVector<int>{0, 3, 4, 122, 123, 124, 300, 499};
        QTest::newRow("500, every third read only") << 500 << [] {
            QVector<int> v;
            for (int t = 0; t < 500; t += 3)
                v << t;
            return v;
        }();
    }

    void writeListCoversExactlyTheWritableTags()
    {
        QFETCH(int, count);
        QFETCH(QVector<int>, readOnly);
        std::unique_ptr<PresetsFixture::ScopedPresets> presets;
        // Without read-only tags the case's 500-row table is used; otherwise a table marking them
        // replaces it for this row.
        if (!readOnly.isEmpty())
            presets = std::make_unique<PresetsFixture::ScopedPresets>(rowsWithReadOnly(500, readOnly));
        ClassOrvanta d;
        d.setParamCountHardware(qint16(count));
        QVector<int> covered;
        int previousEnd = -1;
        for (const auto &run : writePlan(d)) {
            QVERIFY2(run.second >= 1 && run.second <= ClassOrvanta::MaxWriteRun, "run length outside 1..123");
            // Runs may touch but not overlap, so each starts at or after the previous end.
            QVERIFY2(run.first >= previousEnd, "runs overlap or go backwards");
            previousEnd = run.first + run.second;
            QVERIFY(previousEnd <= count);
            for (int t = run.first; t < previousEnd; ++t)
                covered << t;
        }
        QCOMPARE(covered, expectedWriteTags(d));
        // Spot checks of excluded tags, including ones that lie at run edges.
        for (int t : {239, 240, 241, 256, 262, 406, 407, 408, 420, 421, 434, 437, 464, 465, 466, 467, 496})
            QVERIFY(!covered.contains(t));
    }

    void readOnlyTagsStartRuns_data()
    {
        QTest::addColumn<QVector<int>>("readOnly");
        QTest::addColumn<Plan>("plan");
        // With count 10, read-only 3 and 4 end one run and the next starts at 5.
        QTest::newRow("3 and 4") << QVector<int>{3, 4} << Plan{{0, 3}, {5, 5}};
        QTest::newRow("tag 0") << QVector<int>{0} << Plan{{1, 9}};
        QTest::newRow("last") << QVector<int>{9} << Plan{{0, 9}};
    }

    void readOnlyTagsStartRuns()
    {
        QFETCH(QVector<int>, readOnly);
        QFETCH(Plan, plan);
        PresetsFixture::ScopedPresets presets(rowsWithReadOnly(500, readOnly));
        ClassOrvanta d;
        d.setParamCountHardware(10);
        QCOMPARE(writePlan(d), plan);
    }

    // With tag 0 read only and a count of 1 nothing is writable, so the write plan is empty and
    // index 0 throws, while the scan plan still has one block.
    void emptyWritePlan()
    {
        PresetsFixture::ScopedPresets presets(rowsWithReadOnly(3, {0}));
        ClassOrvanta d;
        d.setParamCountHardware(1);
        QCOMPARE(int(d.WriteListCount()), -1);
        QVERIFY_THROWS_EXCEPTION(AppError, d.WriteList(0, 0));
        QCOMPARE(int(d.ScanListCount()), 0);
    }

    void loweringTheCountShrinksBothPlans()
    {
        ClassOrvanta d;
        // A new device starts at a drive count of 500.
        QCOMPARE(int(d.ParamCountHardware()), 500);
        d.setParamCountHardware(100);
        for (const auto &b : scanPlan(d))
            QVERIFY(b.first + b.second <= 100);
        for (const auto &r : writePlan(d))
            QVERIFY(r.first + r.second <= 100);
        QCOMPARE(scanPlan(d), (Plan{{0, 100}}));
    }

    void planLookupsOutsideThePlan()
    {
        ClassOrvanta d;
        d.setParamCountHardware(126);
        // With 126 tags the scan plan has indices 0..1 and columns 0..1; each probe lies just
        // outside one of them and must raise AppError 9.
        for (auto probe : {QPair<int, int>{2, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
            try {
                d.ScanList(probe.first, probe.second);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), 9L);
            }
        }
        QVERIFY_THROWS_EXCEPTION(AppError, d.WriteList(d.WriteListCount() + 1, 0));
    }

    void setAllWriteFlags_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("hold") << 1;
        QTest::newRow("pending") << 2;
        QTest::newRow("in step") << 0;
    }

    void setAllWriteFlags()
    {
        QFETCH(int, state);
        PresetsFixture::ScopedPresets presets(rowsWithReadOnly(500, {5}));
        ClassOrvanta d;
        d.setParamCountHardware(100);   // the drive's count plays no part
        // Every tag starts at a flag other than the requested one, so the tags still holding it
        // are the ones the call skipped.
        const int marker = state == 0 ? 1 : 0;   // a state the call will visibly change
        for (int t = 0; t < 500; ++t)
            d.setParamWriteFlag(t, marker);
        d.SetAllWriteFlags(state);
        QVector<int> unchanged;
        for (int t = 0; t < 500; ++t)
            if (d.ParamWriteFlag(t) == marker)
                unchanged << t;
        // Skipped in every case: read-only 5, the clock 256-262, 434-436 and 499; tag 437 is set.
        QVector<int> expected = {5, 256, 257, 258, 259, 260, 261, 262, 434, 435, 436, 499};
        // Marking pending also skips the command tags.
        if (state == WritePending)   // marking all pending must not send the commands
            expected = {5,   239, 240, 241, 256, 257, 258, 259, 260, 261, 262, 406, 407,
                        408, 420, 421, 434, 435, 436, 464, 465, 466, 467, 496, 499};
        QCOMPARE(unchanged, expected);
        QCOMPARE(d.ParamWriteFlag(437), state);
        // The device-wide write flag follows only a pending request.
        QCOMPARE(d.WriteFlag(), state == WritePending);
        QVERIFY(!d.SoftwareModifiedFlag());
    }

    void findFirstPendingWrite()
    {
        Devices::reset();
        ClassOrvantas &orva = Devices::Orva();
        ClassOrvanta *first = orva.Add("Orvanta1", 1);
        ClassOrvanta *second = orva.Add("Orvanta2", 2);
        // 0 means no pending write on that device.
        QCOMPARE(FindFirstPendingWrite(1), 0);
        first->setParamWriteFlag(0, WritePending);
        QCOMPARE(FindFirstPendingWrite(1), 0);   // tag 0 is never written singly
        first->setParamWriteFlag(300, WritePending);
        first->setParamWriteFlag(7, WritePending);
        first->setParamWriteFlag(3, WriteHeld);
        // The lowest pending tag wins; held tag 3 is not pending.
        QCOMPARE(FindFirstPendingWrite(1), 7);
        QCOMPARE(FindFirstPendingWrite(2), 0);
        second->setParamCountHardware(10);
        second->setParamWriteFlag(499, WritePending);   // above the drive's count: still found
        QCOMPARE(FindFirstPendingWrite(2), 499);
        // Key 3 names no device and also gives 0.
        QCOMPARE(FindFirstPendingWrite(3), 0);
        Devices::reset();
    }

    // Single writes go lowest tag first, but the drive's memory commands
    // (save 406, load 407, re-initialise or reset 408) keep their place in
    // the order of asking: after what was asked for before them, before
    // what came after, and among themselves as given; a change pending
    // before a save goes before it even when changed again since. A bound
    // on the moment leaves out what became pending later.
    void pendingWritesOrder_data()
    {
        QTest::addColumn<QVector<int>>("asked");
        QTest::addColumn<int>("boundAfter");   // how many of them count; -1 all
        QTest::addColumn<QVector<int>>("order");
        QTest::newRow("lowest tag first") << QVector<int>{300, 12, 5} << -1 << QVector<int>{5, 12, 300};
        QTest::newRow("a save after a change above it") << QVector<int>{424, 406} << -1 << QVector<int>{424, 406};
        QTest::newRow("a change after the save") << QVector<int>{406, 120} << -1 << QVector<int>{406, 120};
        // 300 and 424 go lowest first before the load, which keeps its place ahead of 120.
        QTest::newRow("a change, a load, a change")
            << QVector<int>{424, 300, 407, 120} << -1 << QVector<int>{300, 424, 407, 120};
        QTest::newRow("memory commands as given") << QVector<int>{408, 407, 406} << -1 << QVector<int>{408, 407, 406};
        // 120 was pending before the save, so it goes once, before it.
        QTest::newRow("changed again after the save") << QVector<int>{120, 406, 120} << -1 << QVector<int>{120, 406};
        QTest::newRow("changed again after the load") << QVector<int>{120, 407, 120} << -1 << QVector<int>{407, 120};
        // The bound is read before the third request, so 120 and 5 are left out.
        QTest::newRow("only what was asked for by then")
            << QVector<int>{424, 406, 120, 5} << 2 << QVector<int>{424, 406};
    }

    void pendingWritesOrder()
    {
        QFETCH(QVector<int>, asked);
        QFETCH(int, boundAfter);
        QFETCH(QVector<int>, order);
        Devices::reset();
        ClassOrvanta *d = Devices::Orva().Add("Orvanta1", 1);
        quint32 bound = std::numeric_limits<quint32>::max();
        for (int i = 0; i < asked.size(); ++i) {
            // PendingOrder is read just before the request at index boundAfter, so only earlier
            // requests fall within the bound.
            if (i == boundAfter)
                bound = d->PendingOrder();
            d->setParamWriteFlag(asked.at(i), WritePending);
        }
        QVector<int> sent;
        // Putting each sent tag in step stands for a finished write; the cap of 10 ends the loop
        // if a tag never leaves the pending state.
        for (int tag; (tag = FindFirstPendingWrite(1, bound)) > 0 && sent.size() < 10;) {
            sent << tag;
            d->setParamWriteFlag(tag, WriteInStep);
        }
        QCOMPARE(sent, order);
        Devices::reset();
    }
};

QTEST_GUILESS_MAIN(TestPlans)
#include "tst_plans.moc"

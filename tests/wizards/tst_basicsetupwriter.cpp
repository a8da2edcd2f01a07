/*
 * Tests BasicSetupWriter against one simulated drive device. The `sequence` rows start from the
 * same standard entries, change a few fields, capture every store the writer attempts through
 * `onWrite` while it reports offline, and then check the attempt order, the values the device
 * holds and any recorded messages. The `saveGoesOutLast` rows run online behind a timer that hands
 * out pending writes lowest tag first. They check that the save command goes out only when asked
 * for and only after every other write. `init` rebuilds the device and reapplies `Before` for each
 * row, so rows never see each other's writes.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "wizards/BasicSetupWriter.h"

#include "common/TestSupport.h"

#include <QTimer>
#include <QtTest>

#include <functional>

using Change = std::function<void(BasicSetupEntries &)>;
using TagValues = QList<QPair<int, int>>;
Q_DECLARE_METATYPE(Change)

namespace {

// Standard Velocity, armature feedback, shunt field, 1750 RPM at the rated
// speed, the wizard's starting texts elsewhere.
BasicSetupEntries standardSetup()
{
    BasicSetupEntries e;
    const QString motor[5] = {"100", "240", "1750", "5", ""};
    for (int i = 0; i < 5; ++i)
        e.motorData[i] = motor[i];
    e.maxSpeed[0] = "1750";
    e.maxSpeed[1] = "-1750";
    e.ref[0] = "Analog In 1";
    for (int i = 1; i < 4; ++i)
        e.ref[i] = "0.00";
    e.jogRef = "5.00";
    for (int i = 0; i < 4; ++i) {
        e.runAccelDecel[i] = "5.0";
        e.jogAccelDecel[i] = "10.0";
    }
    e.currentLimit[0] = "150.00";
    e.currentLimit[1] = "-150.00";
    // An integer, unlike the text fields around it.
    e.maxFieldAmps = 10;
    return e;
}

// Values the drive holds before the set-up: none is what the set-up writes.
const TagValues Before = {
    {TagFieldDemand, 3000}, {TagDriveModeLsb, 1}, {TagFieldCrossoverEnable, 0}, {TagMinFieldDemand, 1234},
    {TagVfbLossInhibit, 0}, {TagFeedbackSelect, 2}, {TagTachometerType, 1}, {TagEncoderLines, 0},
    {TagForwardMaxSpeed, 5000}, {TagReverseMaxSpeed, -5000}, {TagJogReference, 100}, {219, 700},
    {TagJogAccelDecel, 20},
};

// Installed only by `saveGoesOutLast` and removed again in `cleanup`, so `sequence` runs without
// it.
class OnlineHost : public ModelHost
{
public:
    bool isOnline() const override { return true; }
};

} // namespace

// The set-up writer against a device: the stores in their order (each
// attempt recorded), what the device holds afterwards, and the save command.
class TestBasicSetupWriter : public QObject
{
    Q_OBJECT

    static ClassOrvanta &drive() { return *CurrentOrva(); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        drive().ParamUpdate(TagDriveModel, 4);   // 140 A, regenerative
        for (const auto &[tag, value] : Before)
            drive().ParamUpdate(tag, value);
        // An empty script plus cleared records means `takeMessages` returns only what the current
        // row produced.
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanup() { setModelHost(nullptr); }
    void cleanupTestCase() { Devices::reset(); }

    void sequence_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<TagValues>("after");
        QTest::addColumn<QStringList>("messages");

        // The reference, ramp, stop, current limit and jog writes that close most rows. Texts are
        // stored as hundredths ("5.00" gives 221=500, "150.00" gives 99=15000) and ramps as tenths
        // ("5.0" gives 226=50, "10.0" gives 307=100).
        const QString tail = " 218=0 219=0 220=0 221=500 226=50 227=50 228=50 229=50 307=100 308=100 309=100 310=100"
                             " 245=0 232=0 99=15000 100=-15000";
        // The maximum speed over the rated speed is stored in ten-thousandths: 1750/1750 gives
        // 190=10000. Tags absent from the writes keep `Before`'s values, so 423 stays 0 and 424
        // stays 1234.
        QTest::newRow("standard velocity")
            << Change([](BasicSetupEntries &) {})
            << "123=100 128=240 339=5000 104=0 329=0 331=1 125=1750 199=1750 109=0 110=0"
               " 197=0 127=0 124=2 190=10000 191=-10000" + tail
            << TagValues{{190, 10000}, {191, -10000}, {197, 0}, {110, 0}, {423, 0}, {424, 1234}, {248, 0}}
            << QStringList{};
        // In torque mode 190 and 191 are never written and keep `Before`'s 5000 and -5000. 197
        // ends at 2 and 124 at 0, although this row's writes list neither.
        QTest::newRow("torque")
            << Change([](BasicSetupEntries &e) {
                   e.operatingMode = 2;
                   e.jogRef = "7.50";
               })
            << "123=100 128=240 339=5000 104=0 329=0 331=1 125=1750 199=1750 109=0 110=1"
               " 218=0 219=0 220=0 221=750 226=50 227=50 228=50 229=50 307=100 308=100 309=100 310=100"
               " 245=0 232=0 99=15000 100=-15000"
            << TagValues{{110, 1}, {197, 2}, {127, 1}, {124, 0}, {190, 5000}, {191, -5000}, {221, 750}, {307, 100}}
            << QStringList{};
        // Constant HP adds the crossover tags 423, 424 and 248 after 110. Entry "4" becomes
        // 424=4000, and field entry "8" becomes 339=8000.
        QTest::newRow("constant HP")
            << Change([](BasicSetupEntries &e) {
                   e.operatingMode = 1;
                   e.feedback = 1;
                   e.motorData[3] = "8";
                   e.motorData[4] = "4";
               })
            << "123=100 128=240 339=8000 104=0 329=0 331=1 125=1750 199=1750 109=0 110=0 423=1 424=4000 248=1"
               " 197=1 127=0 124=2 190=10000 191=-10000" + tail
            << TagValues{{339, 8000}, {423, 1}, {424, 4000}, {248, 1}, {197, 1}}
            << QStringList{};
        // The device refuses 218=15000 and keeps 0. The attempt is still recorded, and 219 and
        // every later tag are written as usual.
        QTest::newRow("refused step, the rest written")
            << Change([](BasicSetupEntries &e) {
                   e.ref[1] = "150";
                   e.ref[2] = "20";
               })
            << "123=100 128=240 339=5000 104=0 329=0 331=1 125=1750 199=1750 109=0 110=0"
               " 197=0 127=0 124=2 190=10000 191=-10000 218=15000 219=2000 220=0 221=500 226=50 227=50 228=50"
               " 229=50 307=100 308=100 309=100 310=100 245=0 232=0 99=15000 100=-15000"
            << TagValues{{218, 0}, {219, 2000}, {221, 500}, {100, -15000}}
            << QStringList{"0|DravixV2|Invalid property value Parameter: 218"};
        // With a rated speed of 0, 190 and 191 are left out of the writes, so they keep 5000 and
        // -5000.
        QTest::newRow("speed 0 leaves the maximum speeds")
            << Change([](BasicSetupEntries &e) {
                   e.motorData[2] = "0";
                   e.maxSpeed[0] = "0";
                   e.maxSpeed[1] = "0";
               })
            << "123=100 128=240 339=5000 104=0 329=0 331=1 125=0 199=0 109=0 110=0 197=0 127=0 124=2" + tail
            << TagValues{{190, 5000}, {191, -5000}, {199, 0}}
            << QStringList{};
        // With a permanent-magnet field, 339 is skipped, so the empty field entry writes nothing
        // and 339 keeps `Before`'s 3000. This row also changes the stop settings: 245=1 and 232=2.
        QTest::newRow("permanent magnet, empty field entry")
            << Change([](BasicSetupEntries &e) {
                   e.fieldType = 1;
                   e.motorData[3] = "";
                   e.startStopLogic = 0;
                   e.stopMode = 2;
               })
            << "123=100 128=240 104=0 329=0 331=0 125=1750 199=1750 109=0 110=0"
               " 197=0 127=0 124=2 190=10000 191=-10000 218=0 219=0 220=0 221=500 226=50 227=50 228=50 229=50"
               " 307=100 308=100 309=100 310=100 245=1 232=2 99=15000 100=-15000"
            << TagValues{{339, 3000}, {331, 0}, {245, 1}, {232, 2}}
            << QStringList{};
        // An out-of-range number leaves no entry for 128 in the writes. The device keeps 500, and
        // the message names the parameter.
        QTest::newRow("number beyond 32 bits")
            << Change([](BasicSetupEntries &e) { e.motorData[1] = "99999999999"; })
            << "123=100 339=5000 104=0 329=0 331=1 125=1750 199=1750 109=0 110=0"
               " 197=0 127=0 124=2 190=10000 191=-10000" + tail
            << TagValues{{128, 500}, {339, 5000}}
            << QStringList{"0|DravixV2|Invalid property value Parameter: 128"};
    }

    void sequence()
    {
        QFETCH(Change, change);
        QFETCH(QString, writes);
        QFETCH(TagValues, after);
        QFETCH(QStringList, messages);
        BasicSetupEntries entries = standardSetup();
        change(entries);
        // The box is checked, but offline the save command is never written.
        entries.saveParameters = true;
        BasicSetupWriter writer(drive());
        // Offline throughout, so the save command is never attempted even though the box is
        // checked.
        writer.online = [] { return false; };
        QStringList recorded;
        // Records each attempt, including those the device refuses, so `writes` lists refused
        // steps too.
        writer.onWrite = [&](int tag, qint32 value) { recorded << QStringLiteral("%1=%2").arg(tag).arg(value); };
        writer.WriteBasicSetup(entries);
        QCOMPARE(recorded.join(QLatin1Char(' ')), writes);
        for (const auto &[tag, value] : after)
            QVERIFY2(drive().ParamValue(tag) == value, qPrintable(QString::number(tag)));
        // The save tag is never set, which proves that no save went out offline.
        QCOMPARE(drive().ParamValue(TagSaveParameters), 0);
        QCOMPARE(TestSupport::takeMessages(), messages);
    }

    // Online the save command goes out last on the wire: only once the drive
    // has answered every other write (the engine sends the lowest pending
    // tag first, and the field crossover tags lie above it).
    void saveGoesOutLast_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("saved");
        QTest::newRow("online, box checked") << true << true << true;
        QTest::newRow("online, box cleared") << false << true << false;
        QTest::newRow("went offline") << true << false << false;
    }

    void saveGoesOutLast()
    {
        QFETCH(bool, checked);
        QFETCH(bool, online);
        QFETCH(bool, saved);
        OnlineHost host;
        setModelHost(&host);
        BasicSetupEntries entries = standardSetup();
        entries.operatingMode = 1;
        entries.feedback = 2;
        entries.motorData[4] = "4";
        entries.saveParameters = checked;

        // A stand-in for the engine: the lowest pending tag is sent and answered in turn.
        QStringList wire;
        // The 2 ms timer moves one pending tag per tick to WriteInStep. This keeps the writer's
        // pending writes flowing without a real link.
        QTimer engine;
        engine.setInterval(2);
        connect(&engine, &QTimer::timeout, this, [&] {
            for (int tag = 0; tag < drive().ParamCountSoftware(); ++tag) {
                if (drive().ParamWriteFlag(tag) == WritePending) {
                    wire << QString::number(tag);
                    drive().setParamWriteFlag(tag, WriteInStep);
                    return;
                }
            }
        });
        engine.start();
        bool lineOpen = true;
        BasicSetupWriter writer(drive());
        writer.online = [&] { return lineOpen; };
        // A long wait, so only the drive's answers or the line closing end the writer's waiting,
        // never a time-out.
        writer.answerWaitMs = 60000;
        // In the offline row the line closes on the first event-loop pass, after `WriteBasicSetup`
        // has started.
        if (!online)
            QTimer::singleShot(0, this, [&] { lineOpen = false; });
        writer.WriteBasicSetup(entries);
        // Waits until the timer has sent something and the save tag is no longer pending, either
        // sent or never queued.
        QTRY_VERIFY(!wire.isEmpty() && drive().ParamWriteFlag(TagSaveParameters) != WritePending);
        QTRY_COMPARE(wire.contains(QStringLiteral("406")), saved);
        if (saved) {
            // 406 comes last even though 423 and 424 lie above it. A lowest-first engine would
            // have sent them after 406 had the save been queued with them.
            QCOMPARE(wire.last(), QStringLiteral("406"));
            QVERIFY(wire.contains(QStringLiteral("423")) && wire.contains(QStringLiteral("424")));
        }
    }
};

QTEST_MAIN(TestBasicSetupWriter)
#include "tst_basicsetupwriter.moc"

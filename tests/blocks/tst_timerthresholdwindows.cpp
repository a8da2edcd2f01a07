// The timer window's emulation and the threshold windows' switches, driven
// through their tick and refresh functions.
#include "blocks/BlockCatalog.h"
#include "blocks/BlockDiagram.h"
#include "blocks/FormThresholds.h"
#include "blocks/FormTimer.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include "common/ClassOrvantaTestAccess.h"
#include "common/BlockWindowFixture.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// These are the timer window's tag numbers as the device indexes them, with Timer holding the
// count. The threshold windows use the bare numbers 177 to 188 instead.
enum Tag { Reset = 311, Threshold = 312, LessThanOrEqual = 313, GreaterThan = 314, Output = 315, ResetInvert = 365,
           Timer = 428 };

using Inputs = QList<qint32>;

} // namespace

class TestTimerThresholdWindows : public QObject, public BlockWindowFixture
{
    Q_OBJECT

    static void put(ClassOrvanta &device, int tag, qint32 value) { ClassOrvantaTestAccess::row(device, tag).value = value; }
    void put(int tag, qint32 value) { put(d(), tag, value); }

    template <class Window>
    Window *open(const QString &form, int instance = 0)
    {
        // The instance picks which window of the form opens: 0 for Threshold A and 1 for Threshold
        // B.
        Window *w = make<Window>(form, instance);
        w->show();
        return w;
    }

    // A timer window whose timers stand still: the test drives it.
    FormTimer *timer()
    {
        auto *w = open<FormTimer>(QStringLiteral("FormTimer"));
        // With screen updates stopped, refreshes happen only when the test calls
        // RefreshBlockValues. TimerEmulator is left to whatever a refresh does to it.
        w->TimerUpdateScreen.stop();
        return w;
    }

    // Gives the position of switch 0 in the window's diagram, compared against the forms' contact
    // values, or -1 when the window has no BlockDiagram.
    static int drawn(QWidget *w)
    {
        const BlockDiagram *diagram = w->findChild<BlockDiagram *>();
        return diagram ? diagram->diagramSwitch(0).position() : -1;
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void timer_ticks_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<qint32>("end");
        // Each tick adds 10, so 239 ticks give 2390. Counting stops once the count reaches 2400:
        // 240 ticks give 2400, and 245 ticks still give 2400. The stop is checked before adding
        // and does not clamp, so 2395 goes to 2405 after one tick and stays there for the next
        // two.
        QTest::newRow("from 0, 239 ticks") << 0 << 239 << 2390;
        QTest::newRow("from 0, 240 ticks") << 0 << 240 << 2400;
        QTest::newRow("from 0, 245 ticks") << 0 << 245 << 2400;
        QTest::newRow("from 2395") << 2395 << 1 << 2405;
        QTest::newRow("from 2395, stays") << 2395 << 3 << 2405;
    }
    void timer_ticks()
    {
        QFETCH(qint32, start);
        QFETCH(int, ticks);
        QFETCH(qint32, end);
        put(Timer, start);
        FormTimer *w = timer();
        for (int i = 0; i < ticks; ++i)
            w->TimerEmulator_Timer();
        QCOMPARE(d().ParamValue(Timer), end);
        // Ticking never posts a message.
        QVERIFY(MessageService::records().isEmpty());
    }

    // Reset equal to Reset Invert lets the timer run; differing holds it at 0.
    void timer_reset_data()
    {
        QTest::addColumn<int>("reset");
        QTest::addColumn<int>("invert");
        QTest::addColumn<bool>("running");
        QTest::addColumn<qint32>("timerAfter");
        // The timer runs only when Reset equals Reset Invert. Otherwise the preset 500 is forced
        // to 0 by the refresh.
        QTest::newRow("both 0") << 0 << 0 << true << 500;
        QTest::newRow("both 1") << 1 << 1 << true << 500;
        QTest::newRow("reset 1") << 1 << 0 << false << 0;
        QTest::newRow("invert 1") << 0 << 1 << false << 0;
    }
    void timer_reset()
    {
        QFETCH(int, reset);
        QFETCH(int, invert);
        QFETCH(bool, running);
        QFETCH(qint32, timerAfter);
        put(Reset, reset);
        put(ResetInvert, invert);
        put(Timer, 500);
        FormTimer *w = timer();
        // Opening alone leaves the emulator stopped, and only RefreshBlockValues starts it.
        QVERIFY(!w->TimerEmulator.isActive());
        w->RefreshBlockValues();
        QCOMPARE(w->TimerEmulator.isActive(), running);
        QCOMPARE(d().ParamValue(Timer), timerAfter);
    }

    // The inversion bubble shows only while Reset Invert shows "True".
    void timer_inversion_bubble_data()
    {
        QTest::addColumn<int>("invert");
        QTest::addColumn<bool>("shown");
        // Only the value 1 shows the bubble, so 2 hides it just as 0 does.
        QTest::newRow("False") << 0 << false;
        QTest::newRow("True") << 1 << true;
        QTest::newRow("other text") << 2 << false;
    }
    void timer_inversion_bubble()
    {
        QFETCH(int, invert);
        QFETCH(bool, shown);
        put(ResetInvert, invert);
        FormTimer *w = timer();
        w->RefreshBlockValues();
        QCOMPARE(w->invertVisible(), shown);
        QCOMPARE(w->findChild<BlockDiagram *>()->circleVisible(0), shown);
    }

    void timer_output_data()
    {
        QTest::addColumn<qint32>("count");
        QTest::addColumn<qint32>("threshold");
        QTest::addColumn<qint32>("output");
        QTest::addColumn<int>("contact");
        // A count at or below the threshold writes the Less Than or Equal value (-7) to Output and
        // draws that contact. A count above it writes Greater Than (9), as 60 > 50 does, while 50
        // against 50 stays on the lower side.
        QTest::newRow("below") << 40 << 50 << -7 << int(FormTimer::LessThanOrEqualContact);
        QTest::newRow("equal") << 50 << 50 << -7 << int(FormTimer::LessThanOrEqualContact);
        QTest::newRow("above") << 60 << 50 << 9 << int(FormTimer::GreaterThanContact);
    }
    void timer_output()
    {
        QFETCH(qint32, count);
        QFETCH(qint32, threshold);
        QFETCH(qint32, output);
        QFETCH(int, contact);
        put(Timer, count);
        put(Threshold, threshold);
        // The two values differ so that Output shows which contact was chosen.
        put(GreaterThan, 9);
        put(LessThanOrEqual, -7);
        FormTimer *w = timer();
        w->RefreshBlockValues();
        QCOMPARE(d().ParamValue(Output), output);
        QCOMPARE(drawn(w), contact);
    }

    // The output follows Greater Than at the next refresh, also in reset.
    void timer_output_follows_its_values_in_reset()
    {
        // With timer 0 and threshold 0, 0 ≤ 0 holds, so Output takes Less Than or Equal. Changing
        // that value to 6 shows up at the next refresh, so Output is recomputed on each refresh
        // and never latched.
        put(Reset, 1);
        put(Threshold, 0);
        put(Timer, 0);
        put(LessThanOrEqual, 5);
        FormTimer *w = timer();
        w->RefreshBlockValues();
        QCOMPARE(d().ParamValue(Output), 5);
        put(LessThanOrEqual, 6);
        w->RefreshBlockValues();
        QCOMPARE(d().ParamValue(Output), 6);
    }

    // Values outside the device's limits are written as the nearer limit,
    // and nothing is said.
    void timer_writes_within_limits()
    {
        // The limits are lowered: one tick from 2390 would reach 2400 but is written as 2395.
        // Since 2395 > 0, Output would take 500 but is written as 100. The next tick from 2395,
        // still below 2400, would reach 2405 and is again written as 2395.
        ClassOrvantaTestAccess::row(d(), Timer).max = 2395;
        ClassOrvantaTestAccess::row(d(), Output).max = 100;
        put(Timer, 2390);
        put(Threshold, 0);
        put(GreaterThan, 500);
        FormTimer *w = timer();
        w->TimerEmulator_Timer();
        QCOMPARE(d().ParamValue(Timer), 2395);
        w->RefreshBlockValues();
        QCOMPARE(d().ParamValue(Output), 100);
        w->TimerEmulator_Timer();
        QCOMPARE(d().ParamValue(Timer), 2395);
        QVERIFY(MessageService::records().isEmpty());
    }

    // Online the window shows the drive's values and writes nothing.
    void timer_online_writes_nothing()
    {
        // Online, the refresh does not start the emulator, the direct tick changes nothing, and
        // Output keeps 0 with both device flags clear. The switch is still drawn on Greater Than
        // because 700 > 50.
        put(Reset, 1);
        put(Timer, 700);
        put(Threshold, 50);
        put(GreaterThan, 9);
        setOnline(true);
        FormTimer *w = timer();
        w->RefreshBlockValues();
        w->TimerEmulator_Timer();
        QVERIFY(!w->TimerEmulator.isActive());
        QCOMPARE(d().ParamValue(Timer), 700);
        QCOMPARE(d().ParamValue(Output), 0);
        QVERIFY(!d().SoftwareModifiedFlag());
        QVERIFY(!d().WriteFlag());
        QCOMPARE(drawn(w), int(FormTimer::GreaterThanContact));
    }

    // Each step acts on the device current at that moment.
    void timer_follows_the_current_device()
    {
        // A second device is added and made current, so the tick adds 10 to its timer while device
        // 1 keeps 0. CurrentDevice is set back to 1 at the end.
        FormTimer *w = timer();
        QVERIFY(AddNewDevice());
        CurrentDevice = 2;
        w->RefreshBlockValues();
        w->TimerEmulator_Timer();
        QCOMPARE(Devices::Orva().Item(2)->ParamValue(Timer), 10);
        QCOMPARE(Devices::Orva().Item(1)->ParamValue(Timer), 0);
        CurrentDevice = 1;
    }

    // The real timers: two ticks with the window open advance the timer by
    // 20 (a refresh that restarted the running period would let no tick
    // through); closing the window ends the emulation.
    void timer_runs_in_real_time()
    {
        // The window's own timers run here. QTRY_COMPARE_WITH_TIMEOUT polls for up to 4000 ms
        // until the count reaches 120, two ticks of 10 from 100. Closing must stop both timers.
        put(Timer, 100);
        auto *w = open<FormTimer>(QStringLiteral("FormTimer"));
        QTRY_COMPARE_WITH_TIMEOUT(d().ParamValue(Timer), 120, 4000);
        w->close();
        QVERIFY(!w->TimerEmulator.isActive());
        QVERIFY(!w->TimerUpdateScreen.isActive());
    }

    // Refreshes with each input in turn; the switch ends on Greater Than or
    // not, and the device's offline emulation, run alongside, agrees.
    void threshold_switch_data()
    {
        QTest::addColumn<qint32>("threshold");
        QTest::addColumn<qint32>("hysteresis");
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<bool>("above");
        // The switch rises when the input's absolute value exceeds threshold + hysteresis (451 >
        // 450, but 450 does not), and falls when it is at or below threshold − hysteresis (350).
        // Between the two, as with 351, it holds. So -500 rises because 500 > 450. With threshold
        // 100 and hysteresis 300 the lower bound is -200, so 0 never brings the switch down. The
        // bounds INT_MAX + 1 and INT_MIN − 1, and |INT_MIN| = 2147483648, only come out right when
        // computed in 64 bits.
        QTest::newRow("at threshold + hysteresis") << 400 << 50 << Inputs{450} << false;
        QTest::newRow("one more") << 400 << 50 << Inputs{451} << true;
        QTest::newRow("between, up") << 400 << 50 << Inputs{451, 351} << true;
        QTest::newRow("at threshold - hysteresis") << 400 << 50 << Inputs{451, 350} << false;
        QTest::newRow("negative input") << 400 << 50 << Inputs{-500} << true;
        QTest::newRow("negative down") << 400 << 50 << Inputs{-500, -350} << false;
        QTest::newRow("hysteresis 0 up") << 400 << 0 << Inputs{401} << true;
        QTest::newRow("hysteresis 0 down") << 400 << 0 << Inputs{401, 400} << false;
        QTest::newRow("hysteresis above threshold stays up") << 100 << 300 << Inputs{401, 0, 0} << true;
        QTest::newRow("hysteresis above threshold, below") << 100 << 300 << Inputs{400, 0} << false;
        QTest::newRow("sums in 64 bits") << 2147483647 << 1 << Inputs{-2147483647 - 1} << false;
        QTest::newRow("difference in 64 bits") << -2147483647 - 1 << 1 << Inputs{5, 0} << true;
    }
    void threshold_switch()
    {
        QFETCH(qint32, threshold);
        QFETCH(qint32, hysteresis);
        QFETCH(Inputs, inputs);
        QFETCH(bool, above);
        // Tags 177 to 182 are, in order, Input, Threshold, Hysteresis, Less Than or Equal, Greater
        // Than and Output of window A. Output starts at the lower value.
        put(178, threshold);
        put(179, hysteresis);
        put(180, -7);   // Less Than or Equal
        put(181, 9);    // Greater Than
        put(182, -7);
        auto *w = open<FormThresholds>(QStringLiteral("FormThresholds"), 0);
        w->TimerUpdateScreen.stop();
        for (qint32 input : inputs) {
            put(177, input);
            w->RefreshBlockValues();
            // After each refresh the device's own emulation computes Output, and it must match the
            // window's switch at every step, not just the last.
            d().Emulate();
            QCOMPARE(d().ParamValue(182), w->above() ? 9 : -7);
        }
        QCOMPARE(w->above(), above);
        QCOMPARE(drawn(w), int(above ? FormThresholds::GreaterThanContact : FormThresholds::LessThanOrEqualContact));
        QCOMPARE(d().ParamValue(182), above ? 9 : -7);   // the window draws, the Output is not written by it
    }

    // A and B at once: their own tags and their own switches; a new window
    // starts below whatever the values.
    void thresholds_a_and_b_apart()
    {
        // Input B (183) is 0 while A's input is 1000, yet before any refresh A is still drawn
        // below.
        put(177, 1000);
        put(183, 0);
        auto *a = open<FormThresholds>(QStringLiteral("FormThresholds"), 0);
        auto *b = open<FormThresholds>(QStringLiteral("FormThresholds"), 1);
        a->TimerUpdateScreen.stop();
        b->TimerUpdateScreen.stop();
        QCOMPARE(a->windowTitle(), QStringLiteral("Threshold A"));
        QCOMPARE(b->windowTitle(), QStringLiteral("Threshold B"));
        for (int i = 0; i < 6; ++i) {
            // Row i of A is tag 177 + i and of B is 183 + i, so the two windows share no tag.
            QCOMPARE(a->rowTag(i), 177 + i);
            QCOMPARE(b->rowTag(i), 183 + i);
        }
        QCOMPARE(drawn(a), int(FormThresholds::LessThanOrEqualContact));
        a->RefreshBlockValues();
        b->RefreshBlockValues();
        QVERIFY(a->above());
        QVERIFY(!b->above());
        QCOMPARE(a->Label3->text(), QStringLiteral("X"));
        QCOMPARE(a->Label3->toolTip(), QStringLiteral("Absolute Value Function"));
        // The switch takes no click: no picture, no hand.
        QVERIFY(a->findChildren<SwitchPicture *>().isEmpty());
        // A freshly opened A starts below even though A's input is still 1000 and the earlier A
        // window is above, so the switch state is held by each window, not by the device.
        auto *again = open<FormThresholds>(QStringLiteral("FormThresholds"), 0);
        QVERIFY(!again->above());
    }
};

// QTEST_MAIN creates the application object and runs each private slot, feeding the data-driven
// ones their rows.
QTEST_MAIN(TestTimerThresholdWindows)
#include "tst_timerthresholdwindows.moc"

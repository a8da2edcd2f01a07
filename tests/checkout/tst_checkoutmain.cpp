// The checkout launcher on a fake host: which steps are enabled when, what
// each step does and in which order, and the switch.

#include "checkout/FormCheckOutMain.h"
#include "model/ClassOrvanta.h"
#include "platform/MessageService.h"

#include "common/BlockWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Collects the indices of every enabled step button in ascending order, joined by single spaces
// (for example "3 10 11 12 13"), so a whole enabled set is checked in one comparison and a failure
// prints the actual set.
QString enabledSteps(const FormCheckOutMain &w)
{
    QStringList on;
    for (int i = 0; i < FormCheckOutMain::StepCount; ++i)
        if (w.CommandCheckout[i]->isEnabled())
            on << QString::number(i);
    return on.join(QLatin1Char(' '));
}

} // namespace

// The fake host m_host, setOnline, texts and d come from BlockWindowFixture; every test function
// shares the one m_host, so a test that replaces its hooks puts the defaults back before it
// returns.
class TestCheckOutMain : public QObject, BlockWindowFixture
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_page;   // what the host opens for a page step

    // Makes a launcher on the fake host with delete-on-close turned off, so a close inside a test
    // cannot delete a widget that the returned unique_ptr still owns and will delete again.
    std::unique_ptr<FormCheckOutMain> open()
    {
        auto w = std::make_unique<FormCheckOutMain>(m_host);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }

private slots:
    void initTestCase()
    {
        setUpTestCase();
        // One page widget serves every page step for the whole run; m_page outlives each launcher,
        // so the pointer the host returns stays valid.
        m_page = std::make_unique<QWidget>();
        m_host.onOpenWindow = [this](const QString &, int) { return m_page.get(); };
    }
    void init()
    {
        setUp();
        // Each test starts with an empty list of scripted answers, so nothing is left over from an
        // earlier test.
        MessageService::setScriptedAnswers({});
    }
    void cleanupTestCase() { tearDownTestCase(); }

    // Crosses the online state with the static ButtonState. Offline enables no step. Online with
    // ButtonState true enables all fourteen steps, 0 to 13. Online with ButtonState false leaves
    // only 3, 10, 11, 12 and 13. The switch caption follows only the online state.
    void enabling_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("buttonState");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("caption");
        QTest::newRow("offline") << false << true << "" << "Go OnLine";
        QTest::newRow("offline, page open") << false << false << "" << "Go OnLine";
        QTest::newRow("online") << true << true << "0 1 2 3 4 5 6 7 8 9 10 11 12 13" << "Go OffLine";
        QTest::newRow("online, page open") << true << false << "3 10 11 12 13" << "Go OffLine";
    }
    void enabling()
    {
        QFETCH(bool, online);
        QFETCH(bool, buttonState);
        QFETCH(QString, enabled);
        QFETCH(QString, caption);
        auto w = open();
        // The static holds true before this row changes it, so a false value seen later can only
        // come from the row's own assignment.
        QVERIFY(FormCheckOutMain::ButtonState);
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvanta Checkout"));
        setOnline(online);
        // This is set after the launcher exists, so only the launcher's periodic refresh can apply
        // it; that is why the check below retries instead of comparing once.
        FormCheckOutMain::ButtonState = buttonState;
        // The timer follows within half a second.
        QTRY_COMPARE_WITH_TIMEOUT(enabledSteps(*w), enabled, 1000);
        QCOMPARE(w->CommandToggleComStatus->text(), caption);
        // Switch, Close and Exit stay enabled in all four rows, whatever the online state and
        // ButtonState.
        QVERIFY(w->CommandClose->isEnabled() && w->CommandExit->isEnabled() && w->CommandToggleComStatus->isEnabled());
    }

    // step is the button clicked; notice is the message that must already be shown when the step
    // acts (empty for none); call is a verb and an argument the host's single recorded call must
    // carry; buttonState is ButtonState afterwards. Page steps expect false, while faults,
    // date/time, fault log and preset steps expect true. Step 12 has no row.
    void steps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("buttonState");
        const QString none;
        QTest::newRow("0") << 0 << none << "open FormCheckoutDigInRelayOut" << false;
        QTest::newRow("1") << 1 << none << "open FormCheckoutAnalogFreqInputs" << false;
        QTest::newRow("2") << 2 << none << "open FormCheckoutAnalogFreqOutputs" << false;
        QTest::newRow("3 faults") << 3 << none << "open FormCheckoutFaults" << true;
        QTest::newRow("4") << 4 << none << "open FormCheckoutFieldControl" << false;
        QTest::newRow("5 notice A") << 5 << FormCheckOutMain::NoticeMotorPot << "open FormCheckoutArmIScaling" << false;
        QTest::newRow("6 jog") << 6 << none << "preset /Checkout/Jog.orva" << true;
        QTest::newRow("7 notice B") << 7 << FormCheckOutMain::NoticeMotorLoad << "preset /Checkout/Run.orva" << true;
        QTest::newRow("8") << 8 << none << "open FormCheckoutFoldbackOverCurrent" << false;
        QTest::newRow("9") << 9 << none << "open FormCheckoutVelocityFeedback" << false;
        QTest::newRow("10") << 10 << none << "open FormDateTime" << true;
        QTest::newRow("11") << 11 << none << "open FormFaultLog" << true;
        QTest::newRow("13 notice C") << 13 << FormCheckOutMain::NoticeDummyLoad << "preset /Checkout/Run.orva" << true;
    }
    void steps()
    {
        QFETCH(int, step);
        QFETCH(QString, notice);
        QFETCH(QString, call);
        QFETCH(bool, buttonState);
        setOnline(true);
        auto w = open();
        // What had been shown when the step acted.
        int shownBefore = -1;
        // The message count is captured at the moment the load or the open happens. This proves a
        // notice came before the action rather than after it.
        m_host.onLoadSettings = [&](const QString &, ParameterFiles::LoadKind) { shownBefore = int(MessageService::records().size()); };
        m_host.onOpenWindow = [&](const QString &, int) {
            shownBefore = int(MessageService::records().size());
            return m_page.get();
        };
        w->CommandCheckout[step]->click();
        // For step 5, exactly one record already exists when the page opens. For step 0, none
        // does.
        QCOMPARE(shownBefore, notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QCOMPARE(MessageService::records().at(0).text, notice);
            QCOMPARE(MessageService::records().at(0).style, 48);
            QCOMPARE(MessageService::records().at(0).title, QStringLiteral("DravixV2"));
        }
        QCOMPARE(m_host.calls.size(), 1);
        // "open FormCheckoutFaults" is split at the first space. The host's call must start with
        // "open" and contain "FormCheckoutFaults", so any folder prefix in the recorded argument
        // does not matter.
        QVERIFY2(m_host.calls.at(0).startsWith(call.section(QLatin1Char(' '), 0, 0)), qPrintable(m_host.calls.at(0)));
        QVERIFY2(m_host.calls.at(0).contains(call.section(QLatin1Char(' '), 1)), qPrintable(m_host.calls.at(0)));
        QCOMPARE(FormCheckOutMain::ButtonState, buttonState);
        // Clicking a step ticks its own done box and no other.
        for (int i = 0; i < FormCheckOutMain::StepCount; ++i)
            QCOMPARE(w->CheckDone[i]->isChecked(), i == step);
        // The hooks above capture the local shownBefore by reference. Leaving them on the shared
        // host would let a later test write through a dangling reference, so the defaults are
        // restored here.
        m_host.onLoadSettings = nullptr;
        m_host.onOpenWindow = [this](const QString &, int) { return m_page.get(); };
    }

    // A page step holds the other page steps and the motor-load jog and run
    // back at once, before the launcher's next tick, so no click in between
    // loads a preset over the page's test set-up; a page that closes lets
    // them go at once.
    void pageStepHoldsOthersUntilPageCloses()
    {
        setOnline(true);
        auto w = open();
        // With the timer stopped, the enabled set checked next comes from the click itself and not
        // from a later tick.
        w->TimerUpdateScreen.stop();
        w->CommandCheckout[0]->click();
        QCOMPARE(enabledSteps(*w), QStringLiteral("3 10 11 12 13"));
        // What a page's close does (the pages' own test shows they do).
        FormCheckOutMain::setButtonState(true);
        QCOMPARE(enabledSteps(*w), QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11 12 13"));
    }

    // Step 6 goes through the model's real load with a name that does not exist. Exactly one
    // message is expected, and the step still ticks its done box.
    void presetStepTicksWhenFileMissing()
    {
        setOnline(true);
        auto w = open();
        // The real load: a missing file reports itself.
        m_host.onLoadSettings = [this](const QString &file, ParameterFiles::LoadKind kind) {
            // Appending ".missing" sends the model a file name that is not there.
            d().LoadSettingsFromFile(file + QStringLiteral(".missing"), kind);
        };
        w->CommandCheckout[6]->click();
        m_host.onLoadSettings = nullptr;
        QCOMPARE(texts().size(), 1);
        QVERIFY(w->CheckDone[6]->isChecked());
    }

    // A box the user unticks stays unticked, and one the user ticks stays ticked, across pending
    // events. Only clicking the step again ticks it once more.
    void boxesStayAsTheUserLeftThem()
    {
        setOnline(true);
        auto w = open();
        w->CommandCheckout[10]->click();
        QVERIFY(w->CheckDone[10]->isChecked());
        w->CheckDone[10]->setChecked(false);
        w->CheckDone[4]->setChecked(true);
        // Lets any queued refresh run; neither box may be rewritten by it.
        QCoreApplication::processEvents();
        QVERIFY(!w->CheckDone[10]->isChecked());
        QVERIFY(w->CheckDone[4]->isChecked());
        w->CommandCheckout[10]->click();
        QVERIFY(w->CheckDone[10]->isChecked());
    }

    // Clicking the switch while a line edit in another window holds focus must leave that entry's
    // text alone. The host records exactly one call, "toggle".
    void switchLeavesFocusedEntryAlone()
    {
        auto w = open();
        QLineEdit entry;
        entry.setText(QStringLiteral("12"));
        entry.show();
        entry.activateWindow();
        entry.setFocus();
        w->CommandToggleComStatus->click();
        QCoreApplication::processEvents();
        QCOMPARE(entry.text(), QStringLiteral("12"));
        // An exact list: the switch makes no call other than "toggle".
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("toggle")});
    }

    void exitClosesTheProgram()
    {
        auto w = open();
        w->CommandExit->click();
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("exit")});
    }

    // Each shown row pairs a left-column step with a right-column step at the same height. Each
    // done box sits left of its button, rows descend, and all of them lie below Line1. The bottom
    // three buttons run Switch, Close, Exit from left to right.
    void layoutInTwoColumns()
    {
        auto w = open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Step 13 stands between 4 and 5 in the left column, so the left order is not numeric.
        const int left[] = {0, 1, 2, 3, 4, 13, 5};
        const int right[] = {6, 7, 8, 9, 10, 11, 12};
        for (int row = 0; row < 7; ++row) {
            QPushButton *l = w->CommandCheckout[left[row]];
            QPushButton *r = w->CommandCheckout[right[row]];
            QCOMPARE(l->y(), r->y());
            QVERIFY(l->x() < r->x());
            QVERIFY(w->CheckDone[left[row]]->x() < l->x());
            if (row > 0)
                QVERIFY(l->y() > w->CommandCheckout[left[row - 1]]->y());
            QVERIFY(l->y() > w->Line1->y());
        }
        QVERIFY(w->CommandToggleComStatus->x() < w->CommandClose->x());
        QVERIFY(w->CommandClose->x() < w->CommandExit->x());
        QCOMPARE(w->CommandCheckout[12]->toolTip(), QStringLiteral("Check EEPROM"));
        QCOMPARE(w->CommandCheckout[13]->text(), QStringLiteral("Run (Dummy Load)"));
    }
};

QTEST_MAIN(TestCheckOutMain)
#include "tst_checkoutmain.moc"

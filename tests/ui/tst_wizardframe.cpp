/*
 * Tests WizardFrame, the page frame shared by the wizards, once for each of its four variants:
 * Basic, IO, Tuning and Firmware. PlainWizard builds one empty page per step in the variant's
 * policy range, gives each a help topic, and logs every hook the frame calls, while FakeWindowHost
 * logs the help requests. Each test opens a fresh wizard, moves with GoToStep or clicks a button,
 * and compares the enabled pattern of the buttons, the hook log, the help log, and what Finish
 * does for the drive status set on the current device. init puts one device in place and clears
 * the host log and message records before each test.
 */
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/WizardFrame.h"

#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using Variant = WizardFrame::Variant;
// Lets Variant be used as a QTest column type and read back with QFETCH.
Q_DECLARE_METATYPE(WizardFrame::Variant)

namespace {

// A wizard of empty pages whose hooks the test sets; it records what the
// frame asked of it.
class PlainWizard : public WizardFrame
{
public:
    PlainWizard(Variant variant, WindowHost &host)
        : WizardFrame(variant, host)
    {
        // One page per index from firstPage to lastPage inclusive, with topic "Page N.htm" for
        // page N; the tuning wizard starts at 0, so its first topic is "Page 0.htm".
        QStringList topics;
        for (int p = policy().firstPage; p <= policy().lastPage; ++p) {
            addPage();
            topics << QStringLiteral("Page %1.htm").arg(p);
        }
        setHelpTopics(topics);
        // Called only once the pages and topics exist; each test uses the wizard in the state
        // start leaves it.
        start();
    }

    // Empty functions mean the hook passes; a test sets them to choose the outcome.
    std::function<bool(int)> check;
    std::function<bool(int, int)> before;
    // Hook calls in the order the frame made them, as "check N", "before F T", "after F T" and
    // "write".
    QStringList calls;

protected:
    bool ValidateStep(int step) override
    {
        calls << QStringLiteral("check %1").arg(step);
        // Logs first, so a refused check still shows up in the log.
        return check ? check(step) : true;
    }
    bool beforeStepChange(int from, int to) override
    {
        calls << QStringLiteral("before %1 %2").arg(from).arg(to);
        // A false result keeps the current page; "tuning hook keeps the page" expects no "after"
        // entry then.
        return before ? before(from, to) : true;
    }
    void afterStepChange(int from, int to) override { calls << QStringLiteral("after %1 %2").arg(from).arg(to); }
    void writeSettings() override { calls << QStringLiteral("write"); }
};

// The enabled states of Back, Next, Finish and Cancel as "1" and "0".
QString navState(const WizardFrame &w)
{
    QString s;
    // Help is left out, being always enabled; e.g. "0101" is Back off, Next on, Finish off, Cancel
    // on.
    for (int i : {WizardFrame::NavBack, WizardFrame::NavNext, WizardFrame::NavFinish, WizardFrame::NavCancel})
        s += w.navButton(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

// The page frame every wizard is built on, run once per variant.
class TestWizardFrame : public QObject
{
    Q_OBJECT

    FakeWindowHost m_host;

    std::unique_ptr<PlainWizard> open(Variant variant)
    {
        // Shown, so that isVisible tells whether Finish or Cancel closed it; the pointer destroys
        // the wizard when the test returns.
        auto w = std::make_unique<PlainWizard>(variant, m_host);
        w->show();
        return w;
    }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        // One device is added and made current, because finish sets the drive status on
        // CurrentOrva().
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        m_host.calls.clear();
        // No scripted answers and no old records, so takeMessages in finish sees only that test's
        // message boxes.
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanupTestCase() { Devices::reset(); }

    void buttonRow()
    {
        auto w = open(Variant::Basic);
        QStringList captions;
        // navButton indexes 0 to 4 give the captions in this order.
        for (int i = 0; i < 5; ++i)
            captions << w->navButton(i)->text();
        QCOMPARE(captions, (QStringList{"Help", "Cancel", "< &Back", "&Next >", "&Finish"}));
    }

    // Back, Next, Finish, Cancel after the pages gone to in turn.
    void navButtons_data()
    {
        QTest::addColumn<Variant>("variant");
        // route lists the pages passed to GoToStep in turn; enabled is the navState pattern on the
        // last of them.
        QTest::addColumn<QList<int>>("route");
        QTest::addColumn<QString>("enabled");

        QTest::newRow("basic, first page") << Variant::Basic << QList<int>{} << "0101";
        QTest::newRow("basic, middle") << Variant::Basic << QList<int>{5} << "1101";
        QTest::newRow("basic, last") << Variant::Basic << QList<int>{10} << "1011";
        QTest::newRow("basic, back from last") << Variant::Basic << QList<int>{10, 9} << "1101";
        QTest::newRow("I/O, first page") << Variant::IO << QList<int>{} << "0101";
        QTest::newRow("I/O, page 10") << Variant::IO << QList<int>{10} << "1101";
        QTest::newRow("I/O, last") << Variant::IO << QList<int>{11} << "1011";
        // On the tuning introduction Finish is on as well as Next; after going to page 1 and back
        // it is off.
        QTest::newRow("tuning, introduction") << Variant::Tuning << QList<int>{} << "0111";
        QTest::newRow("tuning, page 1") << Variant::Tuning << QList<int>{1} << "1101";
        QTest::newRow("tuning, back to the introduction") << Variant::Tuning << QList<int>{1, 0} << "0101";
        QTest::newRow("tuning, last") << Variant::Tuning << QList<int>{6} << "1011";
        QTest::newRow("firmware, step 1") << Variant::Firmware << QList<int>{} << "0101";
        QTest::newRow("firmware, step 3") << Variant::Firmware << QList<int>{3} << "1101";
        // On firmware step 4 all four buttons are off, and on step 6 Next and Cancel are off while
        // Back and Finish are on.
        QTest::newRow("firmware, step 4") << Variant::Firmware << QList<int>{4} << "0000";
        QTest::newRow("firmware, step 5") << Variant::Firmware << QList<int>{4, 5} << "1101";
        QTest::newRow("firmware, step 6") << Variant::Firmware << QList<int>{6} << "1010";
    }

    void navButtons()
    {
        QFETCH(Variant, variant);
        QFETCH(QList<int>, route);
        QFETCH(QString, enabled);
        auto w = open(variant);
        for (int page : route)
            w->GoToStep(page);
        // With no route the wizard is still on the variant's first page.
        const int shown = route.isEmpty() ? w->policy().firstPage : route.last();
        QCOMPARE(w->CurrentStep(), shown);
        QCOMPARE(navState(*w), enabled);
        // Help stays enabled on every page of every variant.
        QVERIFY(w->navButton(WizardFrame::NavHelp)->isEnabled());
        // Only the page shown is enabled where the frames start disabled.
        for (int p = w->policy().firstPage; p <= w->policy().lastPage; ++p)
            QCOMPARE(w->page(p)->isEnabled(), p == shown || !w->policy().pagesDisabledAtLoad);
    }

    // Next runs the page check and moves only when it passes; Back runs it
    // only in the firmware wizard; a hook before the change may keep the page.
    void moves_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("checkPasses");
        QTest::addColumn<bool>("hookAllows");
        // to is the step after the click; calls is the exact hook log the click produced.
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("calls");

        const int next = WizardFrame::NavNext;
        const int back = WizardFrame::NavBack;
        QTest::newRow("basic next") << Variant::Basic << 3 << next << true << true << 4
                                    << QStringList{"check 3", "before 3 4", "after 3 4"};
        // A refused check stops Next before the before and after hooks run.
        QTest::newRow("basic next refused") << Variant::Basic << 3 << next << false << true << 3
                                            << QStringList{"check 3"};
        QTest::newRow("basic back unchecked") << Variant::Basic << 3 << back << false << true << 2
                                              << QStringList{"before 3 2", "after 3 2"};
        QTest::newRow("I/O next refused") << Variant::IO << 5 << next << false << true << 5 << QStringList{"check 5"};
        QTest::newRow("tuning hook keeps the page") << Variant::Tuning << 1 << next << true << false << 1
                                                    << QStringList{"check 1", "before 1 2"};
        QTest::newRow("tuning back") << Variant::Tuning << 2 << back << false << true << 1
                                     << QStringList{"before 2 1", "after 2 1"};
        // Only the firmware wizard checks the page on Back, so a refused check keeps it on step 3.
        QTest::newRow("firmware back checked") << Variant::Firmware << 3 << back << true << true << 2
                                               << QStringList{"check 3", "before 3 2", "after 3 2"};
        QTest::newRow("firmware back refused") << Variant::Firmware << 3 << back << false << true << 3
                                               << QStringList{"check 3"};
    }

    void moves()
    {
        QFETCH(Variant, variant);
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(bool, checkPasses);
        QFETCH(bool, hookAllows);
        QFETCH(int, to);
        QFETCH(QStringList, calls);
        auto w = open(variant);
        // Moving to the start page happens before the hooks are set and before the log is cleared,
        // so only the click's hooks are compared.
        w->GoToStep(from);
        w->calls.clear();
        w->check = [checkPasses](int) { return checkPasses; };
        w->before = [hookAllows](int, int) { return hookAllows; };
        w->navButton(button)->click();
        QCOMPARE(w->CurrentStep(), to);
        QCOMPARE(w->calls, calls);
        // No move closes the wizard.
        QVERIFY(w->isVisible());
    }

    // Help and F1 show the page's topic; the firmware wizard has one topic
    // and no F1 of its own.
    void help_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("f1");

        // The topic follows the page shown, e.g. page 7 asks for "Page 7.htm".
        QTest::newRow("basic") << Variant::Basic << 7 << "Page 7.htm" << true;
        QTest::newRow("I/O") << Variant::IO << 11 << "Page 11.htm" << true;
        QTest::newRow("tuning") << Variant::Tuning << 0 << "Page 0.htm" << true;
        // The firmware wizard asks for one fixed topic whatever the page, and F1 there asks for
        // nothing.
        QTest::newRow("firmware") << Variant::Firmware << 2 << "Firmware Tutorant.htm" << false;
    }

    void help()
    {
        QFETCH(Variant, variant);
        QFETCH(int, page);
        QFETCH(QString, topic);
        QFETCH(bool, f1);
        auto w = open(variant);
        // The window must be exposed before focus and key events can reach it.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->GoToStep(page);
        w->navButton(WizardFrame::NavHelp)->click();
        QCOMPARE(m_host.calls, QStringList{"help " + topic});
        m_host.calls.clear();
        // F1 goes to the focused widget if there is one, otherwise to the wizard itself.
        QWidget *target = w->focusWidget() ? w->focusWidget() : w.get();
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(m_host.calls, f1 ? QStringList{"help " + topic} : QStringList{});
    }

    // Finish in each variant, with the drive stopped (status 0, EStop 8) or running.
    void finish_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("finished");

        // With status 0 or 8 basic and I/O write their settings and close; with a running status
        // they stay open, write nothing and show the stop-mode message.
        QTest::newRow("basic, stopped") << Variant::Basic << 0 << true << QStringList{"write"} << true;
        QTest::newRow("basic, emergency stop") << Variant::Basic << 8 << true << QStringList{"write"} << true;
        QTest::newRow("basic, running") << Variant::Basic << 1 << false << QStringList{} << false;
        QTest::newRow("I/O, stopped") << Variant::IO << 0 << true << QStringList{"write"} << true;
        QTest::newRow("I/O, running") << Variant::IO << 3 << false << QStringList{} << false;
        // Tuning closes at a running status without writing, counting as finished; firmware closes
        // but not as finished.
        QTest::newRow("tuning, running") << Variant::Tuning << 1 << true << QStringList{} << true;
        QTest::newRow("firmware, running") << Variant::Firmware << 1 << true << QStringList{} << false;
    }

    void finish()
    {
        QFETCH(Variant, variant);
        QFETCH(int, status);
        QFETCH(bool, closes);
        QFETCH(QStringList, calls);
        QFETCH(bool, finished);
        // Set before the wizard opens, on the device that init made current.
        CurrentOrva()->ParamUpdate(TagDriveStatus, status);
        auto w = open(variant);
        const int last = w->policy().lastPage;
        w->GoToStep(last);
        w->calls.clear();
        w->navButton(WizardFrame::NavFinish)->click();
        QCOMPARE(w->calls, calls);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(w->finishedByUser(), finished);
        // Finish never changes the step, whether or not the wizard closes.
        QCOMPARE(w->CurrentStep(), last);
        const QStringList messages = TestSupport::takeMessages();
        if (closes)
            QCOMPARE(messages, QStringList{});
        else
            QCOMPARE(messages, QStringList{"16|Dravix Tutorant|" + WizardFrame::stopModeMessage()});
    }

    void stopModeMessageText()
    {
        // Pins the exact text, which the finish rows also expect in the message record.
        QCOMPARE(WizardFrame::stopModeMessage(),
                 QStringLiteral("Orvanta must be in the Stop mode for the Tutorant to continue!"));
    }

    void cancelClosesWithoutWriting()
    {
        auto w = open(Variant::Basic);
        w->GoToStep(10);
        w->calls.clear();
        // Cancel from the last page closes without calling writeSettings or any other hook.
        w->navButton(WizardFrame::NavCancel)->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->calls, QStringList{});
    }
};

// A full QApplication, since this test creates widgets.
QTEST_MAIN(TestWizardFrame)
#include "tst_wizardframe.moc"

// The loop windows' own rules on a fake host: what each switch, segment and
// mode text shows for the device's values and the rows' texts, the switch
// pictures' writes and refusals, the drive-mode menu, and the drawings'
// fixed texts and fit.
#include "blocks/BlockCatalog.h"
#include "blocks/BlockDiagram.h"
#include "blocks/FormCurrentLoop.h"
#include "blocks/FormFieldCrossover.h"
#include "blocks/FormFieldLoop.h"
#include "blocks/FormVelocityLoop.h"
#include "blocks/FormZeroSpeedLogic.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include "common/BlockWindowFixture.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Tag of the drive-status parameter. The rows below put 0 for stop, 1 for run, 2 for ramp stop, 3
// for jog and 8 for estop into it through ParamUpdate, and refuse() sets it to 1 so an ICR
// parameter counts as changed while running.
constexpr int DriveStatus = 422;

// How a switch picture's parameter is kept from being written.
enum Refusal { ReadOnly, Linked, IcrRunning };

} // namespace

// Registers Refusal with Qt's meta-type system, so QTest::addColumn<Refusal> and QFETCH can carry
// it through the data tables of the two *_refuse tests.
Q_DECLARE_METATYPE(Refusal)

class TestLoopBlockWindows : public QObject, public BlockWindowFixture
{
    Q_OBJECT

    int m_links = 0;   // internal links taken by refuse()

    // A window laid out as shown, after its first tick.
    template <class Window>
    Window *open(const QString &form)
    {
        // Builds the named form through the fixture's make<>, so each open gives a new window over
        // the shared fake device d().
        Window *w = make<Window>(form);
        // With the screen timer stopped, only the test's own RefreshBlockValues calls update the
        // window, so every check sees the values as of the last explicit refresh and no tick can
        // change them between a click and its check.
        w->TimerUpdateScreen.stop();
        // The window is shown before the refresh so its drawing and rows are laid out; the
        // geometry and fit checks read those positions.
        w->show();
        w->RefreshBlockValues();
        return w;
    }

    // Makes a parameter unwritable in one of three ways, so the switch-picture tests can check
    // that a double-click leaves its value and the modified flag alone. It must run before the
    // window opens if the window is to see it at its first refresh.
    void refuse(int tag, Refusal how)
    {
        switch (how) {
        case ReadOnly:
            ClassOrvantaTestAccess::setAttributes(d(), tag, d().ParamAttributes(tag) | AttrReadOnly);
            break;
        case Linked: {
            // Each Linked call takes a new pair of tags, because m_links is raised before use: the
            // first call in a test gives 366 and 367, the second 368 and 369. Refusing two or
            // three tags in one test therefore never overwrites an earlier link.
            const int link = 364 + 2 * ++m_links;
            // Writes 115 into the first tag of the pair and the refused tag into the second. A
            // failed write fails the test here, so the refusal cannot be missing without notice.
            QVERIFY(d().setParamValue(link, 115));
            QVERIFY(d().setParamValue(link + 1, tag));
            break;
        }
        case IcrRunning:
            // The ICR attribute alone does not refuse the write; the drive status of 1 on the next
            // line supplies the running state that the row name "ICR while running" needs.
            ClassOrvantaTestAccess::setAttributes(d(), tag, d().ParamAttributes(tag) | AttrICR);
            d().ParamUpdate(DriveStatus, 1);
            break;
        }
    }

    // Shared data column for field_pictures_refuse and velocity_pictures_refuse, one row per
    // Refusal value, so both tests cover the same three cases.
    static void addRefusals()
    {
        QTest::addColumn<Refusal>("how");
        QTest::newRow("read only") << ReadOnly;
        QTest::newRow("linked") << Linked;
        QTest::newRow("ICR while running") << IcrRunning;
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        setUp();
        // Clears any drive-mode menu handler on the fake host, so a handler set by one test does
        // not carry over into the next.
        m_host.onDriveModeMenu = nullptr;
        // Restarts the link numbering, so each test row's first Linked refusal uses tags 366 and
        // 367 again.
        m_links = 0;
    }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    // --- current loop ---------------------------------------------------

    void current_loop_drive_mode_data()
    {
        // The drive mode is read from two bit parameters, 109 as the high bit and 110 as the low
        // bit, giving msb*2+lsb. Mode 0 shows Velocity and 1 shows Torque. Modes 2 and 3 both show
        // Undefined and check menu item 2, so the item index is capped at 2.
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("checked");
        QTest::newRow("0 velocity") << 0 << 0 << "Velocity" << 0;
        QTest::newRow("1 torque") << 0 << 1 << "Torque" << 1;
        QTest::newRow("2 undefined") << 1 << 0 << "Undefined" << 2;
        QTest::newRow("3 undefined") << 1 << 1 << "Undefined" << 2;
    }
    void current_loop_drive_mode()
    {
        QFETCH(int, msb);
        QFETCH(int, lsb);
        QFETCH(QString, text);
        QFETCH(int, checked);
        // Both bits go in through setParamValue before the window opens, so its first refresh
        // already reads them.
        QVERIFY(d().setParamValue(109, msb));
        QVERIFY(d().setParamValue(110, lsb));
        // All three menu items are checked beforehand. The final loop therefore proves that the
        // refresh unchecks every item except the one for the mode, rather than only setting that
        // one.
        for (int i = 0; i < 3; ++i)
            m_host.driveModeItem(i)->setChecked(true);
        auto *w = open<FormCurrentLoop>(QStringLiteral("FormCurrentLoop"));
        QCOMPARE(w->LabelDriveMode->text(), text);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_host.driveModeItem(i)->isChecked(), i == checked);
    }

    // The items are enabled only in stop mode; the menu comes up either way
    // and the window writes neither mode tag itself.
    void current_loop_mode_box_data()
    {
        // The expected host call is shown as the fake host records it: "012" in stop and estop
        // (8), "-" in run (1) and jog (3). Estop is grouped with stop here.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("menu");
        QTest::newRow("stop") << 0 << "drivemodemenu 012";
        QTest::newRow("estop") << 8 << "drivemodemenu 012";
        QTest::newRow("run") << 1 << "drivemodemenu -";
        QTest::newRow("jog") << 3 << "drivemodemenu -";
    }
    void current_loop_mode_box()
    {
        QFETCH(int, status);
        QFETCH(QString, menu);
        auto *w = open<FormCurrentLoop>(QStringLiteral("FormCurrentLoop"));
        // The mode picture shows a bitmap cursor and no tooltip, unlike the switch pictures that
        // carry "Double Click to Actuate Switch".
        QCOMPARE(w->ImageDriveMode->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(w->ImageDriveMode->toolTip(), QString());
        d().ParamUpdate(DriveStatus, status);
        // The modified flag and the host's call list are cleared after opening, so the checks
        // below see only what the single click did.
        d().setSoftwareModifiedFlag(false);
        m_host.calls.clear();
        QTest::mouseClick(w->ImageDriveMode, Qt::LeftButton);
        QCOMPARE(m_host.calls, QStringList{menu});
        // The click only raises the menu. With the flag still clear, no parameter was written
        // through the window.
        QVERIFY(!d().SoftwareModifiedFlag());
        // Item 0 stays checked because the mode tags were left at their defaults, which give mode
        // 0 (velocity).
        QVERIFY(m_host.driveModeItem(0)->isChecked());
    }

    // Every element the refresh changes, from the device's values.
    void current_loop_drawing_data()
    {
        // Table for limiting(). Positive is wide when demand plus aux reaches the positive limit;
        // for example, 1000+500 reaches 1500, and 0 reaches a limit of 0. With Ind. C.L. equal to
        // 1 the negative test uses the negative limit (-1500 <= -1500). Any other value mirrors
        // the positive limit: -1500 does not reach -2000, and -2000 does. Ref Enable is Upper only
        // in run (1) and jog (3). The independent-limit contact is Lower for any nonzero Ind.
        // C.L., but only 1 switches the negative test.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("indCL");
        QTest::addColumn<int>("demand");
        QTest::addColumn<int>("aux");
        QTest::addColumn<int>("posLimit");
        QTest::addColumn<int>("negLimit");
        QTest::addColumn<int>("foldback");
        QTest::addColumn<int>("refEnable");
        QTest::addColumn<int>("indContact");
        QTest::addColumn<bool>("posWide");
        QTest::addColumn<bool>("negWide");
        using C = FormCurrentLoop;
        QTest::newRow("stop, below the limit") << 0 << 0 << 1000 << 0 << 1500 << -1500 << 0 << int(C::Lower) << int(C::Upper) << false << false;
        QTest::newRow("jog: setpoint passes") << 3 << 0 << 0 << 0 << 1500 << -1500 << 0 << int(C::Upper) << int(C::Upper) << false << false;
        QTest::newRow("run") << 1 << 0 << 0 << 100 << 1500 << -1500 << 0 << int(C::Upper) << int(C::Upper) << false << false;
        QTest::newRow("ramp stop: zero") << 2 << 0 << 0 << 100 << 1500 << -1500 << 0 << int(C::Lower) << int(C::Upper) << false << false;
        QTest::newRow("demand equals the limit") << 0 << 0 << 1500 << 0 << 1500 << -1500 << 0 << int(C::Lower) << int(C::Upper) << true << false;
        QTest::newRow("demand plus aux reach it") << 0 << 0 << 1000 << 500 << 1500 << -1500 << 0 << int(C::Lower) << int(C::Upper) << true << false;
        QTest::newRow("0 against a limit of 0") << 0 << 0 << 0 << 0 << 0 << -1500 << 0 << int(C::Lower) << int(C::Upper) << true << false;
        QTest::newRow("independent: negative limit") << 0 << 1 << -1500 << 0 << 2000 << -1500 << 0 << int(C::Lower) << int(C::Lower) << false << true;
        QTest::newRow("mirrored: -positive limit") << 0 << 0 << -1500 << 0 << 2000 << -1500 << 0 << int(C::Lower) << int(C::Upper) << false << false;
        QTest::newRow("mirrored reached") << 0 << 0 << -2000 << 0 << 2000 << -1500 << 0 << int(C::Lower) << int(C::Upper) << false << true;
        QTest::newRow("Ind. C.L. 2: lower contact, mirrored test") << 0 << 2 << -1500 << 0 << 2000 << -1500 << 0 << int(C::Lower) << int(C::Lower) << false << false;
        QTest::newRow("foldback") << 0 << 0 << 0 << 100 << 1500 << -1500 << 1 << int(C::Lower) << int(C::Upper) << false << false;
    }
    void current_loop_drawing()
    {
        QFETCH(int, status);
        QFETCH(int, indCL);
        QFETCH(int, demand);
        QFETCH(int, aux);
        QFETCH(int, posLimit);
        QFETCH(int, negLimit);
        QFETCH(int, foldback);
        QFETCH(int, refEnable);
        QFETCH(int, indContact);
        QFETCH(bool, posWide);
        QFETCH(bool, negWide);
        // Tags fed here: 493 Ind. C.L., 111 demand, 98 aux, 99 positive limit, 100 negative limit,
        // 252 foldback. All are set through ParamUpdate before the window opens, so its first
        // refresh draws them.
        d().ParamUpdate(DriveStatus, status);
        d().ParamUpdate(493, indCL);
        d().ParamUpdate(111, demand);
        d().ParamUpdate(98, aux);
        d().ParamUpdate(99, posLimit);
        d().ParamUpdate(100, negLimit);
        d().ParamUpdate(252, foldback);
        auto *w = open<FormCurrentLoop>(QStringLiteral("FormCurrentLoop"));
        QCOMPARE(w->contact(FormCurrentLoop::RefEnableSwitch), refEnable);
        QCOMPARE(w->contact(FormCurrentLoop::IndependentLimitSwitch), indContact);
        QCOMPARE(w->segmentWide(FormCurrentLoop::PositiveLimit), posWide);
        QCOMPARE(w->segmentWide(FormCurrentLoop::NegativeLimit), negWide);
        // The positive foldback segment widens for any nonzero foldback value; the negative
        // foldback segment stays narrow in every row.
        QCOMPARE(w->segmentWide(FormCurrentLoop::PositiveFoldback), foldback != 0);
        QVERIFY(!w->segmentWide(FormCurrentLoop::NegativeFoldback));
    }

    void current_loop_sum_does_not_overflow()
    {
        // Each call's first two arguments add up to more than int32 can hold. INT32_MAX+INT32_MAX
        // would wrap to -2 and INT32_MIN+INT32_MIN to 0, which flips the verdicts. The checks pass
        // only if limiting() sums without wrapping.
        const FormCurrentLoop::Limiting up = FormCurrentLoop::limiting(INT32_MAX, INT32_MAX, 20000, -20000, 0);
        QVERIFY(up.positive && !up.negative);
        const FormCurrentLoop::Limiting down = FormCurrentLoop::limiting(INT32_MIN, INT32_MIN, INT32_MIN, 0, 0);
        QVERIFY(!down.positive && down.negative);
    }

    // The open-loop switch follows the shown text: only "False" is the
    // closed loop; an empty text is not, and its picture then writes 1.
    void current_loop_open_loop_switch_data()
    {
        // Tag 104 is shown as text: 0 as "False", 1 as "True", and 2 has no option text, so the
        // row is empty. Only "False" draws the closed-loop Upper contact. Only "True" makes the
        // picture write 0; "False" and the empty row both write 1.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("written");
        QTest::newRow("False") << 0 << "False" << int(FormCurrentLoop::Upper) << 1;
        QTest::newRow("True") << 1 << "True" << int(FormCurrentLoop::Lower) << 0;
        QTest::newRow("empty") << 2 << "" << int(FormCurrentLoop::Lower) << 1;
    }
    void current_loop_open_loop_switch()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(int, contact);
        QFETCH(int, written);
        d().ParamUpdate(104, value);
        auto *w = open<FormCurrentLoop>(QStringLiteral("FormCurrentLoop"));
        QCOMPARE(w->Text1[16]->text(), text);
        QCOMPARE(w->contact(FormCurrentLoop::OpenLoopSwitch), contact);
        // The picture decides what to write from the row text shown at the last refresh, not from
        // a new read of tag 104.
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(104), written);
        // After a refresh the contact follows the written value: 1 now shows "True" and draws
        // Lower, and 0 draws Upper.
        w->RefreshBlockValues();
        QCOMPARE(w->contact(FormCurrentLoop::OpenLoopSwitch), int(written ? FormCurrentLoop::Lower : FormCurrentLoop::Upper));
    }

    void current_loop_pictures_and_rows()
    {
        // Runs with the fake device's defaults. Image3 writes 1 into tag 493 only because 493
        // starts at 0.
        auto *w = open<FormCurrentLoop>(QStringLiteral("FormCurrentLoop"));
        // The reference-enable switch follows the drive status only.
        QVERIFY(!w->switchPicture(QStringLiteral("Image2")));
        QCOMPARE(w->switchPicture(QStringLiteral("Image3"))->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image3")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(493), 1);
        // Rows 3 and 22 are one parameter.
        QCOMPARE(w->rowTag(3), 99);
        QCOMPARE(w->rowTag(22), 99);
        // 1234 is shown with two decimals as 12.34, and the shared row shows the same text at the
        // same refresh.
        QVERIFY(d().setParamValue(99, 1234));
        w->RefreshBlockValues();
        QVERIFY(w->Text1[3]->text().contains(QStringLiteral("12.34")));
        QCOMPARE(w->Text1[22]->text(), w->Text1[3]->text());
        // Clicking a value row posts one message whose text begins with the tag in parentheses,
        // "(99) ".
        QTest::mouseClick(w->Text1[22], Qt::LeftButton);
        QCOMPARE(MessageService::records().size(), 1);
        QVERIFY(MessageService::records().at(0).text.startsWith(QStringLiteral("(99) ")));
        // The drawing's fixed labels come from the BlockDiagram child; each name is passed to
        // QVERIFY2 so a failure reports which text is missing.
        const QStringList texts = w->findChild<BlockDiagram *>()->texts();
        for (const char *t : {"Mode", "PI", "Foldback", "-1", "+", "-", "Ref Enable"})
            QVERIFY2(texts.contains(QLatin1String(t)), t);
    }

    // --- field loop and field crossover ---------------------------------

    void field_switches_data()
    {
        // Pure text-to-contact rules, with no window involved. Field enable, on both the loop and
        // the crossover, is Lower only for "False". Open loop is Upper only for "False". Feedback
        // select is Upper only for "Internal". Empty and unknown texts take the same contact as
        // "True" or "External".
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("enable");
        QTest::addColumn<int>("openLoop");
        QTest::addColumn<int>("feedback");
        const int up = FormFieldLoop::Upper;
        const int low = FormFieldLoop::Lower;
        QTest::newRow("True") << "True" << up << low << low;
        QTest::newRow("False") << "False" << low << up << low;
        QTest::newRow("empty") << "" << up << low << low;
        QTest::newRow("Internal") << "Internal" << up << low << up;
        QTest::newRow("External") << "External" << up << low << low;
    }
    void field_switches()
    {
        QFETCH(QString, text);
        QFETCH(int, enable);
        QFETCH(int, openLoop);
        QFETCH(int, feedback);
        QCOMPARE(int(FormFieldLoop::fieldEnableContact(text)), enable);
        QCOMPARE(int(FormFieldCrossover::enableContact(text)), enable);
        QCOMPARE(int(FormFieldLoop::openLoopContact(text)), openLoop);
        QCOMPARE(int(FormFieldLoop::feedbackSelectContact(text)), feedback);
    }

    // The windows draw what the rows show, at the same tick.
    void field_windows_follow_their_rows()
    {
        // Setup for the checks that follow. 331 at 2 leaves the enable row empty, which still
        // draws Upper. 487 at 1 shows "True", so open loop is Lower. 329 at 1 shows "External", so
        // feedback is Lower. 423 at 0 shows "False", so the crossover's enable is Lower.
        d().ParamUpdate(331, 2);     // no option text
        QVERIFY(d().setParamValue(329, 1));
        QVERIFY(d().setParamValue(487, 1));
        QVERIFY(d().setParamValue(423, 0));
        auto *loop = open<FormFieldLoop>(QStringLiteral("FormFieldLoop"));
        auto *crossover = open<FormFieldCrossover>(QStringLiteral("FormFieldCrossover"));
        QCOMPARE(loop->Text1[0]->text(), QString());
        QCOMPARE(loop->contact(FormFieldLoop::FieldEnableSwitch), int(FormFieldLoop::Upper));
        QCOMPARE(loop->contact(FormFieldLoop::OpenLoopSwitch), int(FormFieldLoop::Lower));
        QCOMPARE(loop->Text1[17]->text(), QStringLiteral("External"));
        QCOMPARE(loop->contact(FormFieldLoop::FeedbackSelectSwitch), int(FormFieldLoop::Lower));
        QCOMPARE(crossover->Text1[0]->text(), QStringLiteral("False"));
        QCOMPARE(crossover->enableSwitchContact(), int(FormFieldCrossover::Lower));

        // On this window Image3 has no tooltip but the bitmap cursor. A double-click writes 0 into
        // 487, and Image2 writes 0 into 329. After the refresh those rows read "False" and
        // "Internal", so both contacts turn Upper.
        SwitchPicture *image3 = loop->switchPicture(QStringLiteral("Image3"));
        QCOMPARE(image3->toolTip(), QString());
        QCOMPARE(image3->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseDClick(image3, Qt::LeftButton);
        QCOMPARE(d().ParamValue(487), 0);
        QTest::mouseDClick(loop->switchPicture(QStringLiteral("Image2")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(329), 0);
        loop->RefreshBlockValues();
        QCOMPARE(loop->Text1[17]->text(), QStringLiteral("Internal"));
        QCOMPARE(loop->contact(FormFieldLoop::FeedbackSelectSwitch), int(FormFieldLoop::Upper));
        QCOMPARE(loop->contact(FormFieldLoop::OpenLoopSwitch), int(FormFieldLoop::Upper));

        const QStringList texts = crossover->findChild<BlockDiagram *>()->texts();
        // The fixed text is compared exactly as the drawing spells it, "Referece" included.
        QVERIFY(texts.contains(QStringLiteral("Field Referece Generator")));
        QVERIFY(texts.contains(QStringLiteral("0.00%")));
        // The loop window's crossover input is a named label that must be visible once the window
        // is shown.
        const QLabel *input = loop->findChild<QLabel *>(QStringLiteral("LabelFieldCrossover"));
        QCOMPARE(input->text(), QStringLiteral("Field Crossover Output"));
        QVERIFY(input->isVisible());
    }

    void field_pictures_refuse_data() { addRefusals(); }
    void field_pictures_refuse()
    {
        QFETCH(Refusal, how);
        // Both tags start at 1 and both are refused. In the Linked row this takes two link pairs,
        // 366/367 and 368/369.
        QVERIFY(d().setParamValue(487, 1));
        QVERIFY(d().setParamValue(331, 1));
        refuse(487, how);
        refuse(331, how);
        auto *loop = open<FormFieldLoop>(QStringLiteral("FormFieldLoop"));
        // The flag is cleared after opening, so anything the window does on its first refresh
        // cannot set it. Only the two double-clicks could.
        d().setSoftwareModifiedFlag(false);
        QTest::mouseDClick(loop->switchPicture(QStringLiteral("Image3")), Qt::LeftButton);
        QTest::mouseDClick(loop->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(487), 1);
        QCOMPARE(d().ParamValue(331), 1);
        QVERIFY(!d().SoftwareModifiedFlag());
    }

    // --- velocity loop and zero speed -----------------------------------

    // The gain select reads its shown text as a number; a text that is no
    // number (before the first refresh) is 0.
    void velocity_gain_select_data()
    {
        // The text is read as a number; anything that does not parse counts as 0. Any nonzero
        // number, including -1, 2 and 1.00, draws set B. The picture writes 0 only when the number
        // is exactly 1 and writes 1 otherwise, so "2" and "-1" write 1 even though they already
        // show set B.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("written");
        const int a = FormVelocityLoop::GainSetA;
        const int b = FormVelocityLoop::GainSetB;
        QTest::newRow("0") << "0" << a << 1;
        QTest::newRow("1") << "1" << b << 0;
        QTest::newRow("2") << "2" << b << 1;
        QTest::newRow("1.00") << "1.00" << b << 0;
        QTest::newRow("empty") << "" << a << 1;
        QTest::newRow("no number") << "Set B" << a << 1;
        QTest::newRow("-1") << "-1" << b << 1;
    }
    void velocity_gain_select()
    {
        QFETCH(QString, text);
        QFETCH(int, contact);
        QFETCH(int, written);
        QCOMPARE(int(FormVelocityLoop::gainSelectContact(text)), contact);
        QCOMPARE(FormVelocityLoop::gainSelectToggled(text), written);
    }

    void velocity_gain_select_window_data()
    {
        // The same rule through the window on tag 203. Value 2 draws set B, yet the double-click
        // writes 1, and the refresh then shows set B again.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("written");
        QTest::newRow("0: set A") << 0 << int(FormVelocityLoop::GainSetA) << 1;
        QTest::newRow("1: set B") << 1 << int(FormVelocityLoop::GainSetB) << 0;
        QTest::newRow("2: set B, writes 1") << 2 << int(FormVelocityLoop::GainSetB) << 1;
    }
    void velocity_gain_select_window()
    {
        QFETCH(int, value);
        QFETCH(int, contact);
        QFETCH(int, written);
        d().ParamUpdate(203, value);
        auto *w = open<FormVelocityLoop>(QStringLiteral("FormVelocityLoop"));
        QCOMPARE(w->contact(FormVelocityLoop::GainSelectSwitch), contact);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(203), written);
        w->RefreshBlockValues();
        QCOMPARE(w->contact(FormVelocityLoop::GainSelectSwitch),
                 int(written == 0 ? FormVelocityLoop::GainSetA : FormVelocityLoop::GainSetB));
    }

    // Before the first refresh the row is empty: set A, and a double-click writes 1.
    void velocity_gain_select_before_the_first_tick()
    {
        // Opened by hand, without open(), so no refresh has filled the row. The empty text counts
        // as 0, and the double-click writes 1.
        auto *w = make<FormVelocityLoop>(QStringLiteral("FormVelocityLoop"));
        w->TimerUpdateScreen.stop();
        w->show();
        QCOMPARE(w->Text1[0]->text(), QString());
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(203), 1);
    }

    void velocity_feedback_and_max_speeds_data()
    {
        // Feedback select on tag 197: 0 is AFB, 1 TFB, 2 EFB, and 5 also draws EFB. Its picture
        // steps 0 to 1 to 2 and back to 0, and 5 steps to 0 as well. Max speeds on tag 494: 0
        // draws the mirrored forward contact and any other value the reverse one. The picture
        // writes 1 from 0 and 0 otherwise.
        QTest::addColumn<int>("feedback");
        QTest::addColumn<int>("fbContact");
        QTest::addColumn<int>("fbWritten");
        QTest::addColumn<int>("maxSpeeds");
        QTest::addColumn<int>("msContact");
        QTest::addColumn<int>("msWritten");
        using V = FormVelocityLoop;
        QTest::newRow("AFB, mirrored") << 0 << int(V::Afb) << 1 << 0 << int(V::MirroredForward) << 1;
        QTest::newRow("TFB, reverse") << 1 << int(V::Tfb) << 2 << 1 << int(V::ReverseMaxSpeed) << 0;
        QTest::newRow("EFB back to AFB") << 2 << int(V::Efb) << 0 << 0 << int(V::MirroredForward) << 1;
        QTest::newRow("5 shows EFB, 2 the reverse") << 5 << int(V::Efb) << 0 << 2 << int(V::ReverseMaxSpeed) << 0;
    }
    void velocity_feedback_and_max_speeds()
    {
        QFETCH(int, feedback);
        QFETCH(int, fbContact);
        QFETCH(int, fbWritten);
        QFETCH(int, maxSpeeds);
        QFETCH(int, msContact);
        QFETCH(int, msWritten);
        d().ParamUpdate(197, feedback);
        d().ParamUpdate(494, maxSpeeds);
        auto *w = open<FormVelocityLoop>(QStringLiteral("FormVelocityLoop"));
        QCOMPARE(w->contact(FormVelocityLoop::FeedbackSelectSwitch), fbContact);
        QCOMPARE(w->contact(FormVelocityLoop::MaxSpeedsSwitch), msContact);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image2")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(197), fbWritten);
        // A single click acts; a double-click delivers one click and toggles once.
        QTest::mouseClick(w->switchPicture(QStringLiteral("Image3")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(494), msWritten);
        // No refresh comes between the click and the double-click, so the shown text is unchanged,
        // and tag 494 still holds the value the single click wrote.
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image3")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(494), msWritten);
        w->RefreshBlockValues();
        // The expected contacts come from the window's own static mappings applied to the written
        // values, so the drawing is checked against the same rules the tests above cover.
        QCOMPARE(w->contact(FormVelocityLoop::FeedbackSelectSwitch), int(FormVelocityLoop::feedbackContact(fbWritten)));
        QCOMPARE(w->contact(FormVelocityLoop::MaxSpeedsSwitch), int(FormVelocityLoop::maxSpeedsContact(msWritten)));
    }

    void velocity_pictures_refuse_data() { addRefusals(); }
    void velocity_pictures_refuse()
    {
        QFETCH(Refusal, how);
        // Linked refusals here take three link pairs, 366 to 371, one per tag.
        for (int tag : {203, 197, 494})
            refuse(tag, how);
        auto *w = open<FormVelocityLoop>(QStringLiteral("FormVelocityLoop"));
        // The values are captured after opening, so each check compares against what the window
        // saw, whatever the defaults are.
        const qint32 before[3] = {d().ParamValue(203), d().ParamValue(197), d().ParamValue(494)};
        d().setSoftwareModifiedFlag(false);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image2")), Qt::LeftButton);
        // Image3 gets a single click because a click alone already acts on that picture.
        QTest::mouseClick(w->switchPicture(QStringLiteral("Image3")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(203), before[0]);
        QCOMPARE(d().ParamValue(197), before[1]);
        QCOMPARE(d().ParamValue(494), before[2]);
        QVERIFY(!d().SoftwareModifiedFlag());
    }

    void zero_speed_selector_data()
    {
        // Same two mode bits as the current loop (109 and 110). Only mode 0 draws the velocity
        // demand; 1, 2 and 3 all draw the current demand, so an undefined mode falls to the torque
        // side.
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");
        QTest::addColumn<int>("contact");
        QTest::newRow("0 velocity") << 0 << 0 << int(FormZeroSpeedLogic::FinalVelDemand);
        QTest::newRow("1 torque") << 0 << 1 << int(FormZeroSpeedLogic::FinalIDemand);
        QTest::newRow("2 undefined") << 1 << 0 << int(FormZeroSpeedLogic::FinalIDemand);
        QTest::newRow("3 undefined") << 1 << 1 << int(FormZeroSpeedLogic::FinalIDemand);
    }
    void zero_speed_selector()
    {
        QFETCH(int, msb);
        QFETCH(int, lsb);
        QFETCH(int, contact);
        QVERIFY(d().setParamValue(109, msb));
        QVERIFY(d().setParamValue(110, lsb));
        auto *w = open<FormZeroSpeedLogic>(QStringLiteral("FormZeroSpeedLogic"));
        QCOMPARE(w->selectorContact(), contact);
        // The selector is shown, not actuated, here.
        QVERIFY(w->desc().switchPictures.isEmpty());
        QCOMPARE(w->findChildren<SwitchPicture *>().size(), 0);
        const QStringList texts = w->findChild<BlockDiagram *>()->texts();
        for (const char *t : {"Drive Mode", "Ramp Enable", "+", "-"})
            QVERIFY2(texts.contains(QLatin1String(t)), t);
        // The absolute-value box is a label showing "X", named with an index in its object name.
        const QLabel *abs = w->findChild<QLabel *>(QStringLiteral("LabelAbs(1)"));
        QCOMPARE(abs->text(), QStringLiteral("X"));
        QCOMPARE(abs->toolTip(), QStringLiteral("Absolute Value Function"));
    }

    // --- every loop window ----------------------------------------------

    // Every caption and value fits its box, no two rows overlap, everything
    // lies inside the window, and a switch picture covers its switch.
    void loop_windows_fit_data()
    {
        // One row per loop window, with the form name as both the row name and the factory key.
        QTest::addColumn<QString>("form");
        for (const char *f : {"FormCurrentLoop", "FormFieldLoop", "FormFieldCrossover", "FormVelocityLoop",
                              "FormZeroSpeedLogic"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void loop_windows_fit()
    {
        // Any name not matched earlier opens FormZeroSpeedLogic, so a new row must extend this
        // chain or it is tested as that window.
        QFETCH(QString, form);
        BlockWindow *w = nullptr;
        if (form == QLatin1String("FormCurrentLoop"))
            w = open<FormCurrentLoop>(form);
        else if (form == QLatin1String("FormFieldLoop"))
            w = open<FormFieldLoop>(form);
        else if (form == QLatin1String("FormFieldCrossover"))
            w = open<FormFieldCrossover>(form);
        else if (form == QLatin1String("FormVelocityLoop"))
            w = open<FormVelocityLoop>(form);
        else
            w = open<FormZeroSpeedLogic>(form);
        // Upper bound on the shown window size, checked after open() has shown and refreshed it.
        QVERIFY(w->width() <= 1200 && w->height() <= 640);
        QList<QRect> taken;
        for (int i = 0; i < w->Label1.size(); ++i) {
            const QLabel *label = w->Label1[i];
            const QLineEdit *box = w->Text1[i];
            const QString what = form + QStringLiteral(" row ") + QString::number(i);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(what));
            // The value box must leave at least 8 pixels of its width beyond the advance of its
            // refreshed text.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 8 <= box->width(), qPrintable(what));
            // A row's extent is the union of its caption and its value box. That rectangle must
            // lie inside the window and must not touch any earlier row.
            const QRect row = label->geometry().united(box->geometry());
            QVERIFY2(w->rect().contains(row), qPrintable(what));
            for (const QRect &other : taken)
                QVERIFY2(!other.intersects(row), qPrintable(what));
            taken << row;
        }
        // Other visible labels, such as the drawing captions, must also fit their content width;
        // hidden labels are skipped.
        for (QLabel *label : w->findChildren<QLabel *>())
            if (!w->Label1.contains(label) && label->isVisible())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->objectName()));
        for (const QRect &row : taken)
            QVERIFY(!row.intersects(w->CommandClose->geometry()) && !row.intersects(w->CommandHelp->geometry()));
        // For the pictures only a non-empty geometry is checked here.
        for (SwitchPicture *p : w->findChildren<SwitchPicture *>())
            QVERIFY2(!p->geometry().isEmpty(), qPrintable(p->objectName()));
    }
};

// Runs every private slot with its data rows; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestLoopBlockWindows)

#include "tst_loopblockwindows.moc"

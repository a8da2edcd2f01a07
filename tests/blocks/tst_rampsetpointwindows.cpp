// The calibration, ramp and setpoint windows' own rules: which contact each
// switch is drawn on, what their pictures write, and where rows stand.
#include "blocks/BlockCatalog.h"
#include "blocks/BlockDiagram.h"
#include "blocks/FormAccelDecel.h"
#include "blocks/FormCalibration.h"
#include "blocks/FormSetpointSum.h"
#include "blocks/FormSetpoints.h"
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
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Tags used by these tests: drive status, Ramp Bypass, Ramp Select, the reference selector's high
// and low bits, and the jog status.
constexpr int DriveStatus = 422;
constexpr int RampBypass = 305;
constexpr int RampSelect = 306;
constexpr int RefSelectMsb = 215;
constexpr int RefSelectLsb = 216;
constexpr int JogStatus = 243;

// What a not-writable parameter is made of.
enum class Block { None, ReadOnly, Linked, IcrRunning };

} // namespace

// Lets Block travel through QTest::addColumn and QFETCH in switch_pictures_refused.
Q_DECLARE_METATYPE(Block)

class TestRampSetpointWindows : public QObject, public BlockWindowFixture
{
    Q_OBJECT


    // A window shown (so its drawing is laid out) and refreshed once.
    template <class Window>
    Window *open(const QString &form, bool refresh = true)
    {
        // Like the loop tests' open(), but refresh can be turned off to test what pictures do
        // while the rows are still empty.
        Window *w = make<Window>(form);
        w->TimerUpdateScreen.stop();
        w->show();
        if (refresh)
            w->RefreshBlockValues();
        return w;
    }

    // The contact the window's drawing shows for one of its switches.
    template <class Window>
    static int drawn(Window *w, typename Window::Switch s)
    {
        // Returns -1 when the window has no drawing or no diagram index for the switch, so a
        // missing switch fails the comparison rather than crashing.
        const BlockDiagram *diagram = w->template findChild<BlockDiagram *>();
        return diagram && w->diagramIndex(s) >= 0 ? diagram->diagramSwitch(w->diagramIndex(s)).position() : -1;
    }
    template <class Window>
    static QRect outline(Window *w, typename Window::Switch s)
    {
        // Unlike drawn(), this assumes both the drawing and the index exist. It gives the switch's
        // outline as an integer rectangle to compare with a picture's geometry.
        return w->template findChild<BlockDiagram *>()->diagramSwitch(w->diagramIndex(s)).outline().toAlignedRect();
    }

    // Unlike the loop tests' refuse(), Linked here sets the tag's source directly through the test
    // access. None leaves the tag writable.
    void block(int tag, Block how)
    {
        switch (how) {
        case Block::None:
            break;
        case Block::ReadOnly:
            ClassOrvantaTestAccess::setAttributes(d(), tag, d().ParamAttributes(tag) | AttrReadOnly);
            break;
        case Block::Linked:
            ClassOrvantaTestAccess::setSource(d(), tag, 1);
            break;
        case Block::IcrRunning:
            ClassOrvantaTestAccess::setAttributes(d(), tag, d().ParamAttributes(tag) | AttrICR);
            d().ParamUpdate(DriveStatus, 1);
            break;
        }
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void calibration_rows_and_buttons()
    {
        // The layout is activated so the geometry read below is final. Row 2 carries tag 125 and
        // row 3 tag 124, so the rows do not follow tag order.
        auto *w = open<FormCalibration>(QStringLiteral("FormCalibration"));
        w->layout()->activate();
        QVERIFY(w->Label1[2]->text().startsWith(QLatin1String("(125) ")));
        QVERIFY(w->Label1[3]->text().startsWith(QLatin1String("(124) ")));
        // Each caption must end strictly above the next one's top, so no two captions touch.
        for (int i = 1; i < w->Label1.size(); ++i)
            QVERIFY(w->Label1[i - 1]->geometry().bottom() < w->Label1[i]->geometry().top());
        QVERIFY(w->CommandHelp->geometry().left() > w->Text1[0]->geometry().right());
        QVERIFY(w->CommandClose->geometry().left() > w->Text1[0]->geometry().right());
    }

    // The enable switches of the three windows by the drive status: the
    // ramp's from Run to Jog Stop, the references' in Run and Jog only.
    void enable_switches_by_drive_status_data()
    {
        // Ramp enable is drawn on the ramp output for statuses 1 to 4 (run to jog stop). The
        // reference switches are enabled only in 1 (run) and 3 (jog). Everything else, including 9
        // and -1, draws the disabled contact.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ramp");
        QTest::addColumn<bool>("reference");
        QTest::newRow("stop") << 0 << false << false;
        QTest::newRow("run") << 1 << true << true;
        QTest::newRow("ramp stop") << 2 << true << false;
        QTest::newRow("jog") << 3 << true << true;
        QTest::newRow("jog stop") << 4 << true << false;
        QTest::newRow("jog delay") << 5 << false << false;
        QTest::newRow("quick stop") << 6 << false << false;
        QTest::newRow("coast stop") << 7 << false << false;
        QTest::newRow("estop") << 8 << false << false;
        QTest::newRow("beyond") << 9 << false << false;
        QTest::newRow("negative") << -1 << false << false;
    }
    void enable_switches_by_drive_status()
    {
        QFETCH(int, status);
        QFETCH(bool, ramp);
        QFETCH(bool, reference);
        // The status goes straight into the stored row rather than through ParamUpdate or
        // setParamValue.
        ClassOrvantaTestAccess::row(d(), DriveStatus).value = status;
        auto *accel = open<FormAccelDecel>(QStringLiteral("FormAccelDecel"));
        auto *setpoints = open<FormSetpoints>(QStringLiteral("FormSetpoints"));
        auto *sum = open<FormSetpointSum>(QStringLiteral("FormSetpointSum"));
        QCOMPARE(drawn(accel, FormAccelDecel::RampEnableSwitch),
                 int(ramp ? FormAccelDecel::RampOutputContact : FormAccelDecel::ZeroContact));
        // For the reference switches, contact 0 is the enabled side and 1 the disabled side, on
        // both windows.
        const int refContact = reference ? 0 : 1;
        QCOMPARE(drawn(setpoints, FormSetpoints::RefEnableSwitch), refContact);
        QCOMPARE(drawn(sum, FormSetpointSum::SetpointBSwitch), refContact);
        QCOMPARE(drawn(sum, FormSetpointSum::SetpointCSwitch), refContact);
        // The drawing never lags the rows: a change shows at the next refresh.
        ClassOrvantaTestAccess::row(d(), DriveStatus).value = reference ? 0 : 1;
        setpoints->RefreshBlockValues();
        sum->RefreshBlockValues();
        QCOMPARE(drawn(setpoints, FormSetpoints::RefEnableSwitch), 1 - refContact);
        QCOMPARE(drawn(sum, FormSetpointSum::SetpointCSwitch), 1 - refContact);
    }

    // Ramp Bypass and Ramp Select follow their shown texts: anything but
    // "False" is actuated, and the picture writes 1 unless the text is "True".
    void accel_decel_switch_pictures_data()
    {
        // Row 0 is Ramp Bypass (305) and row 1 Ramp Select (306). Value 2 has no option text,
        // which still counts as actuated yet writes 1.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("actuated");
        QTest::addColumn<int>("written");
        QTest::newRow("bypass False") << 0 << 0 << false << 1;
        QTest::newRow("bypass True") << 0 << 1 << true << 0;
        QTest::newRow("bypass other text") << 0 << 2 << true << 1;
        QTest::newRow("select False") << 1 << 0 << false << 1;
        QTest::newRow("select True") << 1 << 1 << true << 0;
        QTest::newRow("select other text") << 1 << 2 << true << 1;
    }
    void accel_decel_switch_pictures()
    {
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(bool, actuated);
        QFETCH(int, written);
        const int tag = row == 0 ? RampBypass : RampSelect;
        ClassOrvantaTestAccess::row(d(), tag).value = value;
        auto *w = open<FormAccelDecel>(QStringLiteral("FormAccelDecel"));
        const auto which = row == 0 ? FormAccelDecel::RampBypassSwitch : FormAccelDecel::RampSelectSwitch;
        const int expected = row == 0 ? int(actuated ? FormAccelDecel::BypassClosed : FormAccelDecel::BypassOpen)
                                      : int(actuated ? FormAccelDecel::SetBContact : FormAccelDecel::SetAContact);
        QCOMPARE(drawn(w, which), expected);
        // The pictures are named by row index, so Image1(0) sits over the bypass switch and
        // Image1(1) over the select switch.
        SwitchPicture *picture = w->switchPicture(QStringLiteral("Image1(%1)").arg(row));
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), outline(w, which));
        QCOMPARE(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(tag), written);
        w->RefreshBlockValues();
        // Writing 1 shows "True" at the refresh: that is BypassClosed, contact 0, for bypass, and
        // SetBContact, contact 1, for select. Writing 0 gives the other contact.
        QCOMPARE(drawn(w, which), written == 1 ? (row == 0 ? 0 : 1) : (row == 0 ? 1 : 0));
    }

    void accel_decel_picture_before_the_first_refresh_writes_1()
    {
        // Opened without a refresh, so Ramp Select's row is empty. Empty is not "True", so the
        // picture writes 1.
        auto *w = open<FormAccelDecel>(QStringLiteral("FormAccelDecel"), false);
        QVERIFY(w->Text1[1]->text().isEmpty());
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1(1)")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(RampSelect), 1);
    }

    // Only the two pictures; none lies over the Ramp Enable switch.
    void accel_decel_ramp_enable_has_no_picture()
    {
        // Exactly two pictures exist, and neither overlaps the Ramp Enable outline, since that
        // switch follows the drive status.
        auto *w = open<FormAccelDecel>(QStringLiteral("FormAccelDecel"));
        const QList<SwitchPicture *> pictures = w->findChildren<SwitchPicture *>();
        QCOMPARE(pictures.size(), 2);
        const QRect enable = outline(w, FormAccelDecel::RampEnableSwitch);
        for (const SwitchPicture *p : pictures)
            QVERIFY(!p->geometry().intersects(enable));
    }

    void switch_pictures_refused_data()
    {
        // Both selector rows use Image1(1), the one picture that writes both bits, so refusing
        // either bit must block the whole step.
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("tag");
        QTest::addColumn<Block>("how");
        QTest::addColumn<QString>("picture");
        QTest::newRow("bypass read only") << "FormAccelDecel" << RampBypass << Block::ReadOnly << "Image1(0)";
        QTest::newRow("select linked") << "FormAccelDecel" << RampSelect << Block::Linked << "Image1(1)";
        QTest::newRow("bypass ICR running") << "FormAccelDecel" << RampBypass << Block::IcrRunning << "Image1(0)";
        QTest::newRow("MSB read only") << "FormSetpoints" << RefSelectMsb << Block::ReadOnly << "Image1(1)";
        QTest::newRow("LSB linked") << "FormSetpoints" << RefSelectLsb << Block::Linked << "Image1(1)";
        QTest::newRow("LSB ICR running") << "FormSetpoints" << RefSelectLsb << Block::IcrRunning << "Image1(1)";
    }
    void switch_pictures_refused()
    {
        QFETCH(QString, form);
        QFETCH(int, tag);
        QFETCH(Block, how);
        QFETCH(QString, picture);
        block(tag, how);
        BlockWindow *w = form == QLatin1String("FormAccelDecel")
                       ? static_cast<BlockWindow *>(open<FormAccelDecel>(form))
                       : static_cast<BlockWindow *>(open<FormSetpoints>(form));
        // All four tags are captured, so a write to any of them, not only the refused one, fails
        // the comparison.
        const QVector<qint32> before{d().ParamValue(RampBypass), d().ParamValue(RampSelect),
                                     d().ParamValue(RefSelectMsb), d().ParamValue(RefSelectLsb)};
        SwitchPicture *p = w->switchPicture(picture);
        QVERIFY(p);
        // Both a click and a double-click are sent, which covers the selector's click action and
        // the ramp pictures' double-click.
        QTest::mouseClick(p, Qt::LeftButton);
        QTest::mouseDClick(p, Qt::LeftButton);
        const QVector<qint32> after{d().ParamValue(RampBypass), d().ParamValue(RampSelect),
                                    d().ParamValue(RefSelectMsb), d().ParamValue(RefSelectLsb)};
        QCOMPARE(after, before);
        QVERIFY(!d().SoftwareModifiedFlag());
        // A refused write posts no message either.
        QVERIFY(MessageService::records().isEmpty());
    }

    void selector_contact_data()
    {
        // The texts give msb*2+lsb when that lies in 0 to 3, and 3 otherwise. "2","0" gives 4,
        // which becomes 3; "0","-1" gives -1, which also becomes 3. Empty boxes count as 0.
        QTest::addColumn<QString>("msb");
        QTest::addColumn<QString>("lsb");
        QTest::addColumn<int>("contact");
        QTest::newRow("0") << "0" << "0" << 0;
        QTest::newRow("1") << "0" << "1" << 1;
        QTest::newRow("2") << "1" << "0" << 2;
        QTest::newRow("3") << "1" << "1" << 3;
        QTest::newRow("4") << "2" << "0" << 3;
        QTest::newRow("negative") << "0" << "-1" << 3;
        QTest::newRow("empty boxes") << "" << "" << 0;
    }
    void selector_contact()
    {
        QFETCH(QString, msb);
        QFETCH(QString, lsb);
        QFETCH(int, contact);
        QCOMPARE(FormSetpoints::selectorContact(msb, lsb), contact);
    }

    // A click steps 0, 1, 2, 3, 0 and is drawn at the next refresh.
    void selector_click_steps_through_the_references()
    {
        // The picture sits exactly on the selector's outline, and each click writes both bit tags
        // at once. For example, step 2 writes high 1 and low 0; the drawing follows only after the
        // refresh.
        auto *w = open<FormSetpoints>(QStringLiteral("FormSetpoints"));
        SwitchPicture *picture = w->switchPicture(QStringLiteral("Image1(1)"));
        QVERIFY(picture);
        QCOMPARE(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        QCOMPARE(picture->geometry(), outline(w, FormSetpoints::SelectorSwitch));
        QCOMPARE(drawn(w, FormSetpoints::SelectorSwitch), 0);
        for (int next : {1, 2, 3, 0, 1}) {
            QTest::mouseClick(picture, Qt::LeftButton);
            QCOMPARE(d().ParamValue(RefSelectMsb), next >> 1);
            QCOMPARE(d().ParamValue(RefSelectLsb), next & 1);
            w->RefreshBlockValues();
            QCOMPARE(drawn(w, FormSetpoints::SelectorSwitch), next);
        }
    }

    void selector_click_before_the_first_refresh_reads_the_values()
    {
        // Both bits are 1 before the window has refreshed. The click still steps from 3 to 0, so
        // it reads the stored values rather than the empty row texts.
        ClassOrvantaTestAccess::row(d(), RefSelectMsb).value = 1;
        ClassOrvantaTestAccess::row(d(), RefSelectLsb).value = 1;
        auto *w = open<FormSetpoints>(QStringLiteral("FormSetpoints"), false);
        QTest::mouseClick(w->switchPicture(QStringLiteral("Image1(1)")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(RefSelectMsb), 0);
        QCOMPARE(d().ParamValue(RefSelectLsb), 0);
    }

    void next_selection_data()
    {
        // Steps n = msb*2+lsb to n+1, wrapping 3 to 0; any n outside 0 to 3 gives 0. The largest
        // row makes msb*2+lsb exceed int32, and the result must still be 0.
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");
        QTest::addColumn<int>("next");
        QTest::newRow("0") << 0 << 0 << 1;
        QTest::newRow("2") << 1 << 0 << 3;
        QTest::newRow("3") << 1 << 1 << 0;
        QTest::newRow("beyond 3") << 2 << 1 << 0;
        QTest::newRow("below 0") << -1 << -1 << 0;
        QTest::newRow("largest") << 2147483647 << 2147483647 << 0;
    }
    void next_selection()
    {
        QFETCH(int, msb);
        QFETCH(int, lsb);
        QFETCH(int, next);
        QCOMPARE(FormSetpoints::nextSelection(msb, lsb), next);
    }

    void jog_switch_data()
    {
        // Jog status 243 draws the reference contact only when it shows "False"; "True" and value
        // 2 both draw the jog reference.
        QTest::addColumn<int>("jogStatus");
        QTest::addColumn<int>("contact");
        QTest::newRow("False") << 0 << int(FormSetpoints::ReferenceContact);
        QTest::newRow("True") << 1 << int(FormSetpoints::JogReferenceContact);
        QTest::newRow("other text") << 2 << int(FormSetpoints::JogReferenceContact);
    }
    void jog_switch()
    {
        QFETCH(int, jogStatus);
        QFETCH(int, contact);
        ClassOrvantaTestAccess::row(d(), JogStatus).value = jogStatus;
        auto *w = open<FormSetpoints>(QStringLiteral("FormSetpoints"));
        QCOMPARE(drawn(w, FormSetpoints::JogSwitch), contact);
    }

    // The static drawings carry their labels, and Tab reaches every value box
    // that may be edited and both buttons.
    void labels_and_keyboard_data()
    {
        // Each window must carry its enable caption as a named label with the exact text.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("accel/decel") << "FormAccelDecel" << "LabelRampEnable" << "Ramp Enable";
        QTest::newRow("setpoints") << "FormSetpoints" << "LabelRefEnable" << "Ref Enable";
        QTest::newRow("setpoint sum") << "FormSetpointSum" << "LabelRefEnable" << "Ref Enable";
    }
    void labels_and_keyboard()
    {
        QFETCH(QString, form);
        QFETCH(QString, label);
        QFETCH(QString, text);
        BlockWindow *w = form == QLatin1String("FormAccelDecel")   ? static_cast<BlockWindow *>(open<FormAccelDecel>(form))
                       : form == QLatin1String("FormSetpoints") ? static_cast<BlockWindow *>(open<FormSetpoints>(form))
                                                                   : static_cast<BlockWindow *>(open<FormSetpointSum>(form));
        QLabel *l = w->findChild<QLabel *>(label);
        QVERIFY(l);
        QCOMPARE(l->text(), text);
        // Walks 40 steps along the focus chain from the first value box and collects every widget
        // reached. Each box whose tag is not read-only must be among them and accept Tab focus,
        // and so must both buttons.
        QSet<QWidget *> reached;
        QWidget *focus = w->Text1[0];
        for (int i = 0; i < 40; ++i) {
            reached << focus;
            focus = focus->nextInFocusChain();
        }
        for (int i = 0; i < w->Text1.size(); ++i)
            if (!(d().ParamAttributes(w->rowTag(i)) & AttrReadOnly))
                QVERIFY2(reached.contains(w->Text1[i]) && (w->Text1[i]->focusPolicy() & Qt::TabFocus),
                         qPrintable(w->Label1[i]->text()));
        QVERIFY(reached.contains(w->CommandHelp) && reached.contains(w->CommandClose));
    }
};

// Runs every private slot with its data rows; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_MAIN(TestRampSetpointWindows)
#include "tst_rampsetpointwindows.moc"

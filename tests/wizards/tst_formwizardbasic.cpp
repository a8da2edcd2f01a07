/*
 * Qt Test suite that drives the basic set-up wizard (FormWizardBasic) through its pages against a
 * single device, on a FakeWindowHost shared by all tests. init rebuilds the device list before
 * every test, adds one drive, makes it current and gives it the regenerative model, so each test
 * starts from the same drive. Each test opens a fresh wizard and types into its entries. It then
 * jumps to a page with GoToStep and presses Next, Back or Finish through the real navigation
 * buttons. It checks the page reached, label texts, enabled states seen through on(), and the
 * messages collected by TestSupport::takeMessages, each written as "style|title|text".
 */
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "tools/FormSelectDriveModel.h"
#include "ui/CheckedNumberEntry.h"
#include "wizards/FormWizardBasic.h"
#include "wizards/SpeedProfileDrawing.h"

#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Model codes written to TagDriveModel. init uses Regen140A, which the page 1 labels show as
// ZKR075-000 with 140 armature amps. driveType uses NonRegen140A for the rows where the
// regenerative-only entries must be off.
constexpr int Regen140A = 4;         // ZKR075-000: 140 A, regenerative
constexpr int NonRegen140A = 0x14;   // ZKN075-000
// Title carried by the range and numerical-value messages. Other messages in these tests carry
// "Dravix Tutorant" or "Reminder", so those titles are spelled out in their expected strings.
const QString Title = QStringLiteral("DravixV2 Tutorant");
// Line break used inside the expected message texts, matching the "\r\n" written into the literal
// messages below.
const QString Crlf = QStringLiteral("\r\n");

// Enabled as its page's rules leave it (the pages not shown are disabled as a whole).
bool on(const QWidget *w)
{
    // Climbs the parent chain to the nearest widget whose object name starts with FrameStep, which
    // is the page that holds w. Pages that are not shown are disabled as a whole, so a plain
    // isEnabled() would report every entry on them as off.
    const QWidget *page = w;
    while (page && !page->objectName().startsWith(QLatin1String("FrameStep")))
        page = page->parentWidget();
    // isEnabledTo stops at that page, so only w's own state and the frames between w and its page
    // decide the result. If no FrameStep ancestor exists, page is null and the check runs up to
    // the top-level window.
    return w->isEnabledTo(const_cast<QWidget *>(page));
}

// Builds the expected out-of-range message, with "for model" only when a model is given. For
// example, ("Top Speed", "ZKR075-000", "0 RPM", "10000 RPM") gives "48|DravixV2 Tutorant|The valid
// Top Speed range for model ZKR075-000 is:\r\n  Min: 0 RPM\r\n  Max: 10000 RPM".
QString rangeMessage(const QString &name, const QString &model, const QString &min, const QString &max)
{
    const QString head = model.isEmpty() ? QStringLiteral("The valid %1 range is:").arg(name)
                                         : QStringLiteral("The valid %1 range for model %2 is:").arg(name, model);
    return QStringLiteral("48|") + Title + QLatin1Char('|') + head + Crlf + QStringLiteral("  Min: ") + min + Crlf
           + QStringLiteral("  Max: ") + max;
}

} // namespace

// The basic set-up wizard driven through its pages: routes, the rules that
// keep the pages consistent, the labels it computes and the page checks.
class TestFormWizardBasic : public QObject
{
    Q_OBJECT

    FakeWindowHost m_host;

    // Dereferences the current device, so it is only valid after init has added a device and set
    // CurrentDevice to 1.
    static ClassOrvanta &drive() { return *CurrentOrva(); }

    // Every wizard is built on the same m_host and shown. The unique_ptr deletes it when the test
    // ends, so no wizard carries over into the next test.
    std::unique_ptr<FormWizardBasic> open()
    {
        auto w = std::make_unique<FormWizardBasic>(m_host);
        w->show();
        return w;
    }

    // Motor data a 140 A drive accepts.
    static void fillMotorData(FormWizardBasic &w, const QString &speed = QStringLiteral("1750"))
    {
        // The five page 3 entries, in order: armature current, armature voltage, speed, base field
        // current and top field current. These values pass page 3 for the 140 A model (see the
        // "valid" row of motorDataChecks). The top field of 4 is below the base field of 5, which
        // constant HP requires.
        w.TextMotorData[0]->setText(QStringLiteral("100"));
        w.TextMotorData[1]->setText(QStringLiteral("240"));
        w.TextMotorData[2]->setText(speed);
        w.TextMotorData[3]->setText(QStringLiteral("5"));
        w.TextMotorData[4]->setText(QStringLiteral("4"));
    }

    // Both helpers click the real navigation buttons, so the page checks run exactly as they do
    // for a user.
    static void next(FormWizardBasic &w) { w.navButton(WizardFrame::NavNext)->click(); }
    static void back(FormWizardBasic &w) { w.navButton(WizardFrame::NavBack)->click(); }

private slots:
    void initTestCase()
    {
        // User files are isolated and the presets file is set once, before any drive or wizard
        // exists.
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        // Each test gets exactly one device; index 1 then selects it as the current one.
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        // The model is set before any wizard opens, so the page 1 labels and the model-dependent
        // ranges start from ZKR075-000.
        drive().ParamUpdate(TagDriveModel, Regen140A);
        // Tests start offline with no recorded host calls. Scripted answers and message records
        // are emptied so that takeMessages returns only this test's messages.
        m_host.online = false;
        m_host.calls.clear();
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanupTestCase() { Devices::reset(); }

    void opens()
    {
        // A wait cursor is set before the wizard is built. The check that follows shows that
        // opening leaves no override cursor at all.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto w = open();
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w->windowTitle(), QStringLiteral("Dravix Basic Setup Tutorant"));
        QCOMPARE(w->CurrentStep(), 0);
        QVERIFY(w->OptionOperatingMode[0]->isChecked());
        QVERIFY(w->OptionStartStopLogic[1]->isChecked());
        QCOMPARE(w->LabelDigitalInputFunc[0]->text(), QStringLiteral("Start"));
        QCOMPARE(w->ComboTachType->currentText(), QStringLiteral("DC"));
        QCOMPARE(w->ComboEncoderLines->currentText(), QStringLiteral("1024"));
        QCOMPARE(w->LabelCurrent[0]->text(), QStringLiteral("= 0 Amps"));
        QCOMPARE(w->LabelFinish[2]->text(), QStringLiteral("Press Finish to complete the setup."));
        // With the host offline the save option is checked but disabled on its page.
        QVERIFY(!on(w->CheckSaveDriveParameters));
        QVERIFY(w->CheckSaveDriveParameters->isChecked());
    }

    void routes_data()
    {
        // Route table: online, page 1 is skipped both ways (0 to 2 and 2 to 0); offline, it is
        // visited. Torque mode (2) jumps between 3 and 6, while the velocity modes go from 3 to 4
        // and back from 6 to 5.
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("to");

        QTest::newRow("online, next from 0") << true << 0 << 0 << true << 2;
        QTest::newRow("online, back from 2") << true << 0 << 2 << false << 0;
        QTest::newRow("offline, next from 0") << false << 0 << 0 << true << 1;
        QTest::newRow("offline, back from 2") << false << 0 << 2 << false << 1;
        QTest::newRow("torque, next from 3") << false << 2 << 3 << true << 6;
        QTest::newRow("torque, back from 6") << false << 2 << 6 << false << 3;
        QTest::newRow("velocity, next from 3") << false << 0 << 3 << true << 4;
        QTest::newRow("velocity, back from 6") << false << 0 << 6 << false << 5;
        QTest::newRow("constant HP, next from 3") << false << 1 << 3 << true << 4;
    }

    void routes()
    {
        QFETCH(bool, online);
        QFETCH(int, mode);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, to);
        // The host's online state is set before the wizard opens.
        m_host.online = online;
        auto w = open();
        w->OptionOperatingMode[mode]->setChecked(true);
        // Motor data are filled so that leaving page 3 passes its checks. The empty message list
        // then shows that only routing decided the page reached.
        fillMotorData(*w);
        // GoToStep puts the wizard straight on the row's starting page; only the Next or Back
        // press that follows is tested.
        w->GoToStep(from);
        forward ? next(*w) : back(*w);
        QCOMPARE(w->CurrentStep(), to);
        QCOMPARE(TestSupport::takeMessages(), QStringList{});
    }

    void driveDataAndChange()
    {
        auto w = open();
        w->GoToStep(1);
        QCOMPARE(w->LabelDriveData[0]->text(), QStringLiteral("Model: ZKR075-000"));
        QCOMPARE(w->LabelDriveData[1]->text(), QStringLiteral("Type: Regenerative"));
        QCOMPARE(w->LabelDriveData[2]->text(), QStringLiteral("Armature Amps: 140"));
        // Queued before the Change... click and found among the visible top-level widgets. The
        // checks after the click rely on FormSelectDriveModel running its own modal loop, in which
        // this callback picks a model by its name prefix and presses OK.
        QTimer::singleShot(0, this, [] {
            FormSelectDriveModel *dialog = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<FormSelectDriveModel *>(top); d && d->isVisible())
                    dialog = d;
            QVERIFY(dialog);
            dialog->ComboModels->setCurrentIndex(dialog->ComboModels->findText(QStringLiteral("ZKN200-000"), Qt::MatchStartsWith));
            dialog->CommandOK->click();
        });
        w->CommandChangeModel->click();
        QCOMPARE(w->LabelDriveData[0]->text(), QStringLiteral("Model: ZKN200-000"));
        QCOMPARE(w->LabelDriveData[1]->text(), QStringLiteral("Type: Non-regenerative"));
        QCOMPARE(w->LabelDriveData[2]->text(), QStringLiteral("Armature Amps: 340"));
    }

    void invalidModelKeepsPage1()
    {
        // With this model value, page 1 refuses Next and points to the Change... button.
        drive().ParamUpdate(TagDriveModel, 0);
        auto w = open();
        w->GoToStep(1);
        next(*w);
        QCOMPARE(w->CurrentStep(), 1);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{"0||Please select a valid drive model by pressing the Change... button."});
    }

    // What each operating mode does to the other pages.
    void operatingMode_data()
    {
        // Modes by index: 0 standard, 1 constant HP, 2 torque, as the row names show.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("armatureEnabled");
        QTest::addColumn<bool>("armatureChecked");
        QTest::addColumn<bool>("jog");
        QTest::addColumn<QString>("speedLabel");
        QTest::addColumn<bool>("magnetEnabled");
        QTest::addColumn<bool>("topFieldEnabled");
        QTest::addColumn<QString>("references");

        const QString velocity = QStringLiteral("Set internal velocity references, if required.");
        QTest::newRow("standard") << 0 << true << true << true << "Base Speed" << true << false << velocity;
        QTest::newRow("constant HP") << 1 << false << false << true << "Top Speed" << false << true << velocity;
        QTest::newRow("torque") << 2 << true << true << false << "Base Speed" << true << false
                                << "Set internal torque references, if required.";
    }

    void operatingMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, armatureEnabled);
        QFETCH(bool, armatureChecked);
        QFETCH(bool, jog);
        QFETCH(QString, speedLabel);
        QFETCH(bool, magnetEnabled);
        QFETCH(bool, topFieldEnabled);
        QFETCH(QString, references);
        auto w = open();
        // Permanent magnet (field type 1) is chosen first, so the switch to the shunt field (type
        // 0) can only come from the mode chosen next.
        w->OptionFieldType[1]->setChecked(true);
        w->OptionOperatingMode[mode]->setChecked(true);
        QCOMPARE(on(w->OptionFeedback[0]), armatureEnabled);
        QCOMPARE(w->OptionFeedback[0]->isChecked(), armatureChecked);
        QCOMPARE(on(w->TextJogRef), jog);
        QCOMPARE(on(w->FrameJogAccelDecel), jog);
        QCOMPARE(w->LabelMotorData[2]->text(), speedLabel);
        QCOMPARE(on(w->OptionFieldType[1]), magnetEnabled);
        // Constant HP forces a shunt field with both field currents.
        QCOMPARE(w->OptionFieldType[0]->isChecked(), mode == 1);
        QCOMPARE(on(w->TextMotorData[3]), mode == 1);
        QCOMPARE(on(w->TextMotorData[4]), topFieldEnabled);
        QCOMPARE(w->LabelInternalReferences[0]->text(), references);
        // Constant HP leaves no feedback chosen: page 4 asks for one.
        if (mode == 1) {
            fillMotorData(*w);
            w->GoToStep(4);
            next(*w);
            QCOMPARE(w->CurrentStep(), 4);
            QCOMPARE(TestSupport::takeMessages(),
                     QStringList{"48|Dravix Tutorant|Please select the desired feedback option"});
        }
    }

    // Leaving page 3 applies the drive type; Quick falls back to Ramp for every drive.
    void driveType_data()
    {
        // Each row pairs a model code with whether the regenerative-only entries are expected to
        // be enabled.
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("regen");
        QTest::newRow("regenerative") << Regen140A << true;
        QTest::newRow("non-regenerative") << NonRegen140A << false;
    }

    void driveType()
    {
        QFETCH(int, model);
        QFETCH(bool, regen);
        drive().ParamUpdate(TagDriveModel, model);
        auto w = open();
        // Quick stop (index 1) is chosen before page 3 is left, so the check on Ramp below shows
        // the fallback applies to both drive types.
        w->OptionStopMode[1]->setChecked(true);
        fillMotorData(*w);
        w->GoToStep(3);
        next(*w);
        QCOMPARE(w->CurrentStep(), 4);
        QVERIFY(w->OptionStopMode[0]->isChecked());
        QCOMPARE(on(w->OptionStopMode[1]), regen);
        QCOMPARE(on(w->TextCurrentLimit[1]), regen);
        QCOMPARE(on(w->LabelCurrent[1]), regen);
        for (int i : {2, 3}) {
            QCOMPARE(on(w->TextRunAccelDecel[i]), regen);
            QCOMPARE(on(w->TextJogAccelDecel[i]), regen);
        }
        // Segments 2, 3 and 6 of the accel/decel drawing are shown only for a regenerative drive.
        for (int s : {2, 3, 6})
            QCOMPARE(w->LineAccelDecel->segmentVisible(s), regen);
        // The reverse maximum speed follows the drive type under "Other".
        w->OptionMaxSpeed[1]->setChecked(true);
        QVERIFY(on(w->TextMaxSpeed[0]));
        QCOMPARE(on(w->TextMaxSpeed[1]), regen);
    }

    void speedChangeRewritesMaxSpeeds()
    {
        // A new speed overwrites both "Other" maximum speeds and the rated-speed caption: 1150
        // replaces the typed 1000 forward, and the reverse becomes -1150.
        auto w = open();
        w->OptionMaxSpeed[1]->setChecked(true);
        w->TextMaxSpeed[0]->setText(QStringLiteral("1000"));
        w->TextMotorData[2]->setText(QStringLiteral("1150"));
        QCOMPARE(w->TextMaxSpeed[0]->text(), QStringLiteral("1150"));
        QCOMPARE(w->TextMaxSpeed[1]->text(), QStringLiteral("-1150"));
        QCOMPARE(w->OptionMaxSpeed[0]->text(), QStringLiteral("Max Rated Motor Speed of 1150 RPM"));
    }

    void tachJumpers_data()
    {
        // Row names give rating × speed / 1000 as the tach voltage; for example 50 × 1750 / 1000 =
        // 87.5 V. The jumper captions are expected to follow that voltage's band, and anything
        // above 200 V, however large the factors, gives the top-band captions.
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QStringList>("captions");

        QTest::newRow("5 V") << "5" << "1000" << QStringList{"J5 = 10", "J6 = 0", "J7 = 0"};
        QTest::newRow("87.5 V") << "50" << "1750" << QStringList{"J5 = 80", "J6 = 0", "J7 = 8"};
        QTest::newRow("105 V") << "105" << "1000" << QStringList{"J5 = 100", "J6 = 0", "J7 = 5"};
        QTest::newRow("110 V") << "110" << "1000" << QStringList{"J5 = 10", "J6 = 100", "J7 = 0"};
        QTest::newRow("150 V") << "150" << "1000" << QStringList{"J5 = 50", "J6 = 100", "J7 = 0"};
        QTest::newRow("200 V") << "200" << "1000" << QStringList{"J5 = 100", "J6 = 100", "J7 = 0"};
        QTest::newRow("above 200 V") << "60" << "3500" << QStringList{"J5 = 100", "J6 = 100", "J7 = 0"};
        QTest::newRow("huge factors") << "99999999" << "99999999" << QStringList{"J5 = 100", "J6 = 100", "J7 = 0"};
    }

    void tachJumpers()
    {
        QFETCH(QString, rating);
        QFETCH(QString, speed);
        QFETCH(QStringList, captions);
        auto w = open();
        // Until a rating and a speed are entered, the caption shows no value.
        QCOMPARE(w->LabelTachJumper[0]->text(), QStringLiteral("J5="));
        w->TextTachRating->setText(rating);
        w->TextMotorData[2]->setText(speed);
        QCOMPARE((QStringList{w->LabelTachJumper[0]->text(), w->LabelTachJumper[1]->text(),
                              w->LabelTachJumper[2]->text()}),
                 captions);
    }

    void ampsLabels_data()
    {
        // The label is armature × limit / 100, using the armature's whole part. For example 12 ×
        // 150 / 100 = 18, 12.5 also gives 18 (with 12.5 it would be 18.75), 23 × 75 / 100 = 17.25,
        // an empty armature gives 0, and a negative limit gives a negative result.
        QTest::addColumn<QString>("armature");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("label");

        QTest::newRow("empty armature") << "" << "150.00" << "= 0 Amps";
        QTest::newRow("12 A") << "12" << "150.00" << "= 18 Amps";
        QTest::newRow("12.5 A rounds to 12") << "12.5" << "150.00" << "= 18 Amps";
        QTest::newRow("fraction") << "23" << "75" << "= 17.25 Amps";
        QTest::newRow("negative") << "12" << "-150" << "= -18 Amps";
    }

    void ampsLabels()
    {
        QFETCH(QString, armature);
        QFETCH(QString, limit);
        QFETCH(QString, label);
        auto w = open();
        w->TextMotorData[0]->setText(armature);
        w->TextCurrentLimit[0]->setText(limit);
        QCOMPARE(w->LabelCurrent[0]->text(), label);
        // A text that is no number leaves the label as it was.
        w->TextCurrentLimit[0]->setText(QStringLiteral("abc"));
        QCOMPARE(w->LabelCurrent[0]->text(), label);
    }

    void maxFieldAmps_data()
    {
        // Rows "custom" and "107 A" share the low value 3; the "custom" row adds bit 0x100 and
        // expects 40 field amps instead of 8.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("amps");
        QTest::newRow("custom") << (0x100 | 3) << 40;
        QTest::newRow("340 A") << 8 << 12;
        QTest::newRow("140 A") << 4 << 10;
        QTest::newRow("107 A") << 3 << 8;
    }

    void maxFieldAmps()
    {
        QFETCH(int, model);
        QFETCH(int, amps);
        drive().ParamUpdate(TagDriveModel, model);
        // The same limit is checked twice: from the static helper, and from the wizard's
        // MaxFieldAmps after page 3 has been left.
        QCOMPARE(int(FormWizardBasic::maxFieldAmpsOf(drive())), amps);
        auto w = open();
        fillMotorData(*w);
        // The armature entry is set to the model's own maximum motor current, so page 3 passes for
        // every row's model.
        w->TextMotorData[0]->setText(QString::number(drive().ParamMax(TagMotorCurrent)));
        w->GoToStep(3);
        next(*w);
        QCOMPARE(int(w->MaxFieldAmps), amps);
    }

    // Page 3 in its order of checks; the first failing entry gets the focus.
    void motorDataChecks_data()
    {
        // Each row sets the mode and field type, fills the five page 3 entries, and names the
        // entry expected to get focus, or -1 if the page must be left.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QStringList>("texts");   // armature I, V, speed, base field, top field
        QTest::addColumn<int>("focus");           // -1: the page passes
        QTest::addColumn<QString>("message");

        const QString model = QStringLiteral("ZKR075-000");
        QTest::newRow("valid") << 0 << 0 << QStringList{"100", "240", "1750", "5", ""} << -1 << "";
        QTest::newRow("armature not numeric")
            << 0 << 0 << QStringList{"", "240", "1750", "5", ""} << 0
            << "48|" + Title + "|Please enter a numerical value for the Armature Current.";
        // 11 A exceeds the 10 A field maximum that maxFieldAmps gives for the 140 A model.
        QTest::newRow("field 11 A of 10")
            << 0 << 0 << QStringList{"100", "240", "1750", "11", ""} << 3
            << rangeMessage("Base Speed Field Current", model, "0.00 Amps", "10.00 Amps");
        // With a permanent magnet the field entries are not checked, so an empty base field and a
        // non-numeric top field pass.
        QTest::newRow("permanent magnet checks no field")
            << 0 << 1 << QStringList{"100", "240", "1750", "", "x"} << -1 << "";
        QTest::newRow("top above base")
            << 1 << 0 << QStringList{"100", "240", "1750", "4", "5"} << 4
            << "48|Dravix Tutorant|The Top Speed Field Current must be less than the Base Speed Field Current.";
        QTest::newRow("top equal to base") << 1 << 0 << QStringList{"100", "240", "1750", "5", "5"} << -1 << "";
        // In constant HP the speed entry is named Top Speed. 12000 exceeds the model's maximum of
        // 10000 RPM.
        QTest::newRow("top speed named") << 1 << 0 << QStringList{"100", "240", "12000", "5", "4"} << 2
                                         << rangeMessage("Top Speed", model, "0 RPM", "10000 RPM");
    }

    void motorDataChecks()
    {
        QFETCH(int, mode);
        QFETCH(int, fieldType);
        QFETCH(QStringList, texts);
        QFETCH(int, focus);
        QFETCH(QString, message);
        auto w = open();
        // The window is made active so that QApplication::focusWidget reports the entry that the
        // failing check focuses.
        QApplication::setActiveWindow(w.get());
        w->OptionOperatingMode[mode]->setChecked(true);
        w->OptionFieldType[fieldType]->setChecked(true);
        for (int i = 0; i < 5; ++i)
            w->TextMotorData[i]->setText(texts.at(i));
        w->GoToStep(3);
        next(*w);
        const QStringList messages = TestSupport::takeMessages();
        if (focus < 0) {
            QCOMPARE(messages, QStringList{});
            QVERIFY(w->CurrentStep() != 3);
        } else {
            QCOMPARE(messages, QStringList{message});
            QCOMPARE(w->CurrentStep(), 3);
            // QTRY because the focus may only arrive once pending events are processed.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TextMotorData[focus]));
        }
    }

    void tachVoltage_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("message");

        QTest::newRow("210 V") << "60" << "3500"
                               << "64|Dravix Tutorant|The motor speed and tach rating values entered yield a maximum"
                                  "\r\ntachometer voltage feedback of 210V. This voltage"
                                  "\r\nexceeds the maximum rated tachometer input value of 200V. A lower rated"
                                  "\r\ntachometer must be used, or external scaling of the tachometer signal is"
                                  "\r\nrequired (simulating a lower rated tachometer). Change the Tachometer Rating"
                                  "\r\nto reflect the new lower rating.";
        // 60 × 3333 / 1000 = 199.98 V, still within the 200 V limit, so page 4 is left.
        QTest::newRow("199.98 V") << "60" << "3333" << "";
        QTest::newRow("factors beyond 16 bits")
            << "99999" << "99999"
            << "64|Dravix Tutorant|The motor speed and tach rating values entered yield a maximum"
               "\r\ntachometer voltage feedback of 9999800.001V. This voltage"
               "\r\nexceeds the maximum rated tachometer input value of 200V. A lower rated"
               "\r\ntachometer must be used, or external scaling of the tachometer signal is"
               "\r\nrequired (simulating a lower rated tachometer). Change the Tachometer Rating"
               "\r\nto reflect the new lower rating.";
        QTest::newRow("no rating") << "" << "1750"
                                   << "48|" + Title + "|Please enter a numerical value for the Tach Rating.";
    }

    void tachVoltage()
    {
        QFETCH(QString, rating);
        QFETCH(QString, speed);
        QFETCH(QString, message);
        auto w = open();
        w->TextMotorData[2]->setText(speed);
        // Tach feedback is chosen so that page 4 checks the tach rating against the speed.
        w->OptionFeedback[1]->setChecked(true);
        w->TextTachRating->setText(rating);
        w->GoToStep(4);
        next(*w);
        QCOMPARE(TestSupport::takeMessages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w->CurrentStep(), message.isEmpty() ? 5 : 4);
    }

    void maxSpeeds_data()
    {
        QTest::addColumn<QString>("forward");
        QTest::addColumn<QString>("reverse");
        QTest::addColumn<QString>("message");

        // The valid maximum speeds come from the speed entry of 1750: forward 0 to 1750, reverse
        // -1750 to 0.
        const QString fwd = rangeMessage("Forward Max Speed", QString(), "0 RPM", "1750 RPM");
        const QString rev = rangeMessage("Reverse Max Speed", QString(), "-1750 RPM", "0 RPM");
        QTest::newRow("forward 1751") << "1751" << "-1750" << fwd;
        QTest::newRow("forward -1") << "-1" << "-1750" << fwd;
        QTest::newRow("forward 40000") << "40000" << "-1750" << fwd;
        QTest::newRow("reverse 1") << "1750" << "1" << rev;
        QTest::newRow("reverse -1751") << "1750" << "-1751" << rev;
        // Both bounds are accepted, so 0 and 0 pass and page 6 is reached.
        QTest::newRow("0 and 0") << "0" << "0" << "";
        QTest::newRow("forward empty") << "" << "0"
                                       << "48|" + Title + "|Please enter a numerical value for the Forward Max Speed.";
        QTest::newRow("reverse not numeric") << "10" << "fast"
                                             << "48|" + Title + "|Please enter a numerical value for the Reverse Max Speed.";
    }

    void maxSpeeds()
    {
        QFETCH(QString, forward);
        QFETCH(QString, reverse);
        QFETCH(QString, message);
        auto w = open();
        w->TextMotorData[2]->setText(QStringLiteral("1750"));
        w->OptionMaxSpeed[1]->setChecked(true);
        w->TextMaxSpeed[0]->setText(forward);
        w->TextMaxSpeed[1]->setText(reverse);
        w->GoToStep(5);
        next(*w);
        QCOMPARE(TestSupport::takeMessages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w->CurrentStep(), message.isEmpty() ? 6 : 5);
    }

    // Pages 6, 7 and 9 name entries by reference number or parameter name.
    void entryChecks_data()
    {
        // Each row names an entry by its object name, the page that checks it, the text typed and
        // the single expected message.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("reference 2") << 6 << "TextRef2" << "101"
                                     << rangeMessage("Reference 2", "ZKR075-000", "-100.00 %", "100.00 %");
        QTest::newRow("jog reference") << 6 << "TextJogRef" << "x"
                                       << "48|" + Title + "|Please enter a numerical value for the Jog Reference.";
        QTest::newRow("run ramp") << 7 << "TextRunAccelDecel3" << "301"
                                  << rangeMessage("Rev Decel A", "ZKR075-000", "0.0 Sec", "300.0 Sec");
        QTest::newRow("current limit") << 9 << "TextCurrentLimit1" << "-201"
                                       << rangeMessage("Negative I Limit", "ZKR075-000", "-200.00 %", "0.00 %");
    }

    void entryChecks()
    {
        QFETCH(int, page);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto w = open();
        // The text is set before the jump, so only the page check on Next sees it.
        w->findChild<QLineEdit *>(entry)->setText(text);
        w->GoToStep(page);
        next(*w);
        QCOMPARE(TestSupport::takeMessages(), QStringList{message});
        QCOMPARE(w->CurrentStep(), page);
    }

    // A jog ramp made invalid before Torque disabled it is still checked;
    // it is enabled to be corrected and disabled again once the page is left.
    void disabledEntryCorrected()
    {
        auto w = open();
        QApplication::setActiveWindow(w.get());
        w->TextJogAccelDecel[0]->setText(QStringLiteral("999"));
        w->OptionOperatingMode[2]->setChecked(true);
        // Torque has disabled the jog ramp entry, yet the invalid value must still be caught on
        // page 7.
        QVERIFY(!on(w->TextJogAccelDecel[0]));
        w->GoToStep(7);
        next(*w);
        QCOMPARE(w->CurrentStep(), 7);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{rangeMessage("Fwd Accel B", "ZKR075-000", "0.0 Sec", "300.0 Sec")});
        QVERIFY(on(w->TextJogAccelDecel[0]));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TextJogAccelDecel[0]));
        // 12 lies within the 0.0 to 300.0 Sec range, so the next Next leaves page 7 and the entry
        // is disabled again.
        w->TextJogAccelDecel[0]->setText(QStringLiteral("12"));
        next(*w);
        QCOMPARE(w->CurrentStep(), 8);
        QVERIFY(!on(w->TextJogAccelDecel[0]));
        QVERIFY(!on(w->FrameJogAccelDecel));
    }

    // Torque on a regenerative drive (whose reverse ramps the drive type
    // enables inside the disabled jog frame): correcting a jog ramp brings
    // that entry and its label alone to life, not its frame's other rows.
    void torqueCorrectionEnablesTheEntryAlone()
    {
        auto w = open();
        QApplication::setActiveWindow(w.get());
        fillMotorData(*w);
        // The invalid jog ramp is typed before Torque is chosen.
        w->TextJogAccelDecel[1]->setText(QStringLiteral("999"));
        w->OptionOperatingMode[2]->setChecked(true);
        // Leaving page 3 applies the drive type, which enables the reverse ramps. Torque then
        // routes straight to page 6.
        w->GoToStep(3);
        next(*w);
        QCOMPARE(w->CurrentStep(), 6);
        w->GoToStep(7);
        next(*w);
        QCOMPARE(w->CurrentStep(), 7);
        QCOMPARE(TestSupport::takeMessages().size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TextJogAccelDecel[1]));
        // Only the failing row's entry and label come back to life; every units label on the page
        // stays off.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(on(w->TextJogAccelDecel[i]), i == 1);
            QCOMPARE(on(w->LabelJogAccelDecel[i]), i == 1);
            QVERIFY(!on(w->LabelJogAccelDecelUnits[i]));
        }
        w->TextJogAccelDecel[1]->setText(QStringLiteral("12"));
        next(*w);
        QCOMPARE(w->CurrentStep(), 8);
        QVERIFY(!on(w->FrameJogAccelDecel));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!on(w->TextJogAccelDecel[i]) && !on(w->LabelJogAccelDecel[i]));
        // Back in a velocity mode every jog row is alive again.
        w->OptionOperatingMode[0]->setChecked(true);
        for (int i = 0; i < 4; ++i)
            QVERIFY(on(w->TextJogAccelDecel[i]) && on(w->LabelJogAccelDecel[i]));
    }

    void entriesSelectAndReformat()
    {
        auto w = open();
        QApplication::setActiveWindow(w.get());
        w->GoToStep(7);
        // Focus that arrives by Tab selects the whole entry text, here the default "5.0". While
        // the entry has focus, its segment in the drawing is twice as wide as the others.
        w->TextRunAccelDecel[2]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->TextRunAccelDecel[2]->hasFocus());
        QCOMPARE(w->TextRunAccelDecel[2]->selectedText(), QStringLiteral("5.0"));
        QCOMPARE(w->LineAccelDecel->segmentWidth(2), 2);
        QCOMPARE(w->LineAccelDecel->segmentWidth(0), 1);
        w->TextRunAccelDecel[2]->setText(QStringLiteral("7"));
        // Leaving the entry rewrites "7" in the ramp format with one decimal.
        QTest::keyClick(w->TextRunAccelDecel[2], Qt::Key_Tab);
        QTRY_VERIFY(!w->TextRunAccelDecel[2]->hasFocus());
        QCOMPARE(w->TextRunAccelDecel[2]->text(), QStringLiteral("7.0"));
        // Motor data are not rewritten.
        QCOMPARE(w->TextMotorData[2]->decimals(), -1);
    }

    void startStopLogicLabels()
    {
        auto w = open();
        // Option 0 shows one input used as Start/Stop with the second input blank; option 1 splits
        // the two inputs into Start and Stop.
        w->OptionStartStopLogic[0]->setChecked(true);
        QCOMPARE(w->LabelDigitalInputFunc[0]->text(), QStringLiteral("Start/Stop"));
        QCOMPARE(w->LabelDigitalInputFunc[1]->text(), QString());
        w->OptionStartStopLogic[1]->setChecked(true);
        QCOMPARE(w->LabelDigitalInputFunc[0]->text(), QStringLiteral("Start"));
        QCOMPARE(w->LabelDigitalInputFunc[1]->text(), QStringLiteral("Stop"));
    }

    // Finish writes the collected set-up and reminds of the tach jumpers.
    void finishWithTachometer()
    {
        // Rating 50 at 1750 RPM is the 87.5 V case, so the reminder's jumpers match that row of
        // tachJumpers.
        auto w = open();
        fillMotorData(*w);
        w->OptionFeedback[1]->setChecked(true);
        w->TextTachRating->setText(QStringLiteral("50"));
        w->OptionOperatingMode[2]->setChecked(true);   // the reminder also follows Torque
        w->GoToStep(3);
        // The pass through page 3 applies the motor data before the jump to the last page.
        next(*w);
        w->GoToStep(10);
        w->navButton(WizardFrame::NavFinish)->click();
        QVERIFY(!w->isVisible());
        // The stored values follow the entries: 100 from the armature entry, and 5000 from the
        // base field entry of 5.
        QCOMPARE(drive().ParamValue(TagDriveModeLsb), 1);
        QCOMPARE(drive().ParamValue(TagMotorCurrent), 100);
        QCOMPARE(drive().ParamValue(TagFieldDemand), 5000);
        QCOMPARE(drive().ParamValue(TagSaveParameters), 0);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{"64|Reminder|Tachometer feedback jumpers must be set as follows:\r\n   J5 = 80\r\n"
                             "   J6 = 0\r\n   J7 = 8\r\n"});
    }

    void finishWhileRunningWritesNothing()
    {
        // A drive status of 1 makes Finish refuse. The wizard stays open, and the motor current
        // keeps the 140 it had rather than the 100 typed.
        drive().ParamUpdate(TagDriveStatus, 1);
        auto w = open();
        fillMotorData(*w);
        w->GoToStep(10);
        w->navButton(WizardFrame::NavFinish)->click();
        QVERIFY(w->isVisible());
        QCOMPARE(drive().ParamValue(TagMotorCurrent), 140);
        // The unchanged software-modified flag shows that nothing else was written either.
        QVERIFY(!drive().SoftwareModifiedFlag());
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{"16|Dravix Tutorant|Orvanta must be in the Stop mode for the Tutorant to continue!"});
    }

    void help()
    {
        auto w = open();
        w->GoToStep(4);
        w->navButton(WizardFrame::NavHelp)->click();
        // FakeWindowHost records the help request. On page 4 it names the velocity feedback topic.
        QCOMPARE(m_host.calls, QStringList{"help Basic Setup Tutorant Velocity Feedback.htm"});
    }
};

// QTEST_MAIN creates the application object that the widget tests need.
QTEST_MAIN(TestFormWizardBasic)
#include "tst_formwizardbasic.moc"

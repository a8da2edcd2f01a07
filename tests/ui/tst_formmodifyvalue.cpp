/*
 * Tests the value-entry dialog (FormModifyValue) and EditParamValue against a synthetic parameter
 * table. initTestCase installs the table and a ModelHost stub once for the whole run, and init
 * gives each test a fresh device 1 and a message service that records messages instead of showing
 * them. Most tests call open to build the dialog and then drive its public widgets and
 * CommandOK_Click directly. The edit_ tests switch the message service back to real dialogs and
 * use whenDialogOpens to act inside the modal loop that EditParamValue runs.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"
#include "ui/EditParamValue.h"
#include "ui/FormModifyValue.h"

#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int Selector1 = 1;       // destination selectors
constexpr int Selector2 = 2;
constexpr int NarrowSelector = 3;  // a destination selector limited to 0..50
constexpr int SourceSelector = 4;
constexpr int TwoDecimals = 10;    // 0.00 .. 100.00, no unit
constexpr int TwoOptions = 11;     // "Unipolar", "Bipolar", limits 0..1
constexpr int StopMode = 12;       // "Ramp", "Quick", "Coast"
constexpr int ThreeDecimals = 13;
constexpr int Percent = 17;
constexpr int ReadOnly = 30;
constexpr int Target = 100;        // a plain parameter selectors point at
constexpr int DriveModel = 411;
constexpr int Count = 450;

// Moves a unit code above the low five bits. The low bits carry the decimal places, as in 2 |
// unit(10) for TwoDecimals.
qint32 unit(int u) { return u << 5; }

// ModelHost stub whose online answer each test sets. init resets it to offline before every test.
class Host : public ModelHost
{
public:
    bool online = false;
    bool isOnline() const override { return online; }
};

} // namespace

// The value-entry dialog driven through its public members, and
// EditParamValue around it.
class TestFormModifyValue : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    std::unique_ptr<FormModifyValue> m_dialog;
    Host m_host;

    // Device 1 of the Orva type, created afresh by AddNewDevice in init.
    ClassOrvanta &d() { return *Devices::Orva().Item(1); }

    // Every call destroys the dialog returned by the previous call, so a reference from an earlier
    // open must not be used afterwards. The tag, device type and device number are assigned before
    // SetupForm receives the current raw value, and the dialog is shown without a modal loop, so
    // the test keeps control.
    FormModifyValue &open(int tag, qint32 current)
    {
        m_dialog = std::make_unique<FormModifyValue>();
        m_dialog->ParamTag = qint16(tag);
        m_dialog->DeviceType = &Devices::Orva();
        m_dialog->Device = 1;
        m_dialog->SetupForm(current);
        m_dialog->show();
        return *m_dialog;
    }

    // Collects the text of each recorded message in order, so a test can compare the whole
    // sequence and catch an extra message.
    QStringList texts()
    {
        QStringList t;
        for (const MessageService::Record &r : MessageService::records())
            t << r.text;
        return t;
    }

    // Each combo item starts with its tag and a space: "100 Aux 1" gives section "100", which
    // matches tag 100. Returns -1 when no item has that tag.
    int comboIndexOf(int tag)
    {
        QComboBox *c = m_dialog->ComboParameterSelect;
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).section(QLatin1Char(' '), 0, 0).toInt() == tag)
                return i;
        return -1;
    }

    // Runs the modal dialog EditParamValue opens through `act`.
    void whenDialogOpens(const std::function<void(FormModifyValue &)> &act)
    {
        // A zero-delay single shot runs only once the event loop turns, which here means inside
        // the modal loop that EditParamValue starts. If no FormModifyValue is the active modal
        // widget at that point, the lambda does nothing.
        QTimer::singleShot(0, this, [act] {
            // The dialog is closed whatever act does, so a failure never hangs.
            if (auto *dialog = qobject_cast<FormModifyValue *>(QApplication::activeModalWidget())) {
                act(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
    }

private slots:
    void initTestCase()
    {
        // Keeps this run from reading or writing the user's real files.
        TestSupport::isolateUserFiles();
        // Count rows indexed by tag, so r[tag] addresses a parameter directly. Tags at or beyond
        // Count, such as 600, have no row.
        QVector<PresetsFixture::Row> r = PresetsFixture::plainRows(Count);
        auto set = [&r](int tag, qint32 min, qint32 max, qint32 attributes) {
            r[tag].min = min;
            r[tag].max = max;
            r[tag].attributes = attributes;
        };
        set(Selector1, 0, Count - 1, AttrDestinationSelector);
        set(Selector2, 0, Count - 1, AttrDestinationSelector);
        set(NarrowSelector, 0, 50, AttrDestinationSelector);
        set(SourceSelector, 0, Count - 1, AttrSourceSelector);
        set(TwoDecimals, 0, 10000, 2 | unit(10));
        set(TwoOptions, 0, 1, unit(2));
        set(StopMode, 0, 2, unit(21));
        set(ThreeDecimals, -1000000, 1000000, 3 | unit(10));
        set(Percent, 0, 1000, 1 | unit(1));
        set(ReadOnly, 0, 1000, AttrReadOnly | unit(10));
        set(406, 0, 1, unit(10));
        set(DriveModel, 0, 0xFF, unit(20));
        // These names appear in the overwrite question text built by overwrite_question.
        r[1].name = QStringLiteral("Digital Input 1 Destination");
        r[Target].name = QStringLiteral("Aux 1");
        // Tags 14, 15 and 16 get three different unit codes, which layouts_data expects to show as
        // a hexadecimal word entry, a drive model entry and a baud rate option list.
        for (int t = 14; t <= 16; ++t)
            set(t, 0, 65535, unit(t == 14 ? 17 : t == 15 ? 20 : 25));
        // The presets stay installed until the member is destroyed with the test object.
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(r);
        setModelHost(&m_host);
    }

    void cleanupTestCase()
    {
        // The dialog goes first, while the device type and host it was set up with still exist.
        m_dialog.reset();
        setModelHost(nullptr);
        Devices::reset();
    }

    void init()
    {
        m_host.online = false;
        Devices::reset();
        // Each test starts from a single fresh device with default values, so values set by one
        // test never reach the next.
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        // An empty answer list still puts the message service in scripted mode, so messages are
        // recorded rather than shown and no call blocks.
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanup() { m_dialog.reset(); }

    void layouts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("selector") << Selector1 << "Select Parameter" << QStringList();
        QTest::newRow("polarity") << TwoOptions << "Select Polarity" << QStringList({"Unipolar", "Bipolar"});
        QTest::newRow("stop mode") << StopMode << "Select Mode" << QStringList({"Ramp", "Quick", "Coast"});
        QTest::newRow("baud rate") << 16 << "Select Baud Rate"
                                   << QStringList({"2400", "4800", "9600", "19200", "38400"});
        QTest::newRow("number") << TwoDecimals << "Enter New Value" << QStringList();
        QTest::newRow("hexadecimal word") << 14 << "Enter New Value" << QStringList();
        QTest::newRow("drive model") << 15 << "Enter New Value" << QStringList();
    }
    void layouts()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, options);
        FormModifyValue &f = open(tag, 0);
        QTEST(f.windowTitle(), "caption");
        QStringList shown;
        // Only visible options count. Hidden option buttons keep whatever text they had.
        for (QRadioButton *o : f.Option1)
            if (o->isVisible())
                shown << o->text();
        QCOMPARE(shown, options);
        QCOMPARE(f.ComboParameterSelect->isVisible(), tag == Selector1);
        // The entry box is shown only in the Numeric layout. Option and selector layouts hide it.
        QCOMPARE(f.TextValue[2]->isVisible(), f.layout() == FormModifyValue::Numeric);
        QCOMPARE(f.CommandOK->text(), QStringLiteral("OK"));
        QCOMPARE(f.CommandCancel->text(), QStringLiteral("Cancel"));
    }

    void quick_only_for_regenerative_drives()
    {
        // With one model value the "Quick" button (Option1[1]) stays enabled, and with the other
        // it is disabled. Each open builds a new dialog that reads the current model.
        QVERIFY(d().setParamValue(DriveModel, 0x05));
        QVERIFY(open(StopMode, 0).Option1[1]->isEnabled());
        QVERIFY(d().setParamValue(DriveModel, 0x15));
        QVERIFY(!open(StopMode, 0).Option1[1]->isEnabled());
    }

    void numeric_entry_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // With two places the raw 0..10000 reads as 0.00..100.00. "100.001" rounds to raw 10000,
        // exactly the maximum, while "100.01" is raw 10001, one step over.
        const QString range = QStringLiteral("Please enter a value between 0.00 and 100.00");
        QTest::newRow("100.001 rounds to the maximum") << TwoDecimals << "100.001" << true << 10000 << "";
        QTest::newRow("100.01 is one step above") << TwoDecimals << "100.01" << false << 0 << range;
        QTest::newRow("letters") << TwoDecimals << "abc" << false << 0
                                 << "Must be a numeric value. Please Re-enter.";
        QTest::newRow("empty") << TwoDecimals << "" << false << 0 << "Must be a numeric value. Please Re-enter.";
        // Seven characters is the most the entry box takes. With three places this is far above
        // the raw maximum of 1000000.
        QTest::newRow("seven nines, three places") << ThreeDecimals << "9999999" << false << 0
                                                   << "Please enter a value between -1000.000 and 1000.000";
        // "100.1" with one place is raw 1001, one above the maximum of 1000, and the limits in the
        // message carry the "%" unit.
        QTest::newRow("limit with unit") << Percent << "100.1" << false << 0
                                         << "Please enter a value between 0.0 % and 100.0 %";
    }
    void numeric_entry()
    {
        QFETCH(int, tag);
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        FormModifyValue &f = open(tag, 0);
        // Boxes 0 and 1 show the maximum and the minimum. They are checked only for TwoDecimals,
        // since other tags compare each box with itself.
        QCOMPARE(f.TextValue[0]->text(), tag == TwoDecimals ? QStringLiteral("100.00") : f.TextValue[0]->text());
        QCOMPARE(f.TextValue[1]->text(), tag == TwoDecimals ? QStringLiteral("0.00") : f.TextValue[1]->text());
        f.TextValue[2]->setText(entry);
        // Accepting hides the dialog, and refusing keeps it open with one exclamation message. In
        // both cases Cancel stays false, because that flag is only for Cancel, Esc and the close
        // box.
        f.CommandOK_Click();
        QCOMPARE(f.isVisible(), !accepted);
        QVERIFY(!f.Cancel);
        if (accepted) {
            QTEST(int(f.NewParamValue), "value");
            QVERIFY(texts().isEmpty());
        } else {
            QCOMPARE(texts(), QStringList{message});
            QCOMPARE(MessageService::records().at(0).title, QStringLiteral("DravixV2"));
            QCOMPARE(MessageService::records().at(0).style, MessageService::Exclamation);
        }
    }

    void entry_box_starts_with_the_value_and_takes_seven_characters()
    {
        FormModifyValue &f = open(TwoDecimals, 1234);
        // Raw 1234 with two places is shown as "12.34".
        QCOMPARE(f.TextValue[2]->text(), QStringLiteral("12.34"));
        QCOMPARE(f.TextValue[2]->maxLength(), 7);
        // TwoDecimals has no unit, so its unit label is empty, while Percent shows "%".
        QCOMPARE(f.LabelUnits[0]->text(), QString());
        QCOMPARE(open(Percent, 5).LabelUnits[2]->text(), QStringLiteral("%"));
    }

    void options_from_current_value_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("message");
        QTest::newRow("second option") << 1 << 1 << "";
        // Raw 3 checks a hidden fourth button. OK then refuses, and the option names serve as the
        // range limits in the message.
        QTest::newRow("hidden option") << 3 << 3 << "Please enter a value between Unipolar and Bipolar";
        // No button matches -1, so nothing is checked, and OK reports a non-numeric entry.
        QTest::newRow("no option") << -1 << -1 << "Must be a numeric value. Please Re-enter.";
    }
    void options_from_current_value()
    {
        QFETCH(int, current);
        QFETCH(int, checked);
        QFETCH(QString, message);
        FormModifyValue &f = open(TwoOptions, current);
        // The dialog has at least five option buttons, and exactly the one matching the current
        // value is checked.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.Option1[i]->isChecked(), i == checked);
        f.CommandOK_Click();
        QCOMPARE(f.isVisible(), !message.isEmpty());
        if (message.isEmpty())
            QCOMPARE(f.NewParamValue, qint32(current));
        else
            QCOMPARE(texts(), QStringList{message});
    }

    void option_click_sets_the_value()
    {
        FormModifyValue &f = open(StopMode, 0);
        // Options map to values by index, so the third button ("Coast") gives 2.
        f.Option1[2]->click();
        f.CommandOK_Click();
        QCOMPARE(f.NewParamValue, 2);
    }

    void selector_list()
    {
        QVERIFY(d().setParamValue(Selector2, Target));
        FormModifyValue &f = open(Selector2, Target);
        QCOMPARE(f.ComboParameterSelect->currentText(), QStringLiteral("100 Aux 1"));
        QCOMPARE(comboIndexOf(Selector2), -1);   // not itself
        QCOMPARE(comboIndexOf(ReadOnly), -1);    // a destination takes no read-only parameter
        QVERIFY(comboIndexOf(0) >= 0);
        // A source selector's list does include the read-only parameter, shown with the default
        // row name.
        QVERIFY(open(SourceSelector, 0).ComboParameterSelect->findText(QStringLiteral("30 Param 30")) >= 0);
    }

    void tag_zero_unlinks()
    {
        FormModifyValue &f = open(Selector2, Target);
        // Tag 0 is in every destination list, and accepting it sets the value 0 without any
        // question.
        f.ComboParameterSelect->setCurrentIndex(comboIndexOf(0));
        f.CommandOK_Click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.NewParamValue, 0);
    }

    void value_not_in_list_selects_nothing()
    {
        // A destination list omits read-only tags, so the stored value matches no item and nothing
        // is selected.
        QVERIFY(d().setParamValue(Selector2, ReadOnly));   // a drive or a file may leave it so
        FormModifyValue &f = open(Selector2, ReadOnly);
        QCOMPARE(f.ComboParameterSelect->currentIndex(), -1);
        f.CommandOK_Click();
        QCOMPARE(texts(), QStringList{"Must be a numeric value. Please Re-enter."});
        QVERIFY(f.isVisible());
    }

    void overwrite_question_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(MessageService::IdNo);
        QTest::newRow("Yes") << int(MessageService::IdYes);
    }
    void overwrite_question()
    {
        QFETCH(int, answer);
        // Selector1 already points at Target, so choosing Target for Selector2 has to ask a
        // question first.
        QVERIFY(d().setParamValue(Selector1, Target));
        MessageService::setScriptedAnswers({answer});
        FormModifyValue &f = open(Selector2, 0);
        f.ComboParameterSelect->setCurrentIndex(comboIndexOf(Target));
        f.CommandOK_Click();
        QCOMPARE(MessageService::records().size(), 1);
        const MessageService::Record q = MessageService::records().at(0);
        QCOMPARE(q.title, QStringLiteral("Overwrite destination conflict?"));
        // The low four bits of the style hold the button set.
        QCOMPARE(q.style & 0xF, int(MessageService::YesNo));
        QCOMPARE(q.text, QStringLiteral("Digital Input 1 Destination is already set to (100) Aux 1.\r\nOverwrite this input?"));
        const bool yes = answer == MessageService::IdYes;
        // Yes clears the other selector and closes the dialog. No leaves both untouched and keeps
        // the dialog open.
        QCOMPARE(f.isVisible(), !yes);
        QCOMPARE(d().ParamValue(Selector1), yes ? 0 : Target);
        QCOMPARE(d().ParamValue(Selector2), 0);   // the caller writes the choice
        if (yes)
            QCOMPARE(f.NewParamValue, Target);
    }

    void refused_choice_never_clears_the_other_selector()
    {
        QVERIFY(d().setParamValue(Selector1, Target));
        MessageService::setScriptedAnswers({MessageService::IdYes});
        // The range check comes before the conflict check. Target is above NarrowSelector's
        // maximum of 50, so only the range message appears, the scripted Yes is never used, and
        // Selector1 keeps Target.
        FormModifyValue &f = open(NarrowSelector, 0);
        f.ComboParameterSelect->setCurrentIndex(comboIndexOf(Target));
        f.CommandOK_Click();
        QCOMPARE(texts(), QStringList{"Please enter a value between 0 and 50"});
        QCOMPARE(d().ParamValue(Selector1), Target);
        QVERIFY(f.isVisible());
    }

    void cancel_esc_and_close_box_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancel_esc_and_close_box()
    {
        QFETCH(int, how);
        FormModifyValue &f = open(TwoDecimals, 500);
        // An edited but unconfirmed entry must be dropped by all three ways of leaving.
        f.TextValue[2]->setText(QStringLiteral("7"));
        if (how == 0)
            f.CommandCancel->click();
        else if (how == 1)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        QVERIFY(f.Cancel);
        QVERIFY(!f.isVisible());
    }

    void edit_writes_the_accepted_value()
    {
        MessageService::reset();   // a real dialog, not a scripted run
        whenDialogOpens([](FormModifyValue &f) {
            f.TextValue[2]->setText(QStringLiteral("12.5"));
            f.CommandOK->click();
        });
        // EditParamValue blocks in the dialog's modal loop until the queued action clicks OK.
        // "12.5" with two places is stored as 1250 and marks the device as modified by software.
        EditParamValue(Devices::Orva(), 1, TwoDecimals);
        QCOMPARE(d().ParamValue(TwoDecimals), 1250);
        QVERIFY(d().SoftwareModifiedFlag());
    }

    void edit_unchanged_writes_nothing()
    {
        MessageService::reset();   // a real dialog, not a scripted run
        d().setSoftwareModifiedFlag(false);
        m_host.online = true;
        whenDialogOpens([](FormModifyValue &f) { f.CommandOK->click(); });
        EditParamValue(Devices::Orva(), 1, TwoDecimals);
        // OK with the value unchanged leaves the write flag at WriteInStep and the modified flag
        // false, even online.
        QCOMPARE(d().ParamWriteFlag(TwoDecimals), qint32(WriteInStep));
        QVERIFY(!d().SoftwareModifiedFlag());
    }

    void edit_command_is_sent_again_online()
    {
        MessageService::reset();   // a real dialog, not a scripted run
        m_host.online = true;
        // ParamUpdate makes 1 the current value, so the entry below repeats it. Unlike the
        // unchanged TwoDecimals case, this online edit still ends at WritePending with the device
        // write flag set.
        d().ParamUpdate(406, 1);
        whenDialogOpens([](FormModifyValue &f) {
            f.TextValue[2]->setText(QStringLiteral("1"));
            f.CommandOK->click();
        });
        EditParamValue(Devices::Orva(), 1, 406);
        QCOMPARE(d().ParamWriteFlag(406), qint32(WritePending));
        QVERIFY(d().WriteFlag());
    }

    void edit_cancelled_writes_nothing()
    {
        MessageService::reset();   // a real dialog, not a scripted run
        whenDialogOpens([](FormModifyValue &f) {
            f.TextValue[2]->setText(QStringLiteral("12.5"));
            f.CommandCancel->click();
        });
        EditParamValue(Devices::Orva(), 1, TwoDecimals);
        // Cancelling leaves the default 0 in place, even though an entry was typed.
        QCOMPARE(d().ParamValue(TwoDecimals), 0);
    }

    void edit_opens_nothing_for_read_only_or_linked()
    {
        MessageService::reset();   // a real dialog, not a scripted run
        QVERIFY(d().setParamValue(Selector1, Target));
        // A read-only tag, a tag that Selector1 points at, and a tag with no preset row each
        // return without any dialog or message.
        for (int tag : {ReadOnly, Target, 600}) {
            EditParamValue(Devices::Orva(), 1, tag);   // would block on a dialog
            QVERIFY(!QApplication::activeModalWidget());
        }
        QVERIFY(texts().isEmpty());
    }

    void scripted_run_records_and_cancels()
    {
        // In scripted mode EditParamValue records the dialog under its caption instead of showing
        // it, and takes the empty answer list as a cancel, so the value stays 0.
        MessageService::setScriptedAnswers({});
        // In-process scripting stands for a scripted whole-program run here.
        EditParamValue(Devices::Orva(), 1, TwoDecimals);
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().at(0).title, QStringLiteral("Enter New Value"));
        QCOMPARE(d().ParamValue(TwoDecimals), 0);
    }
};

// Builds the QApplication that widgets, key clicks and activeModalWidget need.
QTEST_MAIN(TestFormModifyValue)
#include "tst_formmodifyvalue.moc"

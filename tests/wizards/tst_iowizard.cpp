// The I/O wizard: its routes and page checks, the presets of the I/O block
// windows, the calibration page, the scaling pages and what Finish writes.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "blocks/BlockWindow.h"
#include "common/BlockWindowFixture.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/UserInput.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/FormCatalog.h"
#include "wizards/FormWizardIO.h"

namespace {

// A plain numeric tag with two decimals that every source and destination
// list offers (Torque Reference).
constexpr int Plain = 97;
// A writable tag whose values are "False" and "True".
constexpr int TrueFalse = 94;

// Formats the recorded writes as "tag=value" pairs joined by single spaces, in the order they were
// recorded, so a whole write sequence compares as one string. For example, {(81,97),(85,0)} gives
// "81=97 85=0". An empty list gives an empty string, which matches the QString() that data rows
// with no writes expect.
QString joined(const QList<QPair<int, qint32>> &writes)
{
    QStringList parts;
    for (const auto &w : writes)
        parts << QStringLiteral("%1=%2").arg(w.first).arg(w.second);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Runs the wizard tests against the device and host that the BlockWindowFixture base supplies
// (d(), m_host, setOnline, texts, make and the setUp/tearDown pairs). Each test builds its own
// wizard through openWizard, and cleanup destroys it.
class TestIOWizard : public QObject, public BlockWindowFixture
{
    Q_OBJECT

    std::unique_ptr<FormWizardIO> m_w;
    // Holds every (tag, value) the wizard hands to its onWrite hook, in call order. It is cleared
    // in init and again just before a "finish" step, so writer() sees only what Finish wrote and
    // not earlier immediate writes such as the frequency-mode clicks.
    QList<QPair<int, qint32>> m_writes;

    // Dereferences m_w without a check, so it is valid only after openWizard has built the wizard.
    FormWizardIO &w() { return *m_w; }

    // Steps taken before the wizard opens: "online", "tag:T=V" (a value),
    // "attr:T=A" (attributes), "max:T=M" (a maximum), "answers:6,7".
    void prepare(const QStringList &steps)
    {
        // Handles only the preparation steps. "online" and anything with a colon are acted on.
        // Other steps, such as "next" or "OptionInput(0)", fall through the colon test and are
        // skipped, so one list can mix preparation and user steps and be passed to both prepare
        // and run.
        for (const QString &s : steps) {
            if (s == QLatin1String("online")) {
                setOnline(true);
                continue;
            }
            // Splits a step like "tag:2=97" into kind "tag" and rest "2=97"; a step without a
            // colon is ignored.
            const int colon = s.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString kind = s.left(colon);
            const QString rest = s.mid(colon + 1);
            // "answers:6,7" becomes the list [6,7], handed to MessageService as the scripted
            // answers for the question boxes the wizard will show. A non-numeric item turns into 0
            // through toInt.
            if (kind == QLatin1String("answers")) {
                QList<int> answers;
                for (const QString &a : rest.split(QLatin1Char(',')))
                    answers << a.toInt();
                MessageService::setScriptedAnswers(answers);
                continue;
            }
            // Everything before the first '=' is the tag and everything after it is the value, so
            // "max:97=10000" gives tag 97 and value 10000. A missing or non-numeric part reads as
            // 0.
            const int tag = rest.section(QLatin1Char('='), 0, 0).toInt();
            const qint32 value = rest.section(QLatin1Char('='), 1).toInt();
            // "tag" goes through setParamValue and must succeed, while "attr" and "max" change the
            // device row directly through the test access class; unknown kinds are ignored. A
            // QVERIFY failure here returns only from prepare, not from the calling test, although
            // the failure is still recorded.
            if (kind == QLatin1String("tag"))
                QVERIFY(d().setParamValue(tag, value));
            else if (kind == QLatin1String("attr"))
                ClassOrvantaTestAccess::setAttributes(d(), tag, value);
            else if (kind == QLatin1String("max"))
                ClassOrvantaTestAccess::row(d(), tag).max = value;
        }
    }

    // The engine's latest answered read of the tag brought this value: a
    // live reading while online.
    void readFromDrive(int tag, qint32 value)
    {
        // Stores the value, then opens a read and marks this tag as answered in it, so the
        // wizard's live displays and Auto buttons treat the value as the latest reading of the
        // tag.
        d().ParamUpdate(tag, value);
        d().beginRead();
        d().markRead(tag);
    }

    // The same step list drives both phases: prepare sets device state before the wizard is
    // constructed, so the wizard sees it when it opens, and run then performs the user actions.
    void openWizard(const QStringList &steps = {})
    {
        prepare(steps);
        m_w = std::make_unique<FormWizardIO>(m_host);
        // The hook is installed before run, so writes caused by user steps (such as the
        // frequency-mode clicks) are recorded as well as those from Finish.
        m_w->onWrite = [this](int tag, qint32 value) { m_writes.append({tag, value}); };
        run(steps);
    }

    // What the user does: "next", "back", "finish", "cancel"; "Entry=text";
    // "Combo#tag" (the item of that tag); "Combo@position"; anything else
    // names a button or box to click ("OptionInput(2)").
    void run(const QStringList &steps)
    {
        // Walks the user steps in order. Preparation steps are recognised first by "online" or a
        // colon, so "tag:2=97", which also contains '=', is never mistaken for an entry
        // assignment.
        for (const QString &s : steps) {
            if (s == QLatin1String("online") || s.contains(QLatin1Char(':')))
                continue;
            if (s == QLatin1String("next"))
                w().CmdNav_Click(WizardFrame::NavNext);
            else if (s == QLatin1String("back"))
                w().CmdNav_Click(WizardFrame::NavBack);
            else if (s == QLatin1String("cancel"))
                w().CmdNav_Click(WizardFrame::NavCancel);
            else if (s == QLatin1String("finish")) {
                // Clears the earlier writes so that after Finish m_writes holds only what Finish
                // wrote.
                m_writes.clear();
                w().CmdNav_Click(WizardFrame::NavFinish);
            } else if (s.contains(QLatin1Char('='))) {
                // Finds the line edit by the object name before '=' and sets the text after it
                // directly. No keystrokes or focus changes are involved, so "TextCal(0)=" leaves
                // the entry empty.
                auto *entry = w().findChild<QLineEdit *>(s.section(QLatin1Char('='), 0, 0));
                QVERIFY2(entry, qPrintable(s));
                entry->setText(s.section(QLatin1Char('='), 1));
            } else if (s.contains(QLatin1Char('#')) || s.contains(QLatin1Char('@'))) {
                // '#' picks the item whose text starts with the number and a space, so
                // "ComboDestination#97" selects the entry listed as "97 ...". '@' uses the number
                // as a plain index, so "ComboBiasGain(0)@1" selects the second item.
                const bool byTag = s.contains(QLatin1Char('#'));
                const QString name = s.section(QLatin1Char(byTag ? '#' : '@'), 0, 0);
                const int value = s.section(QLatin1Char(byTag ? '#' : '@'), 1).toInt();
                auto *combo = w().findChild<QComboBox *>(name);
                QVERIFY2(combo, qPrintable(s));
                int index = value;
                if (byTag)
                    index = combo->findText(QString::number(value) + QLatin1Char(' '), Qt::MatchStartsWith);
                // findText returns -1 when no item matches, and an '@' index may be out of range;
                // either way the step fails with its own text as the message.
                QVERIFY2(index >= 0 && index < combo->count(), qPrintable(s));
                combo->setCurrentIndex(index);
                // setCurrentIndex alone does not emit activated, because Qt sends that signal only
                // for user interaction. It is emitted by hand so the wizard reacts as if the user
                // had picked the item.
                emit combo->activated(index);
            } else {
                // Any other step names a button or check box by object name. click() toggles
                // checkable buttons and emits clicked, as a mouse click would.
                auto *button = w().findChild<QAbstractButton *>(s);
                QVERIFY2(button, qPrintable(s));
                button->click();
            }
        }
    }

    QString text(const QString &name) const
    {
        if (auto *l = m_w->findChild<QLabel *>(name))
            return l->text();
        if (auto *e = m_w->findChild<QLineEdit *>(name))
            return e->text();
        return QStringLiteral("<none>");
    }
    // These lookups return nullptr when no child has the name, and the tests dereference the
    // result directly.
    QAbstractButton *button(const QString &name) const { return m_w->findChild<QAbstractButton *>(name); }
    CheckedNumberEntry *entry(const QString &name) const { return m_w->findChild<CheckedNumberEntry *>(name); }
    QComboBox *combo(const QString &name) const { return m_w->findChild<QComboBox *>(name); }

    // Shows the wizard and makes it the active window (for focus and tidying).
    bool showActive()
    {
        // Focus-dependent tests need a real active window. qWaitForWindowActive returns false on
        // timeout, and every caller wraps it in QVERIFY.
        m_w->show();
        m_w->activateWindow();
        return QTest::qWaitForWindowActive(m_w.get());
    }

    // The steps to page 5 of analog input 1 with a type and a polarity.
    static QStringList toCalibration(const QString &type, const QString &polarity)
    {
        // Follows the analog-input route 0→1→2→3→4→5: choose inputs, analog type, input 1, then
        // the Plain destination, then the given type and polarity on page 4, and Next lands on the
        // calibration page.
        return {"next", "OptionInputsOutputs(0)", "next", "OptionInputType(0)", "OptionInput(0)", "next",
                QStringLiteral("ComboDestination#%1").arg(Plain), "next", type, polarity, "next"};
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        // The fixture is reset before each test, and the writes are cleared so nothing from the
        // previous test leaks into joined().
        setUp();
        m_writes.clear();
    }
    void cleanup()
    {
        // The wizard is destroyed before the fixture is torn down, so it never outlives the device
        // and host it was built with.
        m_w.reset();
        tearDown();
    }
    void cleanupTestCase() { tearDownTestCase(); }

    // Checks the state of a freshly opened wizard on the fixture's device without going online:
    // title, page 0, help topic for page 5, the finish text, and the save-parameters box disabled.
    void window()
    {
        openWizard();
        QCOMPARE(w().windowTitle(), QStringLiteral("Dravix I/O Tutorant"));
        QCOMPARE(w().CurrentStep(), 0);
        // In each option group, every button from index 0 up to the first missing index must be
        // unchecked and enabled relative to the wizard. The for-condition stops at the first
        // absent name, so groups of any size are covered.
        for (const char *group : {"OptionInputsOutputs", "OptionInputType", "OptionInput", "OptionAnalogType",
                                     "OptionPolarity", "OptionFreqInMode", "OptionOutputType", "OptionOutput",
                                     "OptionFreqDigMode"})
            for (int i = 0; auto *b = button(QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(i)); ++i)
                QVERIFY2(!b->isChecked() && b->isEnabledTo(&w()), qPrintable(b->objectName()));
        QCOMPARE(w().helpTopic(5), QStringLiteral("IO Tutorant Calibrate Input.htm"));
        QCOMPARE(text("LabelFinish(2)"), QStringLiteral("Press Finish to complete the setup."));
        QVERIFY(!w().findChild<QCheckBox *>("CheckSaveDriveParameters")->isEnabled());
    }

    // The rows list no "next", so run makes every choice while the wizard is still on page 0. All
    // pages' widgets exist as children and respond to clicks even when their page is not shown.
    // routes() then presses Next itself to record the page path.
    void routes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("path");
        const QString dest = QStringLiteral("ComboDestination#%1").arg(Plain);
        // Analog input visits pages 4 (type and polarity) and 5 (calibration), then 6 (scaling),
        // then jumps to 11.
        QTest::newRow("analog input") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(0)", "OptionInput(0)", dest,
                                                     "OptionAnalogType(1)", "OptionPolarity(0)", "TextCal(0)=0",
                                                     "TextCal(1)=4095", "TextBiasGain(0)=0", "TextBiasGain(1)=100"}
                                      << QList<int>{0, 1, 2, 3, 4, 5, 6, 11};
        // Digital input skips pages 4 and 5 and goes from the destination page straight to scaling
        // on 6.
        QTest::newRow("digital input") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(6)", dest,
                                                      "TextBiasGain(0)=0", "TextBiasGain(1)=1"}
                                       << QList<int>{0, 1, 2, 3, 6, 11};
        // Frequency input detours from 3 to the mode page 7, then back to calibration on 5, so the
        // page numbers are not in ascending order.
        QTest::newRow("frequency input") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(2)", dest,
                                                        "OptionFreqInMode(0)", "TextCal(0)=0", "TextCal(1)=1000",
                                                        "TextBiasGain(0)=0", "TextBiasGain(1)=100"}
                                         << QList<int>{0, 1, 2, 3, 7, 5, 6, 11};
        // Outputs leave page 1 for the output pages 8, 9 and 10 and never touch the input pages.
        QTest::newRow("output") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)", "OptionOutput(1)",
                                               QStringLiteral("ComboSource#%1").arg(Plain), "TextOutputBiasGain(0)=1",
                                               "TextOutputBiasGain(1)=0"}
                                << QList<int>{0, 1, 8, 9, 10, 11};
    }
    // Checks that Next follows the row's path with no messages and enables Finish on 11, and that
    // Back retraces the same path and disables Finish again on page 0.
    void routes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, path);
        openWizard(steps);
        QList<int> forward{w().CurrentStep()};
        // The cap of 12 pages stops the loop if Next ever stops advancing, so a broken route fails
        // the comparison instead of hanging the test.
        while (w().CurrentStep() != 11 && forward.size() < 12) {
            w().CmdNav_Click(WizardFrame::NavNext);
            forward << w().CurrentStep();
        }
        QCOMPARE(forward, path);
        QVERIFY(MessageService::records().isEmpty());
        QVERIFY(w().navButton(WizardFrame::NavFinish)->isEnabled());
        QList<int> backward{w().CurrentStep()};
        while (w().CurrentStep() != 0 && backward.size() < 12) {
            w().CmdNav_Click(WizardFrame::NavBack);
            backward << w().CurrentStep();
        }
        // Back is recorded from page 11 down to 0, so it is reversed before being compared with
        // the forward path.
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, path);
        QVERIFY(!w().navButton(WizardFrame::NavFinish)->isEnabled());
    }

    // Each row stops on a page where a required choice is missing. "1": nothing chosen on page 1.
    // "2": type but no input number. "4": analog type but no polarity. "7": frequency mode page
    // with no mode. "8": freq/digital output type with no mode.
    void selection_required_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("page");
        QTest::newRow("1") << QStringList{"next"} << 1;
        QTest::newRow("2, no number") << QStringList{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(0)"} << 2;
        QTest::newRow("4, no polarity") << QStringList{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(0)",
                                                       "OptionInput(0)", "next", "next", "OptionAnalogType(0)"}
                                        << 4;
        // The frequency route passes the destination page here without a destination chosen and
        // still reaches page 7.
        QTest::newRow("7") << QStringList{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(2)", "next", "next"}
                           << 7;
        QTest::newRow("8, no mode") << QStringList{"next", "OptionInputsOutputs(1)", "next", "OptionOutputType(1)"} << 8;
    }
    // Next must leave the page unchanged and show exactly one "Please make a selection." box, with
    // style 48 and the shared title.
    void selection_required()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, page);
        openWizard(steps);
        QCOMPARE(w().CurrentStep(), page);
        QVERIFY(MessageService::records().isEmpty());
        w().CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(w().CurrentStep(), page);
        QCOMPARE(texts(), QStringList{"Please make a selection."});
        QCOMPARE(MessageService::records().first().style, 48);
        QCOMPARE(MessageService::records().first().title, QStringLiteral("Dravix Tutorant"));
    }

    // With No the wizard stays on destination page 3 and tag 2 keeps 97 (Plain). With Yes it moves
    // to the digital scaling page 6 and tag 2 is set to 0 before Finish.
    void destination_conflict_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("otherSelector");
        QTest::newRow("no keeps the page") << int(MessageService::IdNo) << 3 << Plain;
        QTest::newRow("yes clears the other at once") << int(MessageService::IdYes) << 6 << 0;
    }
    // Tag 2 preset to 97 makes digital input 2 already drive Plain. Choosing Plain for digital
    // input 1 then raises the overwrite question on Next, and the scripted answer decides the
    // outcome.
    void destination_conflict()
    {
        QFETCH(int, answer);
        QFETCH(int, page);
        QFETCH(int, otherSelector);
        // Digital input 2 drives the parameter that digital input 1 is to get.
        openWizard({"tag:2=97", QStringLiteral("answers:%1").arg(answer), "next", "OptionInputsOutputs(0)", "next",
                    "OptionInputType(1)", "OptionInput(0)", "next", "ComboDestination#97"});
        w().CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(texts().size(), 1);
        QVERIFY(texts().first().endsWith(QStringLiteral("Overwrite this input?")));
        QCOMPARE(w().CurrentStep(), page);
        QCOMPARE(d().ParamValue(2), otherSelector);
        // After Cancel tag 2 still holds the same value. A Yes therefore writes the clearing at
        // once, and Cancel does not undo it.
        w().CmdNav_Click(WizardFrame::NavCancel);
        QCOMPARE(d().ParamValue(2), otherSelector);
    }

    // What the option clicks derive, as the block windows' presets and the
    // user make them.
    void derived_tags_data()
    {
        // Rows show how selections move the index. Changing the output type resets it, so relay 3
        // followed by analog gives index 0 (tags 81, 85, 83). Digital input 7 switched to analog
        // becomes analog input 1 (tag 23). Freq/digital with no mode derives the same bias and
        // gain tags (92, 93) as mode 1 does in block_window_presets.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("ioIndex");
        QTest::addColumn<QList<int>>("tags");   // selector, bias, gain (outputs) or selector, status (inputs)
        QTest::newRow("relay 3") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)", "OptionOutput(2)"} << 2
                                 << QList<int>{71, 77, 80};
        QTest::newRow("analog output 2") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(0)", "OptionOutput(1)"}
                                         << 1 << QList<int>{82, 86, 84};
        QTest::newRow("relay 3, then analog") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)",
                                                             "OptionOutput(2)", "OptionOutputType(0)"}
                                              << 0 << QList<int>{81, 85, 83};
        QTest::newRow("freq/digital, no mode") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(1)"} << 0
                                               << QList<int>{89, 92, 93};
        QTest::newRow("freq/digital, frequency") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(1)",
                                                                "OptionFreqDigMode(0)"}
                                                 << 0 << QList<int>{89, 96, 95};
        QTest::newRow("digital input 3") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(2)"}
                                         << 2 << QList<int>{3};
        QTest::newRow("analog input 7 becomes 1") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)",
                                                                 "OptionInput(6)", "OptionInputType(0)"}
                                                  << 0 << QList<int>{23};
        QTest::newRow("frequency input") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(2)"} << 0
                                         << QList<int>{63};
    }
    // Three-tag rows are outputs and compare source selector, bias and gain; one-tag rows are
    // inputs and compare only the destination selector.
    void derived_tags()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, ioIndex);
        QFETCH(QList<int>, tags);
        openWizard(steps);
        QCOMPARE(w().IOIndex(), ioIndex);
        if (tags.size() == 3)
            QCOMPARE((QList<int>{w().SourceSelectorTag(), w().BiasTag(), w().GainTag()}), tags);
        else
            QCOMPARE(w().DestinationSelectorTag(), tags.first());
    }

    // The I/O block windows' "I/O Tutorant..." button opens the wizard modally
    // with its preset.
    void block_window_presets_data()
    {
        // tag90 is written before the window opens and picks the freq/digital mode preset: 1
        // checks OptionFreqDigMode(1) and 0 checks OptionFreqDigMode(0). The first entry of tags
        // is the expected IOIndex, and the rest are the derived tags.
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("tag90");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("enabledInputsOrOutputs");
        QTest::addColumn<QList<int>>("tags");
        // The instance numbers of multi-instance windows map to index instance-1 (digital input 3
        // → OptionInput(2), index 2), while the single frequency windows use instance 0 and index
        // 0.
        QTest::newRow("digital input 3") << "FormDigitalInputs" << 3 << 0
                                         << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(2)"}
                                         << QStringList{"OptionInput(0)", "OptionInput(6)"} << QList<int>{2, 3};
        QTest::newRow("analog input 5") << "FormAnalogInputs" << 5 << 0
                                        << QStringList{"OptionInputsOutputs(0)", "OptionInputType(0)", "OptionInput(4)",
                                                       "OptionAnalogType(1)"}
                                        << QStringList{"OptionInput(0)", "OptionInput(4)"} << QList<int>{4, 27};
        QTest::newRow("frequency input") << "FormFreqInput" << 0 << 0
                                         << QStringList{"OptionInputsOutputs(0)", "OptionInputType(2)", "OptionInput(0)"}
                                         << QStringList{"OptionInput(0)"} << QList<int>{0, 63};
        QTest::newRow("relay 3") << "FormRelayOutputs" << 3 << 0
                                 << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)", "OptionOutput(2)"}
                                 << QStringList{"OptionOutput(0)", "OptionOutput(2)"} << QList<int>{2, 71, 77, 80};
        QTest::newRow("analog output 2") << "FormAnalogOutputs" << 2 << 0
                                         << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(0)", "OptionOutput(1)"}
                                         << QStringList{"OptionOutput(0)", "OptionOutput(1)"} << QList<int>{1, 82, 86, 84};
        QTest::newRow("f/d output, tag 90 set") << "FormFreqDigOutput" << 0 << 1
                                                << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(1)",
                                                               "OptionOutput(0)", "OptionFreqDigMode(1)"}
                                                << QStringList{"OptionOutput(0)"} << QList<int>{0, 89, 92, 93};
        QTest::newRow("f/d output, tag 90 clear") << "FormFreqDigOutput" << 0 << 0
                                                  << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(1)",
                                                                 "OptionOutput(0)", "OptionFreqDigMode(0)"}
                                                  << QStringList{"OptionOutput(0)"} << QList<int>{0, 89, 96, 95};
    }
    // Opens the named block window for one instance, clicks its I/O Tutorant button, and inspects
    // the modal wizard that appears.
    void block_window_presets()
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(int, tag90);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, enabledInputsOrOutputs);
        QFETCH(QList<int>, tags);
        // Registers FormWizardIO in the form catalog so the block window's button has a form to
        // create.
        FormCatalog::add(QStringLiteral("FormWizardIO"), {.create = FormCatalog::make<FormWizardIO>, .child = false});
        QVERIFY(d().setParamValue(90, tag90));
        BlockWindow *window = make(form, instance);
        QVERIFY(window && window->CommandIOTutorant && window->CommandIOTutorant->isEnabled());
        // Input presets are checked against the OptionInput buttons and output presets against the
        // OptionOutput buttons.
        const QString group = checked.contains(QStringLiteral("OptionInputsOutputs(0)")) ? QStringLiteral("OptionInput")
                                                                                        : QStringLiteral("OptionOutput");
        // Read while the wizard is up, then cancel it.
        bool seen = false;
        int page = -1;
        int ioIndex = -1;
        QStringList on;
        QStringList enabled;
        QList<int> derived;
        // The button opens the wizard modally, so click() does not return until the wizard closes.
        // A zero-delay timer runs inside that modal loop, reads the wizard's state into the
        // captured locals and cancels it, which lets click() return. If no modal FormWizardIO is
        // active, seen stays false and the test fails.
        QTimer::singleShot(0, this, [&] {
            auto *wizard = qobject_cast<FormWizardIO *>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            seen = true;
            page = wizard->CurrentStep();
            ioIndex = wizard->IOIndex();
            // Collects every checked button whose name starts with "Option". The list and the
            // expected names are both sorted before comparing, because findChildren gives no order
            // the test relies on.
            for (auto *b : wizard->findChildren<QAbstractButton *>())
                if (b->isChecked() && b->objectName().startsWith(QLatin1String("Option")))
                    on << b->objectName();
            // Scans the chosen group by index until a name is missing, keeping only the buttons
            // enabled relative to the wizard.
            for (int i = 0; auto *b = wizard->findChild<QAbstractButton *>(QStringLiteral("%1(%2)").arg(group).arg(i)); ++i)
                if (b->isEnabledTo(wizard))
                    enabled << b->objectName();
            derived = tags.size() == 4 ? QList<int>{wizard->SourceSelectorTag(), wizard->BiasTag(), wizard->GainTag()}
                                       : QList<int>{wizard->DestinationSelectorTag()};
            wizard->CmdNav_Click(WizardFrame::NavCancel);
        });
        window->CommandIOTutorant->click();
        QVERIFY(seen);
        QCOMPARE(page, 0);
        on.sort();
        checked.sort();
        QCOMPARE(on, checked);
        // A single expected name must be the only enabled button. With two names, only the first
        // and last are required to be enabled, and the buttons in between are not checked.
        if (enabledInputsOrOutputs.size() == 1)
            QCOMPARE(enabled, enabledInputsOrOutputs);
        else
            QVERIFY(enabled.contains(enabledInputsOrOutputs.first()) && enabled.contains(enabledInputsOrOutputs.last()));
        QCOMPARE(ioIndex, tags.first());
        QCOMPARE(derived, tags.mid(1));
    }

    // The answer goes to the question shown when leaving page 7. Cancel keeps page 7 with no
    // writes, No moves on to page 5 with no writes, and Yes moves on and writes tags 89, 95 and 96
    // in that order.
    void sonic_clock_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("writes");
        QTest::newRow("cancel") << int(MessageService::IdCancel) << 7 << QString();
        QTest::newRow("no") << int(MessageService::IdNo) << 5 << QString();
        QTest::newRow("yes") << int(MessageService::IdYes) << 5 << QStringLiteral("89=327 95=0 96=35");
    }
    // Presets tags 89, 95 and 96, then takes the frequency route to page 7. The two "next" steps
    // after the type pass page 3 without a destination.
    void sonic_clock()
    {
        QFETCH(int, answer);
        QFETCH(int, page);
        QFETCH(QString, writes);
        openWizard({"tag:89=5", "tag:95=100", "tag:96=7", QStringLiteral("answers:%1").arg(answer), "next",
                    "OptionInputsOutputs(0)", "next", "OptionInputType(2)", "next", "next"});
        QCOMPARE(w().CurrentStep(), 7);
        // Each mode click writes the mode at once.
        for (int mode : {1, 0, 1}) {
            m_writes.clear();
            button(QStringLiteral("OptionFreqInMode(%1)").arg(mode))->click();
            QCOMPARE(joined(m_writes), QStringLiteral("468=%1").arg(mode));
            QCOMPARE(d().ParamValue(468), mode);
        }
        m_writes.clear();
        w().CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(w().CurrentStep(), page);
        QCOMPARE(joined(m_writes), writes);
        w().CmdNav_Click(WizardFrame::NavCancel);
        // After Cancel, a Yes leaves 327, 0 and 35 in the device, while Cancel or No leaves the
        // presets 5, 100 and 7. The mode written by the clicks stays 1 in every case.
        const QList<qint32> values{d().ParamValue(89), d().ParamValue(95), d().ParamValue(96)};
        const QList<qint32> expected = answer == MessageService::IdYes ? QList<qint32>{327, 0, 35} : QList<qint32>{5, 100, 7};
        QCOMPARE(values, expected);
        QCOMPARE(d().ParamValue(468), 1);
    }

    // Unipolar rows use counts 0..4095 and bipolar rows use -2048..2047. The refused-level text
    // names the type's full scale, ±20 for current and ±10 for voltage.
    void input_range_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("polarity");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("countMin");
        QTest::addColumn<int>("countMax");
        QTest::addColumn<QString>("levelRefused");   // the level entry's message for 25
        QTest::newRow("current unipolar") << "OptionAnalogType(0)" << "OptionPolarity(0)"
                                          << "Maximum Range: 0mA to +20mA" << 0 << 4095 << "between 0 and 20.";
        QTest::newRow("current bipolar") << "OptionAnalogType(0)" << "OptionPolarity(1)"
                                         << "Maximum Range: -20mA to +20mA" << -2048 << 2047 << "between -20 and 20.";
        QTest::newRow("voltage unipolar") << "OptionAnalogType(1)" << "OptionPolarity(0)"
                                          << "Maximum Range: 0V to +10V" << 0 << 4095 << "between 0 and 10.";
        QTest::newRow("voltage bipolar") << "OptionAnalogType(1)" << "OptionPolarity(1)"
                                         << "Maximum Range: -10V to +10V" << -2048 << 2047 << "between -10 and 10.";
    }
    // Before any type or polarity is chosen, the range label reads only "Maximum Range:"; choosing
    // both and moving to page 5 fills in the range.
    void input_range()
    {
        QFETCH(QString, type);
        QFETCH(QString, polarity);
        QFETCH(QString, range);
        QFETCH(int, countMin);
        QFETCH(int, countMax);
        QFETCH(QString, levelRefused);
        openWizard({"next", "OptionInputsOutputs(0)", "next", "OptionInputType(0)", "OptionInput(0)", "next", "next"});
        QCOMPARE(text("LabelTypeAndPolarity(1)"), QStringLiteral("Maximum Range:"));
        run({type, polarity, "next"});
        QCOMPARE(w().CurrentStep(), 5);
        QCOMPARE(text("LabelTypeAndPolarity(1)"), range);
        QCOMPARE(w().CountMin(), countMin);
        QCOMPARE(w().CountMax(), countMax);
        // A count outside the range is refused naming it, as is a level.
        entry("TextCal(0)")->setText(QStringLiteral("5000"));
        QVERIFY(!entry("TextCal(0)")->check());
        QCOMPARE(texts().last(), QStringLiteral("Please enter a numeric value between %1 and %2.").arg(countMin).arg(countMax));
        QCOMPARE(MessageService::records().last().style, 0);
        entry("TextActual(0)")->setText(QStringLiteral("25"));
        QVERIFY(!entry("TextActual(0)")->check());
        QVERIFY(texts().last().endsWith(levelRefused));
    }

    // The rows fit the level over the 10 V full scale, times the count maximum, rounded: 2.5/10 ×
    // 4095 = 1023.75, which becomes 1024. Bipolar -10 V gives -2047, not the range minimum -2048.
    void manual_levels_data()
    {
        QTest::addColumn<QString>("polarity");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("count");
        QTest::newRow("2.5 V unipolar") << "OptionPolarity(0)" << "2.5" << "1024";
        QTest::newRow("-10 V bipolar") << "OptionPolarity(1)" << "-10" << "-2047";
    }
    // Ticking the manual box disables the count entry and enables the level entry. Typing a level
    // then fills the count entry with the converted count.
    void manual_levels()
    {
        QFETCH(QString, polarity);
        QFETCH(QString, level);
        QFETCH(QString, count);
        openWizard(toCalibration("OptionAnalogType(1)", polarity));
        button("CheckCalWithActualLevels")->click();
        QVERIFY(!entry("TextCal(1)")->isEnabledTo(&w()) && entry("TextActual(1)")->isEnabledTo(&w()));
        entry("TextActual(1)")->setText(level);
        QCOMPARE(entry("TextCal(1)")->text(), count);
    }

    void live_level_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        // Rounded once to two decimals, as the analog input window shows it.
        QTest::newRow("current") << "OptionAnalogType(0)" << "10.00 mA";
        QTest::newRow("voltage") << "OptionAnalogType(1)" << "5.00 V";
    }
    void live_level()
    {
        QFETCH(QString, type);
        QFETCH(QString, shown);
        // Goes online before the wizard opens and feeds a reading of 2048 for tag 139 once the
        // calibration page is up.
        setOnline(true);
        openWizard(toCalibration(type, "OptionPolarity(0)"));
        readFromDrive(139, 2048);
        // Polls for up to five seconds, because the level label may update after readFromDrive
        // returns rather than during the call.
        QTRY_COMPARE_WITH_TIMEOUT(text("LabelInputStatus"), shown, 5000);
        QCOMPARE(text("LabelStatus"), QStringLiteral("2048"));
    }

    // -1 leaves tag 164's attributes as they are. The other row replaces them, and both rows
    // expect the same captured counts.
    void auto_capture_data()
    {
        QTest::addColumn<qint32>("attributes164");
        QTest::newRow("tag 164 plain") << qint32(-1);
        QTest::newRow("tag 164 with two decimals") << qint32(352 | 2);
    }
    // The reading of -2000 is in place before the wizard opens. On the bipolar current page, Auto
    // 0% shows it as -2000 and Auto 100% shows 2000 from the same reading.
    void auto_capture()
    {
        QFETCH(qint32, attributes164);
        setOnline(true);
        if (attributes164 >= 0)
            ClassOrvantaTestAccess::setAttributes(d(), 164, attributes164);
        readFromDrive(139, -2000);
        openWizard(toCalibration("OptionAnalogType(0)", "OptionPolarity(1)"));
        button("CommandRecord(0)")->click();
        button("CommandRecord(1)")->click();
        QCOMPARE(entry("TextCal(0)")->text(), QStringLiteral("-2000"));
        QCOMPARE(entry("TextCal(1)")->text(), QStringLiteral("2000"));
    }

    // The Auto buttons are enabled only when online with manual levels unticked. The calibration
    // text starts with "Adjust" whenever the device is online, whether or not manual levels are
    // ticked.
    void auto_buttons_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("online") << true << false << true;
        QTest::newRow("online, manual levels") << true << true << false;
        QTest::newRow("offline") << false << false << false;
    }
    void auto_buttons()
    {
        QFETCH(bool, online);
        QFETCH(bool, manual);
        QFETCH(bool, enabled);
        setOnline(online);
        readFromDrive(139, 0);
        openWizard(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)"));
        if (manual)
            button("CheckCalWithActualLevels")->click();
        QCOMPARE(button("CommandRecord(0)")->isEnabled(), enabled);
        QCOMPARE(button("CommandRecord(1)")->isEnabled(), enabled);
        QCOMPARE(text("LabelCalibrate(1)").startsWith(QLatin1String("Adjust")), online);
    }

    // A count entry holding a refused value keeps the focus: the page buttons
    // and Help do nothing, the Auto buttons still capture.
    void refused_entry_holds_the_page()
    {
        // Sets up a refused count in the focused 0% entry of a unipolar current page, where the
        // valid range is 0..4095.
        setOnline(true);
        readFromDrive(139, 0);
        openWizard(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)"));
        QVERIFY(showActive());
        auto *cal = entry("TextCal(0)");
        cal->setFocus();
        QTRY_VERIFY(cal->hasFocus());
        cal->setText(QStringLiteral("5000"));
        // Records are cleared before each click, so each of Next, Back, Cancel and Help must
        // produce exactly one range message while page, visibility and focus stay unchanged.
        for (int nav : {WizardFrame::NavNext, WizardFrame::NavBack, WizardFrame::NavCancel, WizardFrame::NavHelp}) {
            MessageService::clearRecords();
            QTest::mouseClick(w().navButton(nav), Qt::LeftButton);
            QCOMPARE(texts(), QStringList{"Please enter a numeric value between 0 and 4095."});
            QCOMPARE(w().CurrentStep(), 5);
            QVERIFY(w().isVisible());
            QTRY_VERIFY(cal->hasFocus());
        }
        // Help was refused every time, so the host never received a help request.
        QCOMPARE(m_host.count(QStringLiteral("help")), 0);
        MessageService::clearRecords();
        // A new reading of 1234 captured by Auto 0% replaces the refused 5000 without any message.
        // This shows that the Auto button bypasses the entry's check.
        readFromDrive(139, 1234);
        QTest::mouseClick(button("CommandRecord(0)"), Qt::LeftButton);
        QCOMPARE(cal->text(), QStringLiteral("1234"));
        QVERIFY(MessageService::records().isEmpty());
    }

    // A count entry left for an Auto button, which runs no check, then for
    // Next, Back, Cancel, Help or the other count entry, by click or
    // Alt+letter: a refused count shows the entry's message, keeps page,
    // window and focus, and stops the control; an Auto click in between
    // captures, and the captured count is what is checked.
    void focus_paths_data()
    {
        // Each of the seven ways away gets four rows. 9999 typed and 4000 typed test the plain
        // check. An Auto capture of 5000 over 9999 is still refused, and a capture of 3000 over
        // 9999 is accepted, because the captured count replaces the typed text and is what gets
        // checked.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("away");
        QTest::addColumn<qint32>("live");      // the input's value an Auto click captures
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("outcome");  // "refused", "page N", "closed", "help", "focus Name"
        // CmdNav3, CmdNav2, CmdNav1 and CmdNav0 are the Next, Back, Cancel and Help buttons. From
        // calibration page 5, Next leads to page 6 and Back to page 4 on this analog route.
        const struct { const char *name; const char *then; const char *outcome; } ways[] = {
            {"click Next", "click:CmdNav3", "page 6"}, {"Alt+N", "alt:N", "page 6"},
            {"click Back", "click:CmdNav2", "page 4"}, {"Alt+B", "alt:B", "page 4"},
            {"click Cancel", "click:CmdNav1", "closed"}, {"click Help", "click:CmdNav0", "help"},
            {"click the 0% count", "click:TextCal(0)", "focus TextCal(0)"}};
        for (const auto &way : ways) {
            QTest::addRow("9999, Tab to Auto, %s", way.name) << "9999" << "tab" << 0 << way.then << "refused";
            QTest::addRow("4000, Tab to Auto, %s", way.name) << "4000" << "tab" << 0 << way.then << way.outcome;
            QTest::addRow("9999, Auto captures 5000, %s", way.name)
                << "9999" << "click:CommandRecord(1)" << 5000 << way.then << "refused";
            QTest::addRow("9999, Auto captures 3000, %s", way.name)
                << "9999" << "click:CommandRecord(1)" << 3000 << way.then << way.outcome;
        }
    }
    // The 0% count is preset to 0 so it passes, leaving the 100% entry as the only one under test.
    void focus_paths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, away);
        QFETCH(qint32, live);
        QFETCH(QString, then);
        QFETCH(QString, outcome);
        setOnline(true);
        readFromDrive(139, live);
        openWizard(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)") + QStringList{"TextCal(0)=0"});
        QCOMPARE(w().CurrentStep(), 5);
        QVERIFY(showActive());
        CheckedNumberEntry *cal = entry("TextCal(1)");
        // Tab focus is used so the entry takes focus as it would when the user tabs into it.
        cal->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(cal->hasFocus());
        QVERIFY(UserInput::step(&w(), "type:" + typed));
        QCOMPARE(cal->text(), typed);
        QVERIFY(UserInput::step(&w(), away));
        // Leaving for the Auto button must run no check: focus arrives there and no message
        // appears, even for 9999.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button("CommandRecord(1)")));
        QVERIFY(MessageService::records().isEmpty());
        // After a "tab" away the entry still shows what was typed, and after an Auto click it
        // shows the captured count. Later checks compare against this text.
        const QString shown = cal->text();   // what an Auto click captured
        QVERIFY(UserInput::step(&w(), then));
        // On refusal the wizard stays put with one message, no help request and focus back in the
        // entry, and the entry's whole text is selected.
        if (outcome == QLatin1String("refused")) {
            QCOMPARE(texts(), QStringList{"Please enter a numeric value between 0 and 4095."});
            QCOMPARE(w().CurrentStep(), 5);
            QVERIFY(w().isVisible());
            QCOMPARE(m_host.count(QStringLiteral("help")), 0);
            QVERIFY(cal->hasFocus());
            QCOMPARE(cal->selectedText(), shown);
            return;
        }
        // Accepted rows must reach the outcome with no message, and the entry's text is left as it
        // was before the final action.
        if (outcome.startsWith(QLatin1String("page ")))
            QTRY_COMPARE(w().CurrentStep(), outcome.mid(5).toInt());
        else if (outcome == QLatin1String("closed"))
            QTRY_VERIFY(!w().isVisible());
        else if (outcome == QLatin1String("help"))
            QTRY_COMPARE(m_host.count(QStringLiteral("help")), 1);
        else
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry(outcome.mid(6))));
        QVERIFY(MessageService::records().isEmpty());
        QCOMPARE(cal->text(), shown);
    }

    void calibration_checks_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        // The frequency route reaches calibration page 5 through the mode page 7.
        const QStringList frequency{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(2)", "next", "next",
                                    "OptionFreqInMode(0)", "next"};
        // Equal counts are refused. The 100% count must be strictly greater than the 0% count.
        QTest::newRow("equal counts") << QStringList(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)"))
                                             + QStringList{"TextCal(0)=100", "TextCal(1)=100"}
                                      << "The 100% value must be greater than the 0% value.";
        // Both pass the range checks as 640 and 650; compared as whole
        // numbers they are equal.
        QTest::newRow("decimals only") << QStringList(frequency) + QStringList{"TextCal(0)=6.40", "TextCal(1)=6.50"}
                                       << "The 100% value must be greater than the 0% value.";
        QTest::newRow("not a number") << QStringList(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)"))
                                             + QStringList{"TextCal(0)=x", "TextCal(1)=100"}
                                      << "Please enter a numerical value for the 0% Calibration.";
        // 4096 is one past the unipolar count maximum of 4095. The message continues past the
        // prefix with the drive model, so rows match only its start.
        QTest::newRow("beyond the range") << QStringList(toCalibration("OptionAnalogType(0)", "OptionPolarity(0)"))
                                                 + QStringList{"TextCal(0)=0", "TextCal(1)=4096"}
                                          << "The valid 100% Calibration range for model";
    }
    // From page 5, Next must stay on the page and show exactly one message starting with the row's
    // text.
    void calibration_checks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        openWizard(steps);
        QCOMPARE(w().CurrentStep(), 5);
        MessageService::clearRecords();
        w().CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(w().CurrentStep(), 5);
        QCOMPARE(texts().size(), 1);
        QVERIFY2(texts().first().startsWith(message), qPrintable(texts().first()));
    }

    // Checks the digital and analog scaling-page texts and controls while the wizard sits on page
    // 0, then walks the digital route to page 6 for the identical-values question.
    void input_scaling_page()
    {
        // Digital input: open and closed questions with the destination's name.
        openWizard({"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)",
                    QStringLiteral("ComboDestination#%1").arg(Plain)});
        // The instructions quote the destination parameter's name as the device reports it.
        const QString name = d().ParamName(Plain);
        QCOMPARE(text("LabelBiasGainIntro"), QStringLiteral("Set Open and Closed Values."));
        QCOMPARE(text("LabelBiasGainInstr(0)"),
                 QStringLiteral("What value do you wish %1 to have when the input is open?").arg(name));
        QCOMPARE(text("LabelBiasGainInstr(1)"),
                 QStringLiteral("What value do you wish %1 to have when the input is closed?").arg(name));
        QCOMPARE(text("LabelBiasGain(0)"), QStringLiteral("Open Value"));
        // Unit type 4: both rows become lists of "False" and "True".
        run({QStringLiteral("ComboDestination#%1").arg(TrueFalse)});
        for (int k = 0; k < 2; ++k) {
            QComboBox *list = combo(QStringLiteral("ComboBiasGain(%1)").arg(k));
            QVERIFY(!list->isHidden() && entry(QStringLiteral("TextBiasGain(%1)").arg(k))->isHidden());
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(1), QStringLiteral("True"));
            QCOMPARE(list->currentIndex(), -1);
        }
        // From page 0 the digital route Next, Next, Next, Next goes 0→1→2→3→6.
        run({"next", "next", "next", "next"});
        QCOMPARE(w().CurrentStep(), 6);
        // Both lists set to True raise the identical-values question. The first answer, No, keeps
        // page 6, and the second, Yes, on the next Next moves on to 11.
        MessageService::setScriptedAnswers({MessageService::IdNo, MessageService::IdYes});
        run({"ComboBiasGain(0)@1", "ComboBiasGain(1)@1", "next"});
        QCOMPARE(w().CurrentStep(), 6);
        QCOMPARE(texts().last(), QStringLiteral("Typically the Open and Closed Values\r\nshould not have identical "
                                                "values.\r\n\r\nDo you want to proceed?"));
        QCOMPARE(MessageService::records().last().style, 36);
        run({"next"});
        QCOMPARE(w().CurrentStep(), 11);
        // Analog and bipolar: only the gain, in the upper row's place.
        run({"back", "back", "back", "OptionInputType(0)", QStringLiteral("ComboDestination#%1").arg(Plain),
             "OptionPolarity(1)"});
        // Bipolar shows only the gain entry, in the lower row, with the upper instruction hidden.
        // Unipolar brings back both bias and gain.
        QCOMPARE(text("LabelBiasGainIntro"), QStringLiteral("Set Gain."));
        QVERIFY(entry("TextBiasGain(0)")->isHidden() && !entry("TextBiasGain(1)")->isHidden());
        QVERIFY(w().findChild<QLabel *>("LabelBiasGainInstr(0)")->isHidden());
        run({"OptionPolarity(0)"});
        QCOMPARE(text("LabelBiasGainIntro"), QStringLiteral("Set Bias and Gain."));
        QVERIFY(!entry("TextBiasGain(0)")->isHidden());
    }

    // An empty message means Next passes to page 11. %1 in a message is the drive model. Analog
    // outputs accept -10..10 V, and frequency outputs 0..2000 Hz for both bias and gain.
    void output_levels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("bias");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("message");   // empty: passes
        QTest::newRow("analog -10, 10") << "OptionOutputType(0)" << "-10" << "10" << "";
        QTest::newRow("analog 10.01 bias") << "OptionOutputType(0)" << "10.01" << "0"
                                           << "The valid Bias range for model %1 is:\r\n  Min: -10.00 Volts\r\n  Max: 10.00 Volts";
        QTest::newRow("analog 10.01 gain") << "OptionOutputType(0)" << "0" << "10.01"
                                           << "The valid Gain range for model %1 is:\r\n  Min: -10.00 Volts\r\n  Max: 10.00 Volts";
        QTest::newRow("analog empty") << "OptionOutputType(0)" << "" << ""
                                      << "Please enter a numerical value for the Bias.";
        QTest::newRow("frequency 0, 2000") << "OptionFreqDigMode(0)" << "0" << "2000" << "";
        QTest::newRow("frequency -1") << "OptionFreqDigMode(0)" << "-1" << "2000"
                                      << "The valid Bias range for model %1 is:\r\n  Min: 0 Hz\r\n  Max: 2000 Hz";
        QTest::newRow("frequency 2001") << "OptionFreqDigMode(0)" << "0" << "2001"
                                        << "The valid Gain range for model %1 is:\r\n  Min: 0 Hz\r\n  Max: 2000 Hz";
        QTest::newRow("digital beyond source") << "OptionFreqDigMode(1)" << "0" << "300"
                                               << "The valid Off Value range for model %1 is:";
    }
    // For freq/digital rows, kind is the mode button and the type is OptionOutputType(1). For
    // analog rows, kind is the type itself, so the route clicks it twice.
    void output_levels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, bias);
        QFETCH(QString, gain);
        QFETCH(QString, message);
        const QString type = kind.startsWith(QLatin1String("OptionFreqDigMode")) ? QStringLiteral("OptionOutputType(1)")
                                                                                  : kind;
        openWizard({"next", "OptionInputsOutputs(1)", "next", type, "OptionOutput(0)", kind, "next",
                    QStringLiteral("ComboSource#%1").arg(Plain), "next", "TextOutputBiasGain(0)=" + bias,
                    "TextOutputBiasGain(1)=" + gain, "next"});
        if (message.isEmpty()) {
            QCOMPARE(w().CurrentStep(), 11);
            QVERIFY(MessageService::records().isEmpty());
            return;
        }
        QCOMPARE(w().CurrentStep(), 10);
        QCOMPARE(texts().size(), 1);
        // The model name comes from Devices::Orva().DriveModels, given the value of tag 411 as a
        // 16-bit number.
        const QString model = Devices::Orva().DriveModels(qint16(d().ParamValue(411)));
        QVERIFY2(texts().first().startsWith(message.contains(QLatin1String("%1")) ? message.arg(model) : message),
                 qPrintable(texts().first()));
    }

    // Leaving an entry tidies it without dropping digits the value can hold.
    void tidying_data()
    {
        // Rows for tidying on leaving: 5 becomes 5.00 on an analog output; 1234.6 rounds to 1235
        // on a frequency output. A relay keeps 12.45 for the two-decimal source and rounds 12.4 to
        // 12 for the whole-number source of tag 75. Letters stay as typed.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString source = QStringLiteral("ComboSource#%1").arg(Plain);
        QTest::newRow("analog output") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(0)", "OptionOutput(0)",
                                                      source}
                                       << "TextOutputBiasGain(0)" << "5" << "5.00";
        QTest::newRow("frequency output") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(1)",
                                                         "OptionFreqDigMode(0)", source}
                                          << "TextOutputBiasGain(1)" << "1234.6" << "1235";
        QTest::newRow("relay, source with two decimals")
            << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)", "OptionOutput(0)", source}
            << "TextOutputBiasGain(0)" << "12.45" << "12.45";
        QTest::newRow("relay, whole source") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(2)",
                                                            "OptionOutput(0)", "ComboSource#75"}
                                             << "TextOutputBiasGain(0)" << "12.4" << "12";
        QTest::newRow("letters") << QStringList{"OptionInputsOutputs(1)", "OptionOutputType(0)", "OptionOutput(0)", source}
                                 << "TextOutputBiasGain(0)" << "abc" << "abc";
        QTest::newRow("input bias") << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)",
                                                   QStringLiteral("ComboDestination#%1").arg(Plain)}
                                    << "TextBiasGain(0)" << "5" << "5.00";
        // -10000.00 is longer than the seven-character typing limit for a bias, but the tidied
        // text is shown whole.
        QTest::newRow("input bias, tidied beyond the typing limit")
            << QStringList{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)",
                           QStringLiteral("ComboDestination#%1").arg(Plain)}
            << "TextBiasGain(0)" << "-10000" << "-10000.00";
        // With tag 97's attributes replaced through attr, the row expects three decimals, so
        // 1.2345 is shown as 1.235.
        QTest::newRow("input bias, three decimals")
            << QStringList{"attr:97=35", "OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)",
                           QStringLiteral("ComboDestination#%1").arg(Plain)}
            << "TextBiasGain(0)" << "1.2345" << "1.235";
    }
    // Moves straight to the entry's page, types into the focused entry, then moves focus to Help,
    // which is what triggers the tidying.
    void tidying()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        openWizard(steps);
        QVERIFY(showActive());
        // Show the entry's page, type into it and leave it for another control.
        const int page = entry.startsWith(QLatin1String("TextOutput")) ? 10 : 6;
        w().GoToStep(page);
        CheckedNumberEntry *e = this->entry(entry);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        e->setText(typed);
        w().navButton(WizardFrame::NavHelp)->setFocus();
        QTRY_VERIFY(!e->hasFocus());
        QCOMPARE(e->text(), shown);
    }

    // Keys and paste stop at the entries' typing limits (6 for a count, 5
    // for a level, 7 for a bias or gain); texts the program sets are shown
    // whole, and typing into one may shorten it but never lengthen it.
    void typing_limits_data()
    {
        // Worked limits: typing 1234567 into a count stops at 123456 (six characters), and pasting
        // -1234567 stops at -12345 (six characters including the sign).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keys");      // "type:..." or "paste:..."; empty: none
        QTest::addColumn<QString>("shown");
        const QStringList bipolarCurrent = toCalibration("OptionAnalogType(0)", "OptionPolarity(1)");
        const QStringList digital{"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)",
                                  QStringLiteral("ComboDestination#%1").arg(Plain)};
        QTest::newRow("count typed") << bipolarCurrent << "TextCal(1)" << "type:1234567" << "123456";
        QTest::newRow("count pasted") << bipolarCurrent << "TextCal(1)" << "paste:-1234567" << "-12345";
        // A count of -2000 on bipolar current shows the level -19.54, consistent with 2000/2047 ×
        // 20 = 19.54. Because the program set that text, it may run past the five-character level
        // limit.
        QTest::newRow("level from a count") << bipolarCurrent + QStringList{"TextCal(0)=-2000"} << "TextActual(0)" << ""
                                            << "-19.54";
        QTest::newRow("level typed") << QStringList(bipolarCurrent) + QStringList{"CheckCalWithActualLevels"}
                                     << "TextActual(1)" << "type:-19.541" << "-19.5";
        const QStringList levels = bipolarCurrent + QStringList{"TextCal(0)=-2000", "CheckCalWithActualLevels"};
        QTest::newRow("no lengthening a longer level") << levels << "TextActual(0)" << "key:End type:7" << "-19.54";
        // From "-19.54", two Backspaces leave "-19.", typing 7 gives "-19.7", and the 5 is then
        // refused at the five-character limit.
        QTest::newRow("shortening it") << levels << "TextActual(0)" << "key:End key:Backspace key:Backspace type:75" << "-19.7";
        // The seven-character bias limit stops "-10000.5" at "-10000.", and a pasted 123456789
        // stops at 1234567.
        QTest::newRow("bias typed") << digital << "TextBiasGain(0)" << "type:-10000.5" << "-10000.";
        QTest::newRow("bias pasted") << digital << "TextBiasGain(1)" << "paste:123456789" << "1234567";
        // Left by Tab or Shift+Tab, the entry is tidied as by any other way out.
        QTest::newRow("bias tidied on Tab") << digital << "TextBiasGain(0)" << "type:-10000 tab" << "-10000.00";
        QTest::newRow("level tidied on Shift+Tab")
            << QStringList(bipolarCurrent) + QStringList{"CheckCalWithActualLevels"} << "TextActual(1)"
            << "type:-19.5 backtab" << "-19.50";
    }
    // Goes to page 6 for bias and gain entries and page 5 for count and level entries, and focuses
    // the entry only when there are keys to send. The "level from a count" row just reads the text
    // the program set.
    void typing_limits()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        openWizard(steps);
        QVERIFY(showActive());
        CheckedNumberEntry *e = this->entry(entry);
        w().GoToStep(entry.startsWith(QLatin1String("TextBiasGain")) ? 6 : 5);
        if (!keys.isEmpty()) {
            e->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(e->hasFocus());
        }
        // Keys are space-separated. "paste:" goes through the clipboard and the platform paste
        // shortcut, and every other key goes to UserInput::step.
        for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (key.startsWith(QLatin1String("paste:"))) {
                QApplication::clipboard()->setText(key.mid(6));
                QTest::keySequence(e, QKeySequence::Paste);
            } else {
                QVERIFY(UserInput::step(&w(), key));
            }
        }
        QCOMPARE(e->text(), shown);
    }

    // What Finish writes, on an offline device unless the row goes online.
    // Each row's recorded writes in order; messages the writer shows.
    void writer_data()
    {
        // Each row runs a whole route ending in "finish". The writes column is Finish's writes in
        // order, and messages are the texts the writer showed, with %1 filled in by Plain's name.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QStringList>("messages");
        const QString src = QStringLiteral("ComboSource#%1").arg(Plain);
        const QString dst = QStringLiteral("ComboDestination#%1").arg(Plain);
        // Presets tags 85 and 83 and Plain's maximum, then builds analog output 1 from the Plain
        // source with the given bias and gain.
        const auto analogOut = [&](const QString &max, const QString &bias, const QString &gain) {
            return QStringList{"tag:85=-1", "tag:83=1", "max:97=" + max, "next", "OptionInputsOutputs(1)", "next",
                               "OptionOutputType(0)", "OptionOutput(0)", "next", src, "next",
                               "TextOutputBiasGain(0)=" + bias, "TextOutputBiasGain(1)=" + gain, "next", "finish"};
        };
        const QString gainMessage = QStringLiteral("Due to the limited range of (97) %1,\r\nthe output cannot achieve the "
                                                   "desired level of 10 Volts.");
        // Relations across the rows: halving the source maximum from 10000 to 5000 doubles the
        // gain write from 10000 to 20000. A 2.5 V bias writes 2500 and lowers the gain write to
        // 7500. A maximum of 4000 still writes 20000 but shows the gain message. A maximum of 0
        // writes no tag 83 at all.
        QTest::newRow("analog output 0-10 V, source max 10000") << analogOut("10000", "0", "10")
                                                                << "81=97 85=0 83=10000 87=1" << QStringList();
        QTest::newRow("analog output, source max 5000") << analogOut("5000", "0", "10") << "81=97 85=0 83=20000 87=1"
                                                        << QStringList();
        QTest::newRow("analog output 2.5-10 V") << analogOut("10000", "2.5", "10") << "81=97 85=2500 83=7500 87=1"
                                                << QStringList();
        QTest::newRow("analog output, gain beyond") << analogOut("4000", "0", "10") << "81=97 85=0 83=20000 87=1"
                                                    << QStringList{gainMessage};
        QTest::newRow("analog output, source max 0") << analogOut("0", "0", "10") << "81=97 85=0 87=1"
                                                     << QStringList{gainMessage};
        // Frequency output writes the source selector 89 and the mode tag 90 first, then tags 96
        // and 95.
        QTest::newRow("frequency output 500-2000 Hz")
            << QStringList{"tag:96=1", "max:97=20000", "next", "OptionInputsOutputs(1)", "next", "OptionOutputType(1)",
                           "OptionFreqDigMode(0)", "next", src, "next", "TextOutputBiasGain(0)=500",
                           "TextOutputBiasGain(1)=2000", "next", "finish"}
            << "89=97 90=0 96=2500 95=7500" << QStringList();
        // Digital mode writes tag 90 as 1 first. The two-decimal source turns 12.45 into 1245 and
        // 1 into 100.
        QTest::newRow("digital output") << QStringList{"tag:90=0", "next", "OptionInputsOutputs(1)", "next",
                                                       "OptionOutputType(1)", "OptionFreqDigMode(1)", "next", src, "next",
                                                       "TextOutputBiasGain(0)=12.45", "TextOutputBiasGain(1)=1", "next",
                                                       "finish"}
                                        << "90=1 89=97 92=1245 93=100 91=1" << QStringList();
        // Relay 2 scales 5 to 500 for the two-decimal source and writes tag 73 last.
        QTest::newRow("relay 2") << QStringList{"next", "OptionInputsOutputs(1)", "next", "OptionOutputType(2)",
                                                "OptionOutput(1)", "next", src, "next", "TextOutputBiasGain(0)=5",
                                                "TextOutputBiasGain(1)=0", "next", "finish"}
                                 << "70=97 76=500 79=0 73=1" << QStringList();
        // Relay 3 chosen, then analog input 2 looked at, then back to the
        // outputs without touching them: relay 3 is written.
        QTest::newRow("relay 3 after a look at the inputs")
            << QStringList{"next", "OptionInputsOutputs(1)", "next", "OptionOutputType(2)", "OptionOutput(2)", "next", src,
                           "back", "back", "OptionInputsOutputs(0)", "next", "OptionInputType(0)", "OptionInput(1)",
                           "back", "OptionInputsOutputs(1)", "next", "next", "next", "TextOutputBiasGain(0)=5",
                           "TextOutputBiasGain(1)=0", "next", "finish"}
            << "71=97 77=500 80=0 74=1" << QStringList();
        // Replaces Plain's attributes, then builds an analog voltage input with counts and with
        // bias 5 and gain 10; under these attributes those are written as 50 and 100.
        const auto analogIn = [&](int input, const QString &polarity, const QString &cal0, const QString &cal100) {
            return QStringList{"attr:97=33", "next", "OptionInputsOutputs(0)", "next", "OptionInputType(0)",
                               QStringLiteral("OptionInput(%1)").arg(input), "next", dst, "next", "OptionAnalogType(1)",
                               polarity, "next", "TextCal(0)=" + cal0, "TextCal(1)=" + cal100, "next",
                               "TextBiasGain(0)=5", "TextBiasGain(1)=10", "next", "finish"};
        };
        QTest::newRow("analog input 1") << analogIn(0, "OptionPolarity(0)", "10", "4000")
                                        << "23=97 28=0 33=1 38=10 43=4000 48=50 53=100 344=0" << QStringList();
        QTest::newRow("analog input 5") << analogIn(4, "OptionPolarity(0)", "10", "4000")
                                        << "27=97 32=0 42=10 47=4000 52=50 57=100 348=0" << QStringList();
        // The bipolar row with a negative 100% count shows a refusal naming tag 43 and has no bias
        // write. writer() skips comparing the device value for any tag named in a message.
        QTest::newRow("analog input, bipolar, negative 100%")
            << analogIn(0, "OptionPolarity(1)", "-2000", "-100") << "23=97 28=1 33=1 38=-2000 43=-100 53=100 344=0"
            << QStringList{"Invalid property value Parameter: 43"};
        QTest::newRow("digital input 3") << QStringList{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(1)",
                                                        "OptionInput(2)", "next", dst, "next", "TextBiasGain(0)=5",
                                                        "TextBiasGain(1)=10.5", "next", "finish"}
                                         << "3=97 10=500 17=1050" << QStringList();
        // For the False/True destination, the chosen list indices are written as values: open True
        // gives 1 and closed False gives 0.
        QTest::newRow("digital input, true and false")
            << QStringList{"next", "OptionInputsOutputs(0)", "next", "OptionInputType(1)", "OptionInput(0)", "next",
                           QStringLiteral("ComboDestination#%1").arg(TrueFalse), "next", "ComboBiasGain(0)@1",
                           "ComboBiasGain(1)@0", "next", "finish"}
            << "1=94 8=1 15=0" << QStringList();
        QTest::newRow("frequency input") << QStringList{"tag:64=1", "next", "OptionInputsOutputs(0)", "next",
                                                        "OptionInputType(2)", "next", dst, "next", "OptionFreqInMode(0)",
                                                        "next", "TextCal(0)=6.00", "TextCal(1)=125", "next",
                                                        "TextBiasGain(0)=0", "TextBiasGain(1)=100", "next", "finish"}
                                         << "63=97 64=600 65=125 66=0 67=10000 349=0" << QStringList();
        // Online, with the save box left as the wizard set it, Finish adds tag 406 = 1 after the
        // relay writes. Clicking the box in the next row drops that write.
        QTest::newRow("online, made permanent")
            << QStringList{"online", "next", "OptionInputsOutputs(1)", "next", "OptionOutputType(2)", "OptionOutput(0)",
                           "next", src, "next", "TextOutputBiasGain(0)=5", "TextOutputBiasGain(1)=0", "next", "finish"}
            << "69=97 75=500 78=0 72=1 406=1" << QStringList();
        QTest::newRow("online, not made permanent")
            << QStringList{"online", "next", "OptionInputsOutputs(1)", "next", "OptionOutputType(2)", "OptionOutput(0)",
                           "next", src, "next", "TextOutputBiasGain(0)=5", "TextOutputBiasGain(1)=0", "next",
                           "CheckSaveDriveParameters", "finish"}
            << "69=97 75=500 78=0 72=1" << QStringList();
    }
    // After Finish the wizard reports page 11 but is hidden. Both the write sequence and the shown
    // messages must match exactly.
    void writer()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, writes);
        QFETCH(QStringList, messages);
        openWizard(steps);
        QCOMPARE(w().CurrentStep(), 11);
        QCOMPARE(joined(m_writes), writes);
        QStringList shown = texts();
        for (QString &m : messages)
            m = m.contains(QLatin1String("%1")) ? m.arg(d().ParamName(Plain)) : m;
        QCOMPARE(shown, messages);
        QVERIFY(!w().isVisible());
        // Every write that was not refused is in the device.
        for (const auto &[tag, value] : std::as_const(m_writes))
            if (!messages.join(' ').contains(QStringLiteral("Parameter: %1").arg(tag)))
                QCOMPARE(d().ParamValue(tag), value);
    }

    // With tag 422 preset to 1, Finish shows only the stop-mode message, writes nothing and leaves
    // the wizard on page 11.
    void finish_needs_the_stop_mode()
    {
        openWizard({"tag:422=1", "next", "OptionInputsOutputs(1)", "next", "OptionOutputType(2)", "OptionOutput(0)", "next",
                    QStringLiteral("ComboSource#%1").arg(Plain), "next", "TextOutputBiasGain(0)=5",
                    "TextOutputBiasGain(1)=0", "next", "finish"});
        QCOMPARE(texts(), QStringList{"Orvanta must be in the Stop mode for the Tutorant to continue!"});
        QVERIFY(m_writes.isEmpty());
        QCOMPARE(w().CurrentStep(), 11);
    }
};

// QTEST_MAIN builds the application object the widget tests need, including the modal loop used by
// block_window_presets, and runs every private slot.
QTEST_MAIN(TestIOWizard)
#include "tst_iowizard.moc"

// The loop-tuning wizard on an offline device: the test configuration of
// each loop in order (a write recorder on a device whose values differ from
// the configuration's), the links it takes and gives back, the page checks,
// the entry boxes, the step, and the restore when it closes.

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include "comms/DataLog.h"
#include "common/ClassOrvantaTestAccess.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "common/UserInput.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "wizards/FormDataLogger.h"
#include "wizards/FormExampleWaveforms.h"
#include "wizards/FormWizardDriveTuning.h"

namespace {

const QString Title = QStringLiteral("Tuning Tutorant");

QString message(int style, const QString &text, const QString &title = Title)
{
    return QString::number(style) + QLatin1Char('|') + title + QLatin1Char('|') + text;
}

ClassOrvanta &device()
{
    return *CurrentOrva();
}

// A value the device holds directly (read-only tags such as the drive status).
void hold(int tag, qint32 value)
{
    ClassOrvantaTestAccess::row(device(), tag).value = value;
}

// The wizard on the current device with its writes recorded.
struct Rig {
    FakeWindowHost host;
    QStringList writes;
    std::unique_ptr<FormWizardDriveTuning> form;
    QStringList modals;

    Rig()
    {
        form = std::make_unique<FormWizardDriveTuning>(host);
        form->onWrite = [this](int tag, qint32 value) { writes << QStringLiteral("%1=%2").arg(tag).arg(value); };
        form->runModal = [this](QDialog &dialog) { modals << dialog.windowTitle(); };
    }
    void next() { form->CmdNav_Click(WizardFrame::NavNext); }
    void back() { form->CmdNav_Click(WizardFrame::NavBack); }
    void chooseLoop(int loop)
    {
        form->OptionLoop[loop]->setChecked(true);
        form->OptionLoop_Click(loop);
    }
    // Shows the wizard as the active window (for focus and keys).
    bool showActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }
    void user(const QString &step) { QVERIFY2(UserInput::step(form.get(), step), qPrintable(step)); }
    // The writes made so far of the tags named, in order.
    QString writesOf(const QList<int> &tags) const
    {
        QStringList of;
        for (const QString &w : writes)
            if (tags.contains(w.section(QLatin1Char('='), 0, 0).toInt()))
                of << w;
        return of.join(QLatin1Char(' '));
    }
    QString takeWrites()
    {
        const QString all = writes.join(QLatin1Char(' '));
        writes.clear();
        return all;
    }
    int linksHeld() const
    {
        int held = 0;
        for (int k = 0; k < 20; ++k)
            if (device().ParamValue(TagInternalLinkFirst + 2 * k) != 0)
                ++held;
        return held;
    }
};

} // namespace

class TestTuningWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
        Devices::reset();
        CurrentDevice = 1;
        QVERIFY(Devices::Orva().Add(QStringLiteral("Orvanta1"), 1));
        if (device().ParamCountHardware() == 0)
            device().setParamCountHardware(device().ParamCountSoftware());
        hold(TagDriveStatus, 0);   // stopped
        // Values that differ from what the configurations write.
        const QList<QPair<int, qint32>> start = {
            {97, 5}, {109, 1}, {110, 0}, {331, 1}, {313, 7}, {314, 3}, {365, 0}, {464, 1}, {465, 1}, {250, 0},
            {339, 5000}, {329, 1}, {332, 1}, {217, 9}, {305, 0}, {234, 4}, {236, 4}, {190, 9000}, {191, -9000},
            {215, 1}, {216, 1}, {312, 20}};
        for (const auto &[tag, value] : start)
            hold(tag, value);
    }

    void cleanupTestCase() { Devices::reset(); }

    // Each loop's configuration on entering page 3, in order: the loop's
    // table, the data-log sources, then the two links on the first free pairs.
    void configuration_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<QString>("writes");
        QTest::newRow("current") << 0
            << "97=0 109=0 110=1 331=0 313=0 314=0 365=1 464=102 465=97 366=313 367=311 368=315 369=97";
        QTest::newRow("field") << 1
            << "250=1 339=0 329=0 331=1 332=0 313=0 314=0 365=1 464=336 465=339 366=313 367=311 368=315 369=339";
        QTest::newRow("velocity") << 2
            << "217=0 305=1 234=0 236=0 190=10000 191=-10000 215=0 216=0 109=0 110=0 313=0 314=0 365=1 464=193 465=217 "
               "366=313 367=311 368=315 369=217";
    }

    void configuration()
    {
        QFETCH(int, loop);
        QFETCH(QString, writes);
        // Field enable and drive mode differ from what this loop writes.
        hold(TagFieldEnable, loop == 1 ? 0 : 1);
        hold(TagDriveModeLsb, loop == 2 ? 1 : 0);
        Rig rig;
        // Opening wrote the current loop's step duration.
        QCOMPARE(device().ParamValue(TagTimerThreshold), 10);
        rig.next();
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 2);
        rig.chooseLoop(loop);
        rig.takeWrites();
        MessageService::setScriptedAnswers({MessageService::IdOk});
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 3);
        QCOMPARE(rig.takeWrites(), writes);
        QCOMPARE(rig.form->TuningLinks(0), qint16(366));
        QCOMPARE(rig.form->TuningLinks(1), qint16(368));

        // Back from 4 to 3 configures again and still holds two links.
        rig.next();
        rig.back();
        QCOMPARE(rig.form->CurrentStep(), 3);
        QCOMPARE(rig.linksHeld(), 2);
        QCOMPARE(rig.form->TuningLinks(0), qint16(366));
    }

    // Without two free links: the message, nothing held, page 2 kept.
    void noFreeLinks_data()
    {
        QTest::addColumn<int>("used");
        QTest::newRow("all twenty in use") << 20;
        QTest::newRow("nineteen in use") << 19;
    }

    void noFreeLinks()
    {
        QFETCH(int, used);
        for (int k = 0; k < used; ++k) {
            hold(TagInternalLinkFirst + 2 * k, 1);
            hold(TagInternalLinkFirst + 2 * k + 1, 2);
        }
        Rig rig;
        rig.next();
        rig.next();
        MessageService::clearRecords();
        MessageService::setScriptedAnswers({MessageService::IdOk});
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 2);
        QCOMPARE(TestSupport::takeMessages().last(),
                 message(48, QStringLiteral("No unused internal links are available. Tuning Tutorant cannot continue!")));
        QCOMPARE(rig.linksHeld(), used);
        if (used == 19)
            QCOMPARE(device().ParamValue(TagInternalLinkFirst + 38), 0);
    }

    // Page 2's checks in their order, with their icons.
    void pageTwoChecks()
    {
        Rig rig;
        rig.next();
        rig.next();
        // Not stopped: refused.
        hold(TagDriveStatus, 1);
        MessageService::clearRecords();
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 2);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message(48, QStringLiteral("Drive must be in the Stop mode for Tuning Tutorant to continue."))});
        hold(TagDriveStatus, 0);
        // Field loop with 339 at 0: refused.
        hold(TagFieldDemand, 0);
        rig.chooseLoop(1);
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 2);
        QVERIFY(TestSupport::takeMessages().first().startsWith(
            QStringLiteral("48|Tuning Tutorant|The Tuning Tutorant has detected that the Field Current Demand parameter\r\n")));
        // Velocity: the warning, and on.
        rig.chooseLoop(2);
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 3);
        QVERIFY(TestSupport::takeMessages().first().startsWith(
            QStringLiteral("16|Tuning Tutorant|Warning! Motor rotation will occur during velocity loop tuning.\r\n")));
    }

    void currentLoopFieldNotice()
    {
        hold(TagFieldEnable, 0);
        Rig rig;
        rig.next();
        rig.next();
        MessageService::clearRecords();
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 3);
        QVERIFY(TestSupport::takeMessages().first().startsWith(
            QStringLiteral("64|Tuning Tutorant|In order for the current loop to be tuned, the field windings must\r\n")));
    }

    // The boxes: "0.00" refused on page 4; the field step within
    // ParamMin(339) .. the snapshot of 339; P and I written at once; Default.
    void boxes()
    {
        Rig rig;
        rig.next();
        rig.next();
        rig.chooseLoop(1);
        rig.next();
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 4);
        MessageService::clearRecords();
        const qint32 attrs = device().ParamAttributes(TagTimerLessOrEqual);
        rig.form->TextParam[0]->setText(QStringLiteral("0.00"));
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 4);
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message(48, QStringLiteral("Zero step reference not allowed. Please re-enter."))});
        // Above the snapshot of 339 (5000) is refused; at it, taken and not written.
        rig.form->TextParam[0]->setText(FormatScaledValue(5001, attrs));
        QVERIFY(!rig.form->TextParam_Validate(0));
        QVERIFY(TestSupport::takeMessages().first().contains(QStringLiteral("Please enter a value between ")));
        rig.takeWrites();
        rig.form->TextParam[0]->setText(FormatScaledValue(5000, attrs));
        QVERIFY(rig.form->TextParam_Validate(0));
        QCOMPARE(rig.takeWrites(), QString());
        rig.form->TextParam[0]->setText(QStringLiteral("abc"));
        QVERIFY(!rig.form->TextParam_Validate(0));
        QCOMPARE(TestSupport::takeMessages(), QStringList{message(48, QStringLiteral("Must be a numeric value. Please re-enter."))});

        // Default writes the field loop's P and I presets.
        hold(340, device().ParamPreset(340) + 1);
        hold(341, device().ParamPreset(341) + 1);
        rig.form->CommandDefault_Click();
        QCOMPARE(rig.takeWrites(),
                 QStringLiteral("340=%1 341=%2").arg(device().ParamPreset(340)).arg(device().ParamPreset(341)));
    }

    // A box left for Help or Cancel, which run no check, then for a control
    // that does: Next, Back, another box or Apply Step, by click or Alt+letter.
    // That control runs the box's check: a refused value shows its message,
    // keeps the focus in the box and stops the control; a value taken is in
    // the drive before the control acts, as the box shows it. Cancel after
    // Help closes as it does from anywhere.
    void focusPaths_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("page");           // page shown after; -1: closed
        QTest::addColumn<QString>("writes");     // of 312, 108 and 313
        QTest::addColumn<QString>("focus");      // the control focused after

        const QString durationRefused = QStringLiteral("Please enter a value between 0.0 Sec and 600.0 Sec");
        const QString integralRefused = QStringLiteral("Please enter a value between 0.001 Sec and 10.000 Sec");
        // Page 4, Step Duration (312): left by Tab (Help is next) or a click on Help.
        const struct { const char *name; const char *then; int page; const char *focus; } page4[] = {
            {"click Next", "click:CmdNav3", 5, ""},           {"Alt+N", "alt:N", 5, ""},
            {"click Back", "click:CmdNav2", 3, ""},           {"Alt+B", "alt:B", 3, ""},
            {"click Step Reference", "click:TextParam0", 4, "TextParam0"},
            {"Alt+R, Step Reference", "alt:R", 4, "TextParam0"}};
        for (const char *away : {"tab", "click:CmdNav0"}) {
            for (const auto &t : page4) {
                QTest::addRow("duration, %s to Help, %s", away == QLatin1String("tab") ? "Tab" : "click", t.name)
                    << 1 << "2.5" << away << t.then << t.page << "312=25" << t.focus;
                QTest::addRow("duration refused, %s to Help, %s", away == QLatin1String("tab") ? "Tab" : "click", t.name)
                    << 1 << "700" << away << t.then << 4 << durationRefused << "TextParam1";
            }
        }
        QTest::newRow("duration refused, Help, then Cancel") << 1 << "700" << "tab" << "click:CmdNav1" << -1 << "" << "";
        // Page 5, Integral Time (108), left for Help.
        const struct { const char *name; const char *then; int page; const char *writes; const char *focus; } page5[] = {
            {"click Apply Step", "click:CommandApplyStep", 5, "108=250 313=7", ""},
            {"Alt+A", "alt:A", 5, "108=250 313=7", ""},
            {"click Next", "click:CmdNav3", 6, "108=250", ""},
            {"click Proportional Gain", "click:TextParam2", 5, "108=250", "TextParam2"},
            {"Alt+P", "alt:P", 5, "108=250", "TextParam2"}};
        for (const auto &t : page5) {
            QTest::addRow("integral, Help, %s", t.name) << 3 << "0.25" << "click:CmdNav0" << t.then << t.page << t.writes
                                                         << t.focus;
            QTest::addRow("integral refused, Help, %s", t.name)
                << 3 << "20" << "click:CmdNav0" << t.then << 5 << integralRefused << "TextParam3";
        }
    }

    void focusPaths()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, away);
        QFETCH(QString, then);
        QFETCH(int, page);
        QFETCH(QString, writes);
        QFETCH(QString, focus);
        auto rig = std::make_unique<Rig>();
        QPointer<FormWizardDriveTuning> form = rig->form.get();
        const int boxPage = box < 2 ? 4 : 5;
        while (form->CurrentStep() < boxPage)
            rig->next();
        QCOMPARE(form->CurrentStep(), boxPage);
        if (boxPage == 5)
            hold(TagDriveStatus, 1);   // running: a step can be applied
        form->CheckAutoDisplayFeedback->setChecked(false);
        QVERIFY(rig->showActive());
        CheckedNumberEntry *entry = form->TextParam[box];
        rig->user(box == 1 ? QStringLiteral("alt:D") : QStringLiteral("alt:I"));   // the box's label
        QTRY_VERIFY(entry->hasFocus());
        rig->user(QStringLiteral("type:") + text);
        QCOMPARE(entry->text(), text);
        rig->writes.clear();
        MessageService::clearRecords();
        MessageService::setScriptedAnswers({MessageService::IdYes});   // Cancel's question
        rig->user(away);
        QTRY_VERIFY(form->navButton(WizardFrame::NavHelp)->hasFocus());
        QVERIFY(TestSupport::takeMessages().isEmpty());
        rig->user(then);
        const bool refused = writes.startsWith(QLatin1String("Please"));
        if (page < 0) {
            QTRY_VERIFY(!form || !form->isVisible());
            QCOMPARE(TestSupport::takeMessages(),
                     QStringList{message(36, QStringLiteral("Are you sure you want to exit?"))});
            return;
        }
        if (refused) {
            QCOMPARE(TestSupport::takeMessages(), QStringList{message(48, writes)});
            QCOMPARE(rig->writesOf({312, 108, 313}), QString());
            QCOMPARE(entry->selectedText(), text);
        } else {
            QTRY_COMPARE(rig->writesOf({312, 108, 313}), writes);
            QVERIFY(TestSupport::takeMessages().isEmpty());
            // The drive holds what the box shows.
            const int tag = box == 1 ? TagTimerThreshold : 108;
            QCOMPARE(device().ParamValue(tag), TextToScaledValue(entry->text(), device().ParamAttributes(tag)));
        }
        QTRY_COMPARE(form->CurrentStep(), page);
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget(), form->findChild<QWidget *>(focus));
        MessageService::setScriptedAnswers({MessageService::IdYes});
    }

    // Alt+letter of the focused box's own label is no leaving: nothing is
    // checked, rewritten or written, the whole text is selected, and what
    // is typed next replaces it.
    void ownLabelKey()
    {
        Rig rig;
        while (rig.form->CurrentStep() < 5)
            rig.next();
        QVERIFY(rig.showActive());
        CheckedNumberEntry *integral = rig.form->TextParam[3];
        integral->setText(QStringLiteral("0.150"));
        rig.user(QStringLiteral("alt:I"));
        QTRY_VERIFY(integral->hasFocus());
        rig.writes.clear();
        MessageService::clearRecords();
        rig.user(QStringLiteral("alt:I"));
        QVERIFY(integral->hasFocus());
        QCOMPARE(integral->selectedText(), QStringLiteral("0.150"));
        rig.user(QStringLiteral("type:0.250"));
        QCOMPARE(integral->text(), QStringLiteral("0.250"));
        QCOMPARE(rig.takeWrites(), QString());
        QVERIFY(TestSupport::takeMessages().isEmpty());
        MessageService::setScriptedAnswers({MessageService::IdYes});
    }

    // Samples recorded for a step duration (tenths of a second).
    void sampleCount_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("samples");
        QTest::newRow("1.0 s") << 10 << 400;
        QTest::newRow("5.0 s") << 50 << 1800;
        QTest::newRow("25.0 s") << 250 << 9000;
        QTest::newRow("27.7 s") << 277 << 10000;
        QTest::newRow("0.1 s") << 1 << 100;
    }

    void sampleCount()
    {
        QFETCH(int, duration);
        QFETCH(int, samples);
        QCOMPARE(int(FormWizardDriveTuning::sampleCount(duration)), samples);
    }

    // The step: refused while not running (current and velocity loops);
    // without the display only the step; with it the log sized, cleared,
    // armed, then the step and the chart.
    void applyStep()
    {
        Rig rig;
        rig.next();
        rig.next();
        rig.next();
        rig.next();
        rig.next();
        QCOMPARE(rig.form->CurrentStep(), 5);
        const qint32 attrs = device().ParamAttributes(TagTimerLessOrEqual);
        rig.form->TextParam[0]->setText(FormatScaledValue(1000, attrs));
        rig.takeWrites();
        MessageService::clearRecords();
        rig.form->CommandApplyStep_Click();
        QCOMPARE(TestSupport::takeMessages(),
                 QStringList{message(48, QStringLiteral("Drive must be in the Run mode for step reference to be applied."))});
        QCOMPARE(rig.takeWrites(), QString());

        hold(TagDriveStatus, 1);
        rig.form->CheckAutoDisplayFeedback->setChecked(false);
        rig.form->CommandApplyStep_Click();
        QCOMPARE(rig.takeWrites(), QStringLiteral("313=1000"));
        rig.form->CommandApplyStep_Click();
        QCOMPARE(rig.takeWrites(), QStringLiteral("313=0 313=1000"));
        QVERIFY(rig.modals.isEmpty());

        // With the display: the drive's logger, played here, reports the
        // cleared log and then the finished recording; the engine's read
        // ends at once.
        rig.form->CheckAutoDisplayFeedback->setChecked(true);
        rig.form->onWrite = [&rig](int tag, qint32 value) {
            rig.writes << QStringLiteral("%1=%2").arg(tag).arg(value);
            if (tag == TagDataLogControl)
                QTimer::singleShot(20, [value] { hold(TagDataLogControl, value == 1 ? 0 : 4); });
        };
        DataLogBuffer = QVector<qint32>(400, 0);
        QTimer readEnds;
        QObject::connect(&readEnds, &QTimer::timeout, [] { DataLogReadPending = false; });
        readEnds.start(20);
        hold(TagDataLogControl, 4);
        QElapsedTimer clock;
        clock.start();
        rig.form->CommandApplyStep_Click();
        QVERIFY(clock.elapsed() < 2500);
        QCOMPARE(rig.takeWrites(), QStringLiteral("313=0 467=400 466=1 466=2 313=1000"));
        QCOMPARE(rig.modals, QStringList{QStringLiteral("Data Logger")});
        DataLogReadPending = false;
    }

    // Closing: the question, then everything but the six loop parameters back
    // to the snapshot, changed selectors to 0 first, 420 then 406.
    void restore()
    {
        Rig rig;
        const QVector<qint32> snapshot = rig.form->ParamSnapshot();
        rig.next();
        rig.next();
        rig.chooseLoop(2);
        MessageService::setScriptedAnswers({MessageService::IdOk});
        rig.next();
        rig.next();
        rig.next();
        // P and I of the velocity loop changed by the user.
        rig.form->TextParam[2]->setText(FormatScaledValue(device().ParamValue(201) + 1, device().ParamAttributes(201)));
        QVERIFY(rig.form->TextParam_Validate(2));
        const qint32 tunedP = device().ParamValue(201);
        rig.takeWrites();

        // No keeps the window.
        MessageService::setScriptedAnswers({MessageService::IdNo});
        QVERIFY(!rig.form->close());
        QCOMPARE(rig.takeWrites(), QString());

        MessageService::setScriptedAnswers({MessageService::IdYes});
        QVERIFY(rig.form->close());
        const QStringList writes = rig.writes;
        // The links (selectors) go to 0 before anything is put back.
        QCOMPARE(writes.mid(0, 2), (QStringList{"367=0", "369=0"}));
        QCOMPARE(writes.mid(writes.size() - 2), (QStringList{"420=1", "406=1"}));
        for (int tag = 0; tag < device().ParamCountHardware(); ++tag) {
            if (tag == 201) {
                QCOMPARE(device().ParamValue(tag), tunedP);
                continue;
            }
            if (DriveCommand::isCommandTag(tag) && tag != TagDataLogSource1 && tag != TagDataLogSource2 && tag != TagDataLogCount)
                continue;
            if (tag == TagFaultReset || tag == TagSaveParameters || device().IsType(AttrReadOnly, tag))
                continue;
            QVERIFY2(device().ParamValue(tag) == snapshot.at(tag), qPrintable(QString::number(tag)));
        }
    }

    // Not stopped when closing: Retry/Cancel; Cancel with the box checked
    // gives the notice and writes nothing. Cancelling on page 0 writes 312
    // back, then 420 and 406.
    void restoreRefusedWhileRunning()
    {
        {
            Rig rig;
            rig.takeWrites();
            hold(TagDriveStatus, 1);
            MessageService::clearRecords();
            MessageService::setScriptedAnswers({MessageService::IdYes, MessageService::IdCancel});
            QVERIFY(rig.form->close());
            const QStringList messages = TestSupport::takeMessages();
            QCOMPARE(messages.size(), 3);
            QVERIFY(messages.at(1).startsWith(QStringLiteral("53|Tuning Tutorant|Drive must be in the Stop mode for Tuning "
                                                              "Tutorant to restore settings.\r\n\r\n Retry:")));
            QCOMPARE(messages.at(2), message(48, QStringLiteral("Pre 'Tuning Tutorant' configuration not restored!")));
            QCOMPARE(rig.takeWrites(), QString());
        }
        hold(TagDriveStatus, 0);
        hold(TagTimerThreshold, 20);
        Rig rig;
        QCOMPARE(device().ParamValue(TagTimerThreshold), 10);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        rig.form->CmdNav_Click(WizardFrame::NavCancel);
        QCOMPARE(rig.takeWrites(), QStringLiteral("312=20 420=1 406=1"));
        QCOMPARE(device().ParamValue(TagTimerThreshold), 20);
    }

    // The examples window shows the chosen loop.
    void examples()
    {
        Rig rig;
        rig.next();
        rig.next();
        rig.chooseLoop(1);
        QCOMPARE(rig.form->CommandViewExamples->text().remove(QLatin1Char('&')), QStringLiteral("Field Loop Waveform Examples"));
        rig.form->CommandViewExamples_Click();
        QCOMPARE(rig.modals, QStringList{QStringLiteral("Field Loop Waveform Examples")});
    }
};

QTEST_MAIN(TestTuningWizard)
#include "tst_tuningwizard.moc"

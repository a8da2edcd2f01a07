// The loop-tuning wizard online against orvanta-sim: a recorded step of the
// field loop (what reaches the drive, read from the simulator's request
// log, and the chart with the recording), a drive that stops answering
// (the write time-out, the restore's single message, no fault reset or save
// on the wire, the window closed), and the restore: a value the test
// configuration's link drove comes back only once the link has let go, a
// drive silent at that point gets nothing put back and nothing saved, and
// the drive's running clock is left alone.
#include "app/MDIFormMain.h"
#include "comms/DataLog.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "wizards/FormDataLogger.h"
#include "wizards/FormWizardDriveTuning.h"

#include "common/MainWindowRun.h"
#include "common/OnlineProgram.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"
#include "common/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

// The writes of the log from index `since` on, as "tag=value".
QStringList writesSince(const QString &log, int since)
{
    QStringList list;
    const QList<SimRequestLog::Write> writes = SimRequestLog::writes(log);
    for (int i = since; i < writes.size(); ++i)
        list << QStringLiteral("%1=%2").arg(writes.at(i).tag).arg(writes.at(i).value);
    return list;
}

QStringList timeoutMessages()
{
    QStringList list;
    for (const MessageService::Record &r : MessageService::records())
        if (r.text.startsWith(QLatin1String("Timeout error writing to parameter ")))
            list << r.text;
    return list;
}

} // namespace

class TestTuningWizardOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    // The program online with a stopped drive whose field current demand,
    // step duration (3.0 s) and torque reference (5.00) are set, and what
    // `values` sets besides; the wizard open on page 0.
    FormWizardDriveTuning *open(const std::function<void(ClassOrvanta &)> &values = {},
                                const QStringList &simArguments = {})
    {
        const auto drive = [values](ClassOrvanta &d) {
            d.ParamUpdate(TagFieldDemand, 5000);
            d.ParamUpdate(TagTimerThreshold, 30);
            d.ParamUpdate(TagTorqueReference, 500);
            if (values)
                values(d);
        };
        const auto read = [](ClassOrvanta &d) { return d.ParamValue(TagTorqueReference) == 500; };
        if (!m_online.start(drive, read, {}, simArguments))
            return nullptr;
        MDIFormMain &w = m_online.window();
        MessageService::clearRecords();
        auto *form = new FormWizardDriveTuning(w, &w);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return form;
    }

    // The wizard open on page 2 with the field loop chosen.
    FormWizardDriveTuning *startOnline()
    {
        FormWizardDriveTuning *form = open();
        if (!form)
            return nullptr;
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->OptionLoop[1]->setChecked(true);
        form->OptionLoop_Click(1);
        return form;
    }

    // The wizard on page 3 with the current loop's test configuration in the
    // drive: its second link carries the Timer block's output to the torque
    // reference. A slow drive (each reply `delayMs` late) gives the link its
    // turns while the restore goes on.
    FormWizardDriveTuning *configuredCurrentLoop(int delayMs)
    {
        const QStringList slow = {QStringLiteral("--fault"), QStringLiteral("delay=%1").arg(delayMs)};
        FormWizardDriveTuning *form = open({}, delayMs > 0 ? slow : QStringList());
        if (!form)
            return nullptr;
        for (int i = 0; i < 3; ++i)
            form->CmdNav_Click(WizardFrame::NavNext);
        ClassOrvanta *device = CurrentOrva();
        const int links[2] = {form->TuningLinks(0), form->TuningLinks(1)};
        if (form->CurrentStep() != 3 || device->ParamValue(links[1] + 1) != TagTorqueReference) {
            qWarning("not configured: page %d, link %d, messages %s", form->CurrentStep(), links[1],
                     qPrintable(TestSupport::takeMessages().join(QLatin1Char('/'))));
            return nullptr;
        }
        // The links are plain writes: in the drive once answered.
        const bool sent = QTest::qWaitFor([&] {
            for (int link : links)
                if (device->ParamWriteFlag(link) != 0 || device->ParamWriteFlag(link + 1) != 0)
                    return false;
            return true;
        }, 15000);
        return sent ? form : nullptr;
    }

private slots:
    void initTestCase() { ClassOrvanta::setPresetsFile(TestSupport::presetsPath()); }

    void init()
    {
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup() { QVERIFY(m_online.finish()); }

    // The field loop's step with the display on: the log sized, cleared and
    // armed, then the step, and the chart opens on the recorded samples.
    void recordedStep()
    {
        QPointer<FormWizardDriveTuning> form = startOnline();
        QVERIFY(form);
        form->CmdNav_Click(WizardFrame::NavNext);   // configures the field loop
        QCOMPARE(form->CurrentStep(), 3);
        form->CmdNav_Click(WizardFrame::NavNext);
        const qint32 attrs = CurrentOrva()->ParamAttributes(TagTimerLessOrEqual);
        form->TextParam[0]->setText(FormatScaledValue(2000, attrs));
        form->CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(form->CurrentStep(), 5);
        QVERIFY(form->CheckAutoDisplayFeedback->isChecked());
        int chartPoints = -1;
        bool onlyHelpWhileWaiting = false;
        form->runModal = [&](QDialog &dialog) {
            if (auto *chart = qobject_cast<FormDataLogger *>(&dialog))
                chartPoints = int(chart->plottedPoints().size());
        };
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (form && form->waiting() && form->navButton(WizardFrame::NavHelp)->isEnabled()
                && !form->navButton(WizardFrame::NavCancel)->isEnabled() && !form->CommandApplyStep->isEnabled())
                onlyHelpWhileWaiting = true;
        });
        probe.start(5);
        const int since = SimRequestLog::writes(m_online.log()).size();
        form->CommandApplyStep_Click();
        probe.stop();
        QVERIFY(onlyHelpWhileWaiting);
        QStringList order;
        const QList<SimRequestLog::Write> writes = SimRequestLog::writes(m_online.log());
        for (int i = since; i < writes.size(); ++i)
            if (QList<int>{TagTimerLessOrEqual, TagDataLogControl, TagDataLogCount}.contains(writes.at(i).tag))
                order << QStringLiteral("%1=%2").arg(writes.at(i).tag).arg(writes.at(i).value);
        QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("467=1800 466=1 466=2 313=2000"));
        QCOMPARE(chartPoints, 1800);
        QVERIFY(!DataLogReadPending);
        form->close();   // answered Yes by the scripted default; the restore runs
    }

    // A step duration typed and left for Help (which checks nothing), then
    // Next by its key: the box's check runs then, so the drive gets the
    // duration the box shows before the step is recorded with it.
    void stepUsesTheShownDuration()
    {
        QPointer<FormWizardDriveTuning> form = startOnline();
        QVERIFY(form);
        form->CmdNav_Click(WizardFrame::NavNext);   // configures the field loop
        form->CmdNav_Click(WizardFrame::NavNext);
        QCOMPARE(form->CurrentStep(), 4);
        // Opening wrote the current loop's 1.0 s, choosing the field loop 5.0 s.
        QTRY_COMPARE(SimRequestLog::valuesOf(m_online.log(), TagTimerThreshold), (QList<int>{10, 50}));
        const int since = SimRequestLog::writes(m_online.log()).size();
        form->TextParam[0]->setText(QStringLiteral("20.00"));
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        for (const char *step : {"alt:D", "type:1.0", "tab"})
            QVERIFY(UserInput::step(form, QLatin1String(step)));
        QTRY_VERIFY(form->navButton(WizardFrame::NavHelp)->hasFocus());
        QVERIFY(UserInput::step(form, QStringLiteral("alt:N")));
        QTRY_COMPARE(form->CurrentStep(), 5);
        QCOMPARE(form->TextParam[1]->text(), QStringLiteral("1.0"));
        int chartPoints = -1;
        form->runModal = [&](QDialog &dialog) {
            if (auto *chart = qobject_cast<FormDataLogger *>(&dialog))
                chartPoints = int(chart->plottedPoints().size());
        };
        QVERIFY(UserInput::step(form, QStringLiteral("click:CommandApplyStep")));
        QTRY_VERIFY(chartPoints >= 0);
        QStringList order;
        const QList<SimRequestLog::Write> writes = SimRequestLog::writes(m_online.log());
        for (int i = since; i < writes.size(); ++i)
            if (QList<int>{TagTimerThreshold, TagTimerLessOrEqual, TagDataLogCount}.contains(writes.at(i).tag))
                order << QStringLiteral("%1=%2").arg(writes.at(i).tag).arg(writes.at(i).value);
        QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("312=10 467=400 313=2000"));
        QCOMPARE(chartPoints, 400);
        form->close();
    }

    // A drive that stops answering: the time-out message, then the restore's
    // single message, which says that the drive may keep the test set-up; no
    // fault reset or save on the wire; the window closed.
    void silentDrive()
    {
        QPointer<FormWizardDriveTuning> form = startOnline();
        QVERIFY(form);
        m_online.sim().pause();
        form->OptionLoop[0]->setChecked(true);
        form->OptionLoop_Click(0);   // the current loop's step duration: 10
        QVERIFY(QTest::qWaitFor([&] { return !form; }, 20000));
        QCOMPARE(timeoutMessages(),
                 (QStringList{QStringLiteral("Timeout error writing to parameter 312."),
                              QStringLiteral("Timeout error writing to parameter 312.\r\n\r\n"
                                             "The drive may still hold the Tuning Tutorant's test configuration.")}));
        m_online.sim().resume();
        QVERIFY(SimRequestLog::valuesOf(m_online.log(), TagFaultReset).isEmpty());
        QVERIFY(SimRequestLog::valuesOf(m_online.log(), TagSaveParameters).isEmpty());
    }

    // Cancel on page 3 with no step applied: the links' destination selectors
    // are answered before anything is put back, so the torque reference the
    // link drove to 0 is back at 5.00 in the drive, and the save comes last.
    void restoreAfterLinksLetGo()
    {
        QPointer<FormWizardDriveTuning> form = configuredCurrentLoop(100);
        QVERIFY(form);
        const int link = form->TuningLinks(1) + 1;
        const int since = SimRequestLog::writes(m_online.log()).size();
        MessageService::setScriptedAnswers({MessageService::IdYes});
        form->CmdNav_Click(WizardFrame::NavCancel);
        QTRY_VERIFY_WITH_TIMEOUT(!form, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!SimRequestLog::writesOf(m_online.log(), TagSaveParameters).isEmpty(), 20000);
        ClassOrvanta *device = CurrentOrva();
        const quint32 from = device->ReadCount();
        QVERIFY(QTest::qWaitFor([&] { return device->ParamReadStamp(TagTorqueReference) > from; }, 15000));
        const QStringList writes = writesSince(m_online.log(), since);
        QVERIFY2(device->ParamValue(TagTorqueReference) == 500, qPrintable(writes.join(QLatin1Char(' '))));
        QVERIFY(writes.indexOf(QStringLiteral("%1=0").arg(link)) >= 0);
        QVERIFY(writes.indexOf(QStringLiteral("%1=0").arg(link)) < writes.indexOf(QStringLiteral("97=500")));
        QCOMPARE(writes.last(), QStringLiteral("406=1"));
    }

    // File > Exit while the restore runs: the restore goes on to its save,
    // then the program ends by itself; the save is the last write before
    // the line closes.
    void exitDuringTheRestore_data()
    {
        QTest::addColumn<bool>("during");
        QTest::newRow("File > Exit during the restore") << true;
        QTest::newRow("the program's end right after it") << false;
    }

    void exitDuringTheRestore()
    {
        QFETCH(bool, during);
        QPointer<FormWizardDriveTuning> form = configuredCurrentLoop(100);
        QVERIFY(form);
        MDIFormMain &main = m_online.window();
        const int since = SimRequestLog::writes(m_online.log()).size();
        QStringList writesAtOffline;
        QObject context;
        connect(main.onlineEngine(), &OnlineEngine::cameOffline, &context,
                [&] { writesAtOffline = writesSince(m_online.log(), since); });
        bool refused = false;
        if (during) {
            QTimer::singleShot(0, &context, [&] {
                main.menuItems.value(QStringLiteral("mnuFileExit"))->trigger();
                refused = !main.unloaded() && form && form->isVisible();
            });
        }
        MessageService::setScriptedAnswers({MessageService::IdYes});
        form->CmdNav_Click(WizardFrame::NavCancel);
        if (!during) {
            // As a signal that waited for the wizard ends the program: its
            // last write, the save, is still on its way.
            QVERIFY(!form || !form->isVisible());
            main.close();
        }
        QCOMPARE(refused, during);
        QTRY_VERIFY_WITH_TIMEOUT(main.unloaded(), 20000);
        QVERIFY2(writesAtOffline.contains(QStringLiteral("97=500")), qPrintable(writesAtOffline.join(QLatin1Char(' '))));
        QCOMPARE(writesAtOffline.last(), QStringLiteral("406=1"));
    }

    // The drive stops answering as the restore clears the selectors: the
    // time-out message, nothing put back, no fault reset and no save.
    void restoreStopsAtSilentSelectors()
    {
        QPointer<FormWizardDriveTuning> form = configuredCurrentLoop(0);
        QVERIFY(form);
        const int since = SimRequestLog::writes(m_online.log()).size();
        m_online.sim().pause();
        MessageService::setScriptedAnswers({MessageService::IdYes});
        form->CmdNav_Click(WizardFrame::NavCancel);
        QTRY_VERIFY_WITH_TIMEOUT(!form, 20000);
        const QStringList timeouts = timeoutMessages();
        QCOMPARE(timeouts.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Timeout error writing to parameter 3(6[79]|[7-9]\\d|40[0-5])\\.\r\n\r\n"
                                                   "The drive may still hold the Tuning Tutorant's test configuration\\.$"))
                     .match(timeouts.first()).hasMatch(),
                 qPrintable(timeouts.first()));
        // What the engine had sent meanwhile reaches the drive once it answers again.
        m_online.sim().resume();
        ClassOrvanta *device = CurrentOrva();
        const quint32 from = device->ReadCount();
        QVERIFY(QTest::qWaitFor([&] { return device && device->ReadCount() > from + 10; }, 20000));
        for (const QString &write : writesSince(m_online.log(), since)) {
            const int tag = write.section(QLatin1Char('='), 0, 0).toInt();
            QVERIFY2(tag >= TagInternalLinkFirst && tag <= TagInternalLinkLast && write.endsWith(QLatin1String("=0")),
                     qPrintable(write));
        }
    }

    // A running drive clock: the restore (cancel on page 0) puts the step
    // duration back, clears faults and saves, but never writes the clock.
    void restoreLeavesTheClock()
    {
        const auto clock = [](ClassOrvanta &d) {
            const qint32 at[7] = {5, 22, 10, 5, 14, 3, 24};   // Thursday 14.3.24 10:22:05
            for (int k = 0; k < 7; ++k)
                d.ParamUpdate(TagClockSeconds + k, at[k]);
        };
        QPointer<FormWizardDriveTuning> form = open(clock, {QStringLiteral("--clock")});
        QVERIFY(form);
        const QVector<qint32> snapshot = form->ParamSnapshot();
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(QTest::qWaitFor([&] { return device->ParamValue(TagClockSeconds) != snapshot.at(TagClockSeconds); },
                                15000));
        MessageService::setScriptedAnswers({MessageService::IdYes});
        form->CmdNav_Click(WizardFrame::NavCancel);
        QTRY_VERIFY_WITH_TIMEOUT(!form, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!SimRequestLog::writesOf(m_online.log(), TagSaveParameters).isEmpty(), 20000);
        const QStringList writes = writesSince(m_online.log(), 0);
        QVERIFY2(writes.contains(QStringLiteral("312=30")), qPrintable(writes.join(QLatin1Char(' '))));
        for (int tag = TagClockSeconds; tag <= TagClockYear; ++tag)
            QVERIFY2(SimRequestLog::writesOf(m_online.log(), tag).isEmpty(), qPrintable(writes.join(QLatin1Char(' '))));
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestTuningWizardOnline>(argc, argv, world);
}
#include "tst_tuningwizard_online.moc"

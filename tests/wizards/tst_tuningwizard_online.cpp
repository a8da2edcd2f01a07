// The loop-tuning wizard online against orvanta-sim: a recorded step of the
// field loop (what reaches the drive, read from the simulator's request
// log, and the chart with the recording), and a drive that stops answering
// (the write time-out, the restore's single message, no fault reset or save
// on the wire, the window closed).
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

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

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

    // The program online with a stopped drive whose field current demand is
    // set; the wizard open on page 2 with the field loop chosen.
    FormWizardDriveTuning *startOnline()
    {
        const auto values = [](ClassOrvanta &drive) {
            drive.ParamUpdate(TagFieldDemand, 5000);
            drive.ParamUpdate(TagTimerThreshold, 30);
        };
        if (!m_online.start(values, TagFieldDemand, 5000))
            return nullptr;
        MDIFormMain &w = m_online.window();
        MessageService::clearRecords();
        auto *form = new FormWizardDriveTuning(w, &w);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->CmdNav_Click(WizardFrame::NavNext);
        form->CmdNav_Click(WizardFrame::NavNext);
        form->OptionLoop[1]->setChecked(true);
        form->OptionLoop_Click(1);
        return form;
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

    // A drive that stops answering: the time-out message, then the restore's
    // single message; no fault reset or save on the wire; the window closed.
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
                              QStringLiteral("Timeout error writing to parameter 312.")}));
        m_online.sim().resume();
        QVERIFY(SimRequestLog::valuesOf(m_online.log(), TagFaultReset).isEmpty());
        QVERIFY(SimRequestLog::valuesOf(m_online.log(), TagSaveParameters).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestTuningWizardOnline>(argc, argv, world);
}
#include "tst_tuningwizard_online.moc"

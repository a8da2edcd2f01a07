// The basic set-up end to end: the program online against orvanta-sim,
// Tutorants > Basic Setup filled page by page and finished with the drive
// stopped; what reached the drive is read from the simulator's request log.
#include "app/MDIFormMain.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/WizardFrame.h"
#include "wizards/FormWizardBasic.h"

#include "common/MainWindowRun.h"
#include "common/OnlineProgram.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Points at the temporary folder made in main; it has to be set before the test object exists,
// because m_online takes it while the object is being built.
QTemporaryDir *world = nullptr;

// Position of the first write to the tag in the log, or -1 if it was never written.
int indexOfTag(const QList<SimRequestLog::Write> &writes, int tag)
{
    for (int i = 0; i < writes.size(); ++i)
        if (writes.at(i).tag == tag)
            return i;
    return -1;
}

} // namespace

class TestBasicSetupOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    // A 140 A regenerative drive, stopped, with the program online and the
    // drive's values read.
    bool startOnline()
    {
        // The callback sets the drive model on the simulated drive before the program goes online.
        return m_online.start([](ClassOrvanta &drive) { drive.ParamUpdate(TagDriveModel, 4); }, TagDriveModel, 4);
    }

private slots:
    void initTestCase() { ClassOrvanta::setPresetsFile(TestSupport::presetsPath()); }

    void init()
    {
        // Message state is reset for every data row, so the closing check sees only that row's
        // messages.
        MessageService::reset();
        MessageService::clearRecords();
    }

    // Ends the online session after each row, so the next row starts its own.
    void cleanup() { QVERIFY(m_online.finish()); }

    void finishOnline_data()
    {
        QTest::addColumn<int>("mode");
        // Tags that must be written before the single save write, which is last.
        QTest::addColumn<QList<int>>("writtenBefore406");
        QTest::newRow("standard velocity") << 0 << QList<int>{TagMotorCurrent, 218, TagRunAccelDecel};
        QTest::newRow("constant HP") << 1 << QList<int>{TagFieldDemand, TagFieldCrossoverEnable, TagMinFieldDemand,
                                                        TagVfbLossInhibit, TagFeedbackSelect};
    }

    void finishOnline()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, writtenBefore406);
        QVERIFY(startOnline());
        QAction *item = m_online.window().menuItems.value(QStringLiteral("mnuTutorantsBasic"));
        QVERIFY(item && item->isEnabled());

        QStringList route;
        bool saveEnabled = false;
        // trigger runs the wizard modally and does not return until it closes, so the pages are
        // filled from a zero-time timer that fires inside the wizard's event loop.
        QTimer::singleShot(0, this, [&] {
            FormWizardBasic *w = nullptr;
            // Takes the visible basic wizard among the top-level windows; if none is found the
            // timer does nothing and the route check fails.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<FormWizardBasic *>(top); found && found->isVisible())
                    w = found;
            if (!w)
                return;
            // The pages as a user fills them, Next after each.
            w->OptionOperatingMode[mode]->setChecked(true);
            // The five motor values, one per text box; 100 reaches TagMotorCurrent as 100.
            const QString motor[5] = {"100", "240", "1750", "8", "4"};
            for (int i = 0; i < 5; ++i)
                w->TextMotorData[i]->setText(motor[i]);
            if (mode == 1)
                w->OptionFeedback[2]->setChecked(true);
            // "12.50" reaches tag 218 as 1250 and "7.5" reaches TagRunAccelDecel as 75, as checked
            // below.
            w->TextRef[1]->setText(QStringLiteral("12.50"));
            w->TextRunAccelDecel[0]->setText(QStringLiteral("7.5"));
            // At most 12 clicks, so a page that refuses Next ends the loop instead of hanging;
            // each step is logged before its click, and the expected route skips page 1.
            for (int guard = 0; guard < 12 && w->CurrentStep() != 10; ++guard) {
                route << QString::number(w->CurrentStep());
                w->navButton(WizardFrame::NavNext)->click();
            }
            route << QString::number(w->CurrentStep());
            // Read before Finish, while the wizard and its box still exist.
            saveEnabled = w->CheckSaveDriveParameters->isEnabled() && w->CheckSaveDriveParameters->isChecked();
            w->navButton(WizardFrame::NavFinish)->click();
        });
        item->trigger();
        QCOMPARE(route.join(QLatin1Char(' ')), QStringLiteral("0 2 3 4 5 6 7 8 9 10"));
        QVERIFY(saveEnabled);
        // The save write may reach the simulator after trigger returns, so the log is polled for
        // up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(!SimRequestLog::writesOf(m_online.log(), TagSaveParameters).isEmpty(), 30000);

        const QList<SimRequestLog::Write> writes = SimRequestLog::writes(m_online.log());
        QStringList order;
        for (const SimRequestLog::Write &write : writes)
            order << QStringLiteral("%1=%2").arg(write.tag).arg(write.value);
        qInfo("written: %s", qPrintable(order.join(QLatin1Char(' '))));
        // The save is written once, with value 1, and after every other write.
        QCOMPARE(writes.last().tag, TagSaveParameters);
        QCOMPARE(writes.last().value, 1);
        QCOMPARE(SimRequestLog::writesOf(m_online.log(), TagSaveParameters).size(), 1);
        const int save = writes.size() - 1;
        for (int tag : writtenBefore406) {
            const int at = indexOfTag(writes, tag);
            // Each listed tag must be written, and before the save.
            QVERIFY2(at >= 0 && at < save, qPrintable(QString::number(tag)));
        }
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), TagMotorCurrent), QList<int>{100});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 218), QList<int>{1250});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), TagRunAccelDecel), QList<int>{75});
        if (mode == 1) {
            QCOMPARE(SimRequestLog::valuesOf(m_online.log(), TagFieldDemand), QList<int>{8000});
            QCOMPARE(SimRequestLog::valuesOf(m_online.log(), TagMinFieldDemand), QList<int>{4000});
            QCOMPARE(SimRequestLog::valuesOf(m_online.log(), TagFeedbackSelect), QList<int>{2});
        } else {
            // In standard velocity mode the field crossover and minimum field tags are never
            // written.
            QVERIFY(SimRequestLog::writesOf(m_online.log(), TagFieldCrossoverEnable).isEmpty());
            QVERIFY(SimRequestLog::writesOf(m_online.log(), TagMinFieldDemand).isEmpty());
        }
        // The only message boxes allowed are ones starting with "Read (Yes) or Write (No)".
        for (const MessageService::Record &r : MessageService::records())
            QVERIFY2(r.text.startsWith(QStringLiteral("Read (Yes) or Write (No)")), qPrintable(r.text));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    world = &dir;
    // The folder is prepared before the application exists, and world is set before the test
    // object is built.
    MainWindowRun::makeWorld(dir);
    QApplication app(argc, argv);
    TestBasicSetupOnline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_basicsetup_online.moc"

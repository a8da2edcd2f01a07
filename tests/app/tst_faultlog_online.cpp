// The fault log's commands end to end: the program started in checkout mode
// and online against orvanta-sim, whose drive holds a fault history from a
// parameter file; what reaches the drive is read from the simulator's
// request log, each line stamped with the monotonic clock.
#include "app/MDIFormMain.h"
#include "blocks/ClearFaultLogSequence.h"
#include "blocks/FormFaultLog.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/MainWindowRun.h"
#include "common/OnlineProgram.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

using SimRequestLog::Write;
using SimRequestLog::writesOf;

qint64 nowMs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

} // namespace

class TestFaultLogOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    // A drive with a latched fault and five history records, online, with
    // its fault log window open.
    FormFaultLog *startOnline()
    {
        const auto history = [](ClassOrvanta &drive) {
            for (int t = FaultLogTagFirst; t <= FaultLogTagLast; ++t)
                drive.ParamUpdate(t, (t - FaultLogTagFirst) % FaultLogEntrySize == 0 ? 17 : 3);
            drive.ParamUpdate(TagLatchedFault, 0x11);
        };
        const auto historyRead = [](ClassOrvanta &device) {
            return device.ParamValue(FaultLogTagLast) == 3 && device.ParamValue(TagLatchedFault) == 0x11;
        };
        if (!m_online.start(history, historyRead, {QStringLiteral("/CHECKOUT")}))
            return nullptr;
        MDIFormMain &w = m_online.window();
        w.menuItems.value(QStringLiteral("mnuBlockFaultLog"))->trigger();
        QMdiSubWindow *sub = w.workspace()->activeSubWindow();
        return sub ? qobject_cast<FormFaultLog *>(sub->widget()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    void init()
    {
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup() { QVERIFY(m_online.finish()); }

    // The unlock, at least the wait later the command, the history cleared
    // in the drive; the caption's changed mark as it was; closing the window
    // during the wait changes none of it.
    void clear_fault_log_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("closeDuringWait");
        QTest::newRow("unmodified") << false << false;
        QTest::newRow("modified, window closed") << true << true;
    }

    void clear_fault_log()
    {
        QFETCH(bool, modified);
        QFETCH(bool, closeDuringWait);
        FormFaultLog *log = startOnline();
        QVERIFY(log);
        ClassOrvanta *device = CurrentOrva();
        QVERIFY(!log->CommandClearFaultLog->isHidden());
        QTRY_VERIFY(log->FaultHistoryText().startsWith(QStringLiteral("Field Loss, OverCurrent, Tuesday, 3/3/2003")));
        device->setSoftwareModifiedFlag(false);
        if (modified)
            QVERIFY(device->setParamValue(115, device->ParamValue(115) == 0 ? 1 : 0));
        QCOMPARE(m_online.window().windowTitle().endsWith(QStringLiteral("*]")), modified);

        const qint64 clicked = nowMs();
        log->CommandClearFaultLog->click();
        if (closeDuringWait)
            qobject_cast<QMdiSubWindow *>(log->parentWidget())->close();
        QTRY_COMPARE_WITH_TIMEOUT(writesOf(m_online.log(), TagCommandEntry).size(), 2, 10000);
        const QList<Write> entry = writesOf(m_online.log(), TagCommandEntry);
        QCOMPARE(entry.at(0).value, CommandEntryUnlock);
        QCOMPARE(entry.at(1).value, CmdClearFaultLog);
        QVERIFY(entry.at(0).atMs >= clicked);
        const qint64 apart = entry.at(1).atMs - entry.at(0).atMs;
        QVERIFY2(apart >= ClearFaultLogSequence::DelayMs, qPrintable(QStringLiteral("%1 ms apart").arg(apart)));
        qInfo("unlock %lld ms after the click, the command %lld ms after the unlock", entry.at(0).atMs - clicked, apart);
        // The history reads back cleared.
        QTRY_VERIFY_WITH_TIMEOUT(
            [device] {
                for (int t = FaultLogTagFirst; t <= FaultLogTagLast; ++t)
                    if (device->ParamValue(t) != 0)
                        return false;
                return true;
            }(),
            10000);
        QCOMPARE(device->SoftwareModifiedFlag(), modified);
        QCOMPARE(m_online.window().windowTitle().endsWith(QStringLiteral("*]")), modified);
        for (const MessageService::Record &r : MessageService::records())
            QVERIFY2(r.text.startsWith(QStringLiteral("Read (Yes) or Write (No)")), qPrintable(r.text));
    }

    // Two clicks of Clear Fault, the second after the first reached the
    // drive, are two fault resets on the line.
    void clear_fault_twice()
    {
        FormFaultLog *log = startOnline();
        QVERIFY(log);
        ClassOrvanta *device = CurrentOrva();
        QTRY_VERIFY(log->CommandClearFault->isEnabled());
        log->CommandClearFault->click();
        QTRY_VERIFY(writesOf(m_online.log(), TagFaultReset).size() == 1 && device->ParamWriteFlag(TagFaultReset) == WriteInStep);
        QVERIFY(log->CommandClearFault->isEnabled());
        log->CommandClearFault->click();
        QTRY_COMPARE(writesOf(m_online.log(), TagFaultReset).size(), 2);
        for (const Write &w : writesOf(m_online.log(), TagFaultReset))
            QCOMPARE(w.value, 1);
        // The drive cleared its latched fault: the button follows.
        QTRY_VERIFY(device->ParamValue(TagLatchedFault) == 0 && !log->CommandClearFault->isEnabled());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    world = &dir;
    MainWindowRun::makeWorld(dir);
    QApplication app(argc, argv);
    TestFaultLogOnline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faultlog_online.moc"

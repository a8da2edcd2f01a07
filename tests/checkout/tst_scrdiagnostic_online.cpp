// SCR diagnostics end to end: the program started in checkout mode and
// online against orvanta-sim, whose drive takes its firmware versions from a
// parameter file; what reaches the drive is read from the simulator's
// request log.
#include "app/MDIFormMain.h"
#include "checkout/FormSCRDiagnostic.h"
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
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QTemporaryDir *world = nullptr;

using SimRequestLog::valuesOf;

// The window's own messages (the line's are not among them).
QStringList scrMessages()
{
    QStringList list;
    for (const MessageService::Record &r : MessageService::records())
        if (r.title == QLatin1String("DravixV2") && r.style == 48)
            list << r.text;
    return list;
}

} // namespace

class TestScrDiagnosticOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    // The program online with a drive of these firmware versions, and the
    // SCR window just opened from the Checkout menu.
    FormSCRDiagnostic *startOnline(int control, int trigger, const QString &phase)
    {
        const auto versions = [control, trigger](ClassOrvanta &drive) {
            drive.ParamUpdate(TagFirmwareVersion, control);
            drive.ParamUpdate(TagTriggerVersion, trigger);
        };
        const auto versionsRead = [control, trigger](ClassOrvanta &device) {
            return device.ParamValue(TagFirmwareVersion) == control && device.ParamValue(TagTriggerVersion) == trigger;
        };
        if (!m_online.start(versions, versionsRead, {QStringLiteral("/CHECKOUT")},
                            {QStringLiteral("--field-phase"), phase}))
            return nullptr;
        MessageService::clearRecords();
        return open();
    }

    FormSCRDiagnostic *open()
    {
        m_online.window().menuItems.value(QStringLiteral("mnuCheckoutSCRDiagnostic"))->trigger();
        return m_online.window().findChild<FormSCRDiagnostic *>();
    }

    void finish() { QVERIFY(m_online.finish()); }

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

    void cleanup() { finish(); }

    // The opening sequence on the wire, the phase found, a box that then
    // reaches the drive, and the end of the diagnostics on the wire however
    // the window is closed.
    void diagnostics_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("quit");
        QTest::newRow("phase B, close box") << 31 << 5 << "B" << "B" << QString() << false;
        QTest::newRow("phase C, quit") << 29 << 4 << "C" << "C" << QString() << true;
        QTest::newRow("no phase, close box") << 29 << 4 << "N" << "Error" << QString() << false;
        QTest::newRow("control 28, quit") << 28 << 5 << "B" << "B or C"
                                          << "Current Control Firmware Version: 28\r\nRequired Control Firmware "
                                             "Version: 29 or later\r\n\r\nSCR Diagnostics cannot be performed."
                                          << true;
        QTest::newRow("trigger 3, close box") << 29 << 3 << "B" << "B or C"
                                              << "Current Trigger Firmware Version: 3\r\nRequired Trigger Firmware "
                                                 "Version: 4 or later\r\n\r\nSCR Diagnostics cannot be performed."
                                              << false;
    }

    void diagnostics()
    {
        QFETCH(int, control);
        QFETCH(int, trigger);
        QFETCH(QString, phase);
        QFETCH(QString, label);
        QFETCH(QString, message);
        QFETCH(bool, quit);
        FormSCRDiagnostic *w = startOnline(control, trigger, phase);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        QCOMPARE(w->LabelFieldPhaseActual->text(), label);
        QCOMPARE(scrMessages(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool sound = message.isEmpty();
        const QList<int> opening = sound ? QList<int>{CommandEntryUnlock, CmdFieldPhasingDiagnostics, CmdScrDiagnostics}
                                         : QList<int>{};
        QCOMPARE(valuesOf(m_online.log(), TagCommandEntry), opening);

        // A box while the drive is in SCR diagnostics reaches it; otherwise nothing goes out.
        w->CheckFwdScr[0]->click();
        if (sound)
            QTRY_COMPARE_WITH_TIMEOUT(valuesOf(m_online.log(), TagScrDiagnostic), QList<int>{192}, 10000);

        if (quit) {
            m_online.window().close();
            QTRY_VERIFY_WITH_TIMEOUT(m_online.window().unloaded(), 20000);
        } else {
            qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
            QVERIFY(!m_online.window().findChild<FormSCRDiagnostic *>() || !w->isVisible());
        }
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(m_online.log(), TagCommandEntry), opening + QList<int>{CmdCommandEntryEnd}, 10000);
        QCOMPARE(valuesOf(m_online.log(), TagScrDiagnostic), sound ? QList<int>{192} : QList<int>{});
    }

    // A drive that stops answering: the unlock is given up after the wait,
    // and the window's controls then send nothing.
    void silentDrive()
    {
        FormSCRDiagnostic *w = startOnline(31, 5, QStringLiteral("B"));
        QVERIFY(w);
        // Let the first opening end, close it, then open again on a silent drive.
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        QPointer<FormSCRDiagnostic> first(w);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QTRY_VERIFY(first.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(CurrentOrva()->ParamWriteFlag(TagCommandEntry), int(WriteInStep), 10000);
        const int sentBefore = int(valuesOf(m_online.log(), TagCommandEntry).size());
        MessageService::clearRecords();

        m_online.sim().pause();
        QElapsedTimer clock;
        clock.start();
        w = open();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->opening(), 20000);
        const qint64 waited = clock.elapsed();
        qInfo("the unlock was given up after %lld ms", waited);
        QCOMPARE(scrMessages(), QStringList{QStringLiteral("Failed to unlock Command Entry.")});
        QVERIFY2(waited >= FormSCRDiagnostic::WriteWaitMs - 300, qPrintable(QString::number(waited)));
        QCOMPARE(w->LabelFieldPhaseActual->text(), QStringLiteral("B or C"));

        ClassOrvanta *device = CurrentOrva();
        const qint32 selection = device->ParamValue(TagScrDiagnostic);
        w->CheckFwdScr[0]->click();
        w->OptionFieldPhase[1]->click();
        QCOMPARE(device->ParamWriteFlag(TagScrDiagnostic), int(WriteInStep));
        QCOMPARE(device->ParamValue(TagScrDiagnostic), selection);
        QVERIFY(w->CheckRevScr[0]->isChecked());

        m_online.sim().resume();
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        // The unlock the drive then takes and the end; never a selection.
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(m_online.log(), TagCommandEntry).mid(sentBefore).endsWith(CmdCommandEntryEnd), 20000);
        QVERIFY(!valuesOf(m_online.log(), TagCommandEntry).mid(sentBefore).contains(CmdFieldPhasingDiagnostics));
        QVERIFY(valuesOf(m_online.log(), TagScrDiagnostic).size() == 0);
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestScrDiagnosticOnline>(argc, argv, world);
}

#include "tst_scrdiagnostic_online.moc"

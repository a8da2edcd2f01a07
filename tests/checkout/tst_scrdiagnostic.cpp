// The SCR diagnostics window offline on a fake host: the selection codes its
// boxes, options and symbols write while the command entry reads the SCR
// diagnostics code, the mirrored reverse boxes, and the opening sequence as
// it runs offline (every write taken at once).
#include "checkout/FormSCRDiagnostic.h"
#include "checkout/ScrSymbol.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/BlockWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

class TestScrDiagnostic : public QObject, BlockWindowFixture
{
    Q_OBJECT

    QPointer<FormSCRDiagnostic> m_window;

    // A window whose opening stops at the version check (firmware too old),
    // so the test sets the command entry itself.
    FormSCRDiagnostic *openStopped()
    {
        d().ParamUpdate(TagFirmwareVersion, FormSCRDiagnostic::RequiredControlVersion - 1);
        m_window = new FormSCRDiagnostic(m_host);
        if (!QTest::qWaitFor([this] { return !m_window->opening(); }, 5000))
            return nullptr;
        MessageService::clearRecords();
        return m_window;
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup()
    {
        delete m_window.data();
        tearDown();
    }
    void cleanupTestCase() { tearDownTestCase(); }

    // Actions, one letter and an index each: f forward box, d field box,
    // o field phase option, p forward symbol (Picture1), q field symbol
    // (Picture3). The code the SCR register holds last, and the reverse
    // boxes that show checked.
    void codes_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("commandEntry");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("reverseChecked");
        const int scr = CmdScrDiagnostics;
        QTest::newRow("forward 1 and 3") << QStringList{"f0", "f2"} << scr << 196 << QList<int>{0, 2};
        QTest::newRow("all six forward") << QStringList{"f0", "f1", "f2", "f3", "f4", "f5"} << scr << 254
                                         << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("forward 1 on and off") << QStringList{"f0", "f0"} << scr << 191 << QList<int>{};
        QTest::newRow("field 2 alone") << QStringList{"d1"} << scr << 142 << QList<int>{};
        QTest::newRow("both field") << QStringList{"d0", "d1"} << scr << 143 << QList<int>{};
        QTest::newRow("phase B") << QStringList{"o0"} << scr << 32 << QList<int>{};
        QTest::newRow("phase C") << QStringList{"o0", "o1"} << scr << 64 << QList<int>{};
        QTest::newRow("the last action decides") << QStringList{"f0", "o1", "d0"} << scr << 141 << QList<int>{0};
        QTest::newRow("symbol of SCR 3") << QStringList{"p2"} << scr << 195 << QList<int>{2};
        QTest::newRow("symbol of SCR 3 twice") << QStringList{"p2", "p2"} << scr << 191 << QList<int>{};
        QTest::newRow("field symbol 1") << QStringList{"q0"} << scr << 141 << QList<int>{};
        QTest::newRow("diode symbols do nothing") << QStringList{"p14", "p15"} << scr << -1 << QList<int>{};
        QTest::newRow("not in SCR diagnostics") << QStringList{"f0", "d1", "o0"} << 0 << -1 << QList<int>{0};
        QTest::newRow("field phasing") << QStringList{"f0"} << int(CmdFieldPhasingDiagnostics) << -1 << QList<int>{0};
    }

    void codes()
    {
        QFETCH(QStringList, actions);
        QFETCH(int, commandEntry);
        QFETCH(int, code);
        QFETCH(QList<int>, reverseChecked);
        FormSCRDiagnostic *w = openStopped();
        QVERIFY(w);
        d().ParamUpdate(TagCommandEntry, commandEntry);
        const qint32 untouched = 77;   // no selection code
        d().ParamUpdate(TagScrDiagnostic, untouched);
        for (const QString &a : actions) {
            const int i = a.mid(1).toInt();
            switch (a.at(0).toLatin1()) {
            case 'f': w->CheckFwdScr[i]->click(); break;
            case 'd': w->CheckFieldScr[i]->click(); break;
            case 'o': w->OptionFieldPhase[i]->click(); break;
            case 'p': QTest::mouseClick(w->Picture1[i], Qt::LeftButton); break;
            case 'q': QTest::mouseClick(w->Picture3[i], Qt::LeftButton); break;
            default: QFAIL(qPrintable(a));
            }
        }
        QCOMPARE(d().ParamValue(TagScrDiagnostic), code < 0 ? untouched : code);
        QList<int> shown;
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(w->CheckRevScr[i]->isChecked(), w->CheckFwdScr[i]->isChecked());
            QVERIFY(!w->CheckRevScr[i]->isEnabled());
            if (w->CheckRevScr[i]->isChecked())
                shown << i;
        }
        QCOMPARE(shown, reverseChecked);
        QVERIFY(texts().isEmpty());
    }

    // Offline every write is taken at once: the sequence goes through to
    // SCR diagnostics after its two-second wait, the label reads the phase
    // the device holds; version checks stop it with their messages.
    void openingOffline_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("commandEntry");
        QTest::addColumn<QString>("message");
        QTest::newRow("sound, phase B") << 29 << 4 << 1 << "B" << int(CmdScrDiagnostics) << QString();
        QTest::newRow("phase reads 2") << 31 << 5 << 2 << "Error" << int(CmdScrDiagnostics) << QString();
        QTest::newRow("control 28") << 28 << 5 << 1 << "B or C" << 0
                                    << "Current Control Firmware Version: 28\r\nRequired Control Firmware Version: 29 or "
                                       "later\r\n\r\nSCR Diagnostics cannot be performed.";
        QTest::newRow("trigger 3") << 29 << 3 << 1 << "B or C" << 0
                                   << "Current Trigger Firmware Version: 3\r\nRequired Trigger Firmware Version: 4 or "
                                      "later\r\n\r\nSCR Diagnostics cannot be performed.";
    }

    void openingOffline()
    {
        QFETCH(int, control);
        QFETCH(int, trigger);
        QFETCH(int, phase);
        QFETCH(QString, label);
        QFETCH(int, commandEntry);
        QFETCH(QString, message);
        d().ParamUpdate(TagFirmwareVersion, control);
        d().ParamUpdate(TagTriggerVersion, trigger);
        d().ParamUpdate(TagScrDiagnostic, phase);
        d().setSoftwareModifiedFlag(false);
        QElapsedTimer clock;
        clock.start();
        m_window = new FormSCRDiagnostic(m_host);
        QVERIFY(m_window->opening());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->opening(), 10000);
        if (message.isEmpty())
            QVERIFY(clock.elapsed() >= FormSCRDiagnostic::PhaseWaitMs - 100);
        QCOMPARE(m_window->LabelFieldPhaseActual->text(), label);
        QCOMPARE(d().ParamValue(TagCommandEntry), commandEntry);
        QCOMPARE(texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(MessageService::records().first().style, 48);
        // Commands leave the parameter file's changed mark alone.
        QVERIFY(!d().SoftwareModifiedFlag());
        // Closing ends the diagnostics.
        d().ParamUpdate(TagCommandEntry, CmdScrDiagnostics);
        m_window->close();
        QCOMPARE(d().ParamValue(TagCommandEntry), 0);
    }

    // The end goes to the drive the window opened on, not to the one that
    // is current at Close; when that drive is gone, nothing is written.
    void endOnTheDriveOpenedOn_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("another drive current") << false;
        QTest::newRow("the drive removed") << true;
    }

    void endOnTheDriveOpenedOn()
    {
        QFETCH(bool, removed);
        ClassOrvanta *first = &d();
        FormSCRDiagnostic *w = openStopped();
        QVERIFY(w);
        QVERIFY(AddNewDevice());
        ClassOrvanta *second = Devices::Orva().Item(2);
        for (ClassOrvanta *device : {first, second})
            device->ParamUpdate(TagCommandEntry, CmdScrDiagnostics);
        CurrentDevice = second->Key();
        if (removed)
            Devices::Orva().Remove(first->Key());
        w->close();
        QCOMPARE(second->ParamValue(TagCommandEntry), int(CmdScrDiagnostics));
        if (!removed)
            QCOMPARE(first->ParamValue(TagCommandEntry), 0);
        QVERIFY(texts().isEmpty());
    }

    // The end's own outcome decides the message, also when the line has
    // closed by the time the wait looks (an Offline that came while the end
    // waited closes the line right after the drive's answer).
    void endOutcomeAfterTheLineClosed_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("message");
        QTest::newRow("answered") << int(ClassOrvanta::WriteOutcome::Answered) << false;
        QTest::newRow("given up") << int(ClassOrvanta::WriteOutcome::GivenUp) << true;
        QTest::newRow("refused") << int(ClassOrvanta::WriteOutcome::Refused) << true;
    }

    void endOutcomeAfterTheLineClosed()
    {
        QFETCH(int, outcome);
        QFETCH(bool, message);
        FormSCRDiagnostic *w = openStopped();
        QVERIFY(w);
        d().ParamUpdate(TagCommandEntry, CmdScrDiagnostics);
        setOnline(true);
        // An earlier command was answered: that outcome must not count for the end.
        d().setParamWriteOutcome(TagCommandEntry, ClassOrvanta::WriteOutcome::Answered);
        // The engine's turn: the end settles, then the line closes.
        QTimer::singleShot(20, w, [this, outcome] {
            d().setParamWriteFlag(TagCommandEntry, WriteInStep);
            d().setParamWriteOutcome(TagCommandEntry, ClassOrvanta::WriteOutcome(outcome));
            setOnline(false);
        });
        w->close();
        QCOMPARE(texts(), message ? QStringList{QStringLiteral("The end of SCR Diagnostics was not answered by Orvanta1."
                                                               "\r\n\r\nThe drive may still be in SCR Diagnostics.")}
                                  : QStringList());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestScrDiagnostic test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scrdiagnostic.moc"

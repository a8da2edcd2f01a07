// The fault log window offline: the history texts, the Clear Fault button's
// state, and the Clear Fault Log sequence with its wait that outlives the
// window.
#include "blocks/BlockCatalog.h"
#include "blocks/ClearFaultLogSequence.h"
#include "blocks/FormFaultLog.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

#include "common/BlockWindowFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>


namespace {

// The eight fields of a history record: mask, seconds, minutes, hours,
// weekday, date, month, year.
using Record = QList<int>;

} // namespace

// Each test opens the window through BlockWindowFixture, whose d() is the device that records and
// tags are written to; setUp and tearDown run around every test.
class TestFaultLog : public QObject, BlockWindowFixture
{
    Q_OBJECT

    FormFaultLog *open() { return make<FormFaultLog>(QStringLiteral("FormFaultLog")); }

    // Writes a record's fields to consecutive tags from first, straight into the model with
    // ParamUpdate, as a scan would.
    void setRecord(int first, const Record &fields)
    {
        for (int i = 0; i < fields.size(); ++i)
            d().ParamUpdate(first + i, fields.at(i));
    }

private slots:
    void initTestCase() { setUpTestCase(); }

    void init()
    {
        // CheckoutMode is global and read when the window loads, so it is put back to false before
        // setUp, since some tests change it.
        CheckoutMode = false;
        setUp();
    }

    void cleanup() { tearDown(); }

    void cleanupTestCase()
    {
        // Leaves CheckoutMode false for whatever runs after this test case.
        CheckoutMode = false;
        tearDownTestCase();
    }

    // Names come from the mask bit by bit from bit 0, each followed by a comma and a space: 3 sets
    // bits 0 and 1, giving Field Loss and VFB Loss. Bits 11 to 15 have no name, so 0xF800 reads
    // None, and 1024 | 4096 shows only bit 10's External Fault.
    void getFault_data()
    {
        QTest::addColumn<qint32>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "None, ";
        QTest::newRow("bits 11 to 15 only") << 0xF800 << "None, ";
        QTest::newRow("field loss and VFB loss") << 3 << "Field Loss, VFB Loss, ";
        QTest::newRow("every bit") << -1
                                   << "Field Loss, VFB Loss, OverVoltage, OverSpeed, OverCurrent, OverTemp, PhaseLoss, "
                                      "CT ID Board Error, Phase Lock Error, Thermistor Open, External Fault, ";
        QTest::newRow("external fault and a high bit") << (1024 | 4096) << "External Fault, ";
    }

    void getFault()
    {
        QFETCH(qint32, mask);
        QFETCH(QString, text);
        QCOMPARE(FormFaultLog::GetFault(mask), text);
    }

    // Out-of-range fields roll over. Month 13 of 2007 becomes January 2008, and day 0 of March
    // 2008 becomes 2/29/2008. All zeros give day 0 of month 0 of 2000, which is 11/30/1999.
    // Two-digit years 30 and 29 map to 1930 and 2029. Seconds 75 after 23:59 wrap the time to
    // 12:00:15 AM, but the date stays 1/1/2005. The weekday comes only from its field: 0 reads
    // Null, 9 reads ?, and year 150 reads ?.
    void getFaultData_data()
    {
        QTest::addColumn<Record>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("example") << Record{17, 5, 22, 10, 4, 14, 3, 7}
                                 << "Field Loss, OverCurrent, Wednesday, 3/14/2007, 10:22:05 AM";
        QTest::newRow("all 0") << Record{0, 0, 0, 0, 0, 0, 0, 0} << "None, Null, 11/30/1999, 12:00:00 AM";
        QTest::newRow("weekday from its field") << Record{0, 0, 0, 12, 1, 14, 3, 7}
                                                << "None, Sunday, 3/14/2007, 12:00:00 PM";
        QTest::newRow("weekday 9") << Record{2, 9, 5, 13, 9, 14, 3, 7} << "VFB Loss, ?, 3/14/2007, 1:05:09 PM";
        QTest::newRow("year 150") << Record{0, 0, 0, 0, 4, 14, 3, 150} << "None, Wednesday, ?, 12:00:00 AM";
        QTest::newRow("month 13") << Record{0, 5, 22, 10, 3, 14, 13, 7} << "None, Tuesday, 1/14/2008, 10:22:05 AM";
        QTest::newRow("day 0") << Record{0, 0, 0, 0, 4, 0, 3, 8} << "None, Wednesday, 2/29/2008, 12:00:00 AM";
        QTest::newRow("1930 and 2029") << Record{0, 0, 0, 0, 0, 1, 1, 30} << "None, Null, 1/1/1930, 12:00:00 AM";
        QTest::newRow("2029") << Record{0, 0, 0, 0, 0, 31, 12, 29} << "None, Null, 12/31/2029, 12:00:00 AM";
        QTest::newRow("seconds carry") << Record{0, 75, 59, 23, 7, 1, 1, 5} << "None, Saturday, 1/1/2005, 12:00:15 AM";
        QTest::newRow("hours carry") << Record{0, 0, 0, 25, 7, 1, 1, 5} << "None, Saturday, 1/1/2005, 1:00:00 AM";
    }

    void getFaultData()
    {
        QFETCH(Record, record);
        QFETCH(QString, line);
        FormFaultLog *w = open();
        // Uses the third record rather than the first, so the result is shown to follow the tag
        // passed in.
        setRecord(FaultLogTagFirst + 2 * FaultLogEntrySize, record);
        QCOMPARE(w->GetFaultData(FaultLogTagFirst + 2 * FaultLogEntrySize), line);
    }

    // Five lines, the record at the first history tag first, each ended by
    // CR LF; the box shows them.
    void history()
    {
        FormFaultLog *w = open();
        setRecord(FaultLogTagFirst, {1, 5, 22, 10, 4, 14, 3, 7});
        // Only records 0 and 4 are filled; the others stay all zero and read as the all-zero line,
        // and year 1 gives 2001.
        setRecord(FaultLogTagFirst + 4 * FaultLogEntrySize, {2, 0, 0, 0, 1, 1, 1, 1});
        const QString text = w->FaultHistoryText();
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Splitting on the trailing CR LF leaves one empty piece after the last line, hence
        // FaultLogEntries + 1.
        QCOMPARE(lines.size(), FaultLogEntries + 1);
        QCOMPARE(lines.at(0), QStringLiteral("Field Loss, Wednesday, 3/14/2007, 10:22:05 AM"));
        QCOMPARE(lines.at(1), QStringLiteral("None, Null, 11/30/1999, 12:00:00 AM"));
        QCOMPARE(lines.at(4), QStringLiteral("VFB Loss, Sunday, 1/1/2001, 12:00:00 AM"));
        // Every LF in the text belongs to a CR LF pair.
        QCOMPARE(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
        w->RefreshBlockValues();
        // The box shows the same text with the CRs removed.
        QCOMPARE(w->TextFaultLog->toPlainText(), QString(text).remove(QLatin1Char('\r')));
        QVERIFY(w->TextFaultLog->isReadOnly());
        QCOMPARE(w->TextFaultLog->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    // Clear Fault: disabled at load outside checkout mode, then from the
    // first refresh on enabled exactly while the latched fault word is not
    // 0, in either mode. Clear Fault Log exists only in checkout mode.
    void buttons_data()
    {
        QTest::addColumn<bool>("checkout");
        QTest::newRow("normal") << false;
        QTest::newRow("checkout") << true;
    }

    void buttons()
    {
        QFETCH(bool, checkout);
        CheckoutMode = checkout;
        // With the latched fault at 0 at load, any enabled state at load comes from checkout mode
        // alone.
        d().ParamUpdate(TagLatchedFault, 0);
        FormFaultLog *w = open();
        QCOMPARE(w->CommandClearFault->isEnabled(), checkout);
        QCOMPARE(w->CommandClearFaultLog->isHidden(), !checkout);
        // From the first refresh on, the mode no longer matters: 0x10 and 0x8000 enable the button
        // and 0 disables it again.
        for (qint32 latched : {0, 0x10, 0x8000, 0}) {
            d().ParamUpdate(TagLatchedFault, latched);
            w->RefreshBlockValues();
            QCOMPARE(w->CommandClearFault->isEnabled(), latched != 0);
        }
        // Checkout mode is read only at load.
        CheckoutMode = !checkout;
        w->RefreshBlockValues();
        QCOMPARE(w->CommandClearFaultLog->isHidden(), !checkout);
    }

    void clear_fault_writes_the_reset()
    {
        FormFaultLog *w = open();
        // The modified mark is cleared first so that the click setting it can be seen.
        d().setSoftwareModifiedFlag(false);
        // Enabled by hand, since outside checkout mode the button is disabled at load.
        w->CommandClearFault->setEnabled(true);
        w->CommandClearFault->click();
        QCOMPARE(d().ParamValue(TagFaultReset), 1);
        QVERIFY(d().SoftwareModifiedFlag());
    }

    void clear_fault_log_refused_while_a_fault_is_present()
    {
        CheckoutMode = true;
        FormFaultLog *w = open();
        // A present fault blocks the log clear even while the latched fault is 0.
        d().ParamUpdate(TagPresentFault, 0x40);
        d().ParamUpdate(TagLatchedFault, 0);
        w->CommandClearFaultLog->click();
        QCOMPARE(MessageService::records().size(), 1);
        const MessageService::Record r = MessageService::records().at(0);
        QCOMPARE(r.text, QStringLiteral("Please clear currently lathched fault, and try again."));
        QCOMPARE(r.title, QStringLiteral("DravixV2"));
        QCOMPARE(r.style, int(MessageService::OkOnly | MessageService::Exclamation));
        // After the refusal nothing has been written to the command entry tag.
        QCOMPARE(d().ParamValue(TagCommandEntry), 0);
    }

    // The unlock at once, the command at least the wait later on the device
    // the sequence started on, whatever happens meanwhile; the modified mark
    // stays as it was.
    void clear_fault_log_sequence_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("unmodified") << false << "";
        QTest::newRow("modified") << true << "";
        QTest::newRow("window closed") << false << "close";
        QTest::newRow("other device current") << true << "switch";
        QTest::newRow("device removed") << false << "remove";
    }

    void clear_fault_log_sequence()
    {
        QFETCH(bool, modified);
        QFETCH(QString, meanwhile);
        CheckoutMode = true;
        // Adds a second device as item 2 to check that the delayed command never lands there.
        QVERIFY(AddNewDevice());
        ClassOrvanta &device = d();
        ClassOrvanta &other = *Devices::Orva().Item(2);
        device.setSoftwareModifiedFlag(modified);
        other.setSoftwareModifiedFlag(false);
        FormFaultLog *w = open();
        // The timer starts before the click so the elapsed time covers the whole wait.
        QElapsedTimer clock;
        clock.start();
        w->CommandClearFaultLog->click();
        // The unlock is written at once on the click; the clear command follows only after
        // DelayMs.
        QCOMPARE(device.ParamValue(TagCommandEntry), CommandEntryUnlock);
        QCOMPARE(device.SoftwareModifiedFlag(), modified);
        if (meanwhile == QLatin1String("close")) {
            w->close();
            // Tearing down after the close shows that the pending command no longer needs the
            // window.
            tearDown();
        } else if (meanwhile == QLatin1String("switch")) {
            CurrentDevice = 2;
        } else if (meanwhile == QLatin1String("remove")) {
            device.setSoftwareModifiedFlag(false);
            // Once the device is gone, the test can only check that nothing reached the other
            // device after the same wait.
            Devices::Orva().Remove(1);
            // A timer of the same wait started later ends after the sequence's.
            bool waited = false;
            QTimer::singleShot(ClearFaultLogSequence::DelayMs, Qt::PreciseTimer, this, [&waited] { waited = true; });
            // QTRY_VERIFY runs the event loop while it waits, so the sequence's own timer can fire
            // before this one.
            QTRY_VERIFY(waited);
            QCOMPARE(other.ParamValue(TagCommandEntry), 0);
            return;
        }
        // Polls while the event loop runs, so the delayed write of the sequence can arrive.
        QTRY_COMPARE(device.ParamValue(TagCommandEntry), CmdClearFaultLog);
        // Shows that the command waited at least DelayMs after the click.
        QVERIFY(clock.elapsed() >= ClearFaultLogSequence::DelayMs);
        QCOMPARE(device.SoftwareModifiedFlag(), modified);
        QCOMPARE(other.ParamValue(TagCommandEntry), 0);
        QVERIFY(!other.SoftwareModifiedFlag());
        QVERIFY(MessageService::records().isEmpty());
    }
};

QTEST_MAIN(TestFaultLog)
#include "tst_faultlog.moc"

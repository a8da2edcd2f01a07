#include "blocks/BlockCatalog.h"
#include "blocks/FormDateTime.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "sim/OrvantaSimDrive.h"

#include "common/EngineRig.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int Clock = 256;   // seconds; minutes, hours, weekday, date, month, year follow

const QDateTime SundayNight(QDate(2005, 1, 2), QTime(23, 59, 59));

} // namespace

// The date/time window: the drive clock's texts, the PC's clock through a
// fixed instant, and Set to System offline and against a simulated drive.
class TestDateTimeWindow : public QObject
{
    Q_OBJECT

    FakeWindowHost m_host;

    std::unique_ptr<FormDateTime> open(const QDateTime &now = SundayNight)
    {
        auto w = std::make_unique<FormDateTime>(*BlockCatalog::find(QStringLiteral("FormDateTime")), m_host, 0);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->systemClock = [now] { return now; };
        return w;
    }

    // Puts the seven clock fields into the model as a scan would (no limits).
    static void setClock(ClassOrvanta &d, const QVector<qint32> &fields)
    {
        for (int k = 0; k < fields.size(); ++k)
            d.ParamUpdate(Clock + k, fields.at(k));
    }

    static QVector<qint32> clockOf(const ClassOrvanta &d)
    {
        QVector<qint32> v;
        for (int k = 0; k < 7; ++k)
            v << d.ParamValue(Clock + k);
        return v;
    }


private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        // The window's texts do not follow the user's locale.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    void init()
    {
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanupTestCase() { Devices::reset(); }

    void drive_and_system_texts_data()
    {
        QTest::addColumn<QVector<qint32>>("fields");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("all zero") << QVector<qint32>{0, 0, 0, 0, 0, 0, 0} << "Null, 11/30/1999" << "12:00:00 AM";
        // 14 March 2007 was a Wednesday; the weekday field says Monday.
        QTest::newRow("weekday from its field") << QVector<qint32>{5, 22, 10, 2, 14, 3, 7} << "Monday, 3/14/2007"
                                                << "10:22:05 AM";
        QTest::newRow("afternoon") << QVector<qint32>{0, 30, 15, 7, 31, 12, 99} << "Saturday, 12/31/1999"
                                   << "3:30:00 PM";
        QTest::newRow("no weekday, no year") << QVector<qint32>{0, 0, 12, 9, 1, 1, 150} << "?, ?" << "12:00:00 PM";
    }

    void drive_and_system_texts()
    {
        QFETCH(QVector<qint32>, fields);
        QFETCH(QString, date);
        QFETCH(QString, time);
        setClock(*CurrentOrva(), fields);
        auto w = open();
        w->RefreshBlockValues();
        QCOMPARE(w->LabelDriveDate->text(), date);
        QCOMPARE(w->LabelDriveTime->text(), time);
        QCOMPARE(w->LabelSystemDate->text(), QStringLiteral("Sunday, 1/2/05"));
        QCOMPARE(w->LabelSystemTime->text(), QStringLiteral("11:59:59 PM"));
        // The rows go on showing their values.
        for (int k = 0; k < 7; ++k)
            QCOMPARE(w->Text1[k]->text(), QString::number(fields.at(k)));
    }

    // Rows top to bottom Day, Month, Date, Year, Hours, Minutes, Seconds,
    // by their own index; none of them drags or takes a drop.
    void rows_in_shown_order_without_linking()
    {
        auto w = open();
        w->show();
        const int shown[] = {3, 5, 4, 6, 2, 1, 0};
        const QStringList captions{"(259) Day", "(261) Month", "(260) Date", "(262) Year",
                                   "(258) Hours", "(257) Minutes", "(256) Seconds"};
        for (int i = 0; i < 7; ++i) {
            const int row = shown[i];
            QCOMPARE(w->rowTag(row), Clock + row);
            QCOMPARE(w->Label1[row]->text(), captions.at(i));
            if (i > 0)
                QVERIFY(w->Label1[row]->y() > w->Label1[shown[i - 1]]->y());
            QVERIFY(!w->dragData(row));
            QVERIFY(!w->Label1[row]->acceptDrops());
        }
        QCOMPARE(w->CommandSet->text(), QStringLiteral("&Set to System"));
        QCOMPARE(w->CommandSet->toolTip(), QStringLiteral("Sets drive date/time to System date/time"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Date/Time"));
    }

    void set_to_system_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QVector<qint32>>("fields");
        QTest::newRow("Sunday 2005") << SundayNight << QVector<qint32>{59, 59, 23, 1, 2, 1, 5};
        QTest::newRow("Saturday 2026") << QDateTime(QDate(2026, 3, 14), QTime(10, 22, 5))
                                       << QVector<qint32>{5, 22, 10, 7, 14, 3, 26};
    }

    void set_to_system()
    {
        QFETCH(QDateTime, now);
        QFETCH(QVector<qint32>, fields);
        auto w = open(now);
        w->CommandSet->click();
        QCOMPARE(clockOf(*CurrentOrva()), fields);
        QVERIFY(MessageService::records().isEmpty());
    }

    // The clock is read once: a second that turns the day while the fields
    // are written cannot mix two instants.
    void set_to_system_reads_the_clock_once()
    {
        auto w = open();
        int reads = 0;
        w->systemClock = [&reads] {
            return ++reads == 1 ? SundayNight : SundayNight.addSecs(1);
        };
        w->CommandSet_Click();
        QCOMPARE(reads, 1);
        QCOMPARE(clockOf(*CurrentOrva()), (QVector<qint32>{59, 59, 23, 1, 2, 1, 5}));
    }

    // Online only the fields that differ from the drive's go on the wire,
    // lowest tag first, and the drive keeps them.
    void online_only_changed_fields_are_sent()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        // Seconds and weekday differ from the PC's instant; year too.
        QCOMPARE(drive->writeRegisters(Clock, {0, 59, 23, 6, 2, 1, 4}), quint8(0));
        ClassOrvanta *device = rig.addDevice(1);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(EngineRig::waitFor([&] { return device->ParamValue(Clock + 3) == 6; }));
        QVERIFY(rig.waitScanPasses(1, 1));
        CurrentDevice = device->Key();
        m_host.online = true;

        auto w = open();
        w->CommandSet->click();
        QVERIFY(EngineRig::waitFor([&] { return rig.writtenRegisters().size() >= 3; }));
        QVERIFY(rig.waitScanPasses(1, 1));
        QCOMPARE(rig.writtenRegisters(), (QList<int>{256, 259, 262}));
        QVector<quint16> registers;
        QCOMPARE(drive->readRegisters(Clock, 7, &registers), quint8(0));
        QCOMPARE(registers, (QVector<quint16>{59, 59, 23, 1, 2, 1, 5}));
        m_host.online = false;
        QVERIFY(rig.goOffline());
    }
};

QTEST_MAIN(TestDateTimeWindow)
#include "tst_datetimewindow.moc"

// The online engine against the orvanta-sim program in a process of its own:
// the simulator's drive options as the engine sees them, a drive whose
// replies come late, and a simulator that dies in the middle of the scan.

#include <QTemporaryDir>
#include <QtTest>

#include "common/EngineRig.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/Tags.h"

class TestOnlineEngineSimProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void options_data();
    void options();
    void lateRepliesNeverLandOnAnotherTag_data();
    void lateRepliesNeverLandOnAnotherTag();
    void killedMidScan();
};

void TestOnlineEngineSimProcess::initTestCase()
{
    TestSupport::isolateUserFiles();
    QVERIFY2(QFile::exists(SimProcess::program()), qPrintable(SimProcess::program() + " is not built"));
}

void TestOnlineEngineSimProcess::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");            // -1: offline with the invalid-word message
    QTest::addColumn<int>("countOffset");     // the drive's count less the program's
    QTest::addColumn<bool>("conflict");

    QTest::newRow("mode 0") << QStringList{} << 0 << 0 << false;
    QTest::newRow("mode 1") << QStringList{QStringLiteral("--mode"), QStringLiteral("1")} << 1 << 0 << false;
    QTest::newRow("test word") << QStringList{QStringLiteral("--test-word"), QStringLiteral("1234")} << -1 << 0
                               << false;
    QTest::newRow("count above") << QStringList{QStringLiteral("--count"), QStringLiteral("+7")} << 0 << 7 << true;
    QTest::newRow("count below") << QStringList{QStringLiteral("--count"), QStringLiteral("-50")} << 0 << -50
                                 << false;
}

void TestOnlineEngineSimProcess::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(int, countOffset);
    QFETCH(bool, conflict);

    EngineRig rig;
    ClassOrvanta *device = rig.addDevice(1);
    const int software = device->ParamCountSoftware();
    // "+N" and "-N" count from the program's own count.
    for (QString &argument : arguments)
        if (argument.startsWith(QLatin1Char('+')) || (argument.startsWith(QLatin1Char('-')) && argument.size() > 1
                                                      && argument.at(1).isDigit()))
            argument = QString::number(software + argument.toInt());

    SimProcess sim;
    QString error;
    QVERIFY2(sim.start(QStringList{QStringLiteral("--no-pace"), QStringLiteral("--settings"),
                                   QStringLiteral("38400,N,8,1"), QStringLiteral("--presets"),
                                   TestSupport::presetsPath()} + arguments,
                       &error),
             qPrintable(error));
    rig.port.setCommPort(sim.portPath());
    rig.port.setSettings(QStringLiteral("38400,N,8,1"));
    QVERIFY(rig.goOnline());

    if (mode < 0) {
        QVERIFY(rig.offline());
        QCOMPARE(rig.host.messages.size(), 1);
        QCOMPARE(rig.host.messages.at(0).text,
                 QStringLiteral("Invalid Addressing Mode Response. Switching offline."));
        return;
    }
    QCOMPARE(rig.master.mbAddrMode(), mode);
    QCOMPARE(int(device->ParamCountHardware()), qMin(software, software + countOffset));
    QCOMPARE(rig.host.count(QStringLiteral("version")), conflict ? 1 : 0);
    // The scan runs on without complaint.
    QVERIFY(rig.waitFor([&] { return rig.engine.ScanIndex() > 1; }));
    QVERIFY(rig.host.messages.isEmpty());
    QVERIFY(rig.goOffline());
}

void TestOnlineEngineSimProcess::lateRepliesNeverLandOnAnotherTag_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("timeoutLevel");
    QTest::addColumn<bool>("completes");    // else: the communication error, nothing read

    // The master's time-out is 220 ms, as the program's default.
    for (int late : {300, 450, 500, 700, 1000})
        QTest::addRow("late %d", late) << QStringLiteral("late=%1").arg(late) << 25 << true;
    QTest::newRow("late now and then") << QStringLiteral("5@late=900") << 25 << true;
    // Beyond the retries: five attempts of 220 ms never see a reply 3 s late.
    QTest::newRow("late 3000") << QStringLiteral("late=3000") << 5 << false;
}

// A drive that answers every request correctly but late, with a value of
// its own in each tag: going online, reading and saving never puts one
// tag's value into another, nor makes the parameter count or the model
// another register's. Either the read completes with the drive's values or
// the communication error is shown and the tags keep what they held.
void TestOnlineEngineSimProcess::lateRepliesNeverLandOnAnotherTag()
{
    QFETCH(QString, fault);
    QFETCH(int, timeoutLevel);
    QFETCH(bool, completes);

    EngineRig rig;
    ClassOrvanta *device = rig.addDevice(1);
    const int software = device->ParamCountSoftware();
    const int driveCount = software - 12;   // told apart from the program's own count
    const int driveModel = 5;

    // The drive's parameter file: 1000 + t in every tag, and a model of its own.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString driveFile = dir.filePath(QStringLiteral("drive.fil"));
    {
        ClassOrvanta values;
        values.setNetworkAddress(1);
        for (int t = 0; t < software; ++t)
            values.ParamUpdate(t, 1000 + t);
        values.ParamUpdate(TagDriveModel, driveModel);
        QVERIFY(values.SaveSettingsToFile(driveFile));
    }
    // The tags that hold their mark in the drive: as loaded (the rules may
    // move some), left alone by the drive's emulation and not answered by
    // the drive itself (the count, the address test, the unsaved flag, the
    // data logger).
    QList<int> marked;
    {
        ClassOrvanta drive;
        QVERIFY(drive.LoadSettingsFromFile(driveFile));
        ClassOrvanta emulated = drive;
        for (int i = 0; i < 3; ++i)
            emulated.Emulate();
        for (int t = 0; t < driveCount; ++t)
            if (drive.ParamValue(t) == 1000 + t && emulated.ParamValue(t) == 1000 + t
                && device->ParamValue(t) != 1000 + t && !DriveCommand::isCommandTag(t) && t != TagNotSaved
                && t != TagParameterCount && t != TagAddressTest && t != TagAddressTestMode1)
                marked << t;
        QCOMPARE(drive.ParamValue(TagDriveModel), driveModel);
    }
    QVERIFY2(marked.size() > 400, qPrintable(QString::number(marked.size())));
    QVector<qint32> before(software);
    for (int t = 0; t < software; ++t)
        before[t] = device->ParamValue(t);
    QVERIFY(before[TagDriveModel] != driveModel);

    // No tag ever holds another tag's value, checked after every reply, not
    // only at the end. (On the way a tag may hold what the program's own
    // rules make of a value just read.)
    QStringList wrong;
    auto check = [&](const ClassOrvanta &d, const QString &where) {
        for (int t : marked) {
            const qint32 v = d.ParamValue(t);
            if (v != 1000 + t && v != before[t] && v >= 1000 && v < 1000 + software && wrong.size() < 5)
                wrong << QStringLiteral("%1: tag %2 holds %3").arg(where).arg(t).arg(v);
        }
        const qint32 model = d.ParamValue(TagDriveModel);
        if (model != driveModel && model != before[TagDriveModel] && wrong.size() < 5)
            wrong << QStringLiteral("%1: model %2").arg(where).arg(model);
        const int count = d.ParamCountHardware();
        if (count != driveCount && count != software && wrong.size() < 5)
            wrong << QStringLiteral("%1: parameter count %2").arg(where).arg(count);
        // A count above the program's would have been a word of another register.
        if (rig.host.count(QStringLiteral("version")) > 0 && wrong.size() < 5)
            wrong << QStringLiteral("%1: version conflict").arg(where);
    };
    QObject::connect(&rig.master, &ModbusMaster::mbEvent, &rig.master,
                     [&] { check(*device, QStringLiteral("online")); });
    // The tags not (yet) holding the drive's value.
    auto unread = [&] {
        QStringList tags;
        for (int t : marked)
            if (device->ParamValue(t) != 1000 + t)
                tags << QString::number(t);
        if (device->ParamValue(TagDriveModel) != driveModel)
            tags << QStringLiteral("model");
        return tags;
    };
    auto allRead = [&] { return unread().isEmpty(); };

    SimProcess sim;
    QString error;
    QVERIFY2(sim.start({QStringLiteral("--no-pace"), QStringLiteral("--settings"), QStringLiteral("38400,N,8,1"),
                        QStringLiteral("--presets"), TestSupport::presetsPath(), QStringLiteral("--address"),
                        QStringLiteral("1:") + driveFile, QStringLiteral("--count"), QString::number(driveCount),
                        QStringLiteral("--fault"), fault},
                       &error),
             qPrintable(error));
    rig.port.setCommPort(sim.portPath());
    rig.port.setSettings(QStringLiteral("38400,N,8,1"));
    rig.setTimings(220, 60);
    rig.setLevels(25, timeoutLevel);
    rig.engine.RunCommStateMachine(true);
    if (completes) {
        QVERIFY2(rig.waitFor([&] { return allRead() || rig.offline(); }, 60000),
                 qPrintable(QStringLiteral("not read: ") + unread().mid(0, 20).join(QLatin1Char(' '))
                            + QStringLiteral("; ") + rig.host.calls.mid(0, 20).join(QLatin1Char(','))));
        QVERIFY(rig.goOffline(20000));
        QCOMPARE(int(device->ParamCountHardware()), driveCount);
        QCOMPARE(rig.host.count(QStringLiteral("commerror")), 0);
    } else {
        QVERIFY(rig.waitFor([&] { return rig.offline(); }, 20000));
        QCOMPARE(int(device->ParamCountHardware()), software);
        QCOMPARE(rig.host.callsStartingWith(QStringLiteral("commerror")),
                 QStringList{QStringLiteral("commerror 1|No Response Timeout|None")});
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(allRead(), completes);

    // What was saved holds the same.
    const QString saved = dir.filePath(QStringLiteral("saved.fil"));
    QVERIFY(device->SaveSettingsToFile(saved));
    ClassOrvanta reloaded;
    QVERIFY(reloaded.LoadSettingsFromFile(saved));
    check(reloaded, QStringLiteral("saved"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    for (int t : marked)
        QCOMPARE(reloaded.ParamValue(t), completes ? 1000 + t : before[t]);
}

void TestOnlineEngineSimProcess::killedMidScan()
{
    EngineRig rig;
    rig.addDevice(1);
    rig.addDevice(2);
    SimProcess sim;
    QString error;
    QVERIFY2(sim.start({QStringLiteral("--no-pace"), QStringLiteral("--settings"), QStringLiteral("38400,N,8,1"),
                        QStringLiteral("--presets"), TestSupport::presetsPath(), QStringLiteral("--address"),
                        QStringLiteral("1"), QStringLiteral("--address"), QStringLiteral("2")},
                       &error),
             qPrintable(error));
    rig.port.setCommPort(sim.portPath());
    rig.port.setSettings(QStringLiteral("38400,N,8,1"));
    QVERIFY(rig.goOnline());
    // Some scanning of both drives first.
    QVERIFY(rig.waitFor([&] { return rig.engine.DeviceIndex() == 2; }));
    QVERIFY(rig.waitFor([&] { return rig.engine.DeviceIndex() == 1; }));
    sim.kill();
    verifyOfflineAfterLineLost(rig);
}

QTEST_GUILESS_MAIN(TestOnlineEngineSimProcess)
#include "tst_onlineengine_simprocess.moc"

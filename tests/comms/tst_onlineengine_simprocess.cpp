// The online engine against the orvanta-sim program in a process of its own:
// the simulator's drive options as the engine sees them, and a simulator
// that dies in the middle of the scan.

#include <QtTest>

#include "common/EngineRig.h"
#include "common/SimProcess.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"

class TestOnlineEngineSimProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void options_data();
    void options();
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

// The checkout steps' preset files: written at build time by our own tool,
// loadable, the same on every run, and holding what the steps rely on.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/DriveCommand.h"
#include "model/ParameterFiles.h"
#include "model/Tags.h"
#include "platform/MessageService.h"

namespace {

// The nine files the tool must write; sameOnSecondRun also expects the tool's output folder to
// hold exactly this many files.
const QStringList FileNames{
    QStringLiteral("DigitalInputsRelayOutputs.Orva"), QStringLiteral("AnalogFreqInputs.Orva"),
    QStringLiteral("AnalogFreqOutputs.Orva"), QStringLiteral("FieldControl.Orva"), QStringLiteral("ArmIScaling.Orva"),
    QStringLiteral("FoldbackOverCurrent.Orva"), QStringLiteral("VelocityFeedbackScaling.Orva"),
    QStringLiteral("Jog.orva"), QStringLiteral("Run.orva")};

// Path of a file the build wrote into the Checkout folder under the binary folder.
QString builtFile(const QString &name)
{
    return TestSupport::binDir() + QStringLiteral("/Checkout/") + name;
}

} // namespace

class TestCheckoutPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesLoad();
    void sameOnSecondRun();
    void values_data();
    void values();
    void limitsAdmitTestLevels_data();
    void limitsAdmitTestLevels();
    void commandsUntouched();
    void badLinesFailTheBuild_data();
    void badLinesFailTheBuild();
};

void TestCheckoutPresets::initTestCase()
{
    // The user's files are isolated, the model reads the test presets table, and no scripted
    // answers are set before any device is built.
    TestSupport::isolateUserFiles();
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    MessageService::setScriptedAnswers({});
}

void TestCheckoutPresets::filesLoad()
{
    // A fresh device for each file, so one file's load cannot colour the next. A failure message
    // carries the file name and any messages taken.
    for (const QString &name : FileNames) {
        ClassOrvanta device;
        QVERIFY2(device.LoadSettingsFromFile(builtFile(name)), qPrintable(name + TestSupport::takeMessages().join(u'|')));
    }
    // Successful loads must leave no messages behind.
    QVERIFY(TestSupport::takeMessages().isEmpty());
}

void TestCheckoutPresets::sameOnSecondRun()
{
    QTemporaryDir dir;
    QProcess tool;
    // Runs the tool again with the same presets table and source into a temporary folder. Each
    // record's value, limits and attributes are then compared with the built copy, so an unstable
    // tool output fails here.
    tool.start(TestSupport::binDir() + QStringLiteral("/../buildtools/make_checkout_presets"),
               {TestSupport::presetsPath(), TestSupport::sourceDir() + QStringLiteral("/resources/checkout-presets.txt"),
                dir.path()});
    // Allows the tool up to 60 seconds; the test fails if it has not finished by then.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // The output must hold neither extra nor missing files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), FileNames.size());
    for (const QString &name : FileNames) {
        QVector<ParameterFiles::SettingsRecord> built, again;
        QVERIFY(ParameterFiles::ReadSettingsTable(builtFile(name), built));
        QVERIFY(ParameterFiles::ReadSettingsTable(dir.filePath(name), again));
        QCOMPARE(again.size(), built.size());
        for (int i = 0; i < built.size(); ++i) {
            QCOMPARE(again.at(i).value, built.at(i).value);
            QCOMPARE(again.at(i).min, built.at(i).min);
            QCOMPARE(again.at(i).max, built.at(i).max);
            QCOMPARE(again.at(i).attributes, built.at(i).attributes);
        }
    }
}

void TestCheckoutPresets::values_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("value");
    const QString dig = QStringLiteral("DigitalInputsRelayOutputs.Orva");
    // Relays 1 to 3 (tags 69 to 71) hold the tag numbers of inputs 1 to 3 (132 to 134) as their
    // values.
    QTest::newRow("relay 1 follows input 1") << dig << 69 << 132;
    QTest::newRow("relay 2 follows input 2") << dig << 70 << 133;
    QTest::newRow("relay 3 follows input 3") << dig << 71 << 134;
    QTest::newRow("input 4 drives the fans") << dig << 4 << 410;
    const QString out = QStringLiteral("AnalogFreqOutputs.Orva");
    QTest::newRow("analog output 1 from 115") << out << 81 << 115;
    QTest::newRow("analog output 2 from 116") << out << 82 << 116;
    QTest::newRow("frequency output from 117") << out << 89 << 117;
    QTest::newRow("frequency mode") << out << 90 << 0;
    QTest::newRow("analog output 1 full scale") << out << 83 << 10000;
    QTest::newRow("frequency output full scale") << out << 95 << 10000;
    QTest::newRow("open-loop field") << QStringLiteral("FieldControl.Orva") << 329 << 1;
    QTest::newRow("open-loop armature") << QStringLiteral("ArmIScaling.Orva") << 104 << 1;
    QTest::newRow("jog slowly") << QStringLiteral("Jog.orva") << 221 << 500;
    QTest::newRow("run slowly") << QStringLiteral("Run.orva") << 217 << 1000;
}

void TestCheckoutPresets::values()
{
    QFETCH(QString, file);
    QFETCH(int, tag);
    QFETCH(int, value);
    ClassOrvanta device;
    QVERIFY(device.LoadSettingsFromFile(builtFile(file)));
    QCOMPARE(device.ParamValue(tag), value);
}

void TestCheckoutPresets::limitsAdmitTestLevels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    const QString out = QStringLiteral("AnalogFreqOutputs.Orva");
    // Tag 115 must admit 16384, above the +10000 level, for the memory test named in this row.
    QTest::newRow("115 levels and the memory test") << out << 115 << -10000 << 16384;
    QTest::newRow("116 levels") << out << 116 << -10000 << 10000;
    QTest::newRow("117 levels") << out << 117 << 0 << 10000;
    QTest::newRow("analog inputs, whole counts") << QStringLiteral("AnalogFreqInputs.Orva") << 139 << -2048 << 2047;
    QTest::newRow("field levels") << QStringLiteral("FieldControl.Orva") << 330 << 0 << 6700;
    // The drive's own rated current (tag 122), its full scale.
    QTest::newRow("motor current") << QStringLiteral("ArmIScaling.Orva") << 123 << 0 << -1;
    QTest::newRow("open-loop setpoint") << QStringLiteral("ArmIScaling.Orva") << 105 << 0 << 10000;
    QTest::newRow("tachometer type") << QStringLiteral("VelocityFeedbackScaling.Orva") << 127 << 0 << 1;
    QTest::newRow("feedback select") << QStringLiteral("VelocityFeedbackScaling.Orva") << 197 << 0 << 2;
}

void TestCheckoutPresets::limitsAdmitTestLevels()
{
    QFETCH(QString, file);
    QFETCH(int, tag);
    QFETCH(int, low);
    QFETCH(int, high);
    ClassOrvanta device;
    QVERIFY(device.LoadSettingsFromFile(builtFile(file)));
    // A high of -1 stands for the drive's rated current, read from the loaded device.
    if (high < 0)
        high = device.ParamValue(TagDriveCurrent);
    QVERIFY(device.ParamMin(tag) <= low);
    QVERIFY(device.ParamMax(tag) >= high);
    // Both ends must be accepted by a write, not merely lie inside the stored limits.
    QVERIFY(device.setParamValue(tag, low));
    QVERIFY(device.setParamValue(tag, high));
    // Whole counts: no decimal places, no enumeration.
    if (tag == 139)
        QCOMPARE(device.ParamAttributes(tag) & 3, 0);
}

void TestCheckoutPresets::commandsUntouched()
{
    // A preset file starts nothing and does not touch the drive's memory.
    for (const QString &name : FileNames) {
        ClassOrvanta device;
        QVERIFY(device.LoadSettingsFromFile(builtFile(name)));
        // Every command tag must still hold its preset value after a preset file is loaded.
        for (int tag = 0; tag < device.ParamCountSoftware(); ++tag)
            if (DriveCommand::isCommandTag(tag))
                QCOMPARE(device.ParamValue(tag), device.ParamPreset(tag));
    }
}

void TestCheckoutPresets::badLinesFailTheBuild_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // Each bad source must make the tool exit with code 1 and name the fault on standard error. A
    // value line without a "#" comment is reported at its own line, ":2:".
    QTest::newRow("no comment") << QByteArray("[A.Orva]\n115 = 5\n") << QStringLiteral(":2: expected");
    QTest::newRow("refused value") << QByteArray("[A.Orva]\n330 = 20000  # too high\n")
                                   << QStringLiteral("Invalid property value Parameter: 330");
    QTest::newRow("value before a section") << QByteArray("115 = 5  # why\n") << QStringLiteral("before the first section");
    QTest::newRow("unknown tag") << QByteArray("[A.Orva]\n9999 = 5  # why\n") << QStringLiteral("not in the factory table");
}

void TestCheckoutPresets::badLinesFailTheBuild()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("presets.txt"));
    QVERIFY(TestSupport::writeFileBytes(source, text));
    QProcess tool;
    tool.start(TestSupport::binDir() + QStringLiteral("/../buildtools/make_checkout_presets"),
               {TestSupport::presetsPath(), source, dir.filePath(QStringLiteral("out"))});
    QVERIFY(tool.waitForFinished(60000));
    // Exit code 1 marks a rejected source; a crash or a different code fails this comparison.
    QCOMPARE(tool.exitCode(), 1);
    const QString stderrText = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
}

QTEST_GUILESS_MAIN(TestCheckoutPresets)
#include "tst_checkoutpresets.moc"

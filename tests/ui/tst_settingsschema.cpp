// The settings table: one loop writes every key, reading back what it wrote
// gives the same values, and a stored text that cannot be used is reported
// and repaired (or kept out) the way start-up has always done it.
#include "model/Global.h"
#include "platform/AppError.h"
#include "ui/AppSettings.h"
#include "ui/SettingsSchema.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sentinel passed as the default to GetSetting, so a key that was never stored reads back as this
// text and not as any stored value; it is also the expected result for the placement rows of
// badValueRepaired, whose bad text is dropped rather than repaired.
const QString NotWritten = QStringLiteral("<not written>");

// All four groups, read in this order by both reading loops, so a key in any group takes part in
// the round trip and in every repair row.
const QList<SettingsGroup> Groups = {SettingsGroup::Placement, SettingsGroup::Colors, SettingsGroup::CheckMarks,
                                     SettingsGroup::Values};

// Joins section and key with a slash, e.g. "Options/CommPort", the same form as the keys in the
// repair cases, so a table key can be matched against them and checked for duplicates.
QString name(const SettingKey &key)
{
    return key.section + QLatin1Char('/') + key.key;
}

// Deletes the three sections in turn; an AppError from one deletion is swallowed so the others are
// still deleted. Runs before every test and again mid-test so that only what write produces is
// looked at.
void clearStore()
{
    for (const QString &section : {QStringLiteral("Startup"), QStringLiteral("Colors"), QStringLiteral("Options")}) {
        try {
            AppSettings::DeleteSetting(section);
        } catch (const AppError &) {
        }
    }
}

// Runs the statement with no handler, so an AppError thrown while reading or writing escapes and
// fails the test, unlike the reporting handler of badValueRepaired.
void direct(const std::function<void()> &statement)
{
    statement();
}

// What the program holds before start-up has read anything: nothing placed,
// the colours and the serial values still empty.
StoredSettings atLoad()
{
    StoredSettings v;
    // Empty texts and zero numbers, so every serial field the reader leaves alone stays visibly
    // unset after reading.
    v.Serial = {QString(), QString(), QString(), QString(), 0, 0, 0, 0};
    return v;
}

} // namespace

class TestSettingsSchema : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // Set before any settings are touched, so QSettings on Linux keeps the store in the
        // temporary folder for the whole run.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        TestSupport::isolateUserFiles();
        InitStateColors();
    }

    // Every test function and every data row starts from an empty store, so a bad text saved by
    // one row cannot be read by the next.
    void init() { clearStore(); }

    void everyKeyWrittenAndReadBack()
    {
        StoredSettings out;
        // The placement, the colours and most options differ from the defaults checked in
        // absentValuesAndDefaults, so reading back a default would not pass as reading the written
        // value.
        out.Top = 1200;
        out.Left = 1500;
        out.Height = 9000;
        out.Width = 12000;
        out.WindowState = 2;
        out.Colors = {1, 0x008000, 0xFFFFFFFF, 4, 0xFF0000};
        out.ShowTipsAtStartup = false;
        out.ToolbarVisible = true;
        out.ToolbarShowText = false;
        out.Serial = {"/dev/ttyUSB0", "9600", "E", "1", 7, 8, 90, 300};
        out.TipNumber = 5;
        SettingsSchema::write(out, direct);

        QStringList seen;
        // Each key must appear once in the table and must hold a text after write; a key that
        // write skipped reads as NotWritten.
        for (const SettingKey &key : SettingsSchema::keys()) {
            QVERIFY2(!seen.contains(name(key)), qPrintable(name(key)));
            seen << name(key);
            QVERIFY2(AppSettings::GetSetting(key.section, key.key, NotWritten) != NotWritten, qPrintable(name(key)));
        }
        // Reading starts from the start-up state, so the equality proves that read set every
        // field.
        StoredSettings in = atLoad();
        for (SettingsGroup group : Groups)
            SettingsSchema::read(in, group, direct);
        QVERIFY(in == out);
    }

    // A placement the window does not hold (minimised or maximised) is not
    // written; a missing key reads as its default.
    void absentValuesAndDefaults()
    {
        StoredSettings out;
        // A default StoredSettings holds no placement, so write leaves all five Startup keys
        // absent.
        SettingsSchema::write(out, direct);
        for (const char *key : {"Top", "Left", "Height", "Width", "WindowState"})
            QCOMPARE(AppSettings::GetSetting("Startup", key, NotWritten), NotWritten);

        // Write stored the colour and option keys as well; clearing makes the reads below see a
        // fully empty store.
        clearStore();
        StoredSettings in = atLoad();
        for (SettingsGroup group : Groups)
            SettingsSchema::read(in, group, direct);
        // The defaults a missing key reads as, one per field.
        QCOMPARE(in.Top, std::optional<float>(100));
        QCOMPARE(in.Left, std::optional<float>(150));
        QCOMPARE(in.Height, std::optional<float>(7000));
        QCOMPARE(in.Width, std::optional<float>(11000));
        QCOMPARE(in.WindowState, std::optional<qint16>(0));
        QCOMPARE(in.Colors, (std::array<quint32, 5>{0, 32768, 255, 8355711, 16711680}));
        QCOMPARE(in.Serial, SerialSettings());
        QCOMPARE(in.TipNumber, qint16(1));
        QVERIFY(in.ShowTipsAtStartup && in.ToolbarVisible && in.ToolbarShowText);
    }

    // Each row stores one bad text under one key, reads everything as
    // start-up does, repairs, writes back and looks at what that key holds.
    void badValueRepaired_data()
    {
        // stored is what the key holds after repair and write-back; reported says whether reading
        // raised exactly one AppError for the bad text.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("reported");
        struct Case {
            const char *key, *bad, *stored;
            bool reported;
        };
        // Several keys have more than one row, e.g. TipNumber: 40 is stored as 4 and -1 as 8,
        // neither reported, while x is reported and stored as 1; CommPort keeps "/dev/ttyS9" and "
        // 4 " as they are but stores COM3 as 1.
        const QList<Case> cases = {
            {"Startup/Top", "abc", "<not written>", true},
            {"Startup/Left", "1e40", "<not written>", true},
            {"Startup/Height", "", "<not written>", true},
            {"Startup/Width", "wide", "<not written>", true},
            {"Startup/WindowState", "max", "<not written>", true},
            {"Colors/ReadWrite", "red", "0", true},
            {"Colors/ICR-RW", "99999999999", "0", true},
            {"Colors/ICR-RO", "x", "0", true},
            {"Colors/ReadOnly", "grey", "0", true},
            {"Colors/LinkedDestination", "-", "0", true},
            {"Options/Show Tips at Startup", "maybe", "True", true},
            {"Options/ToolbarVisible", "yes", "True", true},
            {"Options/ToolbarShowText", "perhaps", "True", true},
            {"Options/CommPort", "COM3", "1", false},
            {"Options/CommPort", "/dev/ttyS9", "/dev/ttyS9", false},
            {"Options/CommPort", " 4 ", " 4 ", false},
            {"Options/BaudRate", "fast", "38400", false},
            {"Options/Parity", "e", "N", false},
            {"Options/Parity", "O", "O", false},
            {"Options/StopBits", "two", "2", false},
            {"Options/CrcErrorLevel", "300", "25", true},
            {"Options/CrcErrorLevel", "0", "25", false},
            {"Options/TimeoutErrorLevel", "abc", "25", true},
            {"Options/FrameTimeout", "abc", "60", true},
            {"Options/FrameTimeout", "-5", "60", false},
            {"Options/TimeoutTime", "0", "220", false},
            {"Options/TimeoutTime", "70000", "220", true},
            {"Options/TipNumber", "40", "4", false},
            {"Options/TipNumber", "-1", "8", false},
            {"Options/TipNumber", "x", "1", true},
        };
        // Rows are built by walking the table, not the cases, so they follow table order and a
        // case whose key is not in the table adds no row.
        for (const SettingKey &key : SettingsSchema::keys()) {
            bool any = false;
            for (const Case &c : cases) {
                if (QString::fromUtf8(c.key) != name(key))
                    continue;
                any = true;
                // The row name adds the bad text, which keeps rows for the same key apart, e.g.
                // "Options/TimeoutTime 0" and "Options/TimeoutTime 70000".
                QTest::addRow("%s %s", c.key, c.bad) << key.section << key.key << c.bad << c.stored << c.reported;
            }
            // A key added to the table without a case here fails.
            if (!any)
                QTest::addRow("%s has no case", qPrintable(name(key))) << key.section << key.key << "" << "?" << false;
        }
    }

    void badValueRepaired()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, bad);
        QFETCH(QString, stored);
        QFETCH(bool, reported);

        // Only this key is stored, since init cleared the store, so every other key reads as its
        // default.
        AppSettings::SaveSetting(section, key, bad);
        StoredSettings values = atLoad();
        QStringList failures;
        // Catches an AppError per statement, keeps its description and lets the remaining reads go
        // on, as start-up reports a bad key and carries on.
        const auto reporting = [&failures](const std::function<void()> &statement) {
            try {
                statement();
            } catch (const AppError &e) {
                failures << e.description();
            }
        };
        for (SettingsGroup group : Groups)
            SettingsSchema::read(values, group, reporting);
        // Repair, then clear, then write: clearing removes the bad text, so the key afterwards
        // holds only what write put there, or nothing when write skips it.
        SettingsSchema::repair(values);
        clearStore();
        SettingsSchema::write(values, direct);

        QCOMPARE(AppSettings::GetSetting(section, key, NotWritten), stored);
        // For a reported row the description ends with the bad text, the key and the section, e.g.
        // ': "abc" in key "Top" of section "Startup"'.
        QCOMPARE(failures.size(), reported ? 1 : 0);
        if (reported)
            QVERIFY2(failures.first().endsWith(QStringLiteral(": \"%1\" in key \"%2\" of section \"%3\"").arg(bad, key, section)),
                     qPrintable(failures.first()));
    }
};

// A core application is enough, as this test creates no widgets.
QTEST_GUILESS_MAIN(TestSettingsSchema)
#include "tst_settingsschema.moc"

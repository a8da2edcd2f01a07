/*
 * Tests the device collection and the free functions around it. It covers the keys, names and
 * network addresses given to new devices; lookups by position, key and name; removal and the save
 * question it asks; a network filled to 255 addresses; factory tables too short to use; and the
 * lookup tables and value formatting. A PromptHost, set as the model host for the whole run,
 * records each save question together with the device that was current at that moment. init resets
 * the devices, the current device, checkout mode, the recorded prompts and the messages before
 * every case, so each case starts from an empty collection. errorNumber turns a thrown AppError
 * into its number, or 0 when nothing throws.
 */
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"

#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>

#include <memory>

namespace {

// Records the save questions the collection asks, and which device was
// current while each was asked.
class PromptHost : public ModelHost
{
public:
    // One record per question: the device asked about, the device CurrentOrva gave at that moment,
    // and whether the collection still held the device.
    struct Prompt {
        ClassOrvanta *device;
        ClassOrvanta *current;
        bool held;
    };
    QList<Prompt> prompts;
    void promptToSaveChanges(ClassOrvanta &device) override
    {
        // indexOf is 1-based and gives 0 for a device the collection does not hold, so held is
        // true only while the device is still in the collection.
        prompts.append({&device, CurrentOrva(), Devices::Orva().indexOf(&device) > 0});
    }
};

// 420 tags, so the tags the collection reads (the drive model, 411) exist.
QVector<PresetsFixture::Row> fixtureRows()
{
    QVector<PresetsFixture::Row> rows = PresetsFixture::plainRows(420);
    // Lets model codes up to 0x1FF lie within the drive-model tag's limits.
    rows[TagDriveModel].max = 0x1FF;
    return rows;
}

// Only an AppError is caught; any other exception passes through to QtTest.
long errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TestCollection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;
    PromptHost m_host;

    ClassOrvantas &orva() { return Devices::Orva(); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(fixtureRows());
        // The host stays installed for the whole run, so every prompt from every case lands in
        // m_host.prompts; init clears that list between cases.
        setModelHost(&m_host);
    }

    void cleanupTestCase()
    {
        Devices::reset();
        setModelHost(nullptr);
        m_presets.reset();
    }

    void init()
    {
        Devices::reset();
        // CurrentDevice takes a position here and a key in itemLookups; CurrentOrva resolves
        // either form.
        CurrentDevice = 1;
        CheckoutMode = false;
        m_host.prompts.clear();
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void keysNamesAndAddresses()
    {
        QVERIFY(AddNewDevice());
        ClassOrvanta *first = orva().Item(1);
        QVERIFY(first);
        // Keys are "E" followed by a five-digit counter starting at 1. Names count up from
        // "Orvanta1".
        QCOMPARE(first->Key(), QStringLiteral("E00001"));
        QCOMPARE(first->Name(), QStringLiteral("Orvanta1"));
        QCOMPARE(int(first->NetworkAddress()), 1);
        QVERIFY(!first->SoftwareModifiedFlag());

        // Add uses the address it is given, which leaves 2 free. The key counter still advances,
        // so this device is E00002.
        ClassOrvanta *third = orva().Add(QStringLiteral("Far"), 3);
        QCOMPARE(third->Key(), QStringLiteral("E00002"));
        // The lowest free address is returned, not one past the highest in use.
        QCOMPARE(NextFreeNetworkAddress(), 2);
        QVERIFY(AddNewDevice());
        // Positions follow the order of adding, not the addresses: this device is third in the
        // collection and has address 2.
        ClassOrvanta *second = orva().Item(3);
        QCOMPARE(second->Key(), QStringLiteral("E00003"));
        // The name goes on from Orvanta1 even though Far took a key in between.
        QCOMPARE(second->Name(), QStringLiteral("Orvanta2"));
        QCOMPARE(int(second->NetworkAddress()), 2);
        // Addresses 1, 2 and 3 are now all taken, so the next free address is 4.
        QCOMPARE(NextFreeNetworkAddress(), 4);
        QVERIFY(!IsNetworkAddressFree(3));
        QVERIFY(IsNetworkAddressFree(4));

        // A removed key is never handed out again.
        orva().Remove(QStringLiteral("E00002"));
        QCOMPARE(orva().Count(), 2);
        // Removing Far frees address 3, which becomes the lowest free address.
        QCOMPARE(NextFreeNetworkAddress(), 3);
        QVERIFY(AddNewDevice());
        // The key counter goes on to E00004 instead of reusing E00002. The new device lands at
        // position 3 because the later positions moved down after the removal.
        QCOMPARE(orva().Item(3)->Key(), QStringLiteral("E00004"));
        QCOMPARE(orva().Item(3)->Name(), QStringLiteral("Orvanta3"));
        QVERIFY(!orva().Item(QStringLiteral("E00002")));
        QVERIFY(MessageService::records().isEmpty());
    }

    void itemLookups()
    {
        QVERIFY(AddNewDevice());
        QVERIFY(AddNewDevice());
        ClassOrvanta *first = orva().Item(1);
        QVERIFY(first);
        QCOMPARE(orva().Item(QStringLiteral("E00001")), first);
        QCOMPARE(orva().Item(2), orva().Item(QStringLiteral("E00002")));
        // Positions are 1-based. 0, negative numbers and Count() + 1 all give null instead of
        // throwing.
        QVERIFY(!orva().Item(0));
        QVERIFY(!orva().Item(-1));
        QVERIFY(!orva().Item(orva().Count() + 1));
        QVERIFY(!orva().Item(QStringLiteral("E99999")));
        // A text is a key, even when it reads as a number.
        QVERIFY(!orva().Item(QStringLiteral("1")));
        // An empty QVariant also finds nothing.
        QVERIFY(!orva().Item(QVariant()));
        QCOMPARE(orva().devices(), (QList<ClassOrvanta *>{first, orva().Item(2)}));
        QCOMPARE(orva().indexOf(orva().Item(2)), 2);
        // A null pointer is not held, so indexOf gives 0, the same as for any device not in the
        // collection.
        QCOMPARE(orva().indexOf(nullptr), 0);
        // CurrentDevice accepts a key as well as a position.
        CurrentDevice = QStringLiteral("E00002");
        QCOMPARE(CurrentOrva(), orva().Item(2));
    }

    void findByExactName()
    {
        ClassOrvanta *a = orva().Add(QStringLiteral("Line 1"), 1);
        ClassOrvanta *b = orva().Add(QStringLiteral("line 1"), 2);
        // Only an exact, case-sensitive match counts: a trailing space or a prefix finds nothing.
        QCOMPARE(orva().findByName(QStringLiteral("Line 1")), a);
        QCOMPARE(orva().findByName(QStringLiteral("line 1")), b);
        QVERIFY(!orva().findByName(QStringLiteral("Line 1 ")));
        QVERIFY(!orva().findByName(QStringLiteral("Line")));
    }

    void removeUnknownFails()
    {
        QVERIFY(AddNewDevice());
        // A position out of range throws error 9 and an unknown key throws error 5. Neither
        // changes the collection.
        QCOMPARE(errorNumber([&] { orva().Remove(0); }), 9L);
        QCOMPARE(errorNumber([&] { orva().Remove(2); }), 9L);
        QCOMPARE(errorNumber([&] { orva().Remove(QStringLiteral("E00009")); }), 5L);
        QCOMPARE(orva().Count(), 1);
    }

    void addAddressZeroRefused()
    {
        // Address 0 is refused with InvalidPropertyValue, and no device is added.
        QCOMPARE(errorNumber([&] { orva().Add(QStringLiteral("Zero"), 0); }), long(AppError::InvalidPropertyValue));
        QCOMPARE(orva().Count(), 0);
    }

    void removeAsksAboutModifiedDevice()
    {
        QVERIFY(AddNewDevice());
        QVERIFY(AddNewDevice());
        QVERIFY(AddNewDevice());
        ClassOrvanta *second = orva().Item(2);
        // Changing the notes marks the device as modified, which is what leads to the question.
        second->setNotes(QStringLiteral("changed"));
        // The current device is 3, not the device being removed. The checks below show that Remove
        // makes the removed device current while it asks, then restores the caller's choice.
        CurrentDevice = 3;

        orva().Remove(QStringLiteral("E00002"));
        QCOMPARE(m_host.prompts.size(), 1);
        QCOMPARE(m_host.prompts[0].device, second);
        QCOMPARE(m_host.prompts[0].current, second);   // asked as the current device
        QVERIFY(m_host.prompts[0].held);                // still in the collection
        QCOMPARE(CurrentDevice, QVariant(3));           // the caller's choice comes back
        QCOMPARE(orva().Count(), 2);

        // A device without changes goes without a question.
        orva().Remove(1);
        QCOMPARE(m_host.prompts.size(), 1);

        // The last one left is asked about too.
        orva().Item(1)->setEnabled(false);
        orva().Remove(1);
        QCOMPARE(m_host.prompts.size(), 2);
        QCOMPARE(orva().Count(), 0);
    }

    void removeInCheckoutModeAsksNothing()
    {
        QVERIFY(AddNewDevice());
        orva().Item(1)->setNotes(QStringLiteral("changed"));
        // Checkout mode skips the question even for a modified device. It is a global, so it is
        // set back straight after the call.
        CheckoutMode = true;
        orva().Remove(1);
        CheckoutMode = false;
        QVERIFY(m_host.prompts.isEmpty());
        QCOMPARE(orva().Count(), 0);
    }

    void fullNetworkRefusesQuietly()
    {
        // Addresses 1 to 255 are all used in turn, and the key counter reaches E00255.
        for (int a = 1; a <= 255; ++a)
            QVERIFY(AddNewDevice());
        QCOMPARE(orva().Count(), 255);
        QCOMPARE(orva().Item(255)->Key(), QStringLiteral("E00255"));
        // With every address taken, the next free address reads as 256. AddNewDevice then returns
        // false and shows no message.
        QCOMPARE(NextFreeNetworkAddress(), 256);
        QVERIFY(!AddNewDevice());
        QCOMPARE(orva().Count(), 255);
        QVERIFY(MessageService::records().isEmpty());
    }

    // A table the collection cannot use leaves it without a device and says why.
    void addNewDeviceReportsFailure_data()
    {
        // A value of -1 means the table file is not written at all. named is text the single
        // message must contain.
        QTest::addColumn<int>("records");     // -1: no file at all
        QTest::addColumn<QString>("named");
        QTest::newRow("missing table") << -1 << "missing.fil";
        // The program needs tag 411, so both 300 rows (tags 0 to 299) and 411 rows (tags 0 to 410)
        // fall one or more tags short.
        QTest::newRow("300 tags") << 300 << "holds 300 tags (0 to 299), but the program needs every tag up to tag 411";
        QTest::newRow("411 tags") << 411 << "up to tag 411";
    }

    void addNewDeviceReportsFailure()
    {
        QFETCH(int, records);
        QFETCH(QString, named);
        // presetsFile is global, so the old path is put back straight after AddNewDevice, before
        // any check can return early.
        const QString previous = ClassOrvanta::presetsFile();
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("missing.fil"));
        // With records at -1 nothing is written, so the path the collection is given does not
        // exist.
        if (records >= 0)
            PresetsFixture::write(table, PresetsFixture::plainRows(records));
        ClassOrvanta::setPresetsFile(table);
        const bool added = AddNewDevice();
        ClassOrvanta::setPresetsFile(previous);
        QVERIFY(!added);
        QCOMPARE(orva().Count(), 0);
        const QList<MessageService::Record> shown = MessageService::records();
        QCOMPARE(shown.size(), 1);
        // The failure is shown with style 0 and a null title.
        QCOMPARE(shown[0].style, 0);
        QVERIFY(shown[0].title.isNull());
        QVERIFY2(shown[0].text.contains(named), qPrintable(shown[0].text));
    }

    void addNewDeviceTakesATableOfTheProgramsTags()
    {
        const QString previous = ClassOrvanta::presetsFile();
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("Presets.fil"));
        // 412 rows hold tags 0 to 411, the smallest table that contains tag 411. The device takes
        // exactly that count.
        PresetsFixture::write(table, PresetsFixture::plainRows(412));
        ClassOrvanta::setPresetsFile(table);
        const bool added = AddNewDevice();
        ClassOrvanta::setPresetsFile(previous);
        QVERIFY(added);
        QCOMPARE(int(orva().Item(1)->ParamCountSoftware()), 412);
    }

    // --- lookup tables ---

    void tables()
    {
        const ClassOrvantas &o = orva();
        const QStringList modes = {"Stop", "Run", "RampStop", "Jog", "Jog Stop", "Jog Delay",
                                   "Quick Stop", "Coast Stop", "EStop"};
        for (int i = 0; i < modes.size(); ++i)
            QCOMPARE(o.DriveModes(qint16(i)), modes[i]);
        const QStringList faults = {"Field Loss", "VFB Loss", "OverVoltage", "OverSpeed", "OverCurrent",
                                    "OverTemp", "Phase Loss", "CTID Error", "Phase Lock",
                                    "Thermistor Open", "External"};
        for (int i = 0; i < faults.size(); ++i)
            QCOMPARE(o.Faults(qint16(i)), faults[i]);
        const QStringList states = {"Read/Write", "ICR-Read/Write", "ICR-Read Only", "Read Only",
                                    "Destination-Read Only",
                                    "Parameter does not exist in current version of drive firmware"};
        for (int i = 0; i < states.size(); ++i)
            QCOMPARE(o.ParameterState(qint16(i)), states[i]);
        QCOMPARE(o.DriveType(0), QStringLiteral("Regenerative"));
        QCOMPARE(o.DriveType(1), QStringLiteral("Non-regenerative"));
        const QStringList days = {"Null", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                  "Friday", "Saturday"};
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(o.DayOfWeek(qint16(i)), days[i]);

        // DriveCurrent is indexed by model code 0 to 15. Codes 0 and 15 give 0 amperes.
        const QList<int> amps = {0, 36, 71, 107, 140, 174, 206, 256, 340, 425, 510, 688, 850, 1020, 1165, 0};
        for (int i = 0; i < amps.size(); ++i)
            QCOMPARE(int(o.DriveCurrent(qint16(i))), amps[i]);
        const QStringList sizes = {"020", "040", "060", "075", "100", "125", "150",
                                   "200", "250", "300", "400", "500", "600", "700"};
        // In DriveModels, codes 1 to 14 are ZKR sizes and codes 17 to 30 are the same sizes as
        // ZKN. Codes 15 and 31 are the custom models, and 0 and 16 are undefined.
        QCOMPARE(o.DriveModels(0), QStringLiteral("Undefined"));
        QCOMPARE(o.DriveModels(16), QStringLiteral("Undefined"));
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(o.DriveModels(qint16(i + 1)), QStringLiteral("ZKR") + sizes[i] + QStringLiteral("-000"));
            QCOMPARE(o.DriveModels(qint16(i + 17)), QStringLiteral("ZKN") + sizes[i] + QStringLiteral("-000"));
        }
        QCOMPARE(o.DriveModels(15), QStringLiteral("ZKR-CUSTOM"));
        QCOMPARE(o.DriveModels(31), QStringLiteral("ZKN-CUSTOM"));
    }

    void modelCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("amperes");
        // Both tables read only the low byte of the code. 0x113 becomes 0x13 = 19, a ZKN model
        // with current 0, because codes past 15 have none. 0x103 becomes 3, ZKR060-000 at 107
        // amperes.
        QTest::newRow("low byte of 0x113") << 0x113 << "ZKN060-000" << 0;
        QTest::newRow("masked 0x13") << (0x13 & 0xF) << "ZKR060-000" << 107;
        QTest::newRow("0x103") << 0x103 << "ZKR060-000" << 107;
        // Codes beyond the known models read as undefined, never as a failure.
        QTest::newRow("19 unmasked") << 19 << "ZKN060-000" << 0;
        // A low byte past 31 reads as Undefined, and so does -1 as a qint16.
        QTest::newRow("32") << 32 << "Undefined" << 0;
        QTest::newRow("255") << 255 << "Undefined" << 0;
        QTest::newRow("-1") << -1 << "Undefined" << 0;
    }

    void modelCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, model);
        QFETCH(int, amperes);
        QCOMPARE(orva().DriveModels(qint16(code)), model);
        QCOMPARE(int(orva().DriveCurrent(qint16(code))), amperes);
    }

    void outOfBounds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        // Each index lies just past one end of its table, and every row must throw
        // SubscriptOutOfRange. UnitsUbound accepts only dimensions 1 and 2.
        QTest::newRow("DriveModes -1") << "DriveModes" << -1;
        QTest::newRow("DriveModes 9") << "DriveModes" << 9;
        QTest::newRow("Faults 11") << "Faults" << 11;
        QTest::newRow("ParameterState 6") << "ParameterState" << 6;
        QTest::newRow("DriveType 2") << "DriveType" << 2;
        QTest::newRow("DayOfWeek 8") << "DayOfWeek" << 8;
        QTest::newRow("Units type 32") << "UnitsType" << 32;
        QTest::newRow("Units type -1") << "UnitsType" << -1;
        QTest::newRow("Units option 5") << "UnitsOption" << 5;
        // Units options run from -4 to 4, as unitsTable shows, so both 5 and -5 are out of range.
        QTest::newRow("Units option -5") << "UnitsOption" << -5;
        QTest::newRow("UnitsUbound 3") << "UnitsUbound" << 3;
        QTest::newRow("UnitsUbound 0") << "UnitsUbound" << 0;
    }

    void outOfBounds()
    {
        QFETCH(QString, table);
        QFETCH(int, index);
        const ClassOrvantas &o = orva();
        const qint16 i = qint16(index);
        const long number = errorNumber([&] {
            if (table == QLatin1String("DriveModes")) o.DriveModes(i);
            else if (table == QLatin1String("Faults")) o.Faults(i);
            else if (table == QLatin1String("ParameterState")) o.ParameterState(i);
            else if (table == QLatin1String("DriveType")) o.DriveType(i);
            else if (table == QLatin1String("DayOfWeek")) o.DayOfWeek(i);
            else if (table == QLatin1String("UnitsType")) o.Units(i, 0);
            else if (table == QLatin1String("UnitsOption")) o.Units(2, i);
            else if (table == QLatin1String("UnitsUbound")) o.UnitsUbound(i);
        });
        QCOMPARE(number, long(AppError::SubscriptOutOfRange));
    }

    void unitsTable()
    {
        const ClassOrvantas &o = orva();
        // The units table is 32 types (0 to 31) by 5 options (0 to 4).
        QCOMPARE(o.UnitsUbound(1), 31);
        QCOMPARE(o.UnitsUbound(2), 4);
        // Types missing from this map (0, 10, 13, 17, 20 and 23) hold only empty cells.
        const QMap<int, QStringList> rows = {
            {1, {"%"}}, {2, {"Unipolar", "Bipolar"}}, {3, {"Current", "Voltage"}}, {4, {"False", "True"}},
            {5, {"Freq", "Digital"}}, {6, {"AFB", "TFB", "EFB"}}, {7, {"Open", "Closed"}},
            {8, {"3 Wire", "2 Wire"}}, {9, {"Positive", "Negative"}}, {11, {"Hertz"}}, {12, {"Seconds"}},
            {14, {"Amps"}}, {15, {"RPM"}}, {16, {"Volts"}}, {18, {"C"}}, {19, {"Auto", "On"}},
            {21, {"Ramp", "Quick", "Coast"}}, {22, {"DC", "AC"}}, {24, {"256", "512", "1024", "2048"}},
            {25, {"2400", "4800", "9600", "19200", "38400"}}, {26, {"None", "Odd", "Even"}},
            {27, {"Off", "Ls/Ws", "Dia Ratio"}}, {28, {"No Offset", "Offset"}}, {29, {"Freq", "Sonic"}},
            {30, {"Inches"}}, {31, {"Internal", "External"}},
        };
        for (int t = 0; t <= 31; ++t) {
            const QStringList expected = rows.value(t);
            for (int k = 0; k <= 4; ++k) {
                const QString cell = k < expected.size() ? expected[k] : QString();
                QCOMPARE(o.Units(qint16(t), qint16(k)), cell);
                // A negative option reads the same cell as its magnitude: Units(2, -1) is
                // "Bipolar".
                QCOMPARE(o.Units(qint16(t), qint16(-k)), cell);
            }
        }
    }

    void orvaFormat_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("units");
        // In an attribute word the decimal places sit in the low five bits and the unit type
        // starts at bit 5. For example, attr(11, 2) is 354.
        const auto attr = [](int unitType, int decimals) { return qint32((unitType << 5) | decimals); };
        // Plain numbers are scaled by their decimals, so 1234 with one decimal reads 123.4. Types
        // 0, 10, 13 and 23 add no unit text.
        QTest::newRow("number type 0") << 1234 << attr(0, 1) << "123.4" << "";
        QTest::newRow("number type 10") << -5 << attr(10, 2) << "-0.05" << "";
        QTest::newRow("number type 13") << 7 << attr(13, 0) << "7" << "";
        QTest::newRow("number type 23") << 7 << attr(23, 0) << "7" << "";
        QTest::newRow("percent") << 500 << attr(1, 1) << "50.0 %" << "%";
        QTest::newRow("hertz") << 1250 << attr(11, 2) << "12.50 Hz" << "Hz";
        QTest::newRow("seconds") << 3000 << attr(12, 1) << "300.0 Sec" << "Sec";
        QTest::newRow("amps") << 71 << attr(14, 0) << "71 Amps" << "Amps";
        QTest::newRow("rpm") << 1750 << attr(15, 0) << "1750 RPM" << "RPM";
        QTest::newRow("volts") << -240 << attr(16, 0) << "-240 Volts" << "Volts";
        QTest::newRow("celsius") << 45 << attr(18, 0) << "45 C" << "C";
        QTest::newRow("inches") << 1234 << attr(30, 3) << "1.234 in" << "in";
        QTest::newRow("enum 4 value 1") << 1 << attr(4, 0) << "True" << "";
        QTest::newRow("enum 4 value 0") << 0 << attr(4, 0) << "False" << "";
        // For an enumerated type a negative value reads the option of its magnitude, so -1 gives
        // "True". 2, 7 and -5 lie past type 4's two options and give empty text.
        QTest::newRow("enum 4 value -1") << -1 << attr(4, 0) << "True" << "";
        QTest::newRow("enum 4 value 2") << 2 << attr(4, 0) << "" << "";
        QTest::newRow("enum 4 value 7") << 7 << attr(4, 0) << "" << "";
        QTest::newRow("enum 4 value -5") << -5 << attr(4, 0) << "" << "";
        QTest::newRow("enum 25 value 4") << 4 << attr(25, 0) << "38400" << "";
        QTest::newRow("enum 21 value 2") << 2 << attr(21, 0) << "Coast" << "";
        QTest::newRow("enum ignores decimals") << 1 << attr(2, 2) << "Bipolar" << "";
        // The most negative 32-bit value has no positive magnitude in 32 bits, and it gives empty
        // text.
        QTest::newRow("enum min int") << std::numeric_limits<qint32>::min() << attr(4, 0) << "" << "";
        // Type 17 shows uppercase hexadecimal padded to at least four digits. -1 shows all 32
        // bits.
        QTest::newRow("hex 255") << 255 << attr(17, 0) << "0x00FF" << "";
        QTest::newRow("hex 4660") << 4660 << attr(17, 0) << "0x1234" << "";
        QTest::newRow("hex 0x12345") << 0x12345 << attr(17, 0) << "0x12345" << "";
        QTest::newRow("hex -1") << -1 << attr(17, 0) << "0xFFFFFFFF" << "";
        // Type 20 formats through the model table, so 0x103 reads like 3 and 40 reads as
        // Undefined.
        QTest::newRow("model 19") << 19 << attr(20, 0) << "ZKN060-000" << "";
        QTest::newRow("model 0x103") << 0x103 << attr(20, 0) << "ZKR060-000" << "";
        QTest::newRow("model 40") << 40 << attr(20, 0) << "Undefined" << "";
        // Selector and read-only bits above the unit type do not change the text.
        QTest::newRow("selector bits ignored") << 12 << (attr(0, 0) | AttrDestinationSelector | AttrReadOnly) << "12" << "";
    }

    void orvaFormat()
    {
        QFETCH(qint32, value);
        QFETCH(qint32, attributes);
        QFETCH(QString, text);
        QFETCH(QString, units);
        QCOMPARE(orva().OrvaFormat(value, attributes), text);
        // GetUnits gives only the unit suffix, which is empty for plain numbers and enumerations.
        QCOMPARE(orva().GetUnits(attributes), units);
    }

    void invalidValueErrorMinimal()
    {
        // Seconds with one decimal turn the limits 0 and 3000 into "0.0 Sec" and "300.0 Sec". With
        // no device in the collection the text names no model.
        orva().InvalidValueError(QStringLiteral("Accel Time"), 0, 3000, (12 << 5) | 1, true);
        const QList<MessageService::Record> records = MessageService::records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].style, 48);
        QCOMPARE(records[0].title, QStringLiteral("DravixV2 Tutorant"));
        QCOMPARE(records[0].text, QStringLiteral("The valid Accel Time range is:\r\n  Min: 0.0 Sec\r\n  Max: 300.0 Sec"));
    }

    void invalidValueErrorNamesModel()
    {
        QVERIFY(AddNewDevice());
        // Code 19 on the current device puts ZKN060-000 into the text. Attributes of 0 print the
        // limits as plain integers.
        orva().Item(1)->ParamUpdate(TagDriveModel, 19);
        CurrentDevice = 1;
        orva().InvalidValueError(QStringLiteral("Speed"), -100, 100, 0);
        const QList<MessageService::Record> records = MessageService::records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].text, QStringLiteral("The valid Speed range for model ZKN060-000 is:\r\n  Min: -100\r\n  Max: 100"));
    }
};

QTEST_GUILESS_MAIN(TestCollection)
#include "tst_collection.moc"

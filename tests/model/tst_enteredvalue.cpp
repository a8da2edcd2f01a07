/*
 * Tests the check run on a value typed into a wizard: whether the text reads as a number, how it
 * is scaled by the parameter's decimal places into a 32-bit integer, and whether that integer lies
 * within the parameter's limits. initTestCase installs a preset table with two adjusted rows and
 * adds one device, which every test then addresses as device 1. A failed check reports through
 * MessageService. init clears its records before each test, so each test counts only its own
 * messages. The check on already-scaled text is expected to fail without any message.
 */
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QtTest>

#include <memory>

namespace {
// Each constant is both the row index that initTestCase rewrites and the tag passed to the checks,
// so the two must agree.
constexpr int OneDecimal = 10;     // 0.0 .. 100.0 %, one decimal place
constexpr int Volts = 11;          // 0 .. 500 Volts
}

// The wizards' checks of a typed value, and the number rule they share with
// the value-entry dialog.
class TestEnteredValue : public QObject
{
    Q_OBJECT
    std::unique_ptr<PresetsFixture::ScopedPresets> m_presets;

    // Holds only what was recorded since init last cleared the records.
    QList<MessageService::Record> messages() { return MessageService::records(); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        // 420 plain rows, enough to include tag 411, which is set below.
        QVector<PresetsFixture::Row> r = PresetsFixture::plainRows(420);
        // Limits 0..1000 in tenths, with one decimal place and unit type 1 in bits 5 and up, so a
        // typed 100.0 is compared as 1000.
        r[OneDecimal] = {0, 1000, 1 | (1 << 5), 0, 0, QStringLiteral("Ratio")};
        // No decimal bits, so a typed value is compared as it stands: 500 is the maximum and 501
        // is one step above it.
        r[Volts] = {0, 500, 16 << 5, 0, 0, QStringLiteral("Volts Max")};
        r[411].value = 5;   // model ZKR100-000
        m_presets = std::make_unique<PresetsFixture::ScopedPresets>(r);
        // Reset first so that the added device is the only one and can be addressed as device 1.
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
    }

    void cleanupTestCase() { Devices::reset(); }

    void init()
    {
        // No scripted answers and no old records, so a message shown by a check is the only entry
        // the test sees.
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void numeric_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("sign and point") << "-1.5" << true;
        QTest::newRow("plus") << "+3" << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("trailing point") << "5." << true;
        QTest::newRow("blanks around") << "  7 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("point only") << "." << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("grouping") << "1,000" << false;
        QTest::newRow("inner blank") << "1 0" << false;
    }
    void numeric_text()
    {
        QFETCH(QString, text);
        QTEST(EnteredValue::IsNumeric(text), "numeric");
    }

    void scaling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        // 12.345 times 100 is 1234.5, which is rounded up to 1235.
        QTest::newRow("rounded to two places") << "12.345" << 2 << int(EnteredValue::Scaled) << 1235;
        QTest::newRow("whole number") << "5" << 2 << int(EnteredValue::Scaled) << 500;
        // 9999999 times 1000 is 9,999,999,000, above the qint32 maximum of 2,147,483,647, so the
        // kind is Beyond32Bits and the value stays 0.
        QTest::newRow("seven nines, three places") << "9999999" << 3 << int(EnteredValue::Beyond32Bits) << 0;
        QTest::newRow("long digit string") << QString(40, QLatin1Char('9')) << 0 << int(EnteredValue::Beyond32Bits) << 0;
        QTest::newRow("not a number") << "abc" << 0 << int(EnteredValue::NotNumeric) << 0;
    }
    void scaling()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        const EnteredValue v = EnteredValue::Scale(text, decimals);
        QTEST(int(v.kind), "kind");
        QTEST(int(v.value), "value");
    }

    void not_a_number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
    }
    void not_a_number()
    {
        QFETCH(QString, text);
        // Empty or non-numeric text fails with exactly one exclamation message that names the
        // field.
        QVERIFY(!ValidateEnteredValue(Devices::Orva(), 1, text, QStringLiteral("Armature Current"), OneDecimal));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().at(0).text, QStringLiteral("Please enter a numerical value for the Armature Current."));
        QCOMPARE(messages().at(0).title, QStringLiteral("DravixV2 Tutorant"));
        QCOMPARE(messages().at(0).style, MessageService::Exclamation);
    }

    void within_limits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::newRow("minimum") << "0" << OneDecimal;
        QTest::newRow("maximum") << "100.0" << OneDecimal;
        // 12.34 times 10 is 123.4, which is rounded to 123 and lies within 0..1000.
        QTest::newRow("12.34 tested as 123") << "12.34" << OneDecimal;
        QTest::newRow("maximum, no decimals") << "500" << Volts;
    }
    void within_limits()
    {
        QFETCH(QString, text);
        QFETCH(int, tag);
        QVERIFY(ValidateEnteredValue(Devices::Orva(), 1, text, QStringLiteral("Value"), tag));
        QVERIFY(messages().isEmpty());
    }

    void one_step_above_maximum()
    {
        QVERIFY(!ValidateEnteredValue(Devices::Orva(), 1, QStringLiteral("501"), QStringLiteral("Armature Voltage"), Volts));
        QCOMPARE(messages().size(), 1);
        // The range message gives the limits in display units, with CRLF line breaks and the model
        // name.
        QCOMPARE(messages().at(0).text, QStringLiteral("The valid Armature Voltage range for model ZKR100-000 is:\r\n"
                                                       "  Min: 0 Volts\r\n  Max: 500 Volts"));
        QCOMPARE(messages().at(0).title, QStringLiteral("DravixV2 Tutorant"));
    }

    void in_range_of_scaled_text_data()
    {
        QTest::addColumn<QString>("scaled");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("123") << "123" << true;
        QTest::newRow("1001") << "1001" << false;
        QTest::newRow("-1") << "-1" << false;
        // The text is already scaled, so "1001" is one step above the stored maximum of 1000, and
        // the last row cannot be held in 32 bits at all.
        QTest::newRow("beyond 32 bits") << "99999999999" << false;
    }
    void in_range_of_scaled_text()
    {
        QFETCH(QString, scaled);
        QTEST(IsValueInRange(Devices::Orva(), 1, OneDecimal, scaled), "inRange");
        QVERIFY(messages().isEmpty());
    }
};

QTEST_MAIN(TestEnteredValue)
#include "tst_enteredvalue.moc"

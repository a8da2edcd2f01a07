/*
 * Checks the conversions between a 32-bit scaled integer and its decimal text, where the low bits
 * of an attributes word give the number of decimals. Formatting must read back to the same
 * integer. Parsing rounds the digits as written and reports bad text as AppError numbers. Separate
 * tests cover the point-stripping conversion, the unit field of the attributes and the state
 * colour tables. Each data function feeds its rows to the test of the same name through QFETCH.
 */
#include "model/Global.h"
#include "platform/AppError.h"

#include <QtTest>

class TestScaledValues : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<QString>("text");
        // Rows cover a leading zero before the point (-5 with one decimal gives -0.5), trailing
        // zeros kept (0 with two gives 0.00) and both ends of qint32, whose minimum has no
        // positive qint32 counterpart.
        QTest::newRow("1234/2") << 1234 << 2 << "12.34";
        QTest::newRow("-5/1") << -5 << 1 << "-0.5";
        QTest::newRow("5/3") << 5 << 3 << "0.005";
        QTest::newRow("7/0") << 7 << 0 << "7";
        QTest::newRow("0/2") << 0 << 2 << "0.00";
        QTest::newRow("min/0") << std::numeric_limits<qint32>::min() << 0 << "-2147483648";
        QTest::newRow("min/3") << std::numeric_limits<qint32>::min() << 3 << "-2147483.648";
        QTest::newRow("max/2") << std::numeric_limits<qint32>::max() << 2 << "21474836.47";
        // Attributes 0x3E0 | AttrICR | 2 still give two decimals, so the other set bits must not
        // change the text.
        QTest::newRow("decimals from low bits only") << 1234 << (0x3E0 | AttrICR | 2) << "12.34";
    }

    void format()
    {
        QFETCH(qint32, value);
        QFETCH(qint32, attributes);
        QFETCH(QString, text);
        QCOMPARE(FormatScaledValue(value, attributes), text);
        // and every shown text reads back to the same scaled value
        QCOMPARE(TextToScaledValue(text, attributes), value);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("error");   // the AppError number raised, or 0
        // Halves round away from zero: 2.25 with one decimal is 22.5 and gives 23, -2.25 gives
        // -23, and 9.995 with two decimals is 999.5 and carries to 1000. Shorter texts are padded,
        // so 3 with two decimals is 300.
        QTest::newRow("2.25/1") << "2.25" << 1 << qint64(23) << 0;
        QTest::newRow("-2.25/1") << "-2.25" << 1 << qint64(-23) << 0;
        QTest::newRow("12.345/2") << "12.345" << 2 << qint64(1235) << 0;
        // 1.005 must give 101; a binary double holds 1.005 slightly below it and would round to
        // 100, so the digits have to be scaled as written.
        QTest::newRow("1.005/2") << "1.005" << 2 << qint64(101) << 0;
        QTest::newRow("3/2") << "3" << 2 << qint64(300) << 0;
        QTest::newRow("7/1") << "7" << 1 << qint64(70) << 0;
        QTest::newRow("-0.04/1") << "-0.04" << 1 << qint64(0) << 0;
        QTest::newRow("0.95/1") << "0.95" << 1 << qint64(10) << 0;
        QTest::newRow("9.995/2 carries") << "9.995" << 2 << qint64(1000) << 0;
        QTest::newRow(".5/0") << ".5" << 0 << qint64(1) << 0;
        QTest::newRow("+4/0") << "+4" << 0 << qint64(4) << 0;
        QTest::newRow("blanks") << " 12.5 " << 1 << qint64(125) << 0;
        QTest::newRow("max") << "2147483647" << 0 << qint64(2147483647) << 0;
        QTest::newRow("min") << "-2147483648" << 0 << qint64(-2147483648LL) << 0;
        QTest::newRow("abc") << "abc" << 0 << qint64(0) << int(AppError::TypeMismatch);
        QTest::newRow("empty") << "" << 1 << qint64(0) << int(AppError::TypeMismatch);
        QTest::newRow("comma") << "1,5" << 1 << qint64(0) << int(AppError::TypeMismatch);
        QTest::newRow("two points") << "1.2.3" << 1 << qint64(0) << int(AppError::TypeMismatch);
        QTest::newRow("sign alone") << "-" << 0 << qint64(0) << int(AppError::TypeMismatch);
        // One past the qint32 limit is Overflow, and so is a text that only exceeds it after
        // scaling: 21474836.48 with two decimals is 2147483648.
        QTest::newRow("beyond 32 bits") << "2147483648" << 0 << qint64(0) << int(AppError::Overflow);
        QTest::newRow("beyond by scaling") << "21474836.48" << 2 << qint64(0) << int(AppError::Overflow);
        QTest::newRow("huge") << "99999999999999999999999" << 0 << qint64(0) << int(AppError::Overflow);
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(qint32, attributes);
        QFETCH(qint64, expected);
        QFETCH(int, error);
        // Without an exception the expected error must be 0; with one, its number must match, so
        // an unexpected exception fails against 0.
        try {
            const qint32 got = TextToScaledValue(text, attributes);
            QCOMPARE(error, 0);
            QCOMPARE(qint64(got), expected);
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), error);
        }
    }

    void decimalTextToLong()
    {
        // The decimal point is dropped and the digits read as one integer, with no decimal count:
        // 12.34 becomes 1234 and -0.5 becomes -5.
        QCOMPARE(DecimalTextToLong("12.34"), 1234);
        QCOMPARE(DecimalTextToLong("-0.5"), -5);
        QCOMPARE(DecimalTextToLong("42"), 42);
        QVERIFY_THROWS_EXCEPTION(AppError, DecimalTextToLong("4x"));
    }

    void unitTypeIsBitField_data()
    {
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<int>("unit");
        // The expected units agree with bits 5 to 9 of the attributes: 0x0E0 shifted right by 5 is
        // 7, 0x0F1 still gives 7, 0x3F1 gives 31, and the last row sets only bits 10 to 12, which
        // give 0.
        QTest::newRow("0E0") << 0x0E0 << 7;
        QTest::newRow("0E8 read only") << 0x0E8 << 7;
        QTest::newRow("0F0 ICR") << 0x0F0 << 7;
        QTest::newRow("100") << 0x100 << 8;
        QTest::newRow("110 ICR") << 0x110 << 8;
        QTest::newRow("0F1 ICR and decimals") << 0x0F1 << 7;
        QTest::newRow("3F1") << 0x3F1 << 31;
        QTest::newRow("selector bits") << (0x1000 | 0x400 | 0x800) << 0;
    }

    void unitTypeIsBitField()
    {
        QFETCH(qint32, attributes);
        QFETCH(int, unit);
        QCOMPARE(UnitType(attributes), unit);
    }

    void stateColors()
    {
        // InitStateColors must fill DefaultStateColors with these six values and leave all six
        // entries of StateColors at zero.
        InitStateColors();
        QCOMPARE(DefaultStateColors, (QVector<quint32>{0x000000u, 0x008000u, 0x0000FFu, 0x7F7F7Fu, 0xFF0000u, 0x7F7F7Fu}));
        QCOMPARE(StateColors, QVector<quint32>(6, 0u));
    }
};

QTEST_APPLESS_MAIN(TestScaledValues)
#include "tst_scaledvalues.moc"

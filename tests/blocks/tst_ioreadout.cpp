/*
 * Checks, as tables, the plain IOReadout functions and FormDigitalInputs::positionFor. They cover
 * turning a status text into volts or milliamps, terminal numbers per input or output, and relay
 * state text. They also cover the mapping both ways between a frequency scroll-bar position and a
 * frequency status. Each _data slot lists rows that its test slot fetches and compares.
 */
#include "blocks/FormDigitalInputs.h"
#include "blocks/IOReadout.h"

#include <QtTest>

// The readouts and positions of the input and output windows as tables.
class TestIOReadout : public QObject
{
    Q_OBJECT

private slots:
    void analog_input_level_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("polarity");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        // Unipolar volts map 0 to 4095 onto 0 to 10 V: 4095 is 10.00, while 2047 is 4.9988 and
        // 2048 is 5.0012, both shown as 5.00. Bipolar divides by 2048, so -2048 is -10.00 and 1024
        // is 5.00.
        QTest::newRow("volts full scale") << "4095" << 0 << 1 << "10.00 V";
        QTest::newRow("volts half scale") << "2047" << 0 << 1 << "5.00 V";
        QTest::newRow("volts zero") << "0" << 0 << 1 << "0.00 V";
        QTest::newRow("volts 2048") << "2048" << 0 << 1 << "5.00 V";
        QTest::newRow("bipolar bottom") << "-2048" << 1 << 1 << "-10.00 V";
        QTest::newRow("bipolar half") << "1024" << 1 << 1 << "5.00 V";
        // Milliamps rounded once: 10.0024 reads 10.00, 4.884 reads 4.88.
        QTest::newRow("mA 2048") << "2048" << 0 << 0 << "10.00 mA";
        QTest::newRow("mA 2047") << "2047" << 0 << 0 << "10.00 mA";
        QTest::newRow("mA 1000") << "1000" << 0 << 0 << "4.88 mA";
        // Bipolar milliamps also divide by 2048, so 1024 × 20 / 2048 is exactly 10.00.
        QTest::newRow("mA bipolar") << "1024" << 1 << 0 << "10.00 mA";
        // Only type 1 reads volts and only polarity 0 is unipolar. So type 7 at 4095 reads 20.00
        // mA, and polarity 3 at 1024 reads as bipolar. A status with no number gives an empty
        // text.
        QTest::newRow("type other than 1 reads mA") << "4095" << 0 << 7 << "20.00 mA";
        QTest::newRow("polarity other than 0 is bipolar") << "1024" << 3 << 1 << "5.00 V";
        QTest::newRow("no number") << "" << 0 << 1 << "";
    }
    void analog_input_level()
    {
        QFETCH(QString, status);
        QFETCH(int, polarity);
        QFETCH(int, type);
        QFETCH(QString, shown);
        QCOMPARE(IOReadout::analogInputLevel(status, polarity, type), shown);
    }

    void analog_output_voltage_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        // Output volts use 4095 for 10 V on both sides, so 2048 gives 5.0012, shown as 5.00. -1
        // gives -0.0024, which shows as 0.00 with no sign. Text carrying a unit, or no text at
        // all, gives an empty readout.
        QTest::newRow("2048") << "2048" << "5.00 V";
        QTest::newRow("4095") << "4095" << "10.00 V";
        QTest::newRow("0") << "0" << "0.00 V";
        QTest::newRow("-4095") << "-4095" << "-10.00 V";
        QTest::newRow("-1 rounds to zero") << "-1" << "0.00 V";
        QTest::newRow("not a plain number") << "12 Hz" << "";
        QTest::newRow("empty") << "" << "";
    }
    void analog_output_voltage()
    {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QCOMPARE(IOReadout::analogOutputVoltage(status), shown);
    }

    void terminals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("terminals");
        // Digital input n uses 30 + n, with commons 3, 3, 4, 4, 4, 5, 5 for inputs 1 to 7. Analog
        // input n uses 9 + n and 39 + n, and analog output n uses 20 + n and 22 + n. Relays 1 and
        // 2 use 25 to 27 and 28 to 30, but relay 3 jumps to 54 to 56.
        QTest::newRow("digital 1") << "digital" << 1 << QList<int>{31, 3};
        QTest::newRow("digital 2") << "digital" << 2 << QList<int>{32, 3};
        QTest::newRow("digital 3") << "digital" << 3 << QList<int>{33, 4};
        QTest::newRow("digital 5") << "digital" << 5 << QList<int>{35, 4};
        QTest::newRow("digital 6") << "digital" << 6 << QList<int>{36, 5};
        QTest::newRow("digital 7") << "digital" << 7 << QList<int>{37, 5};
        QTest::newRow("analog in 1") << "analog in" << 1 << QList<int>{10, 40};
        QTest::newRow("analog in 5") << "analog in" << 5 << QList<int>{14, 44};
        QTest::newRow("relay 1") << "relay" << 1 << QList<int>{25, 26, 27};
        QTest::newRow("relay 2") << "relay" << 2 << QList<int>{28, 29, 30};
        QTest::newRow("relay 3") << "relay" << 3 << QList<int>{54, 55, 56};
        QTest::newRow("analog out 1") << "analog out" << 1 << QList<int>{21, 23};
        QTest::newRow("analog out 2") << "analog out" << 2 << QList<int>{22, 24};
    }
    void terminals()
    {
        QFETCH(QString, kind);
        QFETCH(int, n);
        QFETCH(QList<int>, terminals);
        QList<int> got;
        // The kind chooses which functions run. Relay terminals come back as one struct, read in
        // normally open, normally closed, wiper order to match the table.
        if (kind == QLatin1String("digital"))
            got = {IOReadout::digitalInputTerminal(n), IOReadout::digitalInputCommon(n)};
        else if (kind == QLatin1String("analog in"))
            got = {IOReadout::analogInputTerminal(n), IOReadout::analogInputCommon(n)};
        else if (kind == QLatin1String("relay")) {
            const IOReadout::RelayTerminals t = IOReadout::relayTerminals(n);
            got = {t.normallyOpen, t.normallyClosed, t.wiper};
        } else
            got = {IOReadout::analogOutputTerminal(n), IOReadout::analogOutputCommon(n)};
        QCOMPARE(got, terminals);
    }

    void relay_state_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Energized";
        QTest::newRow("0") << 0 << "De-Energized";
        QTest::newRow("2") << 2 << "De-Energized";
        // Only status 1 is energized; 0, 2 and -1 all read De-Energized.
        QTest::newRow("-1") << -1 << "De-Energized";
    }
    void relay_state()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(IOReadout::relayStateText(status), text);
        QCOMPARE(IOReadout::relayEnergized(status), status == 1);
    }

    void digital_switch_from_the_status_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("Open") << "Open" << int(FormDigitalInputs::OpenPosition);
        QTest::newRow("Closed") << "Closed" << int(FormDigitalInputs::ClosedPosition);
        QTest::newRow("empty") << "" << int(FormDigitalInputs::ClosedPosition);
        // Only the exact text Open gives the open position; Closed, the empty text and a
        // lower-case open all give the closed one.
        QTest::newRow("open in lower case") << "open" << int(FormDigitalInputs::ClosedPosition);
    }
    void digital_switch_from_the_status_text()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(int(FormDigitalInputs::positionFor(text)), position);
    }

    void frequency_scale_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("status");
        // freqScale picks the scale: mode 1 runs from the minimum 600 and mode 0 from 0, both up
        // to 42000 over positions 0 to 10000. Mode 1's middle is 600 + 5000 × 41400 / 10000 =
        // 21300, and mode 0's quarter is 2500 × 42000 / 10000 = 10500.
        QTest::newRow("mode 1 bottom") << 1 << 600 << 42000 << 0 << 600;
        QTest::newRow("mode 1 middle") << 1 << 600 << 42000 << 5000 << 21300;
        QTest::newRow("mode 1 top") << 1 << 600 << 42000 << 10000 << 42000;
        QTest::newRow("mode 0 quarter") << 0 << 600 << 42000 << 2500 << 10500;
        QTest::newRow("mode 0 bottom") << 0 << 600 << 42000 << 0 << 0;
    }
    void frequency_scale()
    {
        QFETCH(int, mode);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, position);
        QFETCH(int, status);
        // Each row is checked both ways, so freqPosition must give back exactly the position that
        // freqStatus started from.
        const IOReadout::FreqScale scale = IOReadout::freqScale(mode, min, max);
        QCOMPARE(IOReadout::freqStatus(position, scale), status);
        QCOMPARE(IOReadout::freqPosition(status, scale), position);
    }

    void frequency_position_edges_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("movedToTop");
        // freqPosition clamps: 100 below a low end of 600 gives 0, and 50000 above 42000 gives
        // 10000. A zero-width scale gives 0 for any status. On a 0 to 20000 scale, status 1 is
        // position 0.5 and rounds to 0, while 3 is 1.5 and rounds to 2. In every row the bar's top
        // maps to the high end.
        QTest::newRow("below the scale") << 600 << 42000 << 100 << 0 << 42000;
        QTest::newRow("above the scale") << 0 << 42000 << 50000 << 10000 << 42000;
        QTest::newRow("zero width") << 600 << 600 << 600 << 0 << 600;
        QTest::newRow("zero width at 0") << 0 << 0 << 25 << 0 << 0;
        QTest::newRow("half rounds to even") << 0 << 20000 << 1 << 0 << 20000;
        QTest::newRow("half rounds up to even") << 0 << 20000 << 3 << 2 << 20000;
    }
    void frequency_position_edges()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, status);
        QFETCH(int, position);
        QFETCH(int, movedToTop);
        const IOReadout::FreqScale scale{low, high};
        QCOMPARE(IOReadout::freqPosition(status, scale), position);
        QCOMPARE(IOReadout::freqStatus(IOReadout::FreqBarMaximum, scale), movedToTop);
    }
};

QTEST_MAIN(TestIOReadout)
#include "tst_ioreadout.moc"

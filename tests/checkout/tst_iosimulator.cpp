// The I/O simulator on a fake host: what opening it writes, the analog and
// frequency bars, the output texts, an input reaching an output through the
// emulation, and online, where it follows the tags and writes nothing.

#include "checkout/FormIOSimulator.h"
#include "model/ClassOrvanta.h"
#include "model/Global.h"

#include "common/BlockWindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

class TestIOSimulator : public QObject, BlockWindowFixture
{
    Q_OBJECT

    std::unique_ptr<FormIOSimulator> open()
    {
        auto w = std::make_unique<FormIOSimulator>(m_host);
        // Clearing WA_DeleteOnClose leaves deletion to the returned unique_ptr alone, so a test
        // that closes the window cannot have Qt delete it as well.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Each input n keeps its type at tag 32+n, its polarity at 27+n and its status at 138+n; for
    // input 1 that is 33, 28 and 139, and input 3's status is tag 141.
    void setInput(int n, int type, int polarity, int status)
    {
        QVERIFY(d().setParamValue(32 + n, type));
        QVERIFY(d().setParamValue(27 + n, polarity));
        QVERIFY(d().setParamValue(138 + n, status));
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    // setUp runs before every test and every data row, so each case starts from the fixture's
    // fresh device.
    void init() { setUp(); }
    void cleanupTestCase() { tearDownTestCase(); }

    // The After columns are what opening leaves behind. The frequency lands on a multiple of ten:
    // 1235 and 1245 both give 1240, and 41995 gives 42000. The status is held to the input's
    // range: -300 on a unipolar input gives 0, and 4000 on a bipolar input gives 2047.
    void openingChangesOnlyInputOneAndFrequency_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("polarity");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("statusAfter");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("freqAfter");
        QTest::newRow("in range, 1235 Hz") << 1 << 1 << -700 << -700 << 1235 << 1240;
        QTest::newRow("in range, 1245 Hz") << 1 << 0 << 3000 << 3000 << 1245 << 1240;
        QTest::newRow("negative on a unipolar input") << 0 << 0 << -300 << 0 << 0 << 0;
        QTest::newRow("beyond a bipolar input") << 0 << 1 << 4000 << 2047 << 41995 << 42000;
    }
    void openingChangesOnlyInputOneAndFrequency()
    {
        QFETCH(int, type);
        QFETCH(int, polarity);
        QFETCH(int, status);
        QFETCH(int, statusAfter);
        QFETCH(int, freq);
        QFETCH(int, freqAfter);
        setInput(1, type, polarity, status);
        QVERIFY(d().setParamValue(164, freq));
        // A snapshot of every software tag, so that opening can be shown to touch only tags 139
        // and 164.
        QVector<qint32> before;
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            before << d().ParamValue(t);
        auto w = open();
        for (int t = 0; t < d().ParamCountSoftware(); ++t) {
            if (t == 139)
                QCOMPARE(d().ParamValue(t), statusAfter);
            else if (t == 164)
                QCOMPARE(d().ParamValue(t), freqAfter);
            else
                QCOMPARE(d().ParamValue(t), before.at(t));
        }
        // Opening with out-of-range values corrects them silently; no message text is recorded.
        QVERIFY(texts().isEmpty());
        QVERIFY(w->OptionDigitalInputState[0]->isChecked());
        QCOMPARE(w->ComboAnalogInput->currentText(), QStringLiteral("Analog Input 1"));
        QCOMPARE(w->ComboDigitalInput->currentText(), QStringLiteral("Digital Input 1"));
    }

    // The position is the raw count. Bipolar runs from -2048 to 2047, unipolar from 0 to 4095. The
    // rows fit full scale over 2047 or 4095: -2048*20/2047 = -20.01 mA, and 1000*10/4095 = 2.44 V.
    void analogBar_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("polarity");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::newRow("current, bipolar, bottom") << 0 << 1 << -2048 << "-20.01 mA" << "-20 mA" << "+20 mA";
        QTest::newRow("current, bipolar, top") << 0 << 1 << 2047 << "20.00 mA" << "-20 mA" << "+20 mA";
        QTest::newRow("current, unipolar") << 0 << 0 << 4095 << "20.00 mA" << "0 mA" << "20 mA";
        QTest::newRow("voltage, unipolar, middle") << 1 << 0 << 1000 << "2.44 V" << "0 V" << "10 V";
        QTest::newRow("voltage, bipolar") << 1 << 1 << -1024 << "-5.00 V" << "-10 V" << "+10 V";
    }
    void analogBar()
    {
        QFETCH(int, type);
        QFETCH(int, polarity);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, min);
        QFETCH(QString, max);
        setInput(3, type, polarity, 0);
        auto w = open();
        // setCurrentIndex does not emit activated, so the test emits it itself. Index 2 selects
        // input 3, whose status is tag 141.
        w->ComboAnalogInput->setCurrentIndex(2);
        emit w->ComboAnalogInput->activated(2);
        // Moving the bar writes the position straight to the status tag and relabels it.
        w->HScrollAnalogInputStatus->setValue(position);
        QCOMPARE(w->LabelAnalogInputStatus->text(), text);
        QCOMPARE(w->LabelMin->text(), min);
        QCOMPARE(w->LabelMax->text(), max);
        QCOMPARE(d().ParamValue(141), position);
    }

    // The polarity is changed behind the window's back. RefreshScreen rereads it, clamps the -2000
    // reading to the unipolar floor of 0, writes that back to tag 139 and relabels the minimum.
    void readingFollowsPolarityAtRefresh()
    {
        setInput(1, 1, 1, -2000);
        auto w = open();
        QCOMPARE(w->HScrollAnalogInputStatus->value(), -2000);
        QVERIFY(d().setParamValue(28, 0));   // unipolar, changed elsewhere
        w->RefreshScreen();
        QCOMPARE(w->HScrollAnalogInputStatus->value(), 0);
        QCOMPARE(d().ParamValue(139), 0);
        QCOMPARE(w->LabelMin->text(), QStringLiteral("0 V"));
    }

    // The bar works in tenths of tag 164: position 250 writes 2500. Hertz mode shows that value,
    // and inches mode shows the position over ten (25.00 in).
    void frequencyBar_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("hertz") << 0 << 250 << "2500 Hz";
        QTest::newRow("inches") << 1 << 250 << "25.00 in";
    }
    void frequencyBar()
    {
        QFETCH(int, mode);
        QFETCH(int, position);
        QFETCH(QString, text);
        QVERIFY(d().setParamValue(TagFreqInputMode, mode));
        auto w = open();
        w->HScrollFreqInputStatus->setValue(position);
        QCOMPARE(w->LabelFreqInputStatus->text(), text);
        QCOMPARE(d().ParamValue(164), 10 * position);
        // The bar spans the input's calibration limits, in tenths.
        QCOMPARE(w->HScrollFreqInputStatus->minimum(), qRound(d().ParamMin(64) / 10.0));
        QCOMPARE(w->HScrollFreqInputStatus->maximum(), qRound(d().ParamMax(65) / 10.0));
    }

    // tag 90 picks frequency (0) or digital (1) for output tag 170. In digital mode 1 reads Off
    // and -1 reads On. The analog rows fit 10 V over 4095: -2048 gives -5.0.
    void outputTexts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("fdMode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("analog output 1") << 168 << 4095 << 0 << "LabelAnalogOutput(0)" << "10.0 Volts";
        QTest::newRow("analog output 2") << 169 << -2048 << 0 << "LabelAnalogOutput(1)" << "-5.0 Volts";
        QTest::newRow("digital 1 is off") << 170 << 1 << 1 << "LabelFreqDigOutput" << "Output = Off";
        QTest::newRow("digital -1 is on") << 170 << -1 << 1 << "LabelFreqDigOutput" << "Output = On";
        QTest::newRow("frequency") << 170 << 1500 << 0 << "LabelFreqDigOutput" << "Output = 1500 Hz";
        QTest::newRow("relay 2 energized") << 166 << 1 << 0 << "LabelRelayOutput(1)" << "Output 2 = On (Energized)";
        QTest::newRow("relay 3 released") << 167 << 0 << 0 << "LabelRelayOutput(2)" << "Output 3 = Off (De-energized)";
    }
    void outputTexts()
    {
        QFETCH(int, tag);
        QFETCH(int, value);
        QFETCH(int, fdMode);
        QFETCH(QString, label);
        QFETCH(QString, text);
        auto w = open();
        // tag 90 is set after opening, and the labels only take the new values at RefreshScreen.
        QVERIFY(d().setParamValue(90, fdMode));
        d().ParamUpdate(tag, value);
        w->RefreshScreen();
        QCOMPARE(w->findChild<QLabel *>(label)->text(), text);
    }

    void digitalInputs()
    {
        QVERIFY(d().setParamValue(134, 1));
        auto w = open();
        // An immediately invoked lambda keeps the snapshot const.
        const QVector<qint32> before = [this] {
            QVector<qint32> v;
            for (int t = 0; t < d().ParamCountSoftware(); ++t)
                v << d().ParamValue(t);
            return v;
        }();
        // Selecting shows the state and writes nothing.
        w->ComboDigitalInput->setCurrentIndex(2);
        emit w->ComboDigitalInput->activated(2);
        QVERIFY(w->OptionDigitalInputState[1]->isChecked());
        QVERIFY(!w->OptionDigitalInputState[0]->isChecked());
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            QCOMPARE(d().ParamValue(t), before.at(t));
        // Choosing writes.
        w->OptionDigitalInputState[0]->click();
        QCOMPARE(d().ParamValue(134), 0);
        QVERIFY(!w->OptionDigitalInputState[1]->isChecked());
    }

    void inputReachesOutput()
    {
        // Relay 1 follows digital input 1; the main window's emulation runs every 500 ms.
        QVERIFY(d().setParamValue(69, 132));
        // A local timer stands in for the main window's emulation. The 1500 ms wait allows up to
        // three ticks for relay 1 to pick up the input.
        QTimer emulation;
        connect(&emulation, &QTimer::timeout, this, [this] { d().Emulate(); });
        emulation.start(500);
        auto w = open();
        w->OptionDigitalInputState[1]->click();
        QTRY_COMPARE_WITH_TIMEOUT(w->LabelRelayOutput[0]->text(), QStringLiteral("Output 1 = On (Energized)"), 1500);
    }

    // Online, the window disables its controls and mirrors the tags. The QTRY waits allow for it
    // seeing the change on a later refresh rather than at once.
    void onlineFollowsTagsAndWritesNothing()
    {
        setInput(1, 1, 1, 500);
        auto w = open();
        QVERIFY(w->HScrollAnalogInputStatus->isEnabled());
        setOnline(true);
        // With the write flag cleared, any write the window made would show as a pending tag or a
        // set flag at the end.
        d().setWriteFlag(false);
        // The drive reports other readings: the window shows them, sends none.
        d().ParamUpdate(139, -1500);
        d().ParamUpdate(168, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->HScrollAnalogInputStatus->isEnabled(), 1000);
        QVERIFY(!w->HScrollFreqInputStatus->isEnabled());
        QVERIFY(!w->OptionDigitalInputState[0]->isEnabled());
        QVERIFY(!w->OptionDigitalInputState[1]->isEnabled());
        // The analog selector stays usable online, so other inputs can still be viewed.
        QVERIFY(w->ComboAnalogInput->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(w->HScrollAnalogInputStatus->value(), -1500, 1000);
        // 2000 on analog output 1 gives 2000*10/4095 = 4.88, shown as 4.9 Volts.
        QCOMPARE(w->LabelAnalogOutput[0]->text(), QStringLiteral("4.9 Volts"));
        w->RefreshScreen();
        // A refresh online must leave no tag marked WritePending; the tag number names the one
        // that fails.
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            QVERIFY2(d().ParamWriteFlag(t) != WritePending, qPrintable(QString::number(t)));
        QVERIFY(!d().WriteFlag());
    }

    // The Help button and F1 on a child control each ask the host for the same page once, hence
    // the count of 2.
    void helpAndF1()
    {
        auto w = open();
        w->CommandHelp->click();
        QTest::keyClick(w->HScrollAnalogInputStatus, Qt::Key_F1);
        QCOMPARE(m_host.count(QStringLiteral("help IO Simulator.htm")), 2);
        QCOMPARE(w->windowTitle(), QStringLiteral("I/O Simulator"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order, with its data
// rows.
QTEST_MAIN(TestIOSimulator)
#include "tst_iosimulator.moc"

/*
 * Runs the input and output block windows against the fake host of BlockWindowFixture. There, d()
 * is the device model, setOnline switches between simulation and a connected drive, and texts()
 * and MessageService::records() hold the messages shown. Each test sets tags through
 * setParamValue, whose result it verifies, or through ParamUpdate, which stores a value even
 * outside the tag's limits. It then opens a window, acts on its widgets, and checks both the
 * widgets and the tags. init and cleanup wrap each test in the fixture's setUp and tearDown, and
 * each data-driven test fetches the columns of its _data table.
 */
#include "blocks/BlockCatalog.h"
#include "blocks/FormAnalogInputs.h"
#include "blocks/FormAnalogOutputs.h"
#include "blocks/FormDigitalInputs.h"
#include "blocks/FormFreqDigOutput.h"
#include "blocks/FormFreqInput.h"
#include "blocks/FormInternalLinks.h"
#include "blocks/FormMinMax.h"
#include "blocks/FormRelayOutputs.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include "common/ClassOrvantaTestAccess.h"
#include "common/BlockWindowFixture.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Tag 115 is used across the tests as the parameter a block writes to or a link reads from.
constexpr int Aux1 = 115;

} // namespace

// The input and output windows' own rules on a fake host: terminals,
// simulation controls offline and online, readouts and drawn positions.
class TestIOBlockWindows : public QObject, public BlockWindowFixture
{
    Q_OBJECT


    template <class Window>
    Window *open(const QString &form, int instance)
    {
        // make creates the named form for the given block instance. The refresh then fills its
        // rows and controls, since several checks run before any timer tick.
        Window *w = make<Window>(form, instance);
        w->RefreshBlockValues();
        return w;
    }

    QVector<qint32> linkValues()
    {
        QVector<qint32> v;
        // Tags 366 to 405 are the 40 rows of the internal-links window, holding the source and
        // destination of links 1 to 20 in turn. Link n therefore uses tags 364 + 2n and 365 + 2n,
        // so link 3 uses 370 and 371.
        for (int t = 366; t <= 405; ++t)
            v << d().ParamValue(t);
        return v;
    }

    // Gives the text a row showing this tag should hold: its current value passed through the
    // shared formatter with that tag's attributes.
    QString shown(int tag) { return Devices::Orva().OrvaFormat(d().ParamValue(tag), d().ParamAttributes(tag)); }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void digital_input_terminals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("common");
        // The input terminal is 30 + n. Inputs 1 and 2 share common 3, inputs 3 to 5 share common
        // 4, and inputs 6 and 7 share common 5.
        QTest::newRow("1") << 1 << "31" << "3";
        QTest::newRow("4") << 4 << "34" << "4";
        QTest::newRow("7") << 7 << "37" << "5";
    }
    void digital_input_terminals()
    {
        QFETCH(int, n);
        QFETCH(QString, input);
        QFETCH(QString, common);
        auto *w = open<FormDigitalInputs>(QStringLiteral("FormDigitalInputs"), n);
        QCOMPARE(w->LabelInputTerm[0]->text(), QStringLiteral("1"));
        QCOMPARE(w->LabelInputTerm[1]->text(), input);
        QCOMPARE(w->LabelInputTerm[2]->text(), common);
        QCOMPARE(w->LabelInputTerm[3]->text(), QStringLiteral("+24V"));
        QCOMPARE(w->LabelInputTerm[1]->toolTip(), QStringLiteral("Digital Input Terminal"));
        QCOMPARE(w->LabelInputTerm[2]->toolTip(), QStringLiteral("Terminals 3, 4, or 5"));
    }

    // Offline the double-click flips the simulated state whatever its
    // editing state; the switch follows the shown text at the next tick.
    void digital_input_double_click_offline_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("drawn");
        // Tag 134 holds the state of input 3. A double-click turns 0 into 1, and the switch is
        // drawn closed. It turns both 1 and 2 into 0, and the switch is drawn open.
        QTest::newRow("0 to 1") << 0 << 1 << int(FormDigitalInputs::ClosedPosition);
        QTest::newRow("1 to 0") << 1 << 0 << int(FormDigitalInputs::OpenPosition);
        QTest::newRow("2 to 0") << 2 << 0 << int(FormDigitalInputs::OpenPosition);
    }
    void digital_input_double_click_offline()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, drawn);
        d().ParamUpdate(134, before);
        auto *w = open<FormDigitalInputs>(QStringLiteral("FormDigitalInputs"), 3);
        SwitchPicture *picture = w->switchPicture(QStringLiteral("Image1"));
        QVERIFY(picture);
        QCOMPARE(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        // Offline, the picture invites a double-click through its tool tip and a bitmap cursor.
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(134), after);
        QVERIFY(d().SoftwareModifiedFlag());
        // The drawn position changes only at the next refresh, not on the click itself.
        w->RefreshBlockValues();
        QCOMPARE(w->switchPosition(), drawn);
    }

    void digital_input_closed_value_reaches_the_destination()
    {
        QVERIFY(d().setParamValue(2, Aux1));
        QVERIFY(d().setParamValue(9, 11));    // open value
        QVERIFY(d().setParamValue(16, 22));   // closed value
        // Emulate runs the model once, so the destination holds the open value 11 before the
        // window opens. Row 4 of input 2's window shows the destination tag.
        d().Emulate();
        auto *w = open<FormDigitalInputs>(QStringLiteral("FormDigitalInputs"), 2);
        QCOMPARE(w->rowTag(4), Aux1);
        QCOMPARE(d().ParamValue(Aux1), 11);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        // Once the double-click has closed the switch, another Emulate moves the closed value 22
        // into the destination. The refresh then shows it in row 4 and draws the switch closed.
        d().Emulate();
        w->RefreshBlockValues();
        QCOMPARE(d().ParamValue(Aux1), 22);
        QCOMPARE(w->Text1[4]->text(), shown(Aux1));
        QCOMPARE(w->switchPosition(), int(FormDigitalInputs::ClosedPosition));
    }

    void digital_input_online_then_offline()
    {
        setOnline(true);
        auto *w = open<FormDigitalInputs>(QStringLiteral("FormDigitalInputs"), 1);
        SwitchPicture *picture = w->switchPicture(QStringLiteral("Image1"));
        // Online, the double-click writes nothing to tag 132, and the picture drops its tool tip
        // and shows an arrow cursor.
        const qint32 state = d().ParamValue(132);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(132), state);
        QCOMPARE(picture->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(picture->toolTip(), QString());
        setOnline(false);
        w->show();
        // The shown window notices the switch to offline on its own within a second, with no call
        // to RefreshBlockValues.
        QTRY_COMPARE_WITH_TIMEOUT(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"), 1000);
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
    }

    void analog_input_terminals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("common");
        // Analog input n uses terminal 9 + n and common 39 + n, so input 5 uses 14 and 44.
        QTest::newRow("1") << 1 << "10" << "40";
        QTest::newRow("5") << 5 << "14" << "44";
    }
    void analog_input_terminals()
    {
        QFETCH(int, n);
        QFETCH(QString, input);
        QFETCH(QString, common);
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), n);
        QCOMPARE(w->LabelInputTerm[0]->text(), input);
        QCOMPARE(w->LabelInputTerm[1]->text(), common);
        QCOMPARE(w->LabelInputTerm[0]->toolTip(), QStringLiteral("Analog Input Terminal"));
        QCOMPARE(w->LabelInputTerm[1]->toolTip(), QStringLiteral("Common"));
    }

    void analog_input_polarity_changes_range_and_divisor()
    {
        // Input 2: polarity 29, type 34, status 140.
        QVERIFY(d().setParamValue(29, 0));
        QVERIFY(d().setParamValue(34, 1));
        // With polarity 0, status 1024 gives a bar from 0 to 4095 with its thumb at 1024. The
        // readout is 2.50 V, since 1024 × 10 / 4095 is 2.5006.
        d().ParamUpdate(140, 1024);
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), 2);
        QVERIFY(!w->VScrollSim->isHidden());
        QCOMPARE(w->VScrollSim->minimum(), 0);
        QCOMPARE(w->VScrollSim->maximum(), 4095);
        QCOMPARE(w->VScrollSim->value(), 1024);
        QCOMPARE(w->LabelInputStatus->text(), QStringLiteral("2.50 V"));
        // Polarity 1 turns the bar into -2048 to 2047. The same 1024 now reads 5.00 V, from 1024 ×
        // 10 / 2048.
        QVERIFY(d().setParamValue(29, 1));
        d().ParamUpdate(140, 1024);
        w->RefreshBlockValues();
        QCOMPARE(w->VScrollSim->minimum(), -2048);
        QCOMPARE(w->VScrollSim->maximum(), 2047);
        QCOMPARE(w->LabelInputStatus->text(), QStringLiteral("5.00 V"));
        QVERIFY(w->VScrollSim->invertedAppearance());   // the highest value at the top
        QCOMPARE(w->VScrollSim->pageStep(), 40);
    }

    void analog_input_every_move_writes()
    {
        QVERIFY(d().setParamValue(28, 0));
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), 1);
        QScrollBar *bar = w->VScrollSim;
        // A single step writes the new bar value to tag 139 at once, and a page step adds 40 more.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(d().ParamValue(139), bar->value());
        const int afterStep = bar->value();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(d().ParamValue(139), afterStep + 40);
        // While the slider is held down, every position it passes through is written to tag 139,
        // not only the one on release.
        bar->setSliderDown(true);
        for (int p : {100, 1500, 3000}) {
            bar->setSliderPosition(p);
            QCOMPARE(d().ParamValue(139), p);
        }
        bar->setSliderDown(false);
    }

    // The refresh only places the thumb: an out-of-range status stands at
    // the nearer end and nothing is written.
    void analog_input_refresh_writes_nothing()
    {
        // -1000 is accepted while tag 28 is 1. Setting tag 28 back to 0 leaves it below the bar's
        // bottom of 0. The flag is then cleared, so any write the refresh made would show.
        QVERIFY(d().setParamValue(28, 1));
        QVERIFY(d().setParamValue(139, -1000));
        QVERIFY(d().setParamValue(28, 0));
        d().setSoftwareModifiedFlag(false);
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), 1);
        w->RefreshBlockValues();
        QCOMPARE(w->VScrollSim->value(), 0);
        QCOMPARE(d().ParamValue(139), -1000);
        QVERIFY(!d().SoftwareModifiedFlag());
    }

    void analog_input_online_hides_the_bar()
    {
        setOnline(true);
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), 1);
        // Online, the simulation bar is hidden. ParamUpdate stores 2000, and the first refresh
        // after going offline shows the bar again with its thumb at that value.
        QVERIFY(w->VScrollSim->isHidden());
        d().ParamUpdate(139, 2000);
        setOnline(false);
        w->RefreshBlockValues();
        QVERIFY(!w->VScrollSim->isHidden());
        QCOMPARE(w->VScrollSim->value(), 2000);
    }

    void relay_output_state_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("wiper");
        // Relay 3's status is tag 167. Only 1 energizes it and puts the wiper on the normally open
        // contact; 0 and 2 leave it de-energized on normally closed. Its terminals are 54, 55 and
        // 56 whatever the status.
        QTest::newRow("1") << 1 << "Energized" << int(FormRelayOutputs::NormallyOpen);
        QTest::newRow("0") << 0 << "De-Energized" << int(FormRelayOutputs::NormallyClosed);
        QTest::newRow("2") << 2 << "De-Energized" << int(FormRelayOutputs::NormallyClosed);
    }
    void relay_output_state()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, wiper);
        d().ParamUpdate(167, status);
        auto *w = open<FormRelayOutputs>(QStringLiteral("FormRelayOutputs"), 3);
        QCOMPARE(w->LabelRelayState->text(), text);
        QCOMPARE(w->wiperPosition(), wiper);
        QCOMPARE(w->LabelNO->text(), QStringLiteral("54"));
        QCOMPARE(w->LabelNC->text(), QStringLiteral("55"));
        QCOMPARE(w->LabelWiper->text(), QStringLiteral("56"));
        QCOMPARE(w->LabelNO->toolTip(), QStringLiteral("Normally Open Terminal"));
    }

    void relay_output_follows_a_new_source_within_a_tick()
    {
        // Row 5 starts with no tag. Once tag 69 names Aux1, the shown window's timer puts Aux1
        // into that row within 600 ms and shows its value.
        auto *w = open<FormRelayOutputs>(QStringLiteral("FormRelayOutputs"), 1);
        QCOMPARE(w->rowTag(5), 0);
        w->show();
        QVERIFY(d().setParamValue(69, Aux1));
        QTRY_COMPARE_WITH_TIMEOUT(w->rowTag(5), Aux1, 600);
        QCOMPARE(w->Text1[5]->text(), shown(Aux1));
    }

    void analog_output_voltage_and_terminals()
    {
        // Output 2 uses terminals 22 and 24. Status 2048 reads 5.00 V, and after a refresh -4095
        // reads -10.00 V.
        d().ParamUpdate(169, 2048);
        auto *w = open<FormAnalogOutputs>(QStringLiteral("FormAnalogOutputs"), 2);
        QCOMPARE(w->LabelOutput->text(), QStringLiteral("22"));
        QCOMPARE(w->LabelCom->text(), QStringLiteral("24"));
        QCOMPARE(w->LabelVoltageStatus->text(), QStringLiteral("5.00 V"));
        d().ParamUpdate(169, -4095);
        w->RefreshBlockValues();
        QCOMPARE(w->LabelVoltageStatus->text(), QStringLiteral("-10.00 V"));
    }
    void frequency_input_scroll_bar_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("status");
        // Tag 468 selects the mode, and tag 64's maximum is 42000. Mode 1 spans its minimum 600 to
        // 42000 over bar positions 0 to 10000, so 5000 gives 600 + 5000 × 41400 / 10000 = 21300.
        // Mode 0 starts at 0, so 2500 gives 10500.
        QTest::newRow("mode 1 bottom") << 1 << 0 << 600;
        QTest::newRow("mode 1 middle") << 1 << 5000 << 21300;
        QTest::newRow("mode 1 top") << 1 << 10000 << 42000;
        QTest::newRow("mode 0 quarter") << 0 << 2500 << 10500;
    }
    void frequency_input_scroll_bar()
    {
        QFETCH(int, mode);
        QFETCH(int, position);
        QFETCH(int, status);
        QVERIFY(d().setParamValue(468, mode));
        QCOMPARE(d().ParamMax(64), 42000);
        auto *w = open<FormFreqInput>(QStringLiteral("FormFreqInput"), 0);
        QVERIFY(!w->VScrollSim->isHidden());
        w->VScrollSim->setSliderDown(true);
        // The slider first moves somewhere else, because setting the position it already holds
        // emits no move and so writes nothing to tag 164.
        w->VScrollSim->setSliderPosition(position == 0 ? 1 : 0);
        w->VScrollSim->setSliderPosition(position);
        w->VScrollSim->setSliderDown(false);
        QCOMPARE(d().ParamValue(164), status);
        // The thumb goes back where the status puts it.
        w->VScrollSim->setValue(position == 0 ? 10000 : 0);
        d().ParamUpdate(164, status);
        w->RefreshBlockValues();
        QCOMPARE(w->VScrollSim->value(), position);
    }

    // A status read from a drive outside its limits: offline, mode 1 brings
    // it to the nearer limit; mode 0 leaves it as it is.
    void frequency_input_out_of_range_status_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("kept");
        QTest::newRow("mode 1, below the minimum of 600 it sets") << 1 << 100 << 600;
        QTest::newRow("mode 0, above the maximum") << 0 << 50000 << 50000;
    }
    void frequency_input_out_of_range_status()
    {
        QFETCH(int, mode);
        QFETCH(int, read);
        QFETCH(int, kept);
        // ParamUpdate stores both readings unchecked. Online, the bar and its label stay hidden
        // and tag 164 is left alone. The flag is cleared before the offline refresh, so it ends up
        // set only where that refresh wrote.
        QVERIFY(d().setParamValue(468, mode));
        d().ParamUpdate(164, read);
        QCOMPARE(d().ParamValue(164), read);
        setOnline(true);
        auto *w = open<FormFreqInput>(QStringLiteral("FormFreqInput"), 0);
        QVERIFY(w->VScrollSim->isHidden());
        QVERIFY(w->LabelSimulate->isHidden());
        QCOMPARE(d().ParamValue(164), read);
        setOnline(false);
        d().setSoftwareModifiedFlag(false);
        w->RefreshBlockValues();
        QVERIFY(!w->LabelSimulate->isHidden());
        QCOMPARE(d().ParamValue(164), kept);
        QCOMPARE(d().SoftwareModifiedFlag(), kept != read);
    }

    // Mode 0 with a maximum of 0: nothing divides by zero and nothing is said.
    void frequency_input_zero_width_scale()
    {
        QVERIFY(d().setParamValue(468, 0));
        // Both limits of tag 64 are forced to 0 directly in the test-access row, bypassing
        // setParamValue. The thumb then rests at 0, and a page step still leaves 0 in tag 164.
        ClassOrvantaTestAccess::row(d(), 64).min = 0;
        ClassOrvantaTestAccess::row(d(), 64).max = 0;
        d().ParamUpdate(164, 0);
        auto *w = open<FormFreqInput>(QStringLiteral("FormFreqInput"), 0);
        QCOMPARE(w->VScrollSim->value(), 0);
        w->VScrollSim->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(d().ParamValue(164), 0);
        QVERIFY(texts().isEmpty());
    }

    void freq_dig_output_mode_switch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("written");
        // Tag 90 holds the mode. Mode 1 draws the digital contact, and a double-click writes 0;
        // mode 0 draws the frequency contact, and a double-click writes 1. The drawing follows at
        // the next refresh, and the terminals are 51, 52 and 53.
        QTest::newRow("digital") << 1 << int(FormFreqDigOutput::DigitalContact) << 0;
        QTest::newRow("frequency") << 0 << int(FormFreqDigOutput::FrequencyContact) << 1;
    }
    void freq_dig_output_mode_switch()
    {
        QFETCH(int, mode);
        QFETCH(int, position);
        QFETCH(int, written);
        QVERIFY(d().setParamValue(90, mode));
        auto *w = open<FormFreqDigOutput>(QStringLiteral("FormFreqDigOutput"), 0);
        QCOMPARE(w->modePosition(), position);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(90), written);
        w->RefreshBlockValues();
        QCOMPARE(w->modePosition(), 1 - position);
        QCOMPARE(w->LabelPos->text(), QStringLiteral("51"));
        QCOMPARE(w->LabelOutput->text(), QStringLiteral("52"));
        QCOMPARE(w->LabelNegative->text(), QStringLiteral("53"));
    }

    void freq_dig_output_mode_from_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("Digital") << "Digital" << int(FormFreqDigOutput::DigitalContact);
        QTest::newRow("Freq") << "Freq" << int(FormFreqDigOutput::FrequencyContact);
        // Only the exact text Digital gives the digital contact; any other text, the empty one
        // included, gives the frequency contact.
        QTest::newRow("empty") << "" << int(FormFreqDigOutput::FrequencyContact);
    }
    void freq_dig_output_mode_from_text()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(int(FormFreqDigOutput::positionFor(text)), position);
    }

    void freq_dig_output_switch_needs_a_writable_mode()
    {
        // While tag 90 is the destination of a link, the double-click leaves the mode unchanged
        // and shows no message.
        QVERIFY(d().setParamValue(371, 90));   // internal link 2 writes the mode
        QVERIFY(d().setParamValue(370, 115));
        auto *w = open<FormFreqDigOutput>(QStringLiteral("FormFreqDigOutput"), 0);
        const qint32 mode = d().ParamValue(90);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(d().ParamValue(90), mode);
        QVERIFY(texts().isEmpty());
    }

    void min_max_follows_a_dropped_link_and_resets()
    {
        auto *w = open<FormMinMax>(QStringLiteral("FormMinMax"), 0);
        QCOMPARE(w->rowTag(5), 0);
        // A parameter dropped on the link icon becomes the source.
        auto *aux = open<FormRelayOutputs>(QStringLiteral("FormRelayOutputs"), 1);
        // Row 1 of relay 1's window offers a tag as drag data. The test holds the returned object
        // in a unique_ptr and passes it to both events.
        std::unique_ptr<QMimeData> data(aux->dragData(1));   // (72) Absolute Value
        QVERIFY(data);
        QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // The link icon accepts the drag as a link. The drop then writes the dragged tag into tag
        // 412, which row 5 shows after a refresh, with a tool tip made of the tag number and name.
        QCoreApplication::sendEvent(w->LinkLine, &enter);
        QCOMPARE(enter.dropAction(), Qt::LinkAction);
        QDropEvent drop(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->LinkLine, &drop);
        QCOMPARE(d().ParamValue(412), 72);
        w->RefreshBlockValues();
        QCOMPARE(w->rowTag(5), 72);
        QCOMPARE(w->Label1[5]->toolTip(), QStringLiteral("(72) ") + d().ParamName(72));

        d().ParamUpdate(414, 50);
        d().ParamUpdate(415, -20);
        // Tags 414 and 415 hold 50 and -20. With tag 413 set to 1, a single Emulate returns tags
        // 414 to 416 to 0. Row r shows tag 412 + r, so rows 2 to 4 show tags 414 to 416.
        QVERIFY(d().setParamValue(413, 1));
        d().Emulate();
        w->RefreshBlockValues();
        for (int row : {2, 3, 4})
            QCOMPARE(w->Text1[row]->text(), shown(412 + row));
        QCOMPARE(d().ParamValue(414), 0);
        QCOMPARE(d().ParamValue(415), 0);
        QCOMPARE(d().ParamValue(416), 0);
    }

    void internal_links_rows_and_buttons()
    {
        // There are 40 rows for the 20 links, one Clear Link button per link, and no link icon in
        // this window.
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        QCOMPARE(w->Label1.size(), 40);
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("(366) Source 1"));
        QCOMPARE(w->Label1[39]->text(), QStringLiteral("(405) Destination 20"));
        QCOMPARE(w->CommandClearLink.size(), 20);
        QCOMPARE(w->CommandClearLink[19]->text(), QStringLiteral("Clear Link"));
        QCOMPARE(w->CommandClearAll->text(), QStringLiteral("Clear All"));
        QVERIFY(!w->LinkLine);
    }

    // The drive status decides, online and offline: 0 and 8 clear, others
    // refuse with the one message.
    void internal_links_clear_link_data()
    {
        QTest::addColumn<int>("driveStatus");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("cleared");
        // Tag 422 is the drive status. Link 3 carries 115 to 472, which makes tag 371 the source
        // of tag 472. Clearing zeroes both tags and drops that source; a refusal keeps all three
        // unchanged.
        QTest::newRow("stopped offline") << 0 << false << true;
        QTest::newRow("estop online") << 8 << true << true;
        QTest::newRow("running offline") << 1 << false << false;
        QTest::newRow("running online") << 1 << true << false;
    }
    void internal_links_clear_link()
    {
        QFETCH(int, driveStatus);
        QFETCH(bool, online);
        QFETCH(bool, cleared);
        QVERIFY(d().setParamValue(370, 115));
        QVERIFY(d().setParamValue(371, 472));
        d().ParamUpdate(422, driveStatus);
        setOnline(online);
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        QCOMPARE(w->rowState(3), qint32(0));
        QCOMPARE(d().ParamSource(472), 371);
        w->CommandClearLink[2]->click();   // link 3
        QCOMPARE(d().ParamValue(370), cleared ? 0 : 115);
        QCOMPARE(d().ParamValue(371), cleared ? 0 : 472);
        QCOMPARE(d().ParamSource(472), cleared ? 0 : 371);
        if (cleared) {
            QVERIFY(texts().isEmpty());
        } else {
            QCOMPARE(texts(), QStringList{"Cannot remove links while the drive is in the RUN mode.\r\n"
                                          "Place the drive in the STOP mode and try again."});
            QCOMPARE(MessageService::records().at(0).style, int(MessageService::Exclamation));
            QCOMPARE(MessageService::records().at(0).title, QStringLiteral("DravixV2"));
        }
    }

    void internal_links_clear_link_on_an_empty_row_writes_nothing()
    {
        setOnline(true);
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        // Link 5, tags 374 and 375, is already empty while online. The click raises no write flag,
        // and both tags keep WriteInStep.
        d().setWriteFlag(false);
        w->CommandClearLink[4]->click();
        QVERIFY(!d().WriteFlag());
        QCOMPARE(d().ParamWriteFlag(374), qint32(WriteInStep));
        QCOMPARE(d().ParamWriteFlag(375), qint32(WriteInStep));
        QVERIFY(texts().isEmpty());
    }

    void internal_links_clear_all_answered_no()
    {
        QVERIFY(d().setParamValue(366, 115));
        QVERIFY(d().setParamValue(367, 472));
        const QVector<qint32> before = linkValues();
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        // The scripted No answers the single Yes/No question, and all 40 link tags stay as they
        // were.
        MessageService::setScriptedAnswers({MessageService::IdNo});
        w->CommandClearAll->click();
        QCOMPARE(linkValues(), before);
        QCOMPARE(texts(), QStringList{"Are you sure?"});
        QCOMPARE(MessageService::records().at(0).style, int(MessageService::YesNo | MessageService::Question));
    }

    void internal_links_clear_all_online_stopped()
    {
        QVERIFY(d().setParamValue(366, 115));
        QVERIFY(d().setParamValue(367, 472));
        QVERIFY(d().setParamValue(404, 116));   // link 20: source only
        setOnline(true);
        // Every write flag is set to 0 first. After Clear All, all 40 tags read 0, and only 366,
        // 367 and 404, the tags that held a value, end with a flag other than WriteInStep.
        for (int t = 366; t <= 405; ++t)
            d().setParamWriteFlag(t, 0);
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        w->CommandClearAll->click();
        QVector<int> pending;
        for (int t = 366; t <= 405; ++t) {
            QCOMPARE(d().ParamValue(t), 0);
            if (d().ParamWriteFlag(t) != WriteInStep)
                pending << t;
        }
        QCOMPARE(pending, QVector<int>({366, 367, 404}));
    }

    void internal_links_clear_all_while_running()
    {
        QVERIFY(d().setParamValue(366, 115));
        QVERIFY(d().setParamValue(367, 472));
        // With drive status 1 the question is still asked and answered Yes. The refusal follows
        // it, and no link changes.
        d().ParamUpdate(422, 1);
        const QVector<qint32> before = linkValues();
        auto *w = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        MessageService::setScriptedAnswers({MessageService::IdYes});
        w->CommandClearAll->click();
        QCOMPARE(linkValues(), before);
        QCOMPARE(texts(), QStringList({"Are you sure?",
                                       "Cannot remove links while the drive is in the RUN mode.\r\n"
                                       "Place the drive in the STOP mode and try again."}));
    }

    void internal_links_take_no_drop()
    {
        auto *links = open<FormInternalLinks>(QStringLiteral("FormInternalLinks"), 0);
        auto *relay = open<FormRelayOutputs>(QStringLiteral("FormRelayOutputs"), 1);
        // The links window offers no drag data from its rows. Neither its label rows nor its text
        // rows accept the relay's drag, so the link tags and messages stay unchanged after both
        // drops.
        QVERIFY(!links->dragData(0));
        std::unique_ptr<QMimeData> data(relay->dragData(1));
        QVERIFY(data);
        const QVector<qint32> before = linkValues();
        for (QWidget *target : {static_cast<QWidget *>(links->Label1[1]), static_cast<QWidget *>(links->Text1[1])}) {
            QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QVERIFY(!enter.isAccepted());
            QDropEvent drop(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
        }
        QCOMPARE(linkValues(), before);
        QVERIFY(texts().isEmpty());
    }
};

QTEST_MAIN(TestIOBlockWindows)
#include "tst_ioblockwindows.moc"

#include "blocks/BlockCatalog.h"
#include "blocks/FormAnalogInputs.h"
#include "blocks/FormAnalogOutputs.h"
#include "blocks/FormDigitalInputs.h"
#include "blocks/FormRelayOutputs.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "platform/MessageService.h"

#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

class Host : public ModelHost
{
public:
    bool online = false;
    bool isOnline() const override { return online; }
};

constexpr int Aux1 = 115;

} // namespace

// The input and output windows' own rules on a fake host: terminals,
// simulation controls offline and online, readouts and drawn positions.
class TestIOBlockWindows : public QObject
{
    Q_OBJECT

    FakeWindowHost m_host;
    Host m_model;
    std::vector<std::unique_ptr<QWidget>> m_windows;

    ClassOrvanta &d() { return *CurrentOrva(); }

    template <class Window>
    Window *open(const QString &form, int instance)
    {
        auto *w = new Window(*BlockCatalog::find(form), m_host, instance, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_windows.emplace_back(w);
        w->RefreshBlockValues();
        return w;
    }

    void setOnline(bool online)
    {
        m_host.online = online;
        m_model.online = online;
    }

    QString shown(int tag) { return Devices::Orva().OrvaFormat(d().ParamValue(tag), d().ParamAttributes(tag)); }

private slots:
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        InitStateColors();
        StateColors = DefaultStateColors;
        setModelHost(&m_model);
    }

    void init()
    {
        setOnline(false);
        m_host.calls.clear();
        Devices::reset();
        QVERIFY(AddNewDevice());
        CurrentDevice = 1;
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();
    }

    void cleanup() { m_windows.clear(); }

    void cleanupTestCase()
    {
        setModelHost(nullptr);
        Devices::reset();
    }

    void digital_input_terminals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("common");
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
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(134), after);
        QVERIFY(d().SoftwareModifiedFlag());
        w->RefreshBlockValues();
        QCOMPARE(w->switchPosition(), drawn);
    }

    void digital_input_closed_value_reaches_the_destination()
    {
        QVERIFY(d().setParamValue(2, Aux1));
        QVERIFY(d().setParamValue(9, 11));    // open value
        QVERIFY(d().setParamValue(16, 22));   // closed value
        d().Emulate();
        auto *w = open<FormDigitalInputs>(QStringLiteral("FormDigitalInputs"), 2);
        QCOMPARE(w->rowTag(4), Aux1);
        QCOMPARE(d().ParamValue(Aux1), 11);
        QTest::mouseDClick(w->switchPicture(QStringLiteral("Image1")), Qt::LeftButton);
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
        const qint32 state = d().ParamValue(132);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(d().ParamValue(132), state);
        QCOMPARE(picture->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(picture->toolTip(), QString());
        setOnline(false);
        w->show();
        QTRY_COMPARE_WITH_TIMEOUT(picture->toolTip(), QStringLiteral("Double Click to Actuate Switch"), 1000);
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
    }

    void analog_input_terminals_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("common");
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
        d().ParamUpdate(140, 1024);
        auto *w = open<FormAnalogInputs>(QStringLiteral("FormAnalogInputs"), 2);
        QVERIFY(!w->VScrollSim->isHidden());
        QCOMPARE(w->VScrollSim->minimum(), 0);
        QCOMPARE(w->VScrollSim->maximum(), 4095);
        QCOMPARE(w->VScrollSim->value(), 1024);
        QCOMPARE(w->LabelInputStatus->text(), QStringLiteral("2.50 V"));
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
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(d().ParamValue(139), bar->value());
        const int afterStep = bar->value();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(d().ParamValue(139), afterStep + 40);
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
        auto *w = open<FormRelayOutputs>(QStringLiteral("FormRelayOutputs"), 1);
        QCOMPARE(w->rowTag(5), 0);
        w->show();
        QVERIFY(d().setParamValue(69, Aux1));
        QTRY_COMPARE_WITH_TIMEOUT(w->rowTag(5), Aux1, 600);
        QCOMPARE(w->Text1[5]->text(), shown(Aux1));
    }

    void analog_output_voltage_and_terminals()
    {
        d().ParamUpdate(169, 2048);
        auto *w = open<FormAnalogOutputs>(QStringLiteral("FormAnalogOutputs"), 2);
        QCOMPARE(w->LabelOutput->text(), QStringLiteral("22"));
        QCOMPARE(w->LabelCom->text(), QStringLiteral("24"));
        QCOMPARE(w->LabelVoltageStatus->text(), QStringLiteral("5.00 V"));
        d().ParamUpdate(169, -4095);
        w->RefreshBlockValues();
        QCOMPARE(w->LabelVoltageStatus->text(), QStringLiteral("-10.00 V"));
    }
};

QTEST_MAIN(TestIOBlockWindows)
#include "tst_ioblockwindows.moc"

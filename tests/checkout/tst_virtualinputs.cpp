// The virtual signal and digital inputs and their configure dialog, offline
// on a fake host: what each writes to its destination, the scroll bar's ends
// and page step, the destination list, destination conflicts, value entry,
// and a device that leaves the collection.
#include "checkout/FormVirtualDigitalInput.h"
#include "checkout/FormVirtualInputConfigure.h"
#include "checkout/FormVirtualSignalInput.h"
#include "checkout/SignalScrollBar.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "ui/FormModifyValue.h"

#include "common/BlockWindowFixture.h"
#include "common/ClassOrvantaTestAccess.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestVirtualInputs : public QObject, BlockWindowFixture
{
    Q_OBJECT

    QList<QPointer<QWidget>> m_open;

    template <class Window>
    Window *open()
    {
        auto *w = new Window(m_host);
        m_open << QPointer<QWidget>(w);
        return w;
    }

    // A writable plain parameter (no selector, no decimals, no units) with
    // the given limits.
    int plainTag(qint32 min = -32768, qint32 max = 32767)
    {
        const int tag = 150;
        ClassOrvanta::ParamRow &r = ClassOrvantaTestAccess::row(d(), tag);
        r.min = min;
        r.max = max;
        r.value = 0;
        ClassOrvantaTestAccess::setAttributes(d(), tag, 0);
        return tag;
    }

    QString caption(int tag, const QString &shown)
    {
        return d().Name() + QStringLiteral(" : (%1) ").arg(tag) + d().ParamName(tag) + QLatin1Char('=') + shown;
    }

    // Configures a window as "Configure..." does, the dialog given these
    // values and accepted with OK.
    template <class Window>
    void configure(Window *w, int inputType, int tag, qint32 first, qint32 second)
    {
        bool accepted = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<FormVirtualInputConfigure *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->Initialize(w, inputType, w->deviceKey(), qint16(tag), first, second);
            dialog->CommandOK_Click();
            accepted = dialog->result() == QDialog::Accepted;
            if (dialog->isVisible())
                dialog->reject();
        });
        w->CommandConfigure->click();
        QVERIFY(accepted);
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : m_open)
            delete w.data();
        m_open.clear();
        tearDown();
    }
    void cleanupTestCase() { tearDownTestCase(); }

    // A new signal input writes 0 to tag 0 at once and names it.
    void newSignalInputWritesTagZero()
    {
        d().setParamValue(0, 5);
        auto *w = open<FormVirtualSignalInput>();
        QCOMPARE(d().ParamValue(0), 0);
        QCOMPARE(w->DestinationTag, qint16(0));
        QCOMPARE(w->windowTitle(), caption(0, Devices::Orva().OrvaFormat(0, d().ParamAttributes(0))));
        QCOMPARE(w->HScrollSignal->Min(), 0);
        QCOMPARE(w->HScrollSignal->Max(), FormVirtualSignalInput::DesignMax);
    }

    // The values the dialog hands over: the scroll bar's ends (far left is
    // always the Bias), its page step, and the dialog's own values after
    // the clamp; both ends are written when the thumb reaches them.
    void signalEnds_data()
    {
        QTest::addColumn<qint32>("bias");
        QTest::addColumn<qint32>("gain");
        QTest::addColumn<qint32>("left");
        QTest::addColumn<qint32>("right");
        QTest::addColumn<int>("largeChange");
        QTest::newRow("-100..100") << -100 << 100 << -100 << 100 << 10;
        QTest::newRow("gain 0, bias -50") << -50 << 0 << -50 << 0 << 5;
        QTest::newRow("gain above the bar") << 0 << 42000 << 0 << 32767 << 3277;
        QTest::newRow("bias below the bar") << -40000 << 10 << -32768 << 10 << 1;
        QTest::newRow("bias above gain") << 50 << -50 << 50 << -50 << 5;
        QTest::newRow("gain 3") << 0 << 3 << 0 << 3 << 1;
        QTest::newRow("gain 25: half to even") << 0 << 25 << 0 << 25 << 2;
        QTest::newRow("gain 35: half to even") << 0 << 35 << 0 << 35 << 4;
        QTest::newRow("gain and bias 0") << 0 << 0 << 0 << 0 << 1;
    }

    void signalEnds()
    {
        QFETCH(qint32, bias);
        QFETCH(qint32, gain);
        QFETCH(qint32, left);
        QFETCH(qint32, right);
        QFETCH(int, largeChange);
        const int tag = plainTag();
        auto *w = open<FormVirtualSignalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::SignalInput, w->deviceKey(), qint16(tag), bias, gain);
        dialog.CommandOK_Click();
        QCOMPARE(dialog.value(0), left);
        QCOMPARE(dialog.value(1), right);
        QCOMPARE(w->DestinationTag, qint16(tag));
        w->HScrollSignal_Change();
        QCOMPARE(w->HScrollSignal->Min(), left);
        QCOMPARE(w->HScrollSignal->Max(), right);
        QCOMPARE(w->HScrollSignal->pageStep(), largeChange);
        w->HScrollSignal->setValue(w->HScrollSignal->minimum());
        QCOMPARE(d().ParamValue(tag), left);
        w->HScrollSignal->setValue(w->HScrollSignal->maximum());
        QCOMPARE(d().ParamValue(tag), right);
        QCOMPARE(w->windowTitle(), caption(tag, QString::number(right)));
    }

    // Choosing a destination takes its limits as Bias and Gain; dragging the
    // thumb across writes every value on the way.
    void dragWritesEveryValue()
    {
        const int tag = plainTag(-100, 100);
        auto *w = open<FormVirtualSignalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::SignalInput, w->deviceKey(), w->DestinationTag, w->HScrollSignal->Min(),
                          w->HScrollSignal->Max());
        dialog.ComboDestination->setCurrentIndex(dialog.ComboDestination->findData(tag));
        dialog.ComboDestination_Click();
        QCOMPARE(dialog.value(0), -100);
        QCOMPARE(dialog.value(1), 100);
        QCOMPARE(dialog.TextBiasGain[0]->text(), QStringLiteral("-100"));
        dialog.CommandOK_Click();
        QCOMPARE(w->HScrollSignal->pageStep(), 10);

        // The write recorder: what the destination holds after each change.
        QList<qint32> written;
        connect(w->HScrollSignal, &SignalScrollBar::signalChanged, this, [&] { written << d().ParamValue(tag); });
        w->HScrollSignal->setSliderDown(true);
        for (int p = w->HScrollSignal->minimum(); p <= w->HScrollSignal->maximum(); ++p)
            w->HScrollSignal->setSliderPosition(p);
        w->HScrollSignal->setSliderDown(false);
        QList<qint32> expected;
        for (qint32 v = -100; v <= 100; ++v)
            expected << v;
        QCOMPARE(written, expected);
    }

    // The bar takes the keyboard focus (by Tab or by a click on it): Right
    // moves one step toward the Gain and Page Down one page step more, each
    // written as a click on the bar is.
    void keysMoveTheBar_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<qint32>("bias");
        QTest::addColumn<qint32>("gain");
        QTest::addColumn<QList<qint32>>("written");
        QTest::newRow("Tab") << false << -100 << 100 << QList<qint32>{1, 11};
        QTest::newRow("click") << true << -100 << 100 << QList<qint32>{1, 11};
        QTest::newRow("Bias above the Gain") << false << 100 << -100 << QList<qint32>{-1, -11};
    }
    void keysMoveTheBar()
    {
        QFETCH(bool, byClick);
        QFETCH(qint32, bias);
        QFETCH(qint32, gain);
        QFETCH(QList<qint32>, written);
        const int tag = plainTag(-100, 100);
        auto *w = open<FormVirtualSignalInput>();
        configure(w, VirtualInput::SignalInput, tag, bias, gain);
        w->HScrollSignal->setValueOf(0);
        QCOMPARE(d().ParamValue(tag), 0);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (byClick) {
            // On the bar's own track, right of the thumb: one page step.
            QSignalSpy moved(w->HScrollSignal, &SignalScrollBar::signalChanged);
            QTest::mouseClick(w->HScrollSignal, Qt::LeftButton, {}, QPoint(w->HScrollSignal->width() - 30, w->HScrollSignal->height() / 2));
            QCOMPARE(moved.size(), 1);
            w->HScrollSignal->setValueOf(0);
        } else {
            w->CommandHelp->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w->HScrollSignal);
        QList<qint32> values;
        connect(w->HScrollSignal, &SignalScrollBar::signalChanged, this, [&] { values << d().ParamValue(tag); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QCOMPARE(values, written);
    }

    // The destination list: every parameter that is not read only, by tag,
    // the window's destination chosen; labels and tooltips by kind.
    void destinationList_data()
    {
        QTest::addColumn<int>("inputType");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("signal") << int(VirtualInput::SignalInput) << QStringList{"Bias", "Gain"};
        QTest::newRow("digital") << int(VirtualInput::DigitalInput) << QStringList{"Open Value", "Closed Value"};
    }

    void destinationList()
    {
        QFETCH(int, inputType);
        QFETCH(QStringList, labels);
        auto *w = open<FormVirtualDigitalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, inputType, w->deviceKey(), 64, 3, 4);
        QList<int> listed;
        for (int i = 0; i < dialog.ComboDestination->count(); ++i) {
            const int t = dialog.ComboDestination->itemData(i).toInt();
            QCOMPARE(dialog.ComboDestination->itemText(i), QString::number(t) + QLatin1Char(' ') + d().ParamName(t));
            listed << t;
        }
        QList<int> writable;
        for (int t = 0; t < d().ParamCountSoftware(); ++t)
            if (!d().IsType(AttrReadOnly, t))
                writable << t;
        QCOMPARE(listed, writable);
        QVERIFY(writable.size() < d().ParamCountSoftware());
        QCOMPARE(dialog.ComboDestination->currentData().toInt(), 64);
        // The values handed in stand, not the destination's limits.
        QCOMPARE(dialog.value(0), 3);
        QCOMPARE(dialog.value(1), 4);
        QCOMPARE(dialog.LabelUnits[1]->text(), Devices::Orva().GetUnits(d().ParamAttributes(64)));
        QCOMPARE(dialog.LabelBiasgain[0]->text(), labels.at(0));
        QCOMPARE(dialog.LabelBiasgain[1]->text(), labels.at(1));
        QVERIFY(dialog.TextBiasGain[0]->toolTip().startsWith(QStringLiteral("The parameter's value when")));
    }

    // A value the device refuses: its message, and the caption shows what
    // the destination still holds.
    void refusedValueLeavesTheHeldValue()
    {
        const int tag = plainTag(-100, 100);
        auto *w = open<FormVirtualSignalInput>();
        configure(w, VirtualInput::SignalInput, tag, -200, 200);
        MessageService::clearRecords();
        w->HScrollSignal->setValue(w->HScrollSignal->maximum());   // 200: refused
        QCOMPARE(d().ParamValue(tag), 0);
        QCOMPARE(texts(), QStringList{QStringLiteral("Invalid property value Parameter: %1").arg(tag)});
        QCOMPARE(w->windowTitle(), caption(tag, QStringLiteral("0")));
    }

    // Nothing before the first press, which writes the closed value; the
    // state survives a new configuration; two inputs on one destination
    // write their own values.
    void digitalInputs()
    {
        const int tag = plainTag();
        d().setParamValue(tag, 9);
        auto *a = open<FormVirtualDigitalInput>();
        auto *b = open<FormVirtualDigitalInput>();
        configure(a, VirtualInput::DigitalInput, tag, 1, 2);
        configure(b, VirtualInput::DigitalInput, tag, 10, 20);
        QCOMPARE(d().ParamValue(tag), 9);
        QCOMPARE(a->windowTitle(), QStringLiteral("Virtual Digital Input"));
        QCOMPARE(a->CommandDigitalInput->text(), d().ParamName(tag));

        const auto press = [this, tag](FormVirtualDigitalInput *w) {
            w->CommandDigitalInput->click();
            return d().ParamValue(tag);
        };
        QCOMPARE(press(a), 2);
        QCOMPARE(a->windowTitle(), caption(tag, QStringLiteral("2")));
        QCOMPARE(press(b), 20);
        QCOMPARE(press(a), 1);
        QCOMPARE(press(a), 2);
        // Reconfigured while closed: the next press opens it.
        configure(a, VirtualInput::DigitalInput, tag, 5, 6);
        QCOMPARE(a->stateIndex(), 1);
        QCOMPARE(press(a), 5);
        QCOMPARE(press(b), 10);
    }

    // A destination another selector drives: the question; No keeps the
    // dialog open and the window as it was, Yes clears the selector.
    void destinationConflict_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(MessageService::IdNo);
        QTest::newRow("yes") << int(MessageService::IdYes);
    }

    void destinationConflict()
    {
        QFETCH(int, answer);
        const int tag = plainTag();
        const int selector = 1;   // a destination selector
        QVERIFY(d().setParamValue(selector, tag));
        ClassOrvantaTestAccess::setSource(d(), tag, selector);
        auto *w = open<FormVirtualDigitalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::DigitalInput, w->deviceKey(), qint16(tag), 1, 2);
        MessageService::clearRecords();
        MessageService::setScriptedAnswers({answer});
        dialog.CommandOK_Click();
        const QList<MessageService::Record> asked = MessageService::records();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("Overwrite destination conflict?"));
        QCOMPARE(asked.first().text, d().ParamName(selector) + QStringLiteral(" is already set to (%1) ").arg(tag)
                                         + d().ParamName(tag) + QStringLiteral(".\r\nOverwrite this input?"));
        const bool yes = answer == MessageService::IdYes;
        QCOMPARE(dialog.result(), yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(w->DestinationTag, qint16(yes ? tag : 0));
        QCOMPARE(d().ParamValue(selector), yes ? 0 : tag);
    }

    // Values change only through the value-entry dialog: typing does
    // nothing, a cancelled entry keeps the value, an accepted one takes it.
    void valueEntry_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("cancelled") << true << -100;
        QTest::newRow("entered") << false << 7;
    }

    void valueEntry()
    {
        QFETCH(bool, cancel);
        QFETCH(qint32, expected);
        const int tag = plainTag(-100, 100);
        auto *w = open<FormVirtualSignalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::SignalInput, w->deviceKey(), qint16(tag), -100, 100);
        dialog.show();
        QTest::keyClicks(dialog.TextBiasGain[0], QStringLiteral("55"));
        QCOMPARE(dialog.TextBiasGain[0]->text(), QStringLiteral("-100"));

        MessageService::reset();   // the real value-entry dialog
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *entry = qobject_cast<FormModifyValue *>(QApplication::activeModalWidget());
            if (!entry)
                return;
            seen = true;
            if (cancel) {
                entry->reject();
            } else {
                entry->TextValue[2]->setText(QStringLiteral("7"));
                entry->CommandOK->click();
                if (entry->isVisible())
                    entry->reject();
            }
        });
        QTest::mouseClick(dialog.TextBiasGain[0], Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(dialog.value(0), expected);
        QCOMPARE(dialog.TextBiasGain[0]->text(), QString::number(expected));
        QCOMPARE(dialog.value(1), 100);
    }

    // Enter released in a value box opens the entry; Enter pressed in the
    // entry takes its value and closes it for good: the release of that key,
    // which comes to the value box the focus returns to, opens no second
    // entry.
    void enterInTheEntryOpensItOnce()
    {
        const int tag = plainTag(-100, 100);
        auto *w = open<FormVirtualSignalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::SignalInput, w->deviceKey(), qint16(tag), -100, 100);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *box = dialog.TextBiasGain[1];
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());

        MessageService::reset();   // the real value-entry dialog
        int entries = 0;
        const auto openEntry = [] { return qobject_cast<FormModifyValue *>(QApplication::activeModalWidget()); };
        // An entry that opens after the first is counted and closed.
        const auto catchEntry = [&] {
            QTimer::singleShot(0, this, [&] {
                if (FormModifyValue *entry = openEntry()) {
                    ++entries;
                    entry->reject();
                }
            });
        };
        QTimer::singleShot(0, this, [&] {
            FormModifyValue *entry = openEntry();
            if (!entry)
                return;
            ++entries;
            entry->TextValue[2]->setText(QStringLiteral("7"));
            QTest::keyPress(entry->TextValue[2], Qt::Key_Return);
            if (entry->isVisible())
                entry->reject();
        });
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(entries, 1);
        QCOMPARE(dialog.value(1), 7);

        // The release of the Enter that closed the entry, held down long
        // enough to repeat on the box first.
        catchEntry();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent repeat(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(box, &repeat);
        }
        QTest::keyRelease(box, Qt::Key_Return);
        QCOMPARE(entries, 1);
        QVERIFY(!openEntry());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.value(1), 7);

        // Nor does the release of an Enter whose press the box heard before
        // it lost the focus.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyPress(box, Qt::Key_Return);
        dialog.TextBiasGain[0]->setFocus(Qt::TabFocusReason);
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        catchEntry();
        QTest::keyRelease(box, Qt::Key_Return);
        QCOMPARE(entries, 1);
    }

    // Cancel leaves the window as it was.
    void cancelChangesNothing()
    {
        const int tag = plainTag();
        auto *w = open<FormVirtualSignalInput>();
        FormVirtualInputConfigure dialog(m_host, w);
        dialog.Initialize(w, VirtualInput::SignalInput, w->deviceKey(), qint16(tag), 5, 6);
        dialog.CommandCancel->click();
        QCOMPARE(w->DestinationTag, qint16(0));
        QCOMPARE(w->HScrollSignal->Max(), FormVirtualSignalInput::DesignMax);
    }

    // A right-click released on the window's free area opens the dialog;
    // one on a button does not.
    void rightClickConfigures_data()
    {
        QTest::addColumn<bool>("onButton");
        QTest::newRow("free area") << false;
        QTest::newRow("on Help") << true;
    }

    void rightClickConfigures()
    {
        QFETCH(bool, onButton);
        auto *w = open<FormVirtualDigitalInput>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        bool ran = false, opened = false;
        QTimer::singleShot(0, this, [&] {
            ran = true;
            if (auto *dialog = qobject_cast<FormVirtualInputConfigure *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        if (onButton)
            QTest::mouseClick(w->CommandHelp, Qt::RightButton);
        else
            QTest::mouseClick(w, Qt::RightButton, {}, QPoint(2, 2));
        QTRY_VERIFY(ran);
        QCOMPARE(opened, !onButton);
    }

    // A window whose device leaves the collection closes at its next action
    // or check and never writes to the device now at its old position.
    void deviceRemoved_data()
    {
        QTest::addColumn<bool>("act");
        QTest::newRow("next action") << true;
        QTest::newRow("next check") << false;
    }

    void deviceRemoved()
    {
        QFETCH(bool, act);
        QVERIFY(AddNewDevice());
        ClassOrvanta *other = Devices::Orva().Item(2);
        const int tag = plainTag();
        auto *s = open<FormVirtualSignalInput>();
        auto *dig = open<FormVirtualDigitalInput>();
        configure(s, VirtualInput::SignalInput, tag, 0, 100);
        configure(dig, VirtualInput::DigitalInput, tag, 3, 4);
        QPointer<QWidget> signal(s), digital(dig);
        const qint32 before = other->ParamValue(tag);
        Devices::Orva().Remove(1);
        QCOMPARE(Devices::Orva().Item(1), other);
        if (act) {
            s->HScrollSignal->setValue(50);
            dig->CommandDigitalInput->click();
        }
        QTRY_VERIFY(signal.isNull() && digital.isNull());
        QCOMPARE(other->ParamValue(tag), before);
    }

    // F1 and Help show each window's topic.
    void helpTopics_data()
    {
        QTest::addColumn<std::function<QWidget *(TestVirtualInputs *)>>("make");
        QTest::addColumn<QString>("topic");
        QTest::newRow("signal") << std::function<QWidget *(TestVirtualInputs *)>([](TestVirtualInputs *t) -> QWidget * {
            return t->open<FormVirtualSignalInput>();
        }) << QStringLiteral("Virtual Signal Input.htm");
        QTest::newRow("digital") << std::function<QWidget *(TestVirtualInputs *)>([](TestVirtualInputs *t) -> QWidget * {
            return t->open<FormVirtualDigitalInput>();
        }) << QStringLiteral("Virtual Digital Input.htm");
        QTest::newRow("configure") << std::function<QWidget *(TestVirtualInputs *)>([](TestVirtualInputs *t) -> QWidget * {
            auto *dialog = new FormVirtualInputConfigure(t->m_host);
            t->m_open << QPointer<QWidget>(dialog);
            return dialog;
        }) << QStringLiteral("Virtual Input Setup.htm");
    }

    void helpTopics()
    {
        QFETCH(std::function<QWidget *(TestVirtualInputs *)>, make);
        QFETCH(QString, topic);
        QWidget *w = make(this);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QPushButton *help = nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Help"))
                help = b;
        QVERIFY(help);
        QTest::keyClick(help, Qt::Key_F1);
        help->click();
        QCOMPARE(m_host.calls, (QStringList{"help " + topic, "help " + topic}));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestVirtualInputs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_virtualinputs.moc"

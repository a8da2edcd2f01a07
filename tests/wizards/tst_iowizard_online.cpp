// The I/O wizard end to end: the program online against orvanta-sim, the
// Analog Input 1 window's "I/O Tutorant..." button, the pages filled as a user
// fills them and Finish with the drive stopped; what reached the drive is read
// from the simulator's request log. And the calibration page while the drive
// stops answering and comes back, also with an entry's check pending.
#include "app/MDIFormMain.h"
#include "blocks/BlockWindow.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/WizardFrame.h"
#include "wizards/FormWizardIO.h"

#include "common/MainWindowRun.h"
#include "common/OnlineProgram.h"
#include "common/SimProcess.h"
#include "common/SimRequestLog.h"
#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QTemporaryDir *world = nullptr;
constexpr int Destination = 97;
} // namespace

class TestIOWizardOnline : public QObject
{
    Q_OBJECT

    OnlineProgram m_online{world};

    bool startOnline()
    {
        return m_online.start([](ClassOrvanta &drive) { drive.ParamUpdate(TagDriveModel, 4); }, TagDriveModel, 4);
    }

    // The wizard shown as the program shows it, led to the calibration page
    // of analog input 1 (voltage, unipolar: counts 0 to 4095); nullptr when
    // an option is missing.
    FormWizardIO *openCalibrationPage()
    {
        MDIFormMain &w = m_online.window();
        auto *form = new FormWizardIO(w, &w);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        const auto next = [&] { form->navButton(WizardFrame::NavNext)->click(); };
        bool chosen = true;
        next();
        chosen = chosen && form->selectOption(QStringLiteral("OptionInputsOutputs(0)"));
        next();
        chosen = chosen && form->selectOption(QStringLiteral("OptionInputType(0)"));
        chosen = chosen && form->selectOption(QStringLiteral("OptionInput(0)"));
        next();
        auto *list = form->findChild<QComboBox *>(QStringLiteral("ComboDestination"));
        const int item = list->findText(QString::number(Destination) + QLatin1Char(' '), Qt::MatchStartsWith);
        list->setCurrentIndex(item);
        emit list->activated(item);
        next();
        chosen = chosen && form->selectOption(QStringLiteral("OptionAnalogType(1)"));
        chosen = chosen && form->selectOption(QStringLiteral("OptionPolarity(0)"));
        next();
        if (chosen)
            return form;
        form->close();
        return nullptr;
    }

    // The entry checks' refusals shown so far.
    static QStringList refusals()
    {
        QStringList texts;
        for (const MessageService::Record &r : MessageService::records())
            if (r.text.startsWith(QLatin1String("Please enter")))
                texts << r.text;
        return texts;
    }

private slots:
    void initTestCase() { ClassOrvanta::setPresetsFile(TestSupport::presetsPath()); }

    void init()
    {
        MessageService::reset();
        MessageService::clearRecords();
    }

    void cleanup() { QVERIFY(m_online.finish()); }

    // Finish, and the program's end asked right after it (as a signal that
    // waited for the wizard does): the wizard's writes reach the drive all
    // the same, the save last.
    void analogInputFromItsWindow_data()
    {
        QTest::addColumn<bool>("endAtOnce");
        QTest::newRow("program goes on") << false;
        QTest::newRow("program ends at once") << true;
    }

    void analogInputFromItsWindow()
    {
        QFETCH(bool, endAtOnce);
        QVERIFY(startOnline());
        auto *block = qobject_cast<BlockWindow *>(m_online.window().openWindow(QStringLiteral("FormAnalogInputs"), 1));
        QVERIFY(block && block->CommandIOTutorant && block->CommandIOTutorant->isEnabled());

        QStringList route;
        bool saveOffered = false;
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<FormWizardIO *>(QApplication::activeModalWidget());
            if (!w)
                return;
            const auto next = [&] {
                route << QString::number(w->CurrentStep());
                w->navButton(WizardFrame::NavNext)->click();
            };
            next();   // introduction
            next();   // inputs, preset
            next();   // analog input 1, preset
            auto *list = w->findChild<QComboBox *>(QStringLiteral("ComboDestination"));
            const int item = list->findText(QString::number(Destination) + QLatin1Char(' '), Qt::MatchStartsWith);
            list->setCurrentIndex(item);
            emit list->activated(item);
            next();
            w->findChild<QAbstractButton *>(QStringLiteral("OptionAnalogType(1)"))->click();
            w->findChild<QAbstractButton *>(QStringLiteral("OptionPolarity(0)"))->click();
            next();
            w->findChild<QLineEdit *>(QStringLiteral("TextCal(0)"))->setText(QStringLiteral("20"));
            w->findChild<QLineEdit *>(QStringLiteral("TextCal(1)"))->setText(QStringLiteral("4000"));
            next();
            w->findChild<QLineEdit *>(QStringLiteral("TextBiasGain(0)"))->setText(QStringLiteral("-50"));
            w->findChild<QLineEdit *>(QStringLiteral("TextBiasGain(1)"))->setText(QStringLiteral("150"));
            next();
            route << QString::number(w->CurrentStep());
            auto *save = w->findChild<QAbstractButton *>(QStringLiteral("CheckSaveDriveParameters"));
            saveOffered = save->isEnabled() && save->isChecked();
            w->navButton(WizardFrame::NavFinish)->click();
        });
        block->CommandIOTutorant->click();
        if (endAtOnce) {
            MessageService::setScriptedAnswers({MessageService::IdNo});   // the settings not saved to a file
            m_online.window().close();
            QVERIFY(m_online.window().unloaded());
        }
        QCOMPARE(route.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5 6 11"));
        QVERIFY(saveOffered);
        QTRY_VERIFY_WITH_TIMEOUT(!SimRequestLog::writesOf(m_online.log(), TagSaveParameters).isEmpty(), 30000);

        const QList<SimRequestLog::Write> writes = SimRequestLog::writes(m_online.log());
        QStringList order;
        for (const SimRequestLog::Write &write : writes)
            order << QStringLiteral("%1=%2").arg(write.tag).arg(write.value);
        qInfo("written: %s", qPrintable(order.join(QLatin1Char(' '))));
        QCOMPARE(writes.last().tag, TagSaveParameters);
        QCOMPARE(writes.last().value, 1);
        QCOMPARE(SimRequestLog::writesOf(m_online.log(), TagSaveParameters).size(), 1);
        // Destination, calibration, bias and gain in the destination's two
        // decimals (the registers carry 16 bits); values the drive already
        // holds (the type, voltage) are not sent again.
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 23), QList<int>{Destination});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 38), QList<int>{20});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 43), QList<int>{4000});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 48), QList<int>{quint16(-5000)});
        QCOMPARE(SimRequestLog::valuesOf(m_online.log(), 53), QList<int>{15000});
        for (const MessageService::Record &r : MessageService::records())
            QVERIFY2(r.text.startsWith(QStringLiteral("Read (Yes) or Write (No)"))
                         || (endAtOnce && r.text.contains(QStringLiteral(" has been modified."))),
                     qPrintable(r.text));
    }

    // Page 5 with a drive that stops answering: the status labels say "No
    // reading" in place of the last level and both Auto buttons are disabled
    // (the communication error stays hidden behind the wizard), until the
    // drive answers again.
    void calibrationWithSilentDrive()
    {
        QVERIFY(startOnline());
        QPointer<FormWizardIO> form = openCalibrationPage();
        QVERIFY(form);
        QCOMPARE(form->CurrentStep(), 5);

        auto *status = form->findChild<QLabel *>(QStringLiteral("LabelStatus"));
        auto *level = form->findChild<QLabel *>(QStringLiteral("LabelInputStatus"));
        QAbstractButton *autoButtons[2] = {form->findChild<QAbstractButton *>(QStringLiteral("CommandRecord(0)")),
                                           form->findChild<QAbstractButton *>(QStringLiteral("CommandRecord(1)"))};
        const auto live = [&] {
            bool number = false;
            status->text().toDouble(&number);
            return number && level->text().endsWith(QLatin1String(" V")) && autoButtons[0]->isEnabled()
                   && autoButtons[1]->isEnabled();
        };
        QTRY_VERIFY_WITH_TIMEOUT(live(), 10000);
        m_online.sim().pause();
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("No reading"), 10000);
        QCOMPARE(level->text(), QString());
        QVERIFY(!autoButtons[0]->isEnabled());
        QVERIFY(!autoButtons[1]->isEnabled());
        m_online.sim().resume();
        QTRY_VERIFY_WITH_TIMEOUT(live(), 20000);
        for (const MessageService::Record &r : MessageService::records())
            QVERIFY2(r.title != QLatin1String("Communications Error"), qPrintable(r.text));
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(!form, 10000);
    }

    // The "100% Auto" button holds the focus, the count entry left for it
    // holding a value its check refuses, when a drive that stops answering
    // disables the button: the focus moves on without the user, so the check
    // waits (no box opened from the page's timer) and runs at the next Next,
    // which it stops.
    void staleReadingLeavesTheEntryCheckPending()
    {
        QVERIFY(startOnline());
        QPointer<FormWizardIO> form = openCalibrationPage();
        QVERIFY(form);
        QCOMPARE(form->CurrentStep(), 5);
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *autoButton = form->findChild<QAbstractButton *>(QStringLiteral("CommandRecord(1)"));
        QTRY_VERIFY_WITH_TIMEOUT(autoButton->isEnabled(), 10000);
        auto *count = form->findChild<QLineEdit *>(QStringLiteral("TextCal(0)"));
        count->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(count->hasFocus());
        count->setText(QStringLiteral("5000"));
        QTest::mouseClick(autoButton, Qt::LeftButton);
        QTRY_VERIFY(autoButton->hasFocus());
        QCOMPARE(refusals(), QStringList());

        m_online.sim().pause();
        QTRY_VERIFY_WITH_TIMEOUT(!autoButton->isEnabled(), 10000);
        QVERIFY(!autoButton->hasFocus());
        QCOMPARE(refusals(), QStringList());
        QVERIFY(!count->hasFocus());

        QTest::mouseClick(form->navButton(WizardFrame::NavNext), Qt::LeftButton);
        QCOMPARE(refusals(), QStringList{QStringLiteral("Please enter a numeric value between 0 and 4095.")});
        QCOMPARE(form->CurrentStep(), 5);
        QVERIFY(count->hasFocus());
        m_online.sim().resume();
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(!form, 10000);
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    world = &dir;
    MainWindowRun::makeWorld(dir);
    QApplication app(argc, argv);
    TestIOWizardOnline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iowizard_online.moc"

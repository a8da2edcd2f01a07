// Keys that move between the pages of the set-up wizards: after Alt+N or
// Alt+B from a focused entry the window keeps a focused control, so F1
// shows the new page's topic without a Tab first.

#include <QApplication>
#include <QtTest>
#include <memory>

#include "common/BlockWindowFixture.h"
#include "common/UserInput.h"
#include "model/ClassOrvanta.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "wizards/FormWizardBasic.h"
#include "wizards/FormWizardDriveTuning.h"
#include "wizards/FormWizardIO.h"

class TestWizardKeys : public QObject, public BlockWindowFixture
{
    Q_OBJECT

    std::unique_ptr<WizardFrame> open(const QString &wizard)
    {
        if (wizard == QLatin1String("basic"))
            return std::make_unique<FormWizardBasic>(m_host);
        if (wizard == QLatin1String("tuning")) {
            if (d().ParamCountHardware() == 0)
                d().setParamCountHardware(d().ParamCountSoftware());
            return std::make_unique<FormWizardDriveTuning>(m_host);
        }
        auto io = std::make_unique<FormWizardIO>(m_host);
        for (const char *option : {"OptionInputsOutputs(0)", "OptionInputType(1)", "OptionInput(0)"})
            io->findChild<QAbstractButton *>(QLatin1String(option))->click();
        return io;
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void cleanupTestCase() { tearDownTestCase(); }

    void helpKeyAfterPageKeys_data()
    {
        QTest::addColumn<QString>("wizard");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("other");   // another entry's text the page check needs
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("basic, Alt+N") << "basic" << 6 << "" << "TextRef1" << "1" << "alt:N" << 7;
        QTest::newRow("basic, Alt+B") << "basic" << 6 << "" << "TextRef1" << "1" << "alt:B" << 5;
        QTest::newRow("I/O, Alt+N") << "I/O" << 6 << "TextBiasGain(0)=0" << "TextBiasGain(1)" << "1" << "alt:N" << 11;
        QTest::newRow("I/O, Alt+B") << "I/O" << 6 << "TextBiasGain(0)=0" << "TextBiasGain(1)" << "1" << "alt:B" << 3;
        QTest::newRow("tuning, Alt+N") << "tuning" << 4 << "TextParam0=10.00" << "TextParam1" << "2.5" << "alt:N" << 5;
        QTest::newRow("tuning, Alt+B") << "tuning" << 4 << "TextParam0=10.00" << "TextParam1" << "2.5" << "alt:B" << 3;
    }

    void helpKeyAfterPageKeys()
    {
        QFETCH(QString, wizard);
        QFETCH(int, page);
        QFETCH(QString, other);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, to);
        std::unique_ptr<WizardFrame> w = open(wizard);
        if (!other.isEmpty())
            w->findChild<QLineEdit *>(other.section(QLatin1Char('='), 0, 0))->setText(other.section(QLatin1Char('='), 1));
        w->GoToStep(page);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *box = w->findChild<CheckedNumberEntry *>(entry);
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QVERIFY(UserInput::step(w.get(), QStringLiteral("type:") + text));
        QVERIFY(UserInput::step(w.get(), key));
        QTRY_COMPARE(w->CurrentStep(), to);
        QVERIFY(MessageService::records().isEmpty());
        m_host.calls.clear();
        QVERIFY(UserInput::step(w.get(), QStringLiteral("key:F1")));
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("help ") + w->helpTopic(to)});
        MessageService::setScriptedAnswers({MessageService::IdYes});
    }
};

QTEST_MAIN(TestWizardKeys)
#include "tst_wizardkeys.moc"

// The firmware upgrade wizard opened from the main window: it takes the
// main line's settings as the main window holds them (repaired at start-up),
// and while it is open the program cannot go online.

#include <QSettings>
#include <QtTest>

#include "common/MainWindowRun.h"
#include "model/Devices.h"
#include "platform/MessageService.h"
#include "wizards/FormFirmware.h"

namespace {
QTemporaryDir *world = nullptr;
}

class TestFirmwareWizardMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageService::setScriptedAnswers({}); }

    void settingsAndTheOnlineSwitch()
    {
        {
            QSettings s(world->filePath("config/DravixV2/DravixV2.ini"), QSettings::IniFormat);
            s.setValue("Options/CommPort", "2");
            s.setValue("Options/BaudRate", "19200");
            s.setValue("Options/Parity", "x");
            s.setValue("Options/StopBits", "1");
            s.setValue("Options/Show Tips at Startup", "False");
            s.sync();
        }
        MessageService::clearRecords();
        auto window = MainWindowRun::start({MainWindowRun::parameterFile(world->filePath("a.Orva"))});
        QVERIFY(window->menuItems.value("mnuUpgradeFirmware")->isEnabled());
        window->menuItems.value("mnuUpgradeFirmware")->trigger();
        auto *form = qobject_cast<FormFirmware *>(window->singleForm(QStringLiteral("FormFirmware"), false));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->commPort(), QStringLiteral("2"));
        QCOMPARE(form->commSettings(), QStringLiteral("19200,N,8,1"));

        // Going online is refused while the wizard holds the port.
        QVERIFY(!window->menuItems.value("mnuToolsOnline")->isEnabled());
        QVERIFY(!window->toolbarButton(QStringLiteral("Online"))->isEnabled());
        MessageService::clearRecords();
        window->ToggleComStatus();
        QVERIFY(!window->portOpen());
        QCOMPARE(MessageService::records().size(), 1);

        // The program's end asks the wizard first: No keeps both open.
        MessageService::setScriptedAnswers({MessageService::IdNo});
        QVERIFY(!window->close());
        QVERIFY(window->isVisible() || !window->unloaded());
        QVERIFY(form->isVisible());

        // Closed (Cancel on step 1, answered Yes), the switch is back.
        MessageService::setScriptedAnswers({MessageService::IdYes});
        form->CmdNav_Click(WizardFrame::NavCancel);
        QTRY_VERIFY(!window->singleForm(QStringLiteral("FormFirmware"), false));
        QVERIFY(window->menuItems.value("mnuToolsOnline")->isEnabled());
        QVERIFY(window->toolbarButton(QStringLiteral("Online"))->isEnabled());

        window->close();
        window.reset();
        Devices::reset();
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestFirmwareWizardMain>(argc, argv, world);
}
#include "tst_firmwarewizard_main.moc"

// Tutorants > Basic Setup in the running main window: the item is enabled,
// opens the wizard modally and the wizard puts back the busy pointer.
#include "app/MDIFormMain.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Tags.h"
#include "ui/WizardFrame.h"
#include "wizards/FormWizardBasic.h"

#include "common/MainWindowRun.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Set by MainWindowRun::exec before the test runs; the parameter file is saved in that folder.
QTemporaryDir *world = nullptr;
}

class TestBasicSetupMenu : public QObject
{
    Q_OBJECT

private slots:
    void opensModallyAndResetsThePointer()
    {
        // A parameter file of a drive with a valid model (140 A, regenerative).
        const QString file = world->filePath(QStringLiteral("basic.Orva"));
        {
            // The inner scope destroys this device before the main window starts and loads the
            // file.
            ClassOrvanta device;
            device.setNetworkAddress(1);
            device.ParamUpdate(TagDriveModel, 4);
            QVERIFY(device.SaveSettingsToFile(file));
        }
        auto main = MainWindowRun::start({file});
        QAction *item = main->menuItems.value(QStringLiteral("mnuTutorantsBasic"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("&Basic Setup..."));

        bool seen = false;
        bool modal = false;
        bool pointerBusy = true;
        // trigger blocks in the modal wizard, so a zero-time timer inspects it from inside that
        // loop and clicks Cancel to let trigger return.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *wizard = qobject_cast<FormWizardBasic *>(top);
                if (!wizard || !wizard->isVisible())
                    continue;
                seen = true;
                modal = wizard->isModal();
                // A cursor still overridden while the wizard is shown means the busy pointer was
                // not put back.
                pointerBusy = QApplication::overrideCursor() != nullptr;
                wizard->navButton(WizardFrame::NavCancel)->click();
            }
        });
        item->trigger();
        QVERIFY(seen);
        QVERIFY(modal);
        QVERIFY(!pointerBusy);
        // After Cancel no basic wizard is left among the top-level windows.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<FormWizardBasic *>(top));
        main->close();
        // The window is destroyed and the devices are cleared before the test ends.
        main.reset();
        Devices::reset();
    }
};

int main(int argc, char *argv[])
{
    return MainWindowRun::exec<TestBasicSetupMenu>(argc, argv, world);
}

#include "tst_basicsetupmenu.moc"

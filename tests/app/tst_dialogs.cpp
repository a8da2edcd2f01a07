// The stand-alone windows: model dialogs, read/write prompt, communication
// error, version notice, About, colours, notes and tips.
#include "ui/ClassMyHtmlHelp.h"
#include "app/FormAbout.h"
#include "app/ProgramIcon.h"
#include "app/FormColorSettings.h"
#include "app/FormCommError.h"
#include "tools/FormDebug.h"
#include "app/FormGettingStarted.h"
#include "app/FormNotes.h"
#include "app/FormReadWritePrompt.h"
#include "app/FormVersionConflict.h"
#include "comms/Log.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "tools/DriveModelList.h"
#include "tools/FormSelectCommMode.h"
#include "tools/FormSelectDriveModel.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

// Tests of the stand-alone windows, each run against the one device that init rebuilds, so every
// test starts from the same parameters, flags and colour table. The dialogs read and write that
// device through CurrentOrva() and the global StateColors, TipNumber and CheckoutMode, which is
// why init resets each of these before every test function and every data row.
class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // The device every dialog here reads and writes. Because init sets CurrentDevice to 1 after
    // adding "Orvanta1" at address 1, this is that freshly built device in each test.
    ClassOrvanta *device() { return CurrentOrva(); }

    // Puts a drive model code in place and then clears the software-modified flag. The flag is
    // cleared last, so a later check of it reflects only what the dialog under test did and not
    // this setup.
    void setModel(qint32 value)
    {
        device()->ParamUpdate(TagDriveModel, value);
        device()->setSoftwareModifiedFlag(false);
    }

private slots:
    // Runs once before all tests. User files are isolated and the presets file is set before init
    // builds any device, so the parameters the device starts with come from the test's own
    // presets.
    void initTestCase()
    {
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        // No help topic of these tests may end in a real viewer's message box.
        auto *help = new ClassMyHtmlHelp(this);
        help->setCHMFile(QDir(TestSupport::sourceDir()).filePath(QStringLiteral("resources/help")));
        // Registered as the program's help for every later test. It is parented to the test
        // object, so it lives as long as the test run.
        ClassMyHtmlHelp::setProgramHelp(help);
    }

    void init()
    {
        MessageService::reset();
        // An empty list, so no scripted answer from an earlier test can answer a message box in
        // this one.
        MessageService::setScriptedAnswers({});
        Devices::reset();
        CurrentDevice = 1;
        // aboutCheckoutSwitch turns this on in its Ctrl row; resetting it here keeps that from
        // leaking into later rows and tests.
        CheckoutMode = false;
        // A failed Add fails the test at once, because every test assumes a current device exists.
        QVERIFY(Devices::Orva().Add(QStringLiteral("Orvanta1"), 1));
        InitStateColors();
        // Set after InitStateColors to six values unlike the defaults, so a test can tell a stored
        // default from an untouched colour. For example, swatch 2 starts as 0x333333.
        StateColors = {0x111111u, 0x222222u, 0x333333u, 0x444444u, 0x555555u, 0x666666u};
    }

    void cleanupTestCase()
    {
        Devices::reset();
    }

    // ------------------------------------------------------------- model list

    void modelList_data()
    {
        // Row names are the list position, so a failure names the entry that differs.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("code");
        // The list in the order it must be shown: 15 regenerative-code entries 17–31 first, then
        // 15 entries with codes 1–15, 30 in all.
        const struct { int code; const char *text; int amps; } rows[] = {
            {17, "ZKN020-000", 36}, {18, "ZKN040-000", 71}, {19, "ZKN060-000", 107}, {20, "ZKN075-000", 140},
            {21, "ZKN100-000", 174}, {22, "ZKN125-000", 206}, {23, "ZKN150-000", 256}, {24, "ZKN200-000", 340},
            {25, "ZKN250-000", 425}, {26, "ZKN300-000", 510}, {27, "ZKN400-000", 688}, {28, "ZKN500-000", 850},
            {29, "ZKN600-000", 1020}, {30, "ZKN700-000", 1165}, {31, "ZKN-CUSTOM", 0},
            {1, "ZKR020-000", 36}, {2, "ZKR040-000", 71}, {3, "ZKR060-000", 107}, {4, "ZKR075-000", 140},
            {5, "ZKR100-000", 174}, {6, "ZKR125-000", 206}, {7, "ZKR150-000", 256}, {8, "ZKR200-000", 340},
            {9, "ZKR250-000", 425}, {10, "ZKR300-000", 510}, {11, "ZKR400-000", 688}, {12, "ZKR500-000", 850},
            {13, "ZKR600-000", 1020}, {14, "ZKR700-000", 1165}, {15, "ZKR-CUSTOM", 0},
        };
        int position = 0;
        for (const auto &r : rows) {
            QString entry = QString::fromLatin1(r.text);
            // Custom entries have 0 amps and so get no suffix. Position 0 becomes "ZKN020-000 (36
            // Amps)" with code 17, and position 14 stays "ZKN-CUSTOM" with code 31.
            if (r.amps)
                entry += QStringLiteral(" (%1 Amps)").arg(r.amps);
            QTest::addRow("%d", position) << position << entry << r.code;
            ++position;
        }
    }

    // The list text, the code of each text, and the position of each code must all agree with the
    // table, in both directions.
    void modelList()
    {
        QFETCH(int, position);
        QFETCH(QString, entry);
        QFETCH(int, code);
        const QStringList entries = DriveModelList::entries();
        QCOMPARE(entries.size(), 30);
        QCOMPARE(entries.at(position), entry);
        QCOMPARE(DriveModelList::codeOf(entry), code);
        QCOMPARE(DriveModelList::positionFor(code), position);
    }

    // The preselection, and what each dialog stores for it on OK.
    void preselection_data()
    {
        // value is what the device holds, position is the entry preselected, and storedCode is
        // what OK writes back.
        QTest::addColumn<qint32>("value");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("storedCode");
        // A code with no entry, such as 0, 16 or 40, preselects position 0, so OK stores that
        // entry's code, 17.
        QTest::newRow("undefined 0") << 0 << 0 << 17;
        QTest::newRow("undefined 16") << 16 << 0 << 17;
        // The second block starts at position 15 with code 1, so code 5 lands at 15 + 4 = 19 and
        // is stored unchanged.
        QTest::newRow("regenerative 5") << 5 << 19 << 5;
        QTest::newRow("custom 15") << 15 << 29 << 15;
        QTest::newRow("custom 31") << 31 << 14 << 31;
        // 257 is 256 + 1. It preselects code 1 at position 15, and OK stores 1, so the bits above
        // are not kept.
        QTest::newRow("high bits 257") << 257 << 15 << 1;
        QTest::newRow("no such model 40") << 40 << 0 << 17;
    }

    // Both dialogs must preselect the same entry. Only the comm mode dialog is accepted, and it
    // stores the code without marking the device modified.
    void preselection()
    {
        QFETCH(qint32, value);
        QFETCH(int, position);
        QFETCH(int, storedCode);
        setModel(value);
        {
            // Scoped so that the first dialog is destroyed before the model is reset and the
            // second is built.
            FormSelectCommMode dialog;
            QCOMPARE(dialog.ComboModels->currentIndex(), position);
            // Option 1 is the offline choice that enables the model list; only then does OK store
            // a model.
            dialog.OptionSerialCommMode(1)->setChecked(true);
            dialog.CommandOK->click();
            QCOMPARE(device()->ParamValue(TagDriveModel), storedCode);
            QVERIFY(!device()->SoftwareModifiedFlag());
        }
        // Reset, because the first dialog's OK replaced the value; for example, 0 became 17.
        setModel(value);
        FormSelectDriveModel dialog;
        QCOMPARE(dialog.ComboModels->count(), 30);
        QCOMPARE(dialog.ComboModels->currentIndex(), position);
    }

    // ------------------------------------------------------------- comm mode

    void commModeOnlineStoresNothing()
    {
        setModel(5);
        FormSelectCommMode dialog;
        dialog.show();
        // Option 0, online, is preselected and keeps the model list disabled.
        QVERIFY(dialog.OptionSerialCommMode(0)->isChecked());
        QVERIFY(!dialog.ComboModels->isEnabled());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Comm Mode"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(dialog.CommandOK->isDefault());
        dialog.ComboModels->setCurrentIndex(3);   // what a disabled list shows is not stored
        dialog.CommandOK->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.onlineChosen());
        // Online leaves the parameter as it was, whatever the list shows.
        QCOMPARE(device()->ParamValue(TagDriveModel), 5);
    }

    void commModeOfflineStoresWithoutModifying()
    {
        setModel(0);
        FormSelectCommMode dialog;
        dialog.show();
        dialog.OptionSerialCommMode(1)->click();
        QVERIFY(dialog.ComboModels->isEnabled());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Comm Mode & Model"));
        dialog.ComboModels->setCurrentIndex(18);   // ZKR075-000, code 4
        QTest::keyClick(&dialog, Qt::Key_Escape);   // Esc does nothing
        QVERIFY(dialog.isVisible());
        dialog.close();                             // nor does closing it otherwise
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);   // Enter is OK
        QVERIFY(dialog.isHidden());
        QVERIFY(!dialog.onlineChosen());
        // Position 18 maps to code 4, which is stored even though the dialog was closed from the
        // keyboard.
        QCOMPARE(device()->ParamValue(TagDriveModel), 4);
        // Unlike the drive model dialog, this store does not mark the device modified.
        QVERIFY(!device()->SoftwareModifiedFlag());
        // Going back to online restores the short title and disables the list again.
        dialog.OptionSerialCommMode(0)->click();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Comm Mode"));
        QVERIFY(!dialog.ComboModels->isEnabled());
    }

    // ------------------------------------------------------------- drive model

    void driveModelOkStoresThroughParamValue()
    {
        setModel(17);
        FormSelectDriveModel dialog;
        dialog.show();
        dialog.ComboModels->setCurrentIndex(24);   // ZKR300-000, code 10
        dialog.CommandOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isHidden());
        QCOMPARE(device()->ParamValue(TagDriveModel), 10);
        // Choosing a different model through this dialog marks the device modified.
        QVERIFY(device()->SoftwareModifiedFlag());
    }

    void driveModelUnchangedCodeMarksNothing()
    {
        // The dialog is never shown; OK works on a hidden dialog and writes back the preselected
        // code 10.
        setModel(10);
        FormSelectDriveModel dialog;
        dialog.CommandOK->click();
        QCOMPARE(device()->ParamValue(TagDriveModel), 10);
        // Storing the same code as before marks nothing.
        QVERIFY(!device()->SoftwareModifiedFlag());
    }

    void driveModelCancelChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        // Both rows must leave the device untouched: Cancel and a close request end the dialog in
        // the same way.
        QTest::newRow("cancel") << 0;
        QTest::newRow("close box") << 1;
    }

    void driveModelCancelChangesNothing()
    {
        QFETCH(int, how);
        setModel(3);
        FormSelectDriveModel dialog;
        dialog.show();
        // Position 0 is code 17. If it were stored, the check below for 3 would catch it.
        dialog.ComboModels->setCurrentIndex(0);
        QTest::keyClick(&dialog, Qt::Key_Escape);   // Esc does nothing
        QVERIFY(dialog.isVisible());
        if (how == 0)
            dialog.CommandCancel->click();
        else
            dialog.close();
        QVERIFY(dialog.isHidden());
        // A close request rejects, just as Cancel does.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(device()->ParamValue(TagDriveModel), 3);
        QVERIFY(!device()->SoftwareModifiedFlag());
    }

    // ------------------------------------------------------------- read/write prompt

    void readWritePrompt_data()
    {
        // key is the object name of a toolbar action, found by findChild; option is the value that
        // action leaves in OptionSelected.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("option");
        QTest::newRow("read") << QStringLiteral("Read") << 0;
        QTest::newRow("write") << QStringLiteral("Write") << 1;
        QTest::newRow("cancel") << QStringLiteral("Cancel") << 2;
    }

    void readWritePrompt()
    {
        QFETCH(QString, key);
        QFETCH(int, option);
        // The log goes to a file in a temporary directory that is removed when the test ends.
        QTemporaryDir dir;
        AppLog().setFile(dir.filePath(QStringLiteral("Log.txt")));
        // With severity logging at level 0, each line written starts with a severity number and a
        // tab, as the expected text below shows.
        AppLog().setOptions(Log::OptionSeverity);
        AppLog().setSeverityLevel(0);
        FormReadWritePrompt prompt;
        // A value no action sets, so an action that leaves OptionSelected alone fails the
        // comparison.
        prompt.OptionSelected = -1;
        prompt.show();
        QCOMPARE(prompt.windowTitle(), QStringLiteral("DravixV2"));
        QVERIFY(!(prompt.windowFlags() & Qt::WindowCloseButtonHint));
        QAction *button = prompt.Toolbar1->findChild<QAction *>(key);
        QVERIFY(button);
        button->trigger();
        QCOMPARE(int(prompt.OptionSelected), option);
        QVERIFY(prompt.isHidden());
        AppLog().setActive(false);
        QFile log(AppLog().File());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Exactly two lines, each ending in CR LF: one when the form loads and one when it is
        // hidden by the action.
        QCOMPARE(log.readAll(), QByteArray("9\tFormReadWritePromptLoaded\r\n9\tFormReadWritePrompt Hidden\r\n"));
    }

    // The prompt answered from the keyboard: Return takes the button with
    // the focus, Read at first.
    void readWritePromptByKeyboard_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("option");
        // Each Tab moves the focus one button along, Read to Write to Cancel, and Return presses
        // the focused one.
        QTest::newRow("Return") << 0 << 0;
        QTest::newRow("Tab, Return") << 1 << 1;
        QTest::newRow("Tab, Tab, Return") << 2 << 2;
    }

    void readWritePromptByKeyboard()
    {
        QFETCH(int, tabs);
        QFETCH(int, option);
        FormReadWritePrompt prompt;
        prompt.OptionSelected = -1;
        prompt.show();
        // Made active so that key clicks reach it; QTRY then waits for the focus, which arrives
        // only after activation.
        QApplication::setActiveWindow(&prompt);
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        QTRY_VERIFY(QApplication::focusWidget());
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(int(prompt.OptionSelected), option);
        QVERIFY(prompt.isHidden());
    }

    // ------------------------------------------------------------- comm error

    void commErrorText()
    {
        const QString text = FormCommError::messageText(QStringLiteral("Orvanta1"), 7, QStringLiteral("Timeout"),
                                                        QStringLiteral("None"));
        // The device name and address on the first line, a blank line, the error and exception
        // lines, a blank line, then the help hint, all joined with CR LF.
        QCOMPARE(text, QStringLiteral("Communication error with device Orvanta1 at address 7.\r\n\r\n"
                                      "Communication Error: Timeout\r\nException Code: None\r\n\r\n"
                                      "Click the Help button for assistance."));
    }

    void commErrorCloses()
    {
        // Guarded with QPointer, so the test can see the window delete itself after Close.
        QPointer<FormCommError> window = new FormCommError;
        QSignalSpy closed(window.data(), &FormCommError::closed);
        window->setText(QStringLiteral("x"));
        window->show();
        QCOMPARE(window->windowTitle(), QStringLiteral("Communications Error"));
        QVERIFY(window->Text1->isReadOnly());
        // A fixed frame without control box, minimise or maximise button.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QTest::keyClick(window.data(), Qt::Key_Escape);
        QVERIFY(window && window->isVisible());
        // Esc neither closes the window nor emits closed.
        QCOMPARE(closed.count(), 0);
        window->CommandClose->click();
        QCOMPARE(closed.count(), 1);
        // The window deletes itself, possibly later in the event loop, so the pointer is polled
        // until it is null.
        QTRY_VERIFY(!window);   // unloaded
    }

    // ------------------------------------------------------------- version notice

    void versionNotice()
    {
        FormVersionConflict notice(501, false);
        QCOMPARE(notice.windowTitle(), QStringLiteral("Update Version Notice"));
        // The parameter number given to the constructor, 501, appears in the message.
        QCOMPARE(notice.Label1->text(),
                 QStringLiteral("The Dravix software needs to be updated in order for parameters 501 and higher "
                                "to be accessed. Please visit www.example.com or contact Morvane for information "
                                "on obtaining an updated version Dravix."));
        QSignalSpy changed(&notice, &FormVersionConflict::inhibitChanged);
        notice.show();
        notice.chkDontDisplayAgain->click();
        QVERIFY(notice.InhibitDisplayOfVersionConflicts());
        notice.chkDontDisplayAgain->click();
        QVERIFY(!notice.InhibitDisplayOfVersionConflicts());
        // One signal per click, each with the new state; the second click carries false.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().first().toBool(), false);
        QTest::keyClick(&notice, Qt::Key_Escape);   // OK is the cancel button too
        QVERIFY(notice.isHidden());
    }

    // ------------------------------------------------------------- About

    void aboutFirmwareLines_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<qint32>("firmware");
        QTest::addColumn<QString>("firmwareLine");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("bootLine");
        // Online with firmware 26, the line gets extra fields and a tooltip. With 25, only the
        // number is shown and there is no tooltip. Offline, both lines show their labels with no
        // value and are disabled.
        QTest::newRow("online 26") << true << 26 << QStringLiteral("Firmware Version: 26.3.5.4")
                                   << QStringLiteral("Firmware.Comm.Menu.Trigger") << QStringLiteral("Boot Version: 2");
        QTest::newRow("online 25") << true << 25 << QStringLiteral("Firmware Version: 25") << QString()
                                   << QStringLiteral("Boot Version: 2");
        QTest::newRow("offline") << false << 26 << QStringLiteral("Firmware Version:") << QString()
                                 << QStringLiteral("Boot Version:");
    }

    void aboutFirmwareLines()
    {
        QFETCH(bool, online);
        QFETCH(qint32, firmware);
        QFETCH(QString, firmwareLine);
        QFETCH(QString, tooltip);
        QFETCH(QString, bootLine);
        // These parameters are set to fixed values, so the expected lines do not depend on the
        // presets.
        device()->ParamUpdate(TagFirmwareVersion, firmware);
        device()->ParamUpdate(TagCommMenuVersion, 773);
        device()->ParamUpdate(491, 4);
        device()->ParamUpdate(492, 2);
        FormAbout about(nullptr, online);
        QCOMPARE(about.windowTitle(), QStringLiteral("About DravixV2"));
        QCOMPARE(about.lblTitle->text(), QStringLiteral("DravixV2"));
        QVERIFY(about.lblVersion[0]->text().startsWith(QStringLiteral("Software Version: ")));
        QCOMPARE(about.lblVersion[1]->text(), firmwareLine);
        QCOMPARE(about.lblVersion[1]->toolTip(), tooltip);
        QCOMPARE(about.lblVersion[2]->text(), bootLine);
        QCOMPARE(about.lblVersion[1]->isEnabled(), online);
        QCOMPARE(about.lblVersion[2]->isEnabled(), online);
        QVERIFY(about.lblDescription->text().contains(QStringLiteral("Web: www.example.com")));
        // The picture is the program's own icon.
        QVERIFY(!ProgramIcon().isNull());
        // Compared as images, because the label holds the 48×48 pixmap of the program icon and
        // pixmaps cannot be compared directly.
        QCOMPARE(about.picIcon->pixmap().toImage(), ProgramIcon().pixmap(48, 48).toImage());
    }

    void aboutCheckoutSwitch_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("switched");
        // Only a right-click with Ctrl alone switches checkout mode; any added modifier or none
        // leaves it off.
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("none") << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl+shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("ctrl+alt") << int(Qt::ControlModifier | Qt::AltModifier) << false;
    }

    void aboutCheckoutSwitch()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, switched);
        int calls = 0;
        // The third argument is called each time the switch happens; here it only counts the
        // calls.
        FormAbout about(nullptr, false, [&calls] { ++calls; });
        about.show();
        QTest::mouseClick(about.picIcon, Qt::RightButton, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(CheckoutMode, switched);
        QCOMPARE(calls, switched ? 1 : 0);
        QVERIFY(about.isVisible());   // nothing else happens
    }

    void aboutSystemInfo()
    {
        QTemporaryDir dir;
        const QByteArray path = qgetenv("PATH");
        // PATH now names an empty directory, so no system information program can be found and a
        // single plain message with style 0 is shown instead.
        qputenv("PATH", dir.path().toLocal8Bit());
        FormAbout about(nullptr, false);
        about.cmdSysInfo->click();
        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().first().text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(MessageService::records().first().style, 0);

        // An installed program is started and not waited for.
        MessageService::clearRecords();
        const QString marker = dir.filePath(QStringLiteral("started"));
        // The script is given the name of the last program the form looks for, so that the form
        // finds and starts it.
        const QString program = dir.filePath(FormAbout::sysInfoPrograms().last());
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script only creates the marker file, which shows the program ran.
        script.write("#!/bin/sh\n/usr/bin/touch '" + marker.toLocal8Bit() + "'\n");
        script.close();
        // Owner execute permission is needed for the script to be started as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        about.StartSysInfo();
        // PATH is restored only after StartSysInfo has run, so the lookup sees the temporary
        // directory.
        qputenv("PATH", path);
        QVERIFY(MessageService::records().isEmpty());
        // The form does not wait for the program, so the marker is polled until the script has
        // run.
        QTRY_VERIFY(QFileInfo::exists(marker));
    }

    // ------------------------------------------------------------- colours

    void colorsDefaultThenCancelChangesNothing()
    {
        const QVector<quint32> before = StateColors;
        FormColorSettings dialog;
        dialog.show();
        // Apply is enabled only while the swatches differ from what was last applied.
        QVERIFY(!dialog.CommandApply->isEnabled());
        dialog.CommandDefault->click();
        QVERIFY(dialog.CommandApply->isEnabled());
        // Default changes the swatches only; StateColors stays as it was until Apply or OK.
        QCOMPARE(dialog.swatchColor(3), DefaultStateColors[3]);
        QTest::keyClick(&dialog, Qt::Key_Escape);   // Esc does not close
        QVERIFY(dialog.isVisible());
        dialog.CommandCancel->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(StateColors, before);
    }

    void colorsApplyStores()
    {
        const quint32 notInFirmware = StateColors[5];
        FormColorSettings dialog;
        QSignalSpy applied(&dialog, &FormColorSettings::colorsApplied);
        dialog.show();
        dialog.CommandDefault->click();
        dialog.CommandApply->click();
        // Apply stores the swatches and disables itself until the next change.
        QVERIFY(!dialog.CommandApply->isEnabled());
        QCOMPARE(applied.count(), 1);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(StateColors[i], DefaultStateColors[i]);
        // Only the first five colours are replaced by defaults; the sixth keeps the value init
        // set.
        QCOMPARE(StateColors[5], notInFirmware);
        // Cancel after Apply does not undo what Apply stored.
        dialog.CommandCancel->click();   // applied colours stay
        QCOMPARE(StateColors[3], DefaultStateColors[3]);
    }

    void colorsChosenForASwatch()
    {
        bool cancel = true;
        // A chooser that reports a cancel while cancel is true, and otherwise picks 0x00ABCDEF. It
        // is used in place of the colour dialog.
        FormColorSettings::setColorChooser([&cancel](quint32 &color, QWidget *) {
            if (cancel)
                return false;
            color = 0x00ABCDEFu;
            return true;
        });
        FormColorSettings dialog;
        // Called directly; a false return from the chooser leaves both the swatch and Apply as
        // they were.
        dialog.Image1_Click(2);   // cancelled: nothing changes
        QCOMPARE(dialog.swatchColor(2), 0x333333u);
        QVERIFY(!dialog.CommandApply->isEnabled());
        cancel = false;
        // Clicking the swatch reaches the same chooser, now answering with a colour.
        dialog.Shape1[2]->click();
        QCOMPARE(dialog.swatchColor(2), 0x00ABCDEFu);
        QVERIFY(dialog.CommandApply->isEnabled());
        QCOMPARE(StateColors[2], 0x333333u);   // not before Apply
        dialog.CommandOK->click();
        QCOMPARE(StateColors[2], 0x00ABCDEFu);
        // Cleared before the test ends, since the installed lambda refers to a local that dies
        // with this test.
        FormColorSettings::setColorChooser({});
    }

    // ------------------------------------------------------------- notes

    void notesUntouchedStoreNothing()
    {
        device()->setNotes(QStringLiteral("line one"));
        device()->setSoftwareModifiedFlag(false);
        FormNotes notes;
        notes.show();
        QCOMPARE(notes.Text1->toPlainText(), QStringLiteral("line one"));
        QVERIFY(!notes.NotesChanged);
        // Esc closes the notes; since nothing was edited, nothing is stored and the device stays
        // unmodified.
        QTest::keyClick(&notes, Qt::Key_Escape);
        QVERIFY(notes.isHidden());
        QCOMPARE(device()->Notes(), QStringLiteral("line one"));
        QVERIFY(!device()->SoftwareModifiedFlag());
    }

    void notesTypedAndDeletedAreStored()
    {
        device()->setNotes(QStringLiteral("abc"));
        device()->setSoftwareModifiedFlag(false);
        FormNotes notes;
        notes.show();
        notes.Text1->setFocus();
        notes.Text1->moveCursor(QTextCursor::End);
        // Typing and deleting a character restores the same text, but NotesChanged is still set,
        // so Close stores the notes and marks the device modified.
        QTest::keyClick(notes.Text1, Qt::Key_X);
        QTest::keyClick(notes.Text1, Qt::Key_Backspace);
        QVERIFY(notes.NotesChanged);
        notes.CommandClose->click();
        QCOMPARE(device()->Notes(), QStringLiteral("abc"));
        QVERIFY(device()->SoftwareModifiedFlag());
    }

    // A full box refuses what is typed or pasted beyond 255 characters where
    // it goes in; the text already there is never cut.
    void notesAreLimitedTo255_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("expected");
        // full is 127 + 1 + 127 = 255 characters, and almost is 254.
        const QString full = QString(127, QLatin1Char('a')) + QLatin1Char('m') + QString(127, QLatin1Char('z'));
        const QString almost = QString(254, QLatin1Char('a'));
        // Only one more character fits, so of "bcd" only 'b' goes in.
        QTest::newRow("typed at the end of 254") << almost << 254 << "bcd" << false << almost + QLatin1Char('b');
        QTest::newRow("typed in the middle of 255") << full << 128 << "x" << false << full;
        QTest::newRow("typed at the start of 255") << full << 0 << "xy" << false << full;
        QTest::newRow("Return in a full box") << full << 10 << "\n" << false << full;
        // Ten characters pasted into 250 keep only the first 5, "01234", which go in at position
        // 100, between the 100 and 150 'a's around them.
        QTest::newRow("pasted into 250") << QString(250, QLatin1Char('a')) << 100 << "0123456789" << true
                                         << QString(100, QLatin1Char('a')) + "01234" + QString(150, QLatin1Char('a'));
    }

    void notesAreLimitedTo255()
    {
        QFETCH(QString, notes);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, expected);
        device()->setNotes(notes);
        FormNotes form(nullptr);
        form.show();
        form.Text1->setFocus();
        QTextCursor c = form.Text1->textCursor();
        c.setPosition(cursor);
        form.Text1->setTextCursor(c);
        // Pasting goes through insertPlainText, Return through its key, and other text as separate
        // key clicks, so each input path meets the limit.
        if (paste)
            form.Text1->insertPlainText(typed);
        else if (typed == QLatin1String("\n"))
            QTest::keyClick(form.Text1, Qt::Key_Return);
        else
            QTest::keyClicks(form.Text1, typed);
        QCOMPARE(form.Text1->toPlainText(), expected);
        form.CommandClose->click();
        // Close stores what the box holds, which is within the limit.
        QCOMPARE(device()->Notes(), expected);
    }

    // ------------------------------------------------------------- tips

    void tipsOpenAfterTheLastShown_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // The dialog shows the tip after the stored one and stores that number. 1 gives 2, the
        // last tip 8 wraps to 0, and an out-of-range number gives 0.
        QTest::newRow("default 1") << 1 << 2;
        QTest::newRow("last 8") << 8 << 0;
        QTest::newRow("out of range -5") << -5 << 0;
    }

    void tipsOpenAfterTheLastShown()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        TipNumber = qint16(stored);
        FormGettingStarted tips(nullptr);
        QCOMPARE(tips.windowTitle(), QStringLiteral("Getting Started"));
        QCOMPARE(int(TipNumber), shown);
        QCOMPARE(tips.LabelTip->text(), FormGettingStarted::tipTexts().at(shown));
    }

    void tipsStepAround()
    {
        // -1 opens on tip 0.
        TipNumber = -1;
        FormGettingStarted tips(nullptr);
        QCOMPARE(int(TipNumber), 0);
        // Previous from tip 0 wraps to the last tip, 8, and Next from 8 wraps back to 0; there are
        // nine tips.
        tips.CommandPreviousTip->click();
        QCOMPARE(int(TipNumber), 8);
        QCOMPARE(tips.LabelTip->text(), FormGettingStarted::tipTexts().at(8));
        tips.CommandNextTip->click();
        QCOMPARE(int(TipNumber), 0);
        QCOMPARE(FormGettingStarted::tipTexts().size(), 9);
        QVERIFY(FormGettingStarted::tipTexts().at(2).contains(
            QStringLiteral("\"Tools>List Parameters Changed From Defaults\"")));
    }

    void tipsLoadOnStartupDrivesTheMenuItem()
    {
        QAction showTips;
        showTips.setCheckable(true);
        showTips.setChecked(true);
        TipNumber = 1;
        // The menu action is passed in; the form's check box follows it on opening and sets it
        // when clicked.
        QPointer<FormGettingStarted> tips = new FormGettingStarted(&showTips);
        tips->show();
        QVERIFY(tips->chkLoadOnStartup->isChecked());
        tips->chkLoadOnStartup->click();
        QVERIFY(!showTips.isChecked());
        showTips.setChecked(true);   // turning the item over does not change the box
        QVERIFY(!tips->chkLoadOnStartup->isChecked());
        // Esc closes the tips window, which then deletes itself, so the pointer is polled until it
        // is null.
        QTest::keyClick(tips.data(), Qt::Key_Escape);
        QTRY_VERIFY(!tips);
    }

    void debugWindowCloses()
    {
        QPointer<FormDebug> debug = new FormDebug;
        debug->show();
        QCOMPARE(debug->windowTitle(), QStringLiteral("Debug"));
        // Close deletes the window, which the guarded pointer then shows as null.
        debug->CommandClose->click();
        QTRY_VERIFY(!debug);
    }
};

// Creates the application and runs each private slot in turn, with initTestCase once first and
// init before each test function and each data row.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

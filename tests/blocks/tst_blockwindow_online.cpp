/*
 * Drives block windows and the value-edit dialog against a simulated drive built by EngineRig, and
 * judges each action by three things: the register writes the rig logged, the model's values, and
 * the messages MessageService recorded. The edit helper queues a zero-delay single shot before
 * calling EditParamValue. The callback therefore runs inside the modal dialog's own event loop and
 * acts on the active FormModifyValue. Each test builds its own rig and ends by taking it offline
 * with goOffline.
 */
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "blocks/FormDigitalInputs.h"
#include "blocks/FormSetpoints.h"
#include "blocks/SwitchPicture.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "sim/OrvantaSimDrive.h"
#include "ui/EditParamValue.h"
#include "ui/FormModifyValue.h"
#include "ui/ParameterDrag.h"

#include "common/EngineRig.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Value entry and linking while online against a simulated drive: what goes
// on the wire is read from the simulator's request log.
class TestBlockWindowOnline : public QObject
{
    Q_OBJECT


    // EditParamValue with the dialog answered by `act`.
    void edit(ClassOrvanta &device, int tag, const std::function<void(FormModifyValue &)> &act)
    {
        // The single shot is queued before EditParamValue opens its modal dialog, so it fires from
        // inside that dialog's event loop rather than after the call returns.
        QTimer::singleShot(0, this, [act] {
            // When the active modal widget is not a FormModifyValue, the lambda does nothing and
            // act is never called.
            if (auto *dialog = qobject_cast<FormModifyValue *>(QApplication::activeModalWidget())) {
                act(*dialog);
                // Rejecting a dialog that act left open ends the modal loop, so EditParamValue can
                // return and the test can go on.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        EditParamValue(Devices::Orva(), device.Key(), tag);
    }

private slots:
    void initTestCase()
    {
        // Keeps the tests away from the user's own files and sets the presets file before any
        // device is created.
        TestSupport::isolateUserFiles();
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    }

    // Runs before every test so messages recorded by one test are not counted in the next.
    void init() { MessageService::reset(); }

    void ok_without_a_change_writes_nothing()
    {
        // Pressing OK on an unchanged value must leave the write log empty; waiting for scan
        // passes gives any queued write time to reach the simulator first.
        EngineRig rig;
        ClassOrvanta *device = rig.scanning();
        QVERIFY(device);
        edit(*device, 115, [](FormModifyValue &f) { f.CommandOK->click(); });
        QVERIFY(rig.waitScanPasses(1, 2));
        QCOMPARE(rig.writtenRegisters(), QList<int>());
        QVERIFY(rig.goOffline());
    }

    void a_command_entered_twice_is_sent_twice()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning();
        QVERIFY(device);
        const auto enterOne = [](FormModifyValue &f) {
            f.TextValue[2]->setText(QStringLiteral("1"));
            f.CommandOK->click();
        };
        // A command tag is written each time OK is pressed, even when the value entered is the
        // same as last time.
        edit(*device, 406, enterOne);
        // The first command has been answered before the second is given.
        QVERIFY(EngineRig::waitFor([&] {
            // Waiting also for the write flag to return to WriteInStep makes the first send
            // complete before the second edit, so the two writes are seen one after the other.
            return rig.writtenRegisters().count(406) == 1 && device->ParamWriteFlag(406) == WriteInStep;
        }));
        edit(*device, 406, enterOne);
        QVERIFY(EngineRig::waitFor([&] { return rig.writtenRegisters().count(406) == 2; }));
        QVERIFY(rig.goOffline());
    }

    void drop_while_the_simulated_drive_runs()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        drive->store()->writeRegister(422, 1);   // running: a status the drive keeps itself, read only on the line
        ClassOrvanta *device = rig.addDevice(1);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        // The drop is tried only once a scan has brought the running status of tag 422 into the
        // model.
        QVERIFY(EngineRig::waitFor([&] { return device->ParamValue(422) == 1; }));
        // The windows act on CurrentDevice; no scripted answers and cleared records let the test
        // count exactly the messages the drop raises.
        CurrentDevice = device->Key();
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();

        FakeWindowHost host;
        std::unique_ptr<QWidget> aux(BlockWindow::create(*BlockCatalog::find(QStringLiteral("FormAux")), host, 0, nullptr));
        std::unique_ptr<QWidget> general(
            BlockWindow::create(*BlockCatalog::find(QStringLiteral("FormGeneralParams")), host, 0, nullptr));
        // dragData(0) gives the payload of FormAux's first row, which is dropped on the first
        // label of FormGeneralParams.
        std::unique_ptr<QMimeData> data(qobject_cast<BlockWindow *>(aux.get())->dragData(0));
        QVERIFY(data);
        QLabel *target = qobject_cast<BlockWindow *>(general.get())->Label1[0];
        // Enter is sent before the drop so the target accepts the drag first, as in a real drag.
        QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);

        QCOMPARE(MessageService::records().size(), 1);
        QCOMPARE(MessageService::records().at(0).text,
                 QStringLiteral("Cannot link parameters while the drive is in the RUN mode.\r\n"
                                "Place the device in the STOP mode and try again."));
        QCOMPARE(MessageService::records().at(0).title, QStringLiteral("DravixV2"));
        // A scan pass after the refusal, nothing has been written and tag 366 in the model is
        // still 0.
        QVERIFY(rig.waitScanPasses(1, 1));
        QCOMPARE(rig.writtenRegisters(), QList<int>());
        QCOMPARE(device->ParamValue(366), 0);
        QVERIFY(rig.goOffline());
    }

    // A parameter dropped on a digital input's destination row goes on the
    // wire as a write of the selector; the set selector's icon starts no drag.
    void drop_on_a_destination_selector_is_written()
    {
        EngineRig rig;
        ClassOrvanta *device = rig.scanning();
        QVERIFY(device);
        CurrentDevice = device->Key();
        MessageService::setScriptedAnswers({});
        MessageService::clearRecords();

        FakeWindowHost host;
        // Marks the host online for these windows, unlike the running-drive test.
        host.online = true;
        std::unique_ptr<QWidget> aux(BlockWindow::create(*BlockCatalog::find(QStringLiteral("FormAux")), host, 0, nullptr));
        FormDigitalInputs input(*BlockCatalog::find(QStringLiteral("FormDigitalInputs")), host, 2);
        input.RefreshBlockValues();
        QVERIFY(std::unique_ptr<QMimeData>(input.dragData(-1)));   // unset: the icon may be dragged
        std::unique_ptr<QMimeData> data(qobject_cast<BlockWindow *>(aux.get())->dragData(0));
        QVERIFY(data);
        QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input.Label1[0], &enter);
        QDropEvent drop(QPointF(2, 2), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(input.Label1[0], &drop);
        // The drop sets selector tag 2 to 115, the tag of FormAux's first row; after a refresh,
        // row 4 names 115 as its destination.
        QCOMPARE(device->ParamValue(2), 115);
        QVERIFY(EngineRig::waitFor([&] { return rig.writtenRegisters().contains(2); }));
        // Comparing the whole list shows the drop writes tag 2 and nothing else.
        QCOMPARE(rig.writtenRegisters(), QList<int>{2});
        input.RefreshBlockValues();
        QCOMPARE(input.rowTag(4), 115);
        QVERIFY(!input.dragData(-1));
        QVERIFY(MessageService::records().isEmpty());
        QVERIFY(rig.goOffline());
    }

    // From selection 3 a click on the selector sends 0 to tag 215 and then
    // 0 to tag 216.
    void setpoints_selector_click_is_written_msb_first()
    {
        EngineRig rig;
        OrvantaSimDrive *drive = rig.addDrive(1);
        // Both 215 and 216 start at 1, which is selection 3; a return of 0 is taken as success.
        QCOMPARE(drive->writeRegisters(215, {1, 1}), quint8(0));
        ClassOrvanta *device = rig.addDevice(1);
        QVERIFY(rig.open());
        QVERIFY(rig.goOnline());
        QVERIFY(EngineRig::waitFor([&] { return device->ParamValue(215) == 1 && device->ParamValue(216) == 1; }));
        CurrentDevice = device->Key();
        MessageService::setScriptedAnswers({});

        FakeWindowHost host;
        host.online = true;
        FormSetpoints setpoints(*BlockCatalog::find(QStringLiteral("FormSetpoints")), host, 0);
        setpoints.RefreshBlockValues();
        QTest::mouseClick(setpoints.switchPicture(QStringLiteral("Image1(1)")), Qt::LeftButton);
        QVERIFY(EngineRig::waitFor([&] { return rig.writtenRegisters().size() >= 2; }));
        // The order is checked, not just the set: 215 must be written before 216.
        QCOMPARE(rig.writtenRegisters(), (QList<int>{215, 216}));
        QVERIFY(rig.waitScanPasses(1, 1));
        // A scan pass later the drive itself holds 0 in both tags, not only the model.
        QCOMPARE(drive->tagValue(215), quint16(0));
        QCOMPARE(drive->tagValue(216), quint16(0));
        QVERIFY(rig.goOffline());
    }
};

QTEST_MAIN(TestBlockWindowOnline)
#include "tst_blockwindow_online.moc"

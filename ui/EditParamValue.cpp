/*
 * Opens the value dialog for one device parameter and writes the accepted value, provided the same
 * device is still present after the dialog closes.
 */
#include "ui/EditParamValue.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/ParamState.h"
#include "platform/MessageService.h"
#include "ui/FormModifyValue.h"

void EditParamValue(ClassOrvantas &devices, const QVariant &device, int tag, QWidget *owner)
{
    ClassOrvanta *d = devices.Item(device);
    // An unknown device, or a tag outside 0 to ParamCountSoftware()-1, returns without any
    // message.
    if (!d || tag < 0 || tag >= d->ParamCountSoftware())
        return;
    // States above StateICRReadWrite open nothing.
    if (GetParamState(*d, tag) > StateICRReadWrite)
        return;
    FormModifyValue dialog(owner);
    dialog.ParamTag = qint16(tag);
    dialog.DeviceType = &devices;
    dialog.Device = device;
    dialog.SetupForm(d->ParamValue(tag));
    // When the scripted service takes the prompt, the function returns before exec, so nothing is
    // written.
    if (MessageService::scripted(MessageService::OkOnly, dialog.windowTitle(),
                                 QStringLiteral("(%1) ").arg(tag) + d->ParamName(tag), nullptr))
        return;
    dialog.setModal(true);
    dialog.exec();
    if (dialog.Cancel)
        return;
    // The dialog was modal, not the timers: the device may be gone by now.
    if (ClassOrvanta *still = devices.Item(device); still == d)
        DriveCommand::write(*d, tag, dialog.NewParamValue);
}

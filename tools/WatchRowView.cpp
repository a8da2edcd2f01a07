/*
 * Works out what one watch row shows. It looks the device up afresh from its type and name, then
 * fills in either an error text or the parameter's formatted value, state text and state colour.
 */
#include "tools/WatchRowView.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamState.h"

const QString WatchRowView::DeviceNotFoundText = QStringLiteral("Device not found!");
const QString WatchRowView::InvalidTagText = QStringLiteral("Invalid tag");

ClassOrvantas *GetDeviceCollection(const QString &deviceType)
{
    // Only one type string maps to a collection; any other type gives null, which reads as device
    // not found.
    return deviceType == QLatin1String("Orvanta") ? &Devices::Orva() : nullptr;
}

WatchRowView WatchRowView::of(const QString &deviceType, const QString &deviceName, int tag)
{
    WatchRowView view;
    ClassOrvantas *devices = GetDeviceCollection(deviceType);
    view.device = devices ? devices->findByName(deviceName) : nullptr;
    // kind stays DeviceNotFound and the tooltip and colour stay empty; the model's refresh ignores
    // both for this kind.
    if (!view.device) {
        view.value = DeviceNotFoundText;
        return view;
    }
    // Valid tags run from 0 to ParamCountSoftware minus 1; anything else is shown with the
    // StateNotInFirmware state's text and colour.
    if (tag < 0 || tag >= view.device->ParamCountSoftware()) {
        view.kind = InvalidTag;
        view.value = InvalidTagText;
        view.state = StateNotInFirmware;
        view.tooltip = devices->ParameterState(qint16(view.state));
        view.color = StateColors.value(view.state);
        return view;
    }
    view.kind = Value;
    view.value = devices->OrvaFormat(view.device->ParamValue(tag), view.device->ParamAttributes(tag));
    view.state = GetParamState(*view.device, tag);
    view.tooltip = GetParamStateText(*view.device, tag, view.state);
    view.color = StateColors.value(view.state);
    return view;
}

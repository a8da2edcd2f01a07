/*
 * Works out one parameter's editing state, its tooltip text and whether a window may write it. The
 * device is either at hand or found in a collection by key; the keyed overloads only look it up
 * and pass it on. The state comes from the hardware count, the read-only and ICR attribute bits,
 * stop mode and the link mark in ParamSource.
 */
#include "model/ParamState.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamRules.h"
#include "platform/AppError.h"

namespace {

const ClassOrvanta &deviceOf(ClassOrvantas &devices, const QVariant &key)
{
    const ClassOrvanta *device = devices.Item(key);
    // Item gives no device for an unknown key, so the error is raised here before anything reads
    // through it.
    if (!device)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    return *device;
}

QString stateText(const ClassOrvantas &texts, const ClassOrvanta &device, int tag, qint32 state)
{
    const QString text = texts.ParameterState(qint16(state));
    if (state != StateDestinationReadOnly)
        return text;
    const qint32 source = device.ParamSource(tag);
    if (ParamRules::IsInternalLinkDestination(source)) {
        // Example: a mark from destination selector 371 is internal link 3, and its source
        // selector 370 holds the tag the text names.
        const int link = (source - TagInternalLinkFirst - 1) / 2 + 1;
        const qint32 from = device.ParamValue(source - 1);
        // The link's source is what the drive or a file left there; one that
        // names no tag of the table has no name to show (the tooltip is
        // refreshed on a timer and must not fail).
        const QString fromName = from >= 0 ? device.ParamName(from) : QString();
        return text + QStringLiteral(" via Internal Link ") + QString::number(link) + QStringLiteral(" from (")
            + QString::number(from) + QStringLiteral(") ") + fromName;
    }
    // Any other mark names the marking selector that drives the tag.
    return text + QStringLiteral(" from (") + QString::number(source) + QStringLiteral(") ") + device.ParamName(source);
}

} // namespace

qint32 GetParamState(const ClassOrvanta &device, int tag)
{
    // The order decides the state: a tag past the drive's count is 5 even when read only, and a
    // linked ICR tag shows 1 or 2, never 4.
    if (tag >= device.ParamCountHardware())
        return StateNotInFirmware;
    if (device.IsType(AttrReadOnly, tag))
        return StateReadOnly;
    if (device.IsType(AttrICR, tag))
        return device.InStopMode() ? StateICRReadWrite : StateICRReadOnly;
    if (device.ParamSource(tag) != 0)
        return StateDestinationReadOnly;
    return StateReadWrite;
}

QString GetParamStateText(const ClassOrvanta &device, int tag, qint32 state)
{
    return stateText(Devices::Orva(), device, tag, state);
}

bool IsParamWritable(const ClassOrvanta &device, int tag)
{
    if (device.IsType(AttrReadOnly, tag))
        return false;
    if (device.ParamSource(tag) != 0)
        return false;
    if (device.IsType(AttrICR, tag) && !device.InStopMode())
        return false;
    return true;
}

qint32 GetParamState(ClassOrvantas &devices, const QVariant &key, int tag)
{
    return GetParamState(deviceOf(devices, key), tag);
}

QString GetParamStateText(ClassOrvantas &devices, const QVariant &key, int tag, qint32 state)
{
    return stateText(devices, deviceOf(devices, key), tag, state);
}

bool IsParamWritable(ClassOrvantas &devices, const QVariant &key, int tag)
{
    return IsParamWritable(deviceOf(devices, key), tag);
}

#include "model/DriveCommand.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"

namespace DriveCommand {

bool isCommandTag(int tag)
{
    switch (tag) {
    case ClassOrvanta::TagSave:
    case ClassOrvanta::TagLoad:
    case ClassOrvanta::TagReinitialise:
    case ClassOrvanta::TagFaultClear:
    case ClassOrvanta::TagCommandEntry:
        return true;
    default:
        return false;
    }
}

bool write(ClassOrvanta &device, int tag, qint32 value)
{
    if (isCommandTag(tag) && device.ParamValue(tag) == value && modelHost().isOnline()) {
        device.setParamWriteFlag(tag, WritePending);
        device.setWriteFlag(true);
        return true;
    }
    return device.setParamValue(tag, value);
}

} // namespace DriveCommand

/*
 * Recognises tags that act as commands, and writes a user command so that it still reaches the
 * drive when the model already holds the same value.
 */
#include "model/DriveCommand.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/Tags.h"

namespace DriveCommand {

bool isCommandTag(int tag)
{
    switch (tag) {
    case TagRun:
    case TagStop:
    case TagJog:
    case TagSaveParameters:
    case TagLoadParameters:
    case TagReinitialize:
    case TagFaultReset:
    case TagCommandEntry:
    case TagScrDiagnostic:
    case TagDataLogSource1:
    case TagDataLogSource2:
    case TagDataLogControl:
    case TagDataLogCount:
        return true;
    default:
        return false;
    }
}

bool isLoggerSetting(int tag)
{
    return tag == TagDataLogSource1 || tag == TagDataLogSource2 || tag == TagDataLogCount;
}

bool write(ClassOrvanta &device, int tag, qint32 value)
{
    // Only a command tag whose stored value equals the new one, while online, is queued again by
    // marking its write pending and the device as needing a write. Every other case goes through
    // setParamValue.
    if (isCommandTag(tag) && device.ParamValue(tag) == value && modelHost().isOnline()) {
        device.setParamWriteFlag(tag, WritePending);
        device.setWriteFlag(true);
        return true;
    }
    return device.setParamValue(tag, value);
}

} // namespace DriveCommand

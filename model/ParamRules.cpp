/*
 * Keeps dependent parameters in step with one that changed. ApplyParamRules picks a rule by the
 * changed tag. A rule copies limits and attributes from the tag a selector names (takeRange), or
 * puts back the factory's when the selector is unset (restore), then clamps values into the new
 * limits. A link mark is a row's source field: the destination selector that drives it.
 * clearLinkMark runs before setLinkMark so a mark can pass on or be taken back. Helpers check the
 * table size first and quietly skip rows a short table lacks.
 */
#include "model/ParamRules.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/AppError.h"

#include <cmath>

namespace {

// Bits a tag does not inherit from the parameter it is scaled like: it stays
// writable, changeable while running and no selector of its own.
constexpr qint32 NotInherited = AttrReadOnly | AttrICR | AttrDestinationSelector;

// Model codes with this bit are the high-voltage, high-current range.
constexpr qint32 ModelHighRange = 0x100;

} // namespace

bool ParamRules::IsMarkingSelector(int tag)
{
    // Digital inputs 1-7, analog inputs 23-27 and frequency input 63 drive the tag they name. The
    // relay and other source selectors (69-74, 89) only read theirs and never mark it.
    return (tag >= 1 && tag <= 7) || (tag >= 23 && tag <= 27) || tag == 63
        || IsInternalLinkDestination(tag);
}

bool ParamRules::inTable(const ClassOrvanta &device, qint64 tag)
{
    return tag >= 0 && tag < device.m_table.size();
}

int ParamRules::selectedTag(const ClassOrvanta &device, int selector)
{
    if (!inTable(device, selector))
        return 0;
    const qint32 s = device.m_table[selector].value;
    // Tag 0 and a value past the table both give 0, so a selector never marks row 0 or takes its
    // range from it.
    return (s != 0 && inTable(device, s)) ? int(s) : 0;
}

void ParamRules::RestoreFactory(ClassOrvanta &device, int tag)
{
    if (!inTable(device, tag) || tag >= device.m_factory.size())
        throw AppError::subscript();
    restore(device, tag);
}

void ParamRules::restore(ClassOrvanta &device, int tag)
{
    if (!inTable(device, tag) || tag >= device.m_factory.size())
        return;
    ClassOrvanta::ParamRow &row = device.m_table[tag];
    const ClassOrvanta::ParamRow &factory = device.m_factory[tag];
    row.min = factory.min;
    row.max = factory.max;
    row.attributes = factory.attributes;
}

void ParamRules::ClampParamValue(ClassOrvanta &device, int tag)
{
    if (!inTable(device, tag))
        return;
    ClassOrvanta::ParamRow &row = device.m_table[tag];
    if (row.value < row.min)
        row.value = row.min;
    else if (row.value > row.max)
        row.value = row.max;
}

void ParamRules::takeRange(ClassOrvanta &device, int tag, int from)
{
    if (!inTable(device, tag) || !inTable(device, from))
        return;
    const ClassOrvanta::ParamRow source = device.m_table[from];
    ClassOrvanta::ParamRow &row = device.m_table[tag];
    row.min = source.min;
    row.max = source.max;
    // Example: a source that is read only and ICR hands on neither bit, so the scaled tag stays
    // writable while running. Other attribute bits, such as the decimals and the unit type, come
    // across.
    row.attributes = source.attributes & ~NotInherited;
}

// A mark belongs to the selector that set it. When that selector lets go and
// another marking selector still names the tag, the mark passes to it, so a
// tag that something still drives never looks editable.
void ParamRules::clearLinkMark(ClassOrvanta &device, int selector, qint32 oldValue)
{
    if (!inTable(device, oldValue))
        return;
    ClassOrvanta::ParamRow &target = device.m_table[oldValue];
    // Only the selector that owns the mark may clear it. When another selector owns it, this one
    // letting go changes nothing.
    if (target.source != selector)
        return;
    target.source = 0;
    if (oldValue == 0)
        return;
    const int count = int(device.m_table.size());
    // The scan stops at the last internal link tag, which lies past every marking selector, and
    // the lowest-numbered match wins. Example: inputs 2 and 5 both name tag 40 and input 2 owns
    // the mark; when input 2 changes, input 5 takes the mark.
    for (int t = 1; t < count && t <= TagInternalLinkLast; ++t) {
        if (t != selector && IsMarkingSelector(t) && device.m_table[t].value == oldValue) {
            target.source = t;
            return;
        }
    }
}

void ParamRules::setLinkMark(ClassOrvanta &device, int selector)
{
    const int s = selectedTag(device, selector);
    if (s != 0)
        device.m_table[s].source = selector;
}

// Digital, analog and frequency input destinations: the two scaling tags of
// the input are scaled like the parameter the input drives.
void ParamRules::destinationRule(ClassOrvanta &device, int selector, qint32 oldValue,
                                 int first, int second, bool clampBetween)
{
    // The old mark goes before the new target is read, so a selector set again to the tag it
    // already held clears it and then marks it again. Example: digital input 3 naming tag 100
    // gives tags 10 and 17 the range of tag 100.
    clearLinkMark(device, selector, oldValue);
    const int s = selectedTag(device, selector);
    if (s == 0) {
        restore(device, first);
        restore(device, second);
        return;
    }
    takeRange(device, first, s);
    if (clampBetween)
        ClampParamValue(device, first);
    takeRange(device, second, s);
    if (!clampBetween)
        ClampParamValue(device, first);
    ClampParamValue(device, second);
    setLinkMark(device, selector);
}

void ParamRules::ApplyRelaySourceRule(ClassOrvanta &device, int p)
{
    // Example: relay source 69 scales its on value 75 and its off value 78, and tag 72 holds its
    // absolute flag. Changing tag 72 runs this rule again for 69 through the dispatch below.
    const int onValue = p + 6;
    const int offValue = p + 9;
    const int s = selectedTag(device, p);
    if (s == 0) {
        restore(device, onValue);
        restore(device, offValue);
        return;
    }
    if (!inTable(device, onValue) || !inTable(device, offValue))
        return;
    const ClassOrvanta::ParamRow source = device.m_table[s];
    // With the flag set, both values take a lower limit of 0 in place of the source's minimum.
    const bool absolute = inTable(device, p + 3) && device.m_table[p + 3].value != 0;
    for (int t : {onValue, offValue}) {
        ClassOrvanta::ParamRow &row = device.m_table[t];
        row.attributes = source.attributes & ~NotInherited;
        row.max = source.max;
        row.min = absolute ? 0 : source.min;
    }
}

void ParamRules::driveModelRule(ClassOrvanta &device, qint32 oldValue)
{
    if (!inTable(device, TagMotorVoltage) || !inTable(device, TagDriveModel))
        return;
    const qint32 model = device.m_table[TagDriveModel].value;
    ClassOrvanta::ParamRow &drive = device.m_table[TagDriveCurrent];
    if (model & ModelHighRange) {
        drive.max = 2800;
        device.m_table[TagArmatureAmps].attributes &= ~qint32(1);
        device.m_table[TagMotorVoltage].max = 6000;
    } else {
        drive.max = Devices::Orva().DriveCurrent(qint16(model & 0xF));
        // Back from the high range: the armature amps' decimals and the motor
        // voltage's limit are the factory's again, or values would be shown
        // a factor of ten off.
        if ((oldValue & ModelHighRange) && device.m_factory.size() > TagMotorVoltage) {
            ClassOrvanta::ParamRow &amps = device.m_table[TagArmatureAmps];
            amps.attributes = (amps.attributes & ~qint32(AttrDecimalsMask))
                | (device.m_factory[TagArmatureAmps].attributes & AttrDecimalsMask);
            device.m_table[TagMotorVoltage].max = device.m_factory[TagMotorVoltage].max;
        }
    }
    // The minimum is a fifth of the maximum, rounded: a maximum of 2800 gives a minimum of 560.
    drive.min = qint32(std::llround(double(drive.max) * 0.2));
    drive.value = drive.max;
    drive.preset = drive.max;

    ClassOrvanta::ParamRow &motor = device.m_table[TagMotorCurrent];
    motor.max = drive.max;
    motor.min = drive.min;
    motor.preset = drive.preset;
    // The drive current is reset to its maximum, but the motor current keeps its value where it
    // can. With max 2800 and min 560, a value of 0 or 3000 becomes 2800, 100 becomes 560, and 1500
    // stays.
    if (motor.value == 0 || motor.value > motor.max)
        motor.value = motor.max;
    else if (motor.value < motor.min)
        motor.value = motor.min;
}

void ParamRules::frequencyInputModeRule(ClassOrvanta &device)
{
    if (!inTable(device, 468))
        return;
    // Mode 0 gives tags 64, 65 and 164 their factory limits back. Any other mode sets all three to
    // 600-42000, ORs in attribute 2 and sets the unit type.
    if (device.m_table[468].value == 0) {
        restore(device, 64);
        restore(device, 65);
        restore(device, 164);
        return;
    }
    for (int t : {64, 65, 164}) {
        ClassOrvanta::ParamRow &row = device.m_table[t];
        row.min = 600;
        row.max = 42000;
        row.attributes |= 2;
        row.attributes = (row.attributes & ~qint32(AttrUnitTypeMask)) | (30 << 5);
        if (t != 164)
            ClampParamValue(device, t);
    }
}

void ParamRules::ApplyParamRules(ClassOrvanta &device, int tag, qint32 oldValue)
{
    if (!inTable(device, tag))
        return;
    // Each range of tags has its own rule; a tag that no branch names changes nothing else.
    if (tag >= 1 && tag <= 7) {
        destinationRule(device, tag, oldValue, tag + 7, tag + 14, false);
    } else if (tag >= 23 && tag <= 27) {
        destinationRule(device, tag, oldValue, tag + 25, tag + 30, true);
    } else if (tag >= 28 && tag <= 32) {
        // Tags 28-32 set the limits of their zero calibration (tag + 10) and their 100%
        // calibration (tag + 15). A value of 0 gives 0-4095 to both, any other value the bipolar
        // ranges. Example: tag 30 drives tags 40 and 45.
        if (!inTable(device, tag + 15))
            return;
        ClassOrvanta::ParamRow &zero = device.m_table[tag + 10];
        ClassOrvanta::ParamRow &full = device.m_table[tag + 15];
        if (device.m_table[tag].value == 0) {
            zero.min = 0;
            zero.max = 4095;
            full.min = 0;
            full.max = 4095;
        } else {
            // The 100% calibration of a bipolar input stays non-negative.
            zero.min = -2048;
            zero.max = 2047;
            full.min = 0;
            full.max = 2047;
        }
        ClampParamValue(device, tag + 10);
        ClampParamValue(device, tag + 15);
    } else if (tag == 63) {
        destinationRule(device, tag, oldValue, 66, 67, true);
    } else if (tag >= 69 && tag <= 71) {
        ApplyRelaySourceRule(device, tag);
    } else if (tag >= 72 && tag <= 74) {
        ApplyRelaySourceRule(device, tag - 3);
    } else if (tag == 89) {
        // A source stays editable: nothing is marked.
        const int s = selectedTag(device, 89);
        if (s == 0) {
            restore(device, 92);
            restore(device, 93);
        } else {
            takeRange(device, 92, s);
            takeRange(device, 93, s);
            ClampParamValue(device, 92);
            ClampParamValue(device, 93);
        }
    } else if (tag == 90) {
        if (!inTable(device, 170))
            return;
        qint32 &attributes = device.m_table[170].attributes;
        attributes &= ~qint32(AttrUnitTypeMask);
        attributes |= device.m_table[90].value != 0 ? (7 << 5) : (11 << 5);
    } else if (tag >= TagInternalLinkFirst && tag <= TagInternalLinkLast) {
        // Only a destination selector (odd tag) moves a mark; a link's source selector reads its
        // tag and marks nothing.
        if (IsInternalLinkDestination(tag)) {
            clearLinkMark(device, tag, oldValue);
            setLinkMark(device, tag);
        }
    } else if (tag == TagDriveModel) {
        driveModelRule(device, oldValue);
    } else if (tag == TagFreqInputMode) {
        frequencyInputModeRule(device);
    }
}

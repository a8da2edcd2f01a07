/*
 * Keeps one drive's parameter table, a row per tag holding limits, value, write state, pending
 * order and read timing, filled from factory presets at construction. Offline, a changed value
 * stays in step; online, it becomes pending with a rising order number. FindFirstPendingWrite
 * chooses which pending tag goes next and orders plain writes around the save, load and
 * reinitialize commands. Answers and failures come back through ParamWriteAnswered and
 * ParamWriteFailed, which compare order numbers so a stale reply does not settle a newer request.
 * Scan and write lists cut the hardware parameter count into request-sized blocks and are rebuilt
 * whenever that count changes.
 */
#include "model/ClassOrvanta.h"

#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Emulation.h"
#include "model/FactoryTable.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/ParamRules.h"
#include "model/ParameterFiles.h"
#include "model/Tags.h"
#include "platform/AppPaths.h"
#include "platform/ProgramTitle.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <limits>

namespace {


QString &presetsOverride()
{
    // One path is shared by every instance; while it is empty, presetsFile returns the default
    // Presets.fil.
    static QString path;
    return path;
}

// The drive's real-time clock and the tags 434 to 437 are never part of a
// whole-set write.
bool inClockOrReserved(int tag)
{
    return isClockTag(tag) || (tag >= 434 && tag <= 437);
}

} // namespace

ClassOrvanta::ClassOrvanta()
{
    // The order matters: presets fill the factory rows, the table is copied from them with rules
    // applied, and setting the hardware count builds the scan and write lists. The last call
    // clears the modified flag that the steps before it can set.
    FactoryTable::LoadFactoryPresets(*this);
    InitializeParamFromFactory();
    setParamCountHardware(ParamCountSoftware());
    setSoftwareModifiedFlag(false);
}

void ClassOrvanta::setPresetsFile(const QString &path)
{
    presetsOverride() = path;
}

QString ClassOrvanta::presetsFile()
{
    const QString &path = presetsOverride();
    return path.isEmpty() ? AppPaths::programFile(QStringLiteral("Presets.fil")) : path;
}

AppError ClassOrvanta::propertyError(long number) const
{
    // Keeps the number and description of the plain error and names ProgramTitle plus this drive's
    // name as its source.
    const AppError plain = number == AppError::PropertySetOnce ? AppError::setOnce() : AppError::invalidProperty();
    return AppError(plain.number(), plain.description(), ProgramTitle + QLatin1Char('.') + m_name);
}

void ClassOrvanta::setNotes(const QString &notes)
{
    m_notes = notes;
    setSoftwareModifiedFlag(true);
}

void ClassOrvanta::setName(const QString &name)
{
    m_name = name;
    setSoftwareModifiedFlag(true);
}

void ClassOrvanta::setEnabled(bool enabled)
{
    // The host is told only when the drive goes from enabled to disabled.
    if (m_enabled && !enabled)
        modelHost().deviceLeavingLine(*this);
    m_enabled = enabled;
    setSoftwareModifiedFlag(true);
}

void ClassOrvanta::setSoftwareModifiedFlag(bool modified)
{
    m_modified = modified;
    modelHost().updateCaption();
}

void ClassOrvanta::setNetworkAddress(quint8 address)
{
    if (address == 0)
        throw propertyError(AppError::InvalidPropertyValue);
    // The host is told about the old address only when the address really changes.
    if (address != m_networkAddress)
        modelHost().deviceLeavingLine(*this);
    m_networkAddress = address;
    setSoftwareModifiedFlag(true);
}

void ClassOrvanta::setKey(const QString &key)
{
    if (m_keySet)
        throw propertyError(AppError::PropertySetOnce);
    m_key = key;
    m_keySet = true;
}

void ClassOrvanta::setParamCountHardware(qint16 count)
{
    // The count must lie in 1..ParamCountSoftware; on refusal the lists are left as they were.
    if (count < 1 || count > ParamCountSoftware())
        throw propertyError(AppError::InvalidPropertyValue);
    m_paramCountHardware = count;
    if (!m_autoSetParamCount)
        setSoftwareModifiedFlag(true);
    BuildScanList();
    BuildWriteList();
}

// --- the table ------------------------------------------------------------

void ClassOrvanta::checkTag(int tag) const
{
    if (tag < 0 || tag >= m_table.size())
        throw AppError::subscript();
}

const ClassOrvanta::ParamRow &ClassOrvanta::row(int tag) const
{
    checkTag(tag);
    return m_table[tag];
}

ClassOrvanta::ParamRow &ClassOrvanta::rowRef(int tag)
{
    checkTag(tag);
    return m_table[tag];
}

qint32 ClassOrvanta::ParamMin(int tag) const { return row(tag).min; }
qint32 ClassOrvanta::ParamMax(int tag) const { return row(tag).max; }
qint32 ClassOrvanta::ParamPreset(int tag) const { return row(tag).preset; }
qint32 ClassOrvanta::ParamValue(int tag) const { return row(tag).value; }
qint32 ClassOrvanta::ParamSource(int tag) const { return row(tag).source; }
qint32 ClassOrvanta::ParamWriteFlag(int tag) const { return row(tag).writeState; }
QString ClassOrvanta::ParamBlock(int tag) const { return row(tag).block; }

qint32 ClassOrvanta::ParamAttributes(int tag) const
{
    // Callers probe past the end of the table (a selector's maximum, the
    // firmware's own count): there is nothing there, not an error.
    if (tag >= m_table.size() && tag >= 0)
        return 0;
    return row(tag).attributes;
}

QString ClassOrvanta::ParamName(int tag) const
{
    if (tag >= m_table.size() && tag >= 0)
        return QString();
    return row(tag).name;
}

bool ClassOrvanta::setParamValue(int tag, qint32 newValue)
{
    ParamRow &r = rowRef(tag);
    // Out of range: a message is shown, false is returned and the value stays as it was.
    if (newValue < r.min || newValue > r.max) {
        ShowMessage(QStringLiteral("Invalid property value Parameter: ") + QString::number(tag), 0, ProgramTitle);
        return false;
    }
    // The same value again makes nothing pending, runs no rules and leaves the modified flag
    // alone.
    if (newValue == r.value)
        return true;
    const qint32 oldValue = r.value;
    r.value = newValue;
    if (modelHost().isOnline()) {
        makePending(tag, r, oldValue);
        m_writeFlag = true;
    } else {
        r.writeState = WriteInStep;
    }
    // Rules run after the new value is stored and are given the old one.
    ApplyParamRules(tag, oldValue);
    setSoftwareModifiedFlag(true);
    return true;
}

void ClassOrvanta::ParamUpdate(int tag, qint32 newValue)
{
    ParamRow &r = rowRef(tag);
    // Only in-step rows take an update, so a pending row keeps the value asked for until its write
    // is settled.
    if (r.writeState != WriteInStep)
        return;
    if (newValue == r.value)
        return;
    const qint32 oldValue = r.value;
    r.value = newValue;
    ApplyParamRules(tag, oldValue);
}

void ClassOrvanta::setParamWriteFlag(int tag, qint32 state)
{
    // The check relies on WriteInStep..WritePending being one contiguous range of states.
    if (state < WriteInStep || state > WritePending)
        throw propertyError(AppError::InvalidPropertyValue);
    ParamRow &r = rowRef(tag);
    if (state == WritePending)
        makePending(tag, r, r.value);
    else
        r.writeState = state;
}

quint32 ClassOrvanta::nextPendingOrder()
{
    // Orders start at 1, so 0 can stand for "none" in m_saveOrder and the other order fields.
    return ++m_pendingOrder;
}

void ClassOrvanta::makePending(int tag, ParamRow &r, qint32 valueBefore)
{
    // Every request renews pendingOrder, but valueBeforePending and pendingSince keep the first
    // request's: a tag pending from order 7 and changed again at order 9 has order 9 and since 7.
    r.pendingOrder = nextPendingOrder();
    if (r.writeState != WritePending) {
        r.valueBeforePending = valueBefore;
        r.pendingSince = r.pendingOrder;
    }
    r.writeState = WritePending;
    r.writeOutcome = quint8(WriteOutcome::None);
    // A save with value 1 becomes the latest save; any other request moves the last-change order,
    // which SaveCoversChanges compares with it.
    if (tag == TagSaveParameters && r.value == 1) {
        m_saveOrder = r.pendingOrder;
        m_saveAnsweredAtRead = 0;
    } else {
        m_lastChangeOrder = r.pendingOrder;
    }
}

void ClassOrvanta::setWriteEntireSetFlag(bool v)
{
    m_writeEntireSetFlag = v;
    // A whole-set write counts as a change, so an earlier save no longer covers the changes.
    if (v)
        m_lastChangeOrder = nextPendingOrder();
}

quint32 ClassOrvanta::ParamPendingOrder(int tag) const { return row(tag).pendingOrder; }
quint32 ClassOrvanta::ParamPendingSince(int tag) const { return row(tag).pendingSince; }

ClassOrvanta::WriteOutcome ClassOrvanta::ParamWriteOutcome(int tag) const
{
    return WriteOutcome(row(tag).writeOutcome);
}

void ClassOrvanta::setParamWriteOutcome(int tag, WriteOutcome outcome)
{
    ParamRow &r = rowRef(tag);
    r.writeOutcome = quint8(outcome);
    // The last save given: answered, it covers what went before it until
    // the drive's own flag is read again; failed, it covers nothing.
    if (tag != TagSaveParameters || m_saveOrder == 0 || r.pendingOrder != m_saveOrder)
        return;
    if (outcome == WriteOutcome::Answered)
        m_saveAnsweredAtRead = m_readCount;
    else if (outcome == WriteOutcome::Refused || outcome == WriteOutcome::GivenUp)
        m_saveOrder = 0;
}

void ClassOrvanta::ParamWriteAnswered(int tag, quint32 order, qint32 value)
{
    ParamRow &r = rowRef(tag);
    if (r.writeState == WritePending && (r.pendingOrder != order || r.value != value)) {
        // Asked for again (or changed by a rule) while on its way: this
        // answer is not for what is pending now, which goes in its turn.
        r.valueBeforePending = value;
        return;
    }
    if (r.writeState == WritePending)
        r.writeState = WriteInStep;
    setParamWriteOutcome(tag, WriteOutcome::Answered);
}

void ClassOrvanta::ParamWriteFailed(int tag, quint32 order, WriteOutcome outcome)
{
    ParamRow &r = rowRef(tag);
    // A failure of an older request is ignored while a newer one is pending; otherwise the row
    // goes back in step with the given outcome.
    if (r.writeState == WritePending && r.pendingOrder != order)
        return;
    r.writeState = WriteInStep;
    setParamWriteOutcome(tag, outcome);
}

void ClassOrvanta::DropPendingCommand(int tag)
{
    ParamRow &r = rowRef(tag);
    if (r.writeState != WritePending)
        return;
    r.writeState = WriteInStep;
    setParamWriteOutcome(tag, WriteOutcome::GivenUp);
    // The row is already in step here, so ParamUpdate takes the value from before the request and
    // runs the rules on it.
    ParamUpdate(tag, r.valueBeforePending);
}

void ClassOrvanta::DropPendingCommands()
{
    // Tag 0 is skipped, and logger settings stay pending.
    for (int t = 1; t < m_table.size(); ++t) {
        if (DriveCommand::isCommandTag(t) && !DriveCommand::isLoggerSetting(t))
            DropPendingCommand(t);
    }
}

bool ClassOrvanta::SaveCoversChanges() const
{
    // No save, a change after the latest save, or a table too short to hold TagNotSaved all mean
    // that nothing is covered.
    if (m_saveOrder == 0 || m_lastChangeOrder > m_saveOrder || TagNotSaved >= m_table.size())
        return false;
    const ParamRow &save = m_table.at(TagSaveParameters);
    if (save.pendingOrder != m_saveOrder)
        return false;
    // A drive whose scan is off is sent nothing.
    if (save.writeState == WritePending)
        return m_enabled;
    return WriteOutcome(save.writeOutcome) == WriteOutcome::Answered
        && m_table.at(TagNotSaved).readStamp <= m_saveAnsweredAtRead;
}

quint32 ClassOrvanta::ParamReadStamp(int tag) const { return row(tag).readStamp; }

void ClassOrvanta::markRead(int tag)
{
    ParamRow &r = rowRef(tag);
    r.readStamp = m_readCount;
    // The first read only records its time; from then on the last two gaps between reads are kept,
    // each capped at the qint32 maximum.
    if (r.readAtMs > 0) {
        r.readGapMs[1] = r.readGapMs[0];
        r.readGapMs[0] = qint32(std::min<qint64>(m_readAtMs - r.readAtMs, std::numeric_limits<qint32>::max()));
    }
    r.readAtMs = m_readAtMs;
}

qint64 ClassOrvanta::ParamReadTime(int tag) const { return row(tag).readAtMs; }

bool ClassOrvanta::ParamReadingLive(int tag, qint64 nowMs) const
{
    const ParamRow &r = row(tag);
    if (r.readAtMs <= 0)
        return false;
    // The shorter nonzero gap of the last two is used: gaps of 400 and 300 ms make a reading live
    // for max(LiveReadingMinMs, 900) ms after it.
    qint64 round = r.readGapMs[0];
    if (r.readGapMs[1] > 0 && (round <= 0 || r.readGapMs[1] < round))
        round = r.readGapMs[1];
    return nowMs - r.readAtMs <= std::max(LiveReadingMinMs, 3 * round);
}

qint64 ClassOrvanta::monotonicMs()
{
    // Never 0, which stands for "never read".
    return QDeadlineTimer::current().deadline() + 1;
}

void ClassOrvanta::InitializeParamFromFactory()
{
    m_table = m_factory;
    // Values come from the factory rows, and every row starts with source 0 and in step.
    for (ParamRow &r : m_table) {
        r.source = 0;
        r.writeState = WriteInStep;
    }
    // Rules run for every tag with an old value of 0, once the whole table is in place.
    for (int t = 0; t < m_table.size(); ++t)
        ApplyParamRules(t, 0);
}

void ClassOrvanta::ApplyParamRules(int tag, qint32 oldValue)
{
    ParamRules::ApplyParamRules(*this, tag, oldValue);
}

void ClassOrvanta::RestoreFactory(int tag)
{
    ParamRules::RestoreFactory(*this, tag);
}

void ClassOrvanta::Emulate()
{
    Emulation::Emulate(*this);
}

bool ClassOrvanta::LoadSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind)
{
    return ParameterFiles::Load(*this, fileName, kind);
}

bool ClassOrvanta::SaveSettingsToFile(const QString &fileName)
{
    return ParameterFiles::Save(*this, fileName);
}

bool ClassOrvanta::IsType(qint32 typeMask, int tag) const
{
    return (typeMask & row(tag).attributes) != 0;
}

bool ClassOrvanta::IsValidModel() const
{
    // The same answer as comparing DriveModels of the code with DriveModels(0):
    // the model table knows the low-byte codes 1 to 31, and 16 is "Undefined"
    // like 0; any other code names no model.
    const int code = ParamValue(TagDriveModel) & 0xFF;
    return code >= 1 && code <= 31 && code != 16;
}

bool ClassOrvanta::IsRegen() const
{
    // A clear 0x10 bit in the model code means regen; model codes 17 to 31 have it set.
    return (ParamValue(TagDriveModel) & 0x10) == 0;
}

bool ClassOrvanta::InStopMode() const
{
    const qint32 status = ParamValue(TagDriveStatus);
    // Only status values 0 and 8 count as stopped.
    return status == 0 || status == 8;
}

// --- read and write plans ---------------------------------------------------

void ClassOrvanta::BuildScanList()
{
    m_scanList.clear();
    const int n = m_paramCountHardware;
    // Blocks of MaxScanBlock tags cover 0..n-1, and the last block takes whatever remains.
    for (int start = 0; start < n; start += MaxScanBlock)
        m_scanList.append(qMakePair(qint16(start), qint16(std::min(MaxScanBlock, n - start))));
}

qint16 ClassOrvanta::ScanList(int index, int column) const
{
    if (index < 0 || index >= m_scanList.size() || column < 0 || column > 1)
        throw AppError::subscript();
    return column == 0 ? m_scanList[index].first : m_scanList[index].second;
}

qint16 ClassOrvanta::ScanListCount() const
{
    // This is the last index, not the size, so an empty list gives -1; WriteListCount works the
    // same way.
    return qint16(m_scanList.size() - 1);
}

qint16 ClassOrvanta::WritableRunLength(int start) const
{
    int t = start;
    // A run stops at the first read-only, clock, reserved or command tag, or at the hardware count
    // or the table end.
    while (t >= 0 && t < m_paramCountHardware && t < m_table.size()
           && !(m_table[t].attributes & AttrReadOnly) && !inClockOrReserved(t) && !DriveCommand::isCommandTag(t))
        ++t;
    return qint16(std::max(0, t - start));
}

void ClassOrvanta::BuildWriteList()
{
    m_writeList.clear();
    int p = 0;
    while (p < m_paramCountHardware) {
        const int length = WritableRunLength(p);
        // A tag that cannot be written is stepped over one at a time; a run is then cut into
        // requests of MaxWriteRun registers.
        if (length <= 0) {
            ++p;
            continue;
        }
        // One write request carries at most MaxWriteRun registers.
        for (int done = 0; done < length; done += MaxWriteRun)
            m_writeList.append(qMakePair(qint16(p + done), qint16(std::min(MaxWriteRun, length - done))));
        p += length;
    }
}

qint16 ClassOrvanta::WriteList(int index, int column) const
{
    if (index < 0 || index >= m_writeList.size() || column < 0 || column > 1)
        throw AppError::subscript();
    return column == 0 ? m_writeList[index].first : m_writeList[index].second;
}

qint16 ClassOrvanta::WriteListCount() const
{
    return qint16(m_writeList.size() - 1);
}

bool ClassOrvanta::inAllWriteFlags(int tag) const
{
    // The last tag of the table, the clock, 434 to 436 and read-only tags never change.
    return tag <= m_table.size() - 2 && !isClockTag(tag) && !(tag >= 434 && tag <= 436)
        && !(m_table[tag].attributes & AttrReadOnly);
}

void ClassOrvanta::SetAllWriteFlags(qint32 state)
{
    for (int t = 0; t < m_table.size(); ++t) {
        if (!inAllWriteFlags(t))
            continue;
        // Marking everything pending would also send the commands.
        if (state == WritePending && DriveCommand::isCommandTag(t))
            continue;
        if (state == WritePending)
            makePending(t, m_table[t], m_table[t].value);
        else
            m_table[t].writeState = state;
    }
    // Marking pending sets the write flag; other states leave the flag as it was.
    if (state == WritePending)
        m_writeFlag = true;
}

void ClassOrvanta::BeginWholeSetWrite()
{
    for (int t = 0; t < m_table.size(); ++t) {
        // A command is no setting: the set does not carry it.
        if (inAllWriteFlags(t) && !(DriveCommand::isCommandTag(t) && m_table[t].writeState == WritePending))
            m_table[t].writeState = WriteInStep;
    }
    m_writeFlag = FindFirstPendingWrite(*this) > 0;
}

namespace {

bool isMemoryCommand(int tag)
{
    return tag == TagSaveParameters || tag == TagLoadParameters || tag == TagReinitialize;
}

} // namespace

int FindFirstPendingWrite(int deviceIndex, quint32 madeBy)
{
    const ClassOrvanta *device = Devices::Orva().Item(deviceIndex);
    // An unknown device index gives 0, which means that nothing is pending.
    return device ? FindFirstPendingWrite(*device, madeBy) : 0;
}

int FindFirstPendingWrite(const ClassOrvanta &device, quint32 madeBy)
{
    const int count = device.ParamCountSoftware();
    const auto pending = [&](int t) {
        // Only requests first made at or before madeBy count.
        return device.ParamWriteFlag(t) == WritePending && device.ParamPendingSince(t) <= madeBy;
    };
    // A save keeps what was asked for before it, a load or reset wipes it:
    // the first memory command asked for goes once the writes before it
    // have gone, and before any asked for after it. None goes while the
    // device's whole-set write is still to start: the set goes first (a
    // file loaded online holds every write pending before it).
    int memory = 0;
    for (int t : {TagSaveParameters, TagLoadParameters, TagReinitialize}) {
        // Of the pending memory commands, the one asked for earliest is chosen.
        if (!device.WriteEntireSetFlag() && t < count && pending(t)
            && (memory == 0 || device.ParamPendingOrder(t) < device.ParamPendingOrder(memory)))
            memory = t;
    }
    // Before a save goes what was pending before it, also when changed
    // again since (the save then keeps the newest value); before a load or
    // reset only what was last changed before it: a change made after it
    // must outlive it.
    const auto before = [&](int t) {
        const quint32 asked = memory == TagSaveParameters ? device.ParamPendingSince(t) : device.ParamPendingOrder(t);
        // For example, with a save at order 10, a tag first pending at 8 and changed again at 12
        // goes before the save; with a load at order 10, the same tag waits until after it.
        return asked < device.ParamPendingOrder(memory);
    };
    // The first eligible tag in table order is returned, not the one asked for earliest.
    for (int t = 1; t < count; ++t) {
        if (!pending(t) || isMemoryCommand(t))
            continue;
        if (memory == 0 || before(t))
            return t;
    }
    return memory;
}

/*
 * Simulates the drive firmware on top of a register store. Register numbers become tags through
 * the address mode (tagOf). readRegisters answers through tagValue, which computes the special
 * tags. writeRegisters checks the whole block with refusal, against the command-entry state before
 * the write, and only then lets writeTag act on or store each value. A 500 ms timer drives device
 * emulation and the running drive clock. Field phasing, the data logger and the post-reset quiet
 * period run on elapsed timers and are settled lazily when their tags are read. m_kept holds the
 * snapshot that save, load and reset work from.
 */
#include "sim/OrvantaSimDrive.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "sim/OrvantaRegisterStore.h"

#include <QDateTime>
#include <cmath>

namespace {
constexpr int EmulateIntervalMs = 500;
}

OrvantaSimDrive::OrvantaSimDrive(int address, const QString &presetsFile, const QString &parameterFile)
    : SimDrive(address, std::make_unique<OrvantaRegisterStore>(presetsFile, parameterFile))
{
    // The factory table leaves the model undefined; a drive always knows its own.
    if (parameterFile.isEmpty() && store()->readRegister(TagDriveModel) == 0)
        store()->writeRegister(TagDriveModel, DefaultDriveModel);
    // init() runs after the model write, so the first snapshot of kept values already holds it.
    init();
}

OrvantaSimDrive::OrvantaSimDrive(int address, std::unique_ptr<SimRegisterStore> store)
    : SimDrive(address, std::move(store))
{
    init();
}

OrvantaSimDrive::~OrvantaSimDrive() = default;

void OrvantaSimDrive::init()
{
    // A later setParameterCount overrides this default.
    m_parameterCount = store()->registerCount();
    keepValues();
    m_quietClock.start();
    m_emulateTimer.setInterval(EmulateIntervalMs);
    QObject::connect(&m_emulateTimer, &QTimer::timeout, [this] {
        if (ClassOrvanta *orvanta = device())
            orvanta->Emulate();
        if (m_clockRunning) {
            // Whole seconds are counted against m_clockCountedMs, so remainders carry over. With
            // ticks at 1000, 1500 and 2000 ms, the clock advances 1 s at 1000, nothing at 1500 and
            // 1 s at 2000.
            const qint64 seconds = (m_clockTime.elapsed() - m_clockCountedMs) / 1000;
            if (seconds > 0) {
                m_clockCountedMs += seconds * 1000;
                advanceClock(int(seconds));
            }
        }
    });
}

void OrvantaSimDrive::setClockRunning(bool on)
{
    m_clockRunning = on;
    // Restarting the timer discards time spent stopped, or before the clock was set running.
    m_clockTime.start();
    m_clockCountedMs = 0;
}

void OrvantaSimDrive::advanceClock(int seconds)
{
    // The clock occupies seven consecutive tags: 0 seconds, 1 minutes, 2 hours, 3 weekday (not
    // read), 4 day, 5 month, 6 two-digit year.
    const auto field = [this](int k) { return int(qint16(store()->readRegister(TagClockSeconds + k))); };
    const QDate date(2000 + field(6), field(5), field(4));
    const QTime time(field(2), field(1), field(0));
    QDateTime now(date, time, Qt::UTC);
    // For example, all-zero registers give month 0, an invalid date. Local time is then taken as
    // UTC wall-clock values, so no zone shift is applied.
    if (!now.isValid()) {
        const QDateTime local = QDateTime::currentDateTime();
        now = QDateTime(local.date(), local.time(), Qt::UTC);
    }
    now = now.addSecs(seconds);
    // Qt numbers days from Monday 1 to Sunday 7. With % 7 + 1, Sunday becomes 1, Monday 2 and
    // Saturday 7.
    const int values[7] = {now.time().second(), now.time().minute(), now.time().hour(),
                           now.date().dayOfWeek() % 7 + 1, now.date().day(), now.date().month(),
                           now.date().year() % 100};
    for (int k = 0; k < 7; ++k)
        store()->writeRegister(TagClockSeconds + k, quint16(values[k]));
}

void OrvantaSimDrive::setEmulating(bool on)
{
    if (on)
        m_emulateTimer.start();
    else
        m_emulateTimer.stop();
}

bool OrvantaSimDrive::listening()
{
    // A negative deadline means no reset has started a quiet period.
    return m_quietUntilMs < 0 || m_quietClock.elapsed() >= m_quietUntilMs;
}

quint16 OrvantaSimDrive::tagValue(int tag)
{
    switch (tag) {
    case TagAddressTest: return 0x5555;
    case TagAddressTestMode1: return 0xAAAA;
    case TagParameterCount: return quint16(m_parameterCount);
    case TagNotSaved: return m_notSaved ? 1 : 0;
    case TagDataLogControl: return quint16(dataLogState());
    // A read after FieldPhasingMs replaces PhaseSearching with the phase found.
    case TagScrDiagnostic: updateFieldPhasing(); return store()->readRegister(tag);
    case TagDriveStatus:
        if (m_status)
            return *m_status;
        // Only TagRun == 1 forces "running". Any other TagRun value falls back to the stored
        // status.
        return store()->readRegister(TagRun) == 1 ? 1 : store()->readRegister(TagDriveStatus);
    default: return store()->readRegister(tag);
    }
}

quint8 OrvantaSimDrive::readRegisters(int start, int count, QVector<quint16> *values)
{
    const int first = tagOf(start);
    // The bound is on tags. For example, with 100 registers in mode 1, start 98 and count 2 give
    // first = 99, and 101 > 100 is refused.
    if (start < 0 || first + count > store()->registerCount())
        return IllegalDataAddress;
    values->clear();
    for (int i = 0; i < count; ++i) {
        const int reg = start + i;
        // This compares the register number, not the tag, so in either mode the master's read of
        // register TagAddressTest gets the test word.
        if (reg == TagAddressTest && m_testWord)
            values->append(*m_testWord);
        else
            values->append(tagValue(tagOf(reg)));
    }
    return 0;
}

quint8 OrvantaSimDrive::writeRegisters(int start, const QVector<quint16> &values)
{
    const int first = tagOf(start);
    if (start < 0 || first + int(values.size()) > store()->registerCount())
        return IllegalDataAddress;
    // A write that covers a read-only tag is refused as a whole.
    if (const ClassOrvanta *orvanta = device()) {
        for (int i = 0; i < values.size(); ++i)
            if (orvanta->IsType(AttrReadOnly, first + i))
                return IllegalDataAddress;
    }
    // Every value is checked before any is written, so a refused block changes nothing except the
    // unlock state below.
    for (int i = 0; i < values.size(); ++i) {
        if (const quint8 code = refusal(first + i, values.at(i))) {
            // A refused value uses up the unlock like any other.
            if (first + i == TagCommandEntry && m_commandEntry == CommandEntry::Unlocked)
                m_commandEntry = CommandEntry::Normal;
            return code;
        }
    }
    // Values are applied in order, each through its tag's firmware action.
    for (int i = 0; i < values.size(); ++i)
        writeTag(first + i, values.at(i));
    return 0;
}

void OrvantaSimDrive::writeTag(int tag, quint16 value)
{
    switch (tag) {
    case TagSaveParameters:
        if (value == 1) {
            // With a memory fault the save is still answered and TagNotSaved clears, but the old
            // snapshot remains.
            if (!m_eepromFault)
                keepValues();
            m_notSaved = false;
        }
        return;
    case TagLoadParameters:
        if (value == 1) {
            restoreKeptValues();
            m_notSaved = false;
        }
        return;
    case TagReinitialize:
        // Other values are ignored, and TagReinitialize itself is never stored.
        if (value != 1 && value != 2)
            return;
        if (value == 1) {
            // Factory values in the working table; not yet made permanent.
            if (ClassOrvanta *orvanta = device())
                orvanta->InitializeParamFromFactory();
            m_notSaved = true;
        } else {
            restoreKeptValues();
            m_notSaved = false;
        }
        // Either kind of reset also drops any clearing, armed or finished log.
        m_logState = LogIdle;
        if (m_resetReply == ResetReply::None) {
            // An unanswered reset is deaf from the write itself.
            m_quietUntilMs = m_quietClock.elapsed() + m_quietMs;
        } else if (m_resetReply == ResetReply::Quiet) {
            // Deaf only once this request has been answered.
            QTimer::singleShot(0, &m_emulateTimer, [this] { m_quietUntilMs = m_quietClock.elapsed() + m_quietMs; });
        }
        return;
    case TagFaultReset:
        // A command: 1 clears the latched fault; the tag itself keeps reading 0.
        if (value == 1)
            store()->writeRegister(TagLatchedFault, 0);
        return;
    case TagCommandEntry:
        // The state changes before the value is stored, so TagCommandEntry reads back the last
        // accepted command.
        enterCommand(value);
        store()->writeRegister(tag, value);
        return;
    case TagScrDiagnostic:
        // refusal has already passed, so selections are only recorded in SCR diagnostics.
        m_scrSelections << value;
        store()->writeRegister(tag, value);
        return;
    case TagDataLogControl:
        if (value == 1) {
            // TagDataLogControl reads 1 for ClearMilliseconds (50 ms), then 0.
            dataLog().fill(0);
            m_logState = LogClearing;
            m_logClock.start();
        } else if (value == 2) {
            // Read as signed, so a negative count records 0 samples and one above the log's size
            // records the whole log.
            const qint32 samples = qint16(store()->readRegister(TagDataLogCount));
            m_logSamples = qBound(0, int(samples), int(dataLog().size()));
            m_logState = LogArmed;
            m_logClock.start();
        }
        return;
    default:
        store()->writeRegister(tag, value);
        // Only plain parameter writes mark values unsaved. Command and diagnostic tags do not.
        m_notSaved = true;
        return;
    }
}

quint8 OrvantaSimDrive::refusal(int tag, quint16 value) const
{
    if (tag == TagScrDiagnostic)
        return m_commandEntry == CommandEntry::ScrDiagnostics ? 0 : IllegalDataValue;
    // The end command is accepted in every state. Tags other than the two above are never refused
    // here.
    if (tag != TagCommandEntry || value == CmdCommandEntryEnd)
        return 0;
    switch (m_commandEntry) {
    case CommandEntry::Normal:
        return value == CommandEntryUnlock ? 0 : IllegalDataValue;
    case CommandEntry::Unlocked:
        return value == CommandEntryUnlock || value == CmdClearFaultLog || value == CmdFieldPhasingDiagnostics
                   ? 0
                   : IllegalDataValue;
    case CommandEntry::FieldPhasing:
        return value == CmdScrDiagnostics ? 0 : IllegalDataValue;
    case CommandEntry::ScrDiagnostics:
        return IllegalDataValue;
    }
    return IllegalDataValue;
}

void OrvantaSimDrive::enterCommand(quint16 value)
{
    // Settles a pending phase result while the state is still FieldPhasing, before the command
    // changes it.
    updateFieldPhasing();
    switch (value) {
    case CmdCommandEntryEnd:
        m_commandEntry = CommandEntry::Normal;
        return;
    case CommandEntryUnlock:
        m_commandEntry = CommandEntry::Unlocked;
        return;
    case CmdClearFaultLog:
        for (int t = FaultLogTagFirst; t <= FaultLogTagLast; ++t)
            store()->writeRegister(t, 0);
        m_commandEntry = CommandEntry::Normal;
        return;
    case CmdFieldPhasingDiagnostics:
        m_commandEntry = CommandEntry::FieldPhasing;
        m_phaseFound = false;
        m_phasingClock.start();
        store()->writeRegister(TagScrDiagnostic, PhaseSearching);
        return;
    case CmdScrDiagnostics:
        m_commandEntry = CommandEntry::ScrDiagnostics;
        return;
    default:
        return;
    }
}

void OrvantaSimDrive::updateFieldPhasing()
{
    // The result is written once, on the first check at least FieldPhasingMs after phasing
    // started.
    if (m_commandEntry != CommandEntry::FieldPhasing || m_phaseFound || m_phasingClock.elapsed() < FieldPhasingMs)
        return;
    m_phaseFound = true;
    // Phase B reads 1, phase C reads 0, and no phase reads 2.
    const quint16 found = m_fieldPhase == FieldPhase::B ? 1 : m_fieldPhase == FieldPhase::C ? 0 : 2;
    store()->writeRegister(TagScrDiagnostic, found);
}

void OrvantaSimDrive::keepValues()
{
    const int count = store()->registerCount();
    m_kept.resize(count);
    for (int tag = 0; tag < count; ++tag)
        m_kept[tag] = store()->readRegister(tag);
}

void OrvantaSimDrive::restoreKeptValues()
{
    // Restores only the tags both the store and the snapshot have, in case their sizes differ.
    const int count = qMin(store()->registerCount(), int(m_kept.size()));
    for (int tag = 0; tag < count; ++tag)
        store()->writeRegister(tag, m_kept.at(tag));
}

int OrvantaSimDrive::dataLogState()
{
    updateDataLog();
    return m_logState;
}

void OrvantaSimDrive::updateDataLog()
{
    if (m_logState == LogClearing && m_logClock.elapsed() >= ClearMilliseconds) {
        m_logState = LogIdle;
    } else if (m_logState == LogArmed
               && m_logClock.elapsed() >= qint64(std::ceil(m_logSamples * 1000.0 / m_logRate))) {
        recordStepResponse(m_logSamples);
        m_logState = LogComplete;
    }
}

void OrvantaSimDrive::recordStepResponse(int samples)
{
    // The source named by TagDataLogSource1 follows, with a first-order lag, a step to
    // the value of the source named by TagDataLogSource2 that comes after a tenth of the
    // recording; a step of 1000 when that source is 0 or not a tag.
    const int count = store()->registerCount();
    // The two source registers hold tag numbers, not values.
    const int reference = store()->readRegister(TagDataLogSource2);
    const int feedback = store()->readRegister(TagDataLogSource1);
    qint32 target = 0;
    if (reference > 0 && reference < count)
        target = qint16(tagValue(reference));
    if (target == 0)
        target = 1000;
    qint32 start = 0;
    // Reading TagDataLogControl through tagValue would re-enter updateDataLog while the log is
    // still armed.
    if (feedback > 0 && feedback < count && feedback != TagDataLogControl)
        start = qint16(tagValue(feedback));
    QVector<qint16> &log = dataLog();
    log.fill(0);
    const int stepAt = samples / 10;
    // For example, 720 samples step at sample 72 with tau = 90, so the trace is about 63% of the
    // way to the target by sample 162.
    const double tau = qMax(1.0, samples / 8.0);
    for (int i = 0; i < samples && i < log.size(); ++i) {
        double v = start;
        if (i >= stepAt)
            v = start + (target - start) * (1.0 - std::exp(-(i - stepAt) / tau));
        // Values are clamped to the qint16 range, because the log holds 16-bit samples.
        log[i] = qint16(qBound(-32768.0, std::round(v), 32767.0));
    }
}

quint8 OrvantaSimDrive::readMemory(int selector, qint32 address, int count, QByteArray *data)
{
    // For selector 4, the logger's state is brought up to date before the base class answers the
    // read.
    if (selector == 4)
        updateDataLog();
    return SimDrive::readMemory(selector, address, count, data);
}

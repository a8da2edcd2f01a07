#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "model/Tags.h"
#include "sim/SimDrive.h"

// A simulated Orvanta drive: the register table of a model device plus what
// the drive's firmware does on its command and status tags.
//
// - Address mode: in mode 0 register r is tag r; in mode 1 register r is tag
//   r + 1 (so tag 0 has no register). TagAddressTest reads 0x5555 and
//   TagAddressTestMode1 0xAAAA, so the master's test read of the register
//   TagAddressTest finds the mode; a test word, when set, is what that
//   register answers instead.
// - TagParameterCount reads the parameter count (the device's own count
//   unless set).
// - TagNotSaved reads 1 after any parameter write until TagSaveParameters is
//   written 1 (make permanent), which also keeps the values;
//   TagLoadParameters = 1 restores the kept values. A drive with a failed
//   parameter memory (setEepromFault) answers the save but keeps nothing, so
//   a later load brings back the values kept before.
// - TagDriveStatus reads 1 (running) while TagRun holds 1, else the status
//   the drive keeps (0, stopped, unless set otherwise), unless a status is
//   pinned (setStatus).
// - TagReinitialize = 1 re-initialises the drive to its factory values, 2
//   resets it (back to the kept values); the reply to that write is normal,
//   absent, or followed by a quiet period in which the drive answers nothing.
// - The data logger: TagDataLogControl = 1 clears the log (it reads 1, then
//   0 soon after); 2 arms it, and once the number of samples in
//   TagDataLogCount has been recorded at 360 samples per second, it reads 4
//   and the log holds a step response of the source named by
//   TagDataLogSource1 following a step of the one named by TagDataLogSource2.
// - TagFaultReset = 1 clears the latched fault word; the tag reads 0.
// - TagCommandEntry goes through the states of the drive's command entry:
//   normal -> (CommandEntryUnlock) unlocked -> CmdClearFaultLog clears the
//   fault history and returns to normal; or unlocked ->
//   CmdFieldPhasingDiagnostics: field phasing, in which TagScrDiagnostic
//   reads 255 until, FieldPhasingMs later, it reads the phase found (1 phase
//   B, 0 phase C, 2 none) -> CmdScrDiagnostics: SCR diagnostics, in which
//   TagScrDiagnostic takes the selection codes (kept in scrSelections()).
//   0 returns to normal from every state. Any other value, and a command in
//   a state that does not lead to it, is refused with exception 3; it uses
//   up an unlock. Writes of TagScrDiagnostic outside SCR diagnostics are
//   refused with exception 3 too.
// - Emulate runs on the device twice a second, so status values move.
// - The drive clock (TagClockSeconds to TagClockYear), when set running,
//   advances one second a second from the date and time it holds (from the
//   system's local time when it holds none), carrying into the minutes,
//   hours, date, weekday (1 Sunday to 7 Saturday), month and two-digit year.
// - A drive built from the factory table alone reports a real model
//   (TagDriveModel) and the table's firmware versions; a write covering a
//   read-only tag is refused with exception 2.
class OrvantaSimDrive : public SimDrive
{
public:
    enum class ResetReply { Normal, None, Quiet };
    enum class CommandEntry { Normal, Unlocked, FieldPhasing, ScrDiagnostics };
    // The field phase the drive finds in field phasing diagnostics.
    enum class FieldPhase { B, C, None };
    static constexpr int FieldPhasingMs = 300;
    // What TagScrDiagnostic reads while the field phase is being looked for.
    static constexpr quint16 PhaseSearching = 255;

    static constexpr quint16 DefaultDriveModel = 1;   // ZKR020-000
    static constexpr double DataLogSamplesPerSecond = 360.0;
    static constexpr int ClearMilliseconds = 50;

    // A drive on the model's factory table (presetsFile, or the program
    // folder's Presets.fil when empty), with the values of parameterFile when
    // given. Raises AppError when either cannot be read.
    explicit OrvantaSimDrive(int address, const QString &presetsFile = QString(),
                             const QString &parameterFile = QString());
    // A drive on any register store (tests of the behaviour alone).
    OrvantaSimDrive(int address, std::unique_ptr<SimRegisterStore> store);
    ~OrvantaSimDrive() override;

    void setAddressMode(int mode) { m_mode = mode == 1 ? 1 : 0; }
    int addressMode() const { return m_mode; }
    // The parameter count TagParameterCount reports.
    void setParameterCount(int count) { m_parameterCount = count; }
    int parameterCount() const { return m_parameterCount; }
    // What the register TagAddressTest answers instead of the mode's word;
    // reset() clears it.
    void setTestWord(quint16 word) { m_testWord = word; }
    void clearTestWord() { m_testWord.reset(); }

    // How the drive answers a write of 1 or 2 to TagReinitialize: normally; not at
    // all, deaf for quietMs from the write; or answering, then deaf for quietMs.
    void setResetReply(ResetReply reply, int quietMs = 1000) { m_resetReply = reply; m_quietMs = quietMs; }
    // A parameter memory that keeps nothing on TagSaveParameters = 1.
    void setEepromFault(bool fault) { m_eepromFault = fault; }
    // TagDriveStatus reads this value whatever TagRun holds; nullopt follows TagRun again.
    void setStatus(std::optional<quint16> status) { m_status = status; }
    // The logger's sampling rate (tests speed it up).
    void setDataLogRate(double samplesPerSecond) { m_logRate = samplesPerSecond; }
    void setFieldPhase(FieldPhase phase) { m_fieldPhase = phase; }
    CommandEntry commandEntry() const { return m_commandEntry; }
    // The selection codes taken in SCR diagnostics, in order.
    QVector<quint16> scrSelections() const { return m_scrSelections; }
    // Starts or stops the periodic emulation of the device.
    void setEmulating(bool on);
    // A running drive clock: the emulation's ticks advance it in real time.
    void setClockRunning(bool on);
    // The drive clock moved on by whole seconds.
    void advanceClock(int seconds);

    // A tag's value as the drive holds it (what a read of the tag gives).
    quint16 tagValue(int tag);
    bool notSaved() const { return m_notSaved; }
    int dataLogState();

    // False while the drive hears nothing: after a reset that is not
    // answered, or in the quiet period after an answered one.
    bool listening() override;

    quint8 readRegisters(int start, int count, QVector<quint16> *values) override;
    quint8 writeRegisters(int start, const QVector<quint16> &values) override;
    quint8 readMemory(int selector, qint32 address, int count, QByteArray *data) override;

private:
    void init();
    int tagOf(int reg) const { return reg + m_mode; }
    void writeTag(int tag, quint16 value);
    // 0 when the drive takes the value, else the exception code.
    quint8 refusal(int tag, quint16 value) const;
    void enterCommand(quint16 value);
    void updateFieldPhasing();
    void keepValues();
    void restoreKeptValues();
    void recordStepResponse(int samples);
    void updateDataLog();

    int m_mode = 0;
    int m_parameterCount = 0;
    std::optional<quint16> m_testWord;
    bool m_notSaved = false;
    CommandEntry m_commandEntry = CommandEntry::Normal;
    FieldPhase m_fieldPhase = FieldPhase::B;
    QElapsedTimer m_phasingClock;
    bool m_phaseFound = false;
    QVector<quint16> m_scrSelections;
    bool m_eepromFault = false;
    std::optional<quint16> m_status;
    QVector<quint16> m_kept;

    ResetReply m_resetReply = ResetReply::Normal;
    int m_quietMs = 1000;
    QElapsedTimer m_quietClock;
    qint64 m_quietUntilMs = -1;

    enum { LogIdle = 0, LogClearing = 1, LogArmed = 2, LogComplete = 4 };
    int m_logState = LogIdle;
    QElapsedTimer m_logClock;
    double m_logRate = DataLogSamplesPerSecond;
    int m_logSamples = 0;

    bool m_clockRunning = false;
    QElapsedTimer m_clockTime;
    qint64 m_clockCountedMs = 0;   // of m_clockTime, already added to the clock

    QTimer m_emulateTimer;
};

#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <limits>

#include "model/ParameterFiles.h"
#include "model/Tags.h"
#include "platform/AppError.h"

// One drive as the program knows it: the whole parameter table, indexed by
// tag from 0 to ParamCountSoftware() - 1, a factory copy of it, and the
// device's properties. Windows read and change parameters only through a
// device; the online engine keeps the values current with ParamUpdate and
// drains the pending writes. A device never talks to a drive itself.
//
// Errors: a tag outside the table raises AppError 9; refused property values
// raise 380 ("Invalid property value"), a second Key 513. A refused
// ParamValue shows "Invalid property value Parameter: <tag>" and returns false.
class ClassOrvanta
{
public:
    // One row of the parameter table.
    struct ParamRow {
        qint32 min = 0;
        qint32 max = 0;
        qint32 attributes = 0;
        qint32 preset = 0;
        qint32 value = 0;
        qint32 source = 0;       // tag of the destination selector linking this tag, 0 when not linked
        qint32 writeState = 0;   // WriteFlagState
        quint8 writeOutcome = 0; // WriteOutcome of the last write sent
        quint32 pendingOrder = 0;   // PendingOrder() when last made pending, 0: never
        quint32 pendingSince = 0;   // PendingOrder() when it became pending (from in step or held)
        qint32 valueBeforePending = 0;   // the value before the tag was made pending
        quint32 readStamp = 0;   // ReadCount() at the scan read that last brought the value
        qint64 readAtMs = 0;     // when that read was stored (monotonic milliseconds), 0: never
        qint32 readGapMs[2] = {0, 0};   // the times between its latest reads, newest first
        QString name;
        QString block;
    };

    // Creates a device from the factory table (Presets.fil in the program
    // folder, or the file set with setPresetsFile). Raises AppError with the
    // database's description when the table cannot be read.
    ClassOrvanta();

    // The factory table every new device reads (empty: Presets.fil in the program folder).
    static void setPresetsFile(const QString &path);
    static QString presetsFile();

    bool AutoSetParamCount() const { return m_autoSetParamCount; }
    void setAutoSetParamCount(bool v) { m_autoSetParamCount = v; }
    QString Notes() const { return m_notes; }
    void setNotes(const QString &notes);
    QString DeviceType() const { return m_deviceType; }
    QString Name() const { return m_name; }
    void setName(const QString &name);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    bool SoftwareModifiedFlag() const { return m_modified; }
    void setSoftwareModifiedFlag(bool modified);
    bool WriteFlag() const { return m_writeFlag; }
    void setWriteFlag(bool v) { m_writeFlag = v; }
    bool WriteEntireSetFlag() const { return m_writeEntireSetFlag; }
    // Asking for the whole-set write counts as a change (PendingOrder).
    void setWriteEntireSetFlag(bool v);
    bool TestAddressMode() const { return m_testAddressMode; }
    void setTestAddressMode(bool v) { m_testAddressMode = v; }

    // Read plan: row index, column 0 first tag / 1 number of registers.
    qint16 ScanList(int index, int column) const;
    qint16 ScanListCount() const;
    // Write plan (whole-set write): runs of at most MaxWriteRun registers.
    qint16 WriteList(int index, int column) const;
    qint16 WriteListCount() const;   // -1 for an empty plan
    static constexpr int MaxScanBlock = 125;
    static constexpr int MaxWriteRun = 123;

    quint8 NetworkAddress() const { return m_networkAddress; }
    void setNetworkAddress(quint8 address);

    qint32 ParamMin(int tag) const;
    qint32 ParamMax(int tag) const;
    qint32 ParamAttributes(int tag) const;   // 0 at or above ParamCountSoftware
    qint32 ParamPreset(int tag) const;
    qint32 ParamValue(int tag) const;
    // The one way windows change a parameter; false when the value was refused.
    bool setParamValue(int tag, qint32 newValue);
    // The online engine's store of a value read from the drive.
    void ParamUpdate(int tag, qint32 newValue);
    qint32 ParamSource(int tag) const;
    QString ParamName(int tag) const;        // empty at or above ParamCountSoftware
    qint32 ParamWriteFlag(int tag) const;
    // Making a tag pending (state 2) forgets the outcome of its last write.
    void setParamWriteFlag(int tag, qint32 state);

    // What became of the last write of a tag the online engine sent: the
    // drive answered it, refused it (an exception answer) or the engine gave
    // up after its retries. None while a write is pending or none was sent.
    enum class WriteOutcome : quint8 { None = 0, Answered = 1, Refused = 2, GivenUp = 3 };
    WriteOutcome ParamWriteOutcome(int tag) const;
    void setParamWriteOutcome(int tag, WriteOutcome outcome);

    // The order in which writes were asked for: every time a tag is made
    // pending, or changed again while pending, it takes the device's next
    // number (PendingOrder(), 0 before the first; ParamPendingOrder). The
    // drive's memory commands go out in this order against the other
    // writes (FindFirstPendingWrite); a reply counts only for the request
    // it answers. ParamPendingSince is the number at which the tag became
    // pending (a change to a pending tag keeps it): going offline sends
    // what was pending at its moment, in its latest value.
    quint32 PendingOrder() const { return m_pendingOrder; }
    quint32 ParamPendingOrder(int tag) const;
    quint32 ParamPendingSince(int tag) const;
    // The drive answered the write of tag that carried value and was made
    // pending at order: the tag is in step, unless it was made pending
    // again (or changed) since; then the drive holds the value written and
    // a command given up later goes back to that.
    void ParamWriteAnswered(int tag, quint32 order, qint32 value);
    // The write made pending at order was given up or refused (outcome):
    // the tag is in step with that outcome, unless it was asked for again
    // while on its way; that request stays pending.
    void ParamWriteFailed(int tag, quint32 order, WriteOutcome outcome);
    // A pending command that is not sent after all (going offline): it
    // takes back the value it had before it was made pending, without
    // being made pending again, and counts as given up.
    void DropPendingCommand(int tag);
    // Every command still pending (the logger's settings apart): the line
    // has closed and none of them reached the drive.
    void DropPendingCommands();
    // Whether the drive's "not saved" flag (tag 439) may be left out of the
    // question before going offline: a save (tag 406 = 1) was given after
    // the last change asked for, and it is pending, on its way, or answered
    // with tag 439 not read since.
    bool SaveCoversChanges() const;

    // Scan reads of the drive the online engine has stored in the device: a
    // running count, and per tag the count at the read that last brought its
    // value (0: never read). A window that needs a value read after some
    // moment notes ReadCount() then and waits for a later stamp.
    quint32 ReadCount() const { return m_readCount; }
    quint32 ParamReadStamp(int tag) const;
    // When that read was stored (monotonicMs(), 0: never), and whether the
    // value is still a live reading at nowMs: read again within three of the
    // engine's rounds of the line and never less than LiveReadingMinMs. A
    // round is measured between the tag's own reads (the shorter of the last
    // two, so that one long silence does not stretch the bound); a line of
    // eight drives takes seconds a round. A value never read is no reading.
    qint64 ParamReadTime(int tag) const;
    bool ParamReadingLive(int tag, qint64 nowMs) const;
    static constexpr qint64 LiveReadingMinMs = 2000;
    static qint64 monotonicMs();
    // The engine: a block read is being stored (the count goes on by one),
    // and a tag of it was taken from the drive.
    void beginRead(qint64 nowMs = monotonicMs())
    {
        ++m_readCount;
        m_readAtMs = nowMs;
    }
    void markRead(int tag);
    QString ParamBlock(int tag) const;

    qint16 ParamCountSoftware() const { return qint16(m_table.size()); }
    qint16 ParamCountHardware() const { return m_paramCountHardware; }
    void setParamCountHardware(qint16 count);

    QString Key() const { return m_key; }
    void setKey(const QString &key);

    void InitializeParamFromFactory();
    void RestoreFactory(int tag);
    void SetAllWriteFlags(qint32 state);
    // The whole-set write begins: the tags it carries are in step; a
    // command still pending stays pending, in its place in the order, and
    // goes after the set.
    void BeginWholeSetWrite();
    void Emulate();
    bool IsType(qint32 typeMask, int tag) const;
    bool IsValidModel() const;
    bool IsRegen() const;
    bool InStopMode() const;

    bool LoadSettingsFromFile(const QString &fileName,
                              ParameterFiles::LoadKind kind = ParameterFiles::LoadKind::ParameterFile);
    bool SaveSettingsToFile(const QString &fileName);

    // The factory copy, as read from the factory table.
    const QVector<ParamRow> &factory() const { return m_factory; }
    const ParamRow &row(int tag) const;

private:
    friend class FactoryTable;
    friend class ParamRules;
    friend class Emulation;
    friend class ParamLinks;
    friend class ParameterFiles;
    friend class ClassOrvantaTestAccess;   // tests set link marks and attributes directly

    ParamRow &rowRef(int tag);
    void checkTag(int tag) const;
    void BuildScanList();
    void BuildWriteList();
    // Whether SetAllWriteFlags (and the start of a whole-set write) touches
    // the tag's write state.
    bool inAllWriteFlags(int tag) const;
    qint16 WritableRunLength(int start) const;
    void ApplyParamRules(int tag, qint32 oldValue);
    // Marks the row pending in the order of asking; valueBefore is its
    // value before this change.
    void makePending(int tag, ParamRow &r, qint32 valueBefore);
    quint32 nextPendingOrder();
    AppError propertyError(long number) const;

    QVector<ParamRow> m_table;
    QVector<ParamRow> m_factory;
    QVector<QPair<qint16, qint16>> m_scanList;
    QVector<QPair<qint16, qint16>> m_writeList;

    QString m_name = QStringLiteral("Orvanta");
    QString m_deviceType = QStringLiteral("Orvanta");
    QString m_fileName = QStringLiteral("Unnamed");
    QString m_notes;
    QString m_key;
    bool m_keySet = false;
    bool m_enabled = true;
    bool m_autoSetParamCount = true;
    bool m_modified = false;
    bool m_writeFlag = false;
    bool m_writeEntireSetFlag = false;
    bool m_testAddressMode = false;
    quint32 m_readCount = 0;
    qint64 m_readAtMs = 0;
    quint32 m_pendingOrder = 0;
    quint32 m_lastChangeOrder = 0;   // the last tag but the save made pending, or the whole set asked for
    quint32 m_saveOrder = 0;         // the last save (406 = 1) made pending, 0: none since a failed one
    quint32 m_saveAnsweredAtRead = 0;   // ReadCount() when the drive answered that save
    quint8 m_networkAddress = 0;
    qint16 m_paramCountHardware = 0;
    // ThresholdLatch of the offline emulation: comparators A and B, 0 released, -1 latched.
    qint16 m_thresholdLatch[2] = {0, 0};
};

// The next tag to write singly to the drive of the device at the given
// 1-based position of the collection, or 0 when nothing is pending: the
// lowest tag from 1 whose write state is 2 (write pending), except that
// the memory commands (save 406, load 407, re-initialise or reset 408) go
// after every write made pending before them and before those made pending
// after them, and among themselves in the order given, and not while the
// device's whole-set write is still to start. A tag pending before a save
// and changed again after it still goes before it; one changed after a
// load or reset goes after it. Only tags pending since madeBy (a
// PendingOrder() of that device) or before count.
int FindFirstPendingWrite(int deviceIndex, quint32 madeBy = std::numeric_limits<quint32>::max());
int FindFirstPendingWrite(const ClassOrvanta &device, quint32 madeBy = std::numeric_limits<quint32>::max());

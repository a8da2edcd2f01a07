#pragma once

#include "model/ParameterFiles.h"
#include "tools/CompareFileEntry.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class ClassOrvanta;
class ClassOrvantas;

// What the parameter list shows, decided from the device (and the
// comparison snapshot) alone: which tags each view lists, the texts of a
// row, and the snapshot made from a parameter file's records. No widgets.
class ParameterListRules
{
public:
    // The three views of the list, as its option buttons number them.
    enum Mode : int { ModeAll = 0, ModeChanged = 1, ModeCompare = 2 };

    // The drive clock (seconds to year), never listed in the changed or
    // compared views: it moves on its own.
    static constexpr int FirstClockTag = 256;
    static constexpr int LastClockTag = 262;
    static bool IsClockTag(int tag) { return tag >= FirstClockTag && tag <= LastClockTag; }

    // The tag right-aligned in three characters ("  7", " 42", "100").
    static QString TagText(int tag);
    // "RO" for a read-only attribute word, else "ICR" for an ICR one, else empty.
    static QString TypeText(qint32 attributes);
    // The "File" column: "Undefined" for a tag the file holds no record
    // for, else the file's value formatted with the file's attributes.
    static QString FileText(const ClassOrvantas &texts, const CompareFileEntry &entry);

    // The snapshot's entry for a tag; a tag past its end counts as Undefined.
    static CompareFileEntry EntryOf(const QVector<CompareFileEntry> &compareFile, int tag);

    // Whether the changed view lists the tag: not read only, not a clock
    // tag, a value other than the preset, and not linked while linked
    // destinations are hidden.
    static bool ListsChanged(const ClassOrvanta &device, int tag, bool hideLinkedDestinations);
    // Whether the compared view lists the tag: not read only, not a clock
    // tag, and (unless only differences are shown) any value; with only
    // differences, a value other than the file's or a tag the file lacks.
    // Values are compared as numbers; the file's attributes play no part.
    static bool ListsCompared(const ClassOrvanta &device, int tag, const QVector<CompareFileEntry> &compareFile,
                              bool showOnlyDifferences);

    // The tags a view lists, in tag order. The compared view needs the
    // snapshot; without one the caller keeps the rows it has.
    struct Filter {
        bool hideLinkedDestinations = false;
        bool showOnlyDifferences = false;
        const QVector<CompareFileEntry> *compareFile = nullptr;
    };
    static QVector<int> ListedTags(const ClassOrvanta &device, int mode, const Filter &filter);

    // The texts of one row: column 0 the tag, then Description, Preset,
    // Value, File (empty unless the entry is given) and Type.
    struct Row {
        int tag = 0;
        QString columns[6];
        bool readOnly = false;
    };
    static Row RowOf(const ClassOrvantas &texts, const ClassOrvanta &device, int tag,
                     const CompareFileEntry *fileEntry = nullptr);

    // The comparison snapshot of a file's "Settings" records for a device of
    // count tags: record k (from 0) describes tag k by its position; tags
    // past the file's last record are Undefined; records past count are
    // left out.
    static QVector<CompareFileEntry> BuildCompareFile(const QVector<ParameterFiles::SettingsRecord> &records,
                                                      int count);
    // The message for a file holding more records than the device has tags.
    static QString LaterVersionMessage(int count);
};

/*
 * Decides, from a device and an optional comparison snapshot, which tags the parameter list shows
 * and what each cell of a row reads. ListedTags walks every software tag and asks ListsChanged or
 * ListsCompared according to the view, and RowOf turns one listed tag into six column texts.
 * BuildCompareFile makes the snapshot that ListsCompared and FileText later read through EntryOf.
 * Every function is static and keeps no state between calls.
 */
#include "tools/ParameterListRules.h"

#include "platform/ProgramTitle.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Global.h"
#include "model/ParamLinks.h"

QString ParameterListRules::TagText(int tag)
{
    // Padding only: a tag of four or more digits, such as 1000, keeps all its digits because
    // rightJustified does not truncate by default.
    return QString::number(tag).rightJustified(3, QLatin1Char(' '));
}

QString ParameterListRules::TypeText(qint32 attributes)
{
    // Read-only is tested first, so an attribute word carrying both bits reads "RO".
    if (attributes & AttrReadOnly)
        return QStringLiteral("RO");
    if (attributes & AttrICR)
        return QStringLiteral("ICR");
    return QString();
}

QString ParameterListRules::FileText(const ClassOrvantas &texts, const CompareFileEntry &entry)
{
    // An Undefined entry never has its Value or Attributes formatted.
    if (entry.Undefined)
        return QStringLiteral("Undefined");
    return texts.OrvaFormat(entry.Value, entry.Attributes);
}

CompareFileEntry ParameterListRules::EntryOf(const QVector<CompareFileEntry> &compareFile, int tag)
{
    // A negative tag, or one at or past the end, gets a fresh entry marked Undefined. For example,
    // tag 310 against a 300-entry snapshot gets such an entry.
    if (tag >= 0 && tag < compareFile.size())
        return compareFile.at(tag);
    CompareFileEntry missing;
    missing.Undefined = true;
    return missing;
}

bool ParameterListRules::ListsChanged(const ClassOrvanta &device, int tag, bool hideLinkedDestinations)
{
    // Read-only and clock tags are refused before any value is read.
    if (device.IsType(AttrReadOnly, tag) || IsClockTag(tag))
        return false;
    if (device.ParamValue(tag) == device.ParamPreset(tag))
        return false;
    // With hiding off, every changed tag is listed. With hiding on, only tags whose ParamSource is
    // 0 are listed.
    return !hideLinkedDestinations || device.ParamSource(tag) == 0;
}

bool ParameterListRules::ListsCompared(const ClassOrvanta &device, int tag, const QVector<CompareFileEntry> &compareFile,
                                       bool showOnlyDifferences)
{
    if (device.IsType(AttrReadOnly, tag) || IsClockTag(tag))
        return false;
    // Without the differences filter the snapshot is never consulted, so an empty one still lists
    // every writable non-clock tag.
    if (!showOnlyDifferences)
        return true;
    const CompareFileEntry entry = EntryOf(compareFile, tag);
    // A tag the snapshot lacks counts as a difference.
    return entry.Undefined || device.ParamValue(tag) != entry.Value;
}

QVector<int> ParameterListRules::ListedTags(const ClassOrvanta &device, int mode, const Filter &filter)
{
    // With no snapshot given, this empty vector is read, so every tag is Undefined to
    // ListsCompared. When only differences are shown, every eligible tag is then listed.
    static const QVector<CompareFileEntry> noFile;
    const QVector<CompareFileEntry> &file = filter.compareFile ? *filter.compareFile : noFile;
    const int count = device.ParamCountSoftware();
    QVector<int> tags;
    tags.reserve(count);
    for (int tag = 0; tag < count; ++tag) {
        bool listed = true;
        // ModeAll, and any mode number other than the two tested here, lists every tag.
        if (mode == ModeChanged)
            listed = ListsChanged(device, tag, filter.hideLinkedDestinations);
        else if (mode == ModeCompare)
            listed = ListsCompared(device, tag, file, filter.showOnlyDifferences);
        if (listed)
            tags.append(tag);
    }
    return tags;
}

ParameterListRules::Row ParameterListRules::RowOf(const ClassOrvantas &texts, const ClassOrvanta &device, int tag,
                                                  const CompareFileEntry *fileEntry)
{
    Row row;
    row.tag = tag;
    const qint32 attributes = device.ParamAttributes(tag);
    row.columns[0] = TagText(tag);
    row.columns[1] = device.ParamName(tag);
    // Preset and Value are formatted with the device's current attributes, while the File column
    // uses the attributes stored in the file.
    row.columns[2] = texts.OrvaFormat(device.ParamPreset(tag), attributes);
    row.columns[3] = texts.OrvaFormat(device.ParamValue(tag), attributes);
    // Column 4 stays empty when no entry is passed.
    if (fileEntry)
        row.columns[4] = FileText(texts, *fileEntry);
    row.columns[5] = TypeText(attributes);
    row.readOnly = (attributes & AttrReadOnly) != 0;
    return row;
}

QVector<CompareFileEntry> ParameterListRules::BuildCompareFile(const QVector<ParameterFiles::SettingsRecord> &records,
                                                               int count)
{
    // qMax turns a negative count into an empty snapshot.
    QVector<CompareFileEntry> compareFile(qMax(count, 0));
    for (int tag = 0; tag < compareFile.size(); ++tag) {
        CompareFileEntry &entry = compareFile[tag];
        // Records match tags by position. With 250 records and count 260, tags 250 to 259 become
        // Undefined. With 270 records, records 260 onward are never read.
        if (tag >= records.size()) {
            entry.Undefined = true;
            continue;
        }
        entry.Value = records.at(tag).value;
        entry.Attributes = records.at(tag).attributes;
    }
    return compareFile;
}

QString ParameterListRules::LaterVersionMessage(int count)
{
    // The count becomes the first parameter number not compared; with count 260 the text says
    // "parameters 260 and higher".
    return QStringLiteral("The file you have selected was created by a LATER version\r\n"
                          "of the %1 software than this version. Thus, parameters\r\n"
                          "%2 and higher will not be compared.")
        .arg(ProgramTitle)
        .arg(count);
}

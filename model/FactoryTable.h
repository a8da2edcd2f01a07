#pragma once

#include "model/ClassOrvanta.h"

#include <QString>
#include <QVector>

// The factory table Presets.fil: table "Settings", one record per tag in tag
// order, read by the field names Min, Max, Attributes, Preset, Value, Name
// and Block. Every device reads it once when it is made; the program never
// writes it.
class FactoryTable
{
public:
    // Fills the device's factory copy from the factory table (ClassOrvanta::presetsFile()).
    // Raises AppError naming the file, and the tag where one is at fault,
    // when the table cannot be read: a missing file, table or field, a gap or
    // repeat in the tags, a field without a value or one that is not a 32-bit number.
    static void LoadFactoryPresets(ClassOrvanta &device);

    // The rows of a factory table file. The last good read of each file is
    // kept (by path, modification and change times and size), so a network of devices
    // reads the file once.
    static QVector<ClassOrvanta::ParamRow> read(const QString &path);

    // The highest tag that the program reads by its number on every device:
    // the drive model, which the start-up's choice of the drive to emulate and
    // the connection to a drive both read.
    static constexpr int HighestFixedTag = TagDriveModel;
    // Raises AppError naming that tag when a table of count tags (read from
    // path) stops short of it.
    static void requireProgramTags(int count, const QString &path);
    static void clearCache();
};

#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class ClassOrvanta;

// Parameter files (*.Orva): the device's table and properties in a database.
class ParameterFiles
{
public:
    // What a loaded file is to the device. A parameter file becomes the
    // device's file. A checkout preset is a set of test settings applied to
    // the device: it takes none of the file's rows for the drive's model and
    // its rated and nameplate currents (tags 411, 122 and 123) and nothing of
    // its "Properties" table (the device keeps its type, notes, enabled
    // state, parameter count and network address), and the device keeps its
    // own file name and counts as changed, so that a save never writes the
    // session into the preset.
    enum class LoadKind { ParameterFile, CheckoutPreset };

    // False after a failure, which has been shown to the user; a failed load
    // leaves the device exactly as it was, a failed save leaves any old file
    // exactly as it was.
    static bool Load(ClassOrvanta &device, const QString &fileName, LoadKind kind = LoadKind::ParameterFile);
    static bool Save(ClassOrvanta &device, const QString &fileName);

    // One record of a file's "Settings" table; tag is the record's position
    // (0 for the first record), as the files define it.
    struct SettingsRecord {
        qint16 tag = 0;
        qint32 min = 0;
        qint32 max = 0;
        qint32 attributes = 0;
        qint32 preset = 0;
        qint32 value = 0;
        QString name;
    };

    // Reads the whole "Settings" table of a parameter file, in record order,
    // without changing the file (a missing file is not created). False, with
    // the failure's description in *error, when the file cannot be read, has
    // no such table, the table holds no records or a field is empty or not a
    // number.
    static bool ReadSettingsTable(const QString &fileName, QVector<SettingsRecord> &records,
                                  QString *error = nullptr);
};

#pragma once

#include "ui/StoredSettings.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Which start-up statement reads a key: the placement, the colours, the
// Options menu's check marks, and the serial and tip values, in this order.
enum class SettingsGroup { Placement, Colors, CheckMarks, Values };

// One stored setting: where it is kept, the text a missing key reads as,
// how its text becomes a value (and back), and how a value that cannot be
// used is repaired after reading.
struct SettingKey
{
    QString section;
    QString key;
    QString defaultText;
    SettingsGroup group;
    // Converts the stored text into its value; raises the conversion's
    // AppError for a text that does not convert (the value is then kept).
    void (*parse)(StoredSettings &values, const QString &text);
    // The text written at exit; absent when the key is not written.
    std::optional<QString> (*format)(const StoredSettings &values);
    // Puts a value that cannot be used right; null for a key never repaired.
    void (*repair)(StoredSettings &values);
};

// The table of every stored setting, in the order start-up reads them. Both
// start-up and the shut-down walk it.
namespace SettingsSchema {

// Runs one statement of the walk; start-up reports a failure and goes on,
// the shut-down ignores it.
using Guard = std::function<void(const std::function<void()> &statement)>;

QList<SettingKey> keys();

// Reads one key from the store into values. A text that does not convert
// raises an AppError naming the text, the key and the section.
void read(StoredSettings &values, const SettingKey &key);
// Reads every key of the group, each statement through guard.
void read(StoredSettings &values, SettingsGroup group, const Guard &guard);
// Repairs every value that cannot be used.
void repair(StoredSettings &values);
// Writes every key that values hold, each statement through guard.
void write(const StoredSettings &values, const Guard &guard);

} // namespace SettingsSchema

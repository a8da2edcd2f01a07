#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The per-user settings store: texts kept under the program title, a section
// and a key, in an INI file of the user's configuration folder
// ($XDG_CONFIG_HOME/DravixV2/DravixV2.ini). Values are stored as plain text,
// exactly as the program hands them over ("True", "38400", "8355711").
namespace AppSettings {

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
// Deletes a whole section; raises AppError 5 when the section is not stored.
void DeleteSetting(const QString &section);
// The file the store writes (tests, diagnostics).
QString fileName();
// Writes pending changes to the file now.
void sync();

// Conversions of stored texts to the types the settings are held in. Each
// raises AppError 13 (type mismatch) for a text that is not a number and 6
// (overflow) for one outside the type's range, as a failing read must.
// "Numeric" allows blanks around the number, a sign, a decimal point and an
// exponent; integers are rounded to the nearest, ties to even.
bool IsNumeric(const QString &text);
double ToDouble(const QString &text);
float ToSingle(const QString &text);
qint16 ToInteger(const QString &text);
qint32 ToLong(const QString &text);
quint8 ToByte(const QString &text);
// "True"/"False" in any letter case, or a number (non-zero is true).
bool ToBoolean(const QString &text);
// How truth values are stored.
QString FromBoolean(bool value);

// A stored setting read and converted in one: GetSetting, then the
// conversion. A text that does not convert raises the conversion's error,
// its description followed by the text, the key and the section
// (Type mismatch: "abc" in key "FrameTimeout" of section "Options").
// Runs a conversion of the text stored under section and key; its failure is
// raised again with the text, the key and the section in its description.
void Converting(const QString &section, const QString &key, const QString &text, const std::function<void()> &convert);
float GetSingle(const QString &section, const QString &key, const QString &defaultValue);
qint16 GetInteger(const QString &section, const QString &key, const QString &defaultValue);
qint32 GetLong(const QString &section, const QString &key, const QString &defaultValue);
quint8 GetByte(const QString &section, const QString &key, const QString &defaultValue);
bool GetBoolean(const QString &section, const QString &key, const QString &defaultValue);

} // namespace AppSettings

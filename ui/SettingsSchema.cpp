/*
 * Defines the table of stored settings and the walks over it. Each entry pairs a section and key
 * with its default text and its group. It also holds a parser that writes into StoredSettings, a
 * formatter that gives the text to save (or nothing, to skip the key) and an optional repair step.
 * Start-up reads group by group and then repairs once over all values; shut-down calls write.
 * Every walk rebuilds the table by calling keys(), so entries are always visited in their listed
 * order.
 */
#include "ui/SettingsSchema.h"

#include "model/Global.h"
#include "ui/AppSettings.h"

#include <cmath>

namespace SettingsSchema {

namespace {

using AppSettings::ToBoolean;
using AppSettings::FromBoolean;
using Text = std::optional<QString>;

const QString Startup = QStringLiteral("Startup");
const QString Colors = QStringLiteral("Colors");
const QString Options = QStringLiteral("Options");

// Placement is stored in whole twips: 7000.4 is written as 7000 and 7000.5 as 7001, since lround
// rounds halves away from zero. An unset value writes nothing.
Text placement(const std::optional<float> &twips)
{
    if (!twips)
        return std::nullopt;
    return QString::number(std::lround(*twips));
}

// StateColors i: stored as the decimal text of the 32-bit colour value.
template <int I>
SettingKey colour(const char *key)
{
    return {Colors, QLatin1String(key), QString::number(qint64(DefaultStateColors.value(I))), SettingsGroup::Colors,
            [](StoredSettings &v, const QString &t) { v.Colors[I] = quint32(AppSettings::ToLong(t)); },
            [](const StoredSettings &v) -> Text { return QString::number(qint64(qint32(v.Colors[I]))); },
            nullptr};
}

bool isNumeric(const QString &text)
{
    return AppSettings::IsNumeric(text);
}

} // namespace

QList<SettingKey> keys()
{
    using G = SettingsGroup;
    // Within a group, this order is the order in which keys are read; across all groups it is the
    // order of writes.
    return {
        {Startup, QStringLiteral("Top"), QStringLiteral("100"), G::Placement,
         [](StoredSettings &v, const QString &t) { v.Top = AppSettings::ToSingle(t); },
         [](const StoredSettings &v) { return placement(v.Top); }, nullptr},
        {Startup, QStringLiteral("Left"), QStringLiteral("150"), G::Placement,
         [](StoredSettings &v, const QString &t) { v.Left = AppSettings::ToSingle(t); },
         [](const StoredSettings &v) { return placement(v.Left); }, nullptr},
        {Startup, QStringLiteral("Height"), QStringLiteral("7000"), G::Placement,
         [](StoredSettings &v, const QString &t) { v.Height = AppSettings::ToSingle(t); },
         [](const StoredSettings &v) { return placement(v.Height); }, nullptr},
        {Startup, QStringLiteral("Width"), QStringLiteral("11000"), G::Placement,
         [](StoredSettings &v, const QString &t) { v.Width = AppSettings::ToSingle(t); },
         [](const StoredSettings &v) { return placement(v.Width); }, nullptr},
        {Startup, QStringLiteral("WindowState"), QStringLiteral("0"), G::Placement,
         [](StoredSettings &v, const QString &t) { v.WindowState = AppSettings::ToInteger(t); },
         [](const StoredSettings &v) -> Text {
             // An absent state writes nothing, so the stored key keeps its previous text.
             return v.WindowState ? Text(QString::number(*v.WindowState)) : std::nullopt;
         },
         nullptr},

        colour<0>("ReadWrite"),
        colour<1>("ICR-RW"),
        colour<2>("ICR-RO"),
        colour<3>("ReadOnly"),
        colour<4>("LinkedDestination"),

        {Options, QStringLiteral("Show Tips at Startup"), QStringLiteral("True"), G::CheckMarks,
         [](StoredSettings &v, const QString &t) { v.ShowTipsAtStartup = ToBoolean(t); },
         [](const StoredSettings &v) -> Text { return FromBoolean(v.ShowTipsAtStartup); }, nullptr},
        {Options, QStringLiteral("ToolbarVisible"), QStringLiteral("True"), G::CheckMarks,
         [](StoredSettings &v, const QString &t) { v.ToolbarVisible = ToBoolean(t); },
         [](const StoredSettings &v) -> Text { return FromBoolean(v.ToolbarVisible); }, nullptr},
        {Options, QStringLiteral("ToolbarShowText"), QStringLiteral("True"), G::CheckMarks,
         [](StoredSettings &v, const QString &t) { v.ToolbarShowText = ToBoolean(t); },
         [](const StoredSettings &v) -> Text { return FromBoolean(v.ToolbarShowText); }, nullptr},

        // A port is a number or, on this system, a device path.
        {Options, QStringLiteral("CommPort"), QStringLiteral("1"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.CommPort = t; },
         [](const StoredSettings &v) -> Text { return v.Serial.CommPort; },
         [](StoredSettings &v) {
             // The port is tested trimmed but kept as entered. A text that is neither numeric nor
             // starting with '/', such as "ttyS0", falls back to "1".
             const QString port = v.Serial.CommPort.trimmed();
             if (!isNumeric(port) && !port.startsWith(QLatin1Char('/')))
                 v.Serial.CommPort = QStringLiteral("1");
         }},
        {Options, QStringLiteral("BaudRate"), QStringLiteral("38400"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.BaudRate = t; },
         [](const StoredSettings &v) -> Text { return v.Serial.BaudRate; },
         [](StoredSettings &v) {
             // Only the numeric form is tested, not whether the rate is a standard one.
             if (!isNumeric(v.Serial.BaudRate))
                 v.Serial.BaudRate = QStringLiteral("38400");
         }},
        // The letter is compared exactly: "n" is repaired too.
        {Options, QStringLiteral("Parity"), QStringLiteral("N"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.Parity = t; },
         [](const StoredSettings &v) -> Text { return v.Serial.Parity; },
         [](StoredSettings &v) {
             const QString &p = v.Serial.Parity;
             // Only N, E or O pass; "n", "M" or an empty text become N.
             if (p != QLatin1String("N") && p != QLatin1String("E") && p != QLatin1String("O"))
                 v.Serial.Parity = QStringLiteral("N");
         }},
        {Options, QStringLiteral("StopBits"), QStringLiteral("2"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.StopBits = t; },
         [](const StoredSettings &v) -> Text { return v.Serial.StopBits; },
         [](StoredSettings &v) {
             // Any non-numeric text, empty included, returns to 2.
             if (!isNumeric(v.Serial.StopBits))
                 v.Serial.StopBits = QStringLiteral("2");
         }},
        {Options, QStringLiteral("CrcErrorLevel"), QStringLiteral("25"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.CrcErrorLevel = AppSettings::ToByte(t); },
         [](const StoredSettings &v) -> Text { return QString::number(v.Serial.CrcErrorLevel); },
         [](StoredSettings &v) {
             // A level of 0 is replaced by 25; any other byte value is kept.
             if (v.Serial.CrcErrorLevel == 0)
                 v.Serial.CrcErrorLevel = 25;
         }},
        {Options, QStringLiteral("TimeoutErrorLevel"), QStringLiteral("25"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.TimeoutErrorLevel = AppSettings::ToByte(t); },
         [](const StoredSettings &v) -> Text { return QString::number(v.Serial.TimeoutErrorLevel); },
         [](StoredSettings &v) {
             // Same rule as the CRC level: 0 becomes 25.
             if (v.Serial.TimeoutErrorLevel == 0)
                 v.Serial.TimeoutErrorLevel = 25;
         }},
        // The time-outs are never handed to the master as 0 or less.
        {Options, QStringLiteral("FrameTimeout"), QStringLiteral("60"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.FrameTimeout = AppSettings::ToInteger(t); },
         [](const StoredSettings &v) -> Text { return QString::number(v.Serial.FrameTimeout); },
         [](StoredSettings &v) {
             // Zero or a negative value, such as -5, becomes 60.
             if (v.Serial.FrameTimeout <= 0)
                 v.Serial.FrameTimeout = 60;
         }},
        {Options, QStringLiteral("TimeoutTime"), QStringLiteral("220"), G::Values,
         [](StoredSettings &v, const QString &t) { v.Serial.TimeoutTime = AppSettings::ToInteger(t); },
         [](const StoredSettings &v) -> Text { return QString::number(v.Serial.TimeoutTime); },
         [](StoredSettings &v) {
             // Zero or a negative value becomes 220.
             if (v.Serial.TimeoutTime <= 0)
                 v.Serial.TimeoutTime = 220;
         }},
        // Brought into the range of the tips (0 to 8) so the tips window
        // always has a tip to go on from.
        {Options, QStringLiteral("TipNumber"), QStringLiteral("1"), G::Values,
         [](StoredSettings &v, const QString &t) { v.TipNumber = AppSettings::ToInteger(t); },
         [](const StoredSettings &v) -> Text { return QString::number(v.TipNumber); },
         [](StoredSettings &v) { v.TipNumber = qint16(((v.TipNumber % 9) + 9) % 9); }},
    };
}

void read(StoredSettings &values, const SettingKey &key)
{
    // A missing key yields defaultText, so it goes through the same parse as a stored one.
    const QString text = AppSettings::GetSetting(key.section, key.key, key.defaultText);
    // The parse runs inside Converting with the section, key and text at hand. The lambda captures
    // by reference, which holds only for the duration of this call.
    AppSettings::Converting(key.section, key.key, text, [&] { key.parse(values, text); });
}

void read(StoredSettings &values, SettingsGroup group, const Guard &guard)
{
    // Each key runs through guard on its own, so one failing key does not stop the rest of its
    // group from being read.
    for (const SettingKey &key : keys())
        if (key.group == group)
            guard([&] { read(values, key); });
}

void repair(StoredSettings &values)
{
    // Repairs run in table order after reading; keys with a null repair are skipped.
    for (const SettingKey &key : keys())
        if (key.repair)
            key.repair(values);
}

void write(const StoredSettings &values, const Guard &guard)
{
    // A key whose format yields nothing, such as an unset placement, is not saved. Each save goes
    // through guard, so one failure does not stop the later keys.
    for (const SettingKey &key : keys())
        guard([&] {
            if (const std::optional<QString> text = key.format(values))
                AppSettings::SaveSetting(key.section, key.key, *text);
        });
}

} // namespace SettingsSchema

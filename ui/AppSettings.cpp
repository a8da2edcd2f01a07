#include "ui/AppSettings.h"

#include "platform/AppError.h"
#include "platform/ProgramTitle.h"

#include <QSettings>
#include <cmath>
#include <limits>
#include <memory>

namespace AppSettings {

namespace {

QSettings &store()
{
    // Created on first use so that tests can point XDG_CONFIG_HOME elsewhere
    // before anything is read.
    static std::unique_ptr<QSettings> settings;
    if (!settings)
        settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                               ProgramTitle, ProgramTitle);
    return *settings;
}

QString path(const QString &section, const QString &key)
{
    // For example, section "Options" and key "FrameTimeout" give "Options/FrameTimeout", the key
    // inside that INI group.
    return section + QLatin1Char('/') + key;
}

AppError invalidCall()
{
    return AppError(5, QStringLiteral("Invalid procedure call or argument"));
}

// Banker's rounding, as the conversions of stored numbers round.
double roundHalfEven(double v)
{
    // For example, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::nearbyint(v);   // default rounding mode: to nearest, ties to even
}

} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant v = store().value(path(section, key));
    // A missing key returns the default text unconverted here; the Get* readers still pass it
    // through their conversion.
    if (!v.isValid())
        return defaultValue;
    // A value of several comma-separated parts comes back as a list from the
    // INI reader; the program stores plain texts, so join it back.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    store().setValue(path(section, key), value);
}

void DeleteSetting(const QString &section)
{
    QSettings &s = store();
    // Only top-level groups are looked at, and a missing section raises error 5 instead of passing
    // silently.
    if (!s.childGroups().contains(section))
        throw invalidCall();
    s.remove(section);
}

QString fileName()
{
    return store().fileName();
}

void sync()
{
    store().sync();
}

bool IsNumeric(const QString &text)
{
    bool ok = false;
    // Blanks around the number are trimmed away. A text that does not parse, such as "abc" or an
    // empty one, fails, and so does any infinite or NaN result.
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

double ToDouble(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw AppError::typeMismatch();
    return v;
}

float ToSingle(const QString &text)
{
    const double v = ToDouble(text);
    // Only the magnitude is bounded. A tiny value such as 1e-50 is not refused; it rounds toward
    // zero in the cast.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw AppError::overflow();
    return float(v);
}

qint16 ToInteger(const QString &text)
{
    // Rounding comes before the range test: "32767.4" becomes 32767 and passes, while "32767.5"
    // ties to the even 32768 and overflows.
    const double v = roundHalfEven(ToDouble(text));
    if (v < -32768.0 || v > 32767.0)
        throw AppError::overflow();
    return qint16(v);
}

qint32 ToLong(const QString &text)
{
    const double v = roundHalfEven(ToDouble(text));
    if (v < -2147483648.0 || v > 2147483647.0)
        throw AppError::overflow();
    return qint32(v);
}

quint8 ToByte(const QString &text)
{
    // "-0.4" rounds to -0, which is not below 0.0 and so gives 0; "255.5" ties to 256 and
    // overflows.
    const double v = roundHalfEven(ToDouble(text));
    if (v < 0.0 || v > 255.0)
        throw AppError::overflow();
    return quint8(v);
}

bool ToBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return ToDouble(t) != 0.0;
}

QString FromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void Converting(const QString &section, const QString &key, const QString &text, const std::function<void()> &convert)
{
    try {
        convert();
    } catch (const AppError &e) {
        // Only AppError is caught; it is raised again with the same number and a longer
        // description, and other exceptions pass through unchanged.
        throw AppError(e.number(), QStringLiteral("%1: \"%2\" in key \"%3\" of section \"%4\"")
                                       .arg(e.description(), text, key, section));
    }
}

namespace {

template <typename T>
T getConverted(const QString &section, const QString &key, const QString &defaultValue, T (*convert)(const QString &))
{
    const QString text = GetSetting(section, key, defaultValue);
    // The value is assigned inside the lambda and returned only when the conversion did not throw.
    T value{};
    Converting(section, key, text, [&] { value = convert(text); });
    return value;
}

} // namespace

float GetSingle(const QString &section, const QString &key, const QString &defaultValue)
{
    return getConverted(section, key, defaultValue, &ToSingle);
}

qint16 GetInteger(const QString &section, const QString &key, const QString &defaultValue)
{
    return getConverted(section, key, defaultValue, &ToInteger);
}

qint32 GetLong(const QString &section, const QString &key, const QString &defaultValue)
{
    return getConverted(section, key, defaultValue, &ToLong);
}

quint8 GetByte(const QString &section, const QString &key, const QString &defaultValue)
{
    return getConverted(section, key, defaultValue, &ToByte);
}

bool GetBoolean(const QString &section, const QString &key, const QString &defaultValue)
{
    return getConverted(section, key, defaultValue, &ToBoolean);
}

} // namespace AppSettings

#pragma once

#include <QString>
#include <stdexcept>

// A run-time error with the number, source and description the user is shown.
// Property setters refuse bad values with 380 "Invalid property value" or 513
// "Property can only be set once"; conversions raise 13 "Type mismatch" and
// 6 "Overflow"; an index outside a table raises 9 "Subscript out of range".
class AppError : public std::runtime_error
{
public:
    enum Number : long {
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        InvalidPropertyValue = 380,
        PropertySetOnce = 513,
    };

    AppError(long number, const QString &description, const QString &source = QString())
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description), m_source(source) {}

    long number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }

    static AppError overflow() { return AppError(Overflow, QStringLiteral("Overflow")); }
    static AppError subscript() { return AppError(SubscriptOutOfRange, QStringLiteral("Subscript out of range")); }
    static AppError typeMismatch() { return AppError(TypeMismatch, QStringLiteral("Type mismatch")); }
    static AppError invalidProperty() { return AppError(InvalidPropertyValue, QStringLiteral("Invalid property value")); }
    static AppError setOnce() { return AppError(PropertySetOnce, QStringLiteral("Property can only be set once")); }

private:
    long m_number;
    QString m_description;
    QString m_source;
};

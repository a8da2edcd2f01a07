#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class ClassOrvantas;

// A value the user typed for a parameter: whether it is a number, and its
// scaled value. A number is an optional sign, digits and at most one ".",
// blanks around it ignored; nothing else (no exponent, no grouping).
struct EnteredValue
{
    enum Kind {
        NotNumeric,
        Beyond32Bits,   // a number whose scaled value no parameter can hold
        Scaled,
    };
    Kind kind = NotNumeric;
    qint32 value = 0;

    static bool IsNumeric(const QString &text);
    // The text rounded to the attributes' decimal places and scaled.
    static EnteredValue Scale(const QString &text, qint32 attributes);
    bool isNumber() const { return kind != NotNumeric; }
};

// The checks the wizards run on a typed value before storing it, on the
// device `device` of the collection: not a number gives
// ShowNumericEntryError, a value outside the parameter's limits the model's
// range message, and false; otherwise true and no message.
bool ValidateEnteredValue(ClassOrvantas &devices, const QVariant &device, const QString &text, const QString &label,
                          int tag);
// Whether the integer scaledText spells lies within the parameter's limits
// (both inclusive). Text that is no integer, or beyond 32 bits, is not.
bool IsValueInRange(ClassOrvantas &devices, const QVariant &device, int tag, const QString &scaledText);
// "Please enter a numerical value for the <label>."
void ShowNumericEntryError(const QString &label);

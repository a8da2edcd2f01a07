/*
 * Checks text a user typed for a device parameter. Scale tests the text against a number pattern,
 * then scales it with the parameter's attributes through TextToScaledValue. ValidateEnteredValue
 * looks the device up in the collection and scales with that tag's attributes. It then checks the
 * result against the tag's limits, shows one of two messages on failure, and returns whether the
 * value may be stored.
 */
#include "model/EnteredValueChecks.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"

#include <QRegularExpression>

namespace {

QString tutorantTitle()
{
    return ProgramTitle + QStringLiteral(" Tutorant");
}

} // namespace

bool EnteredValue::IsNumeric(const QString &text)
{
    // Anchored pattern matched after trimming: digits with an optional point and optional trailing
    // digits, or a point followed by digits, so "5.", ".5" and "+3" pass while "." and "1e3" fail.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

EnteredValue EnteredValue::Scale(const QString &text, qint32 attributes)
{
    EnteredValue v;
    // Non-numeric text leaves kind NotNumeric and value 0.
    if (!IsNumeric(text))
        return v;
    try {
        v.value = TextToScaledValue(text.trimmed(), attributes);
        v.kind = Scaled;
    } catch (const AppError &) {
        // The only failure left for a number is a result beyond 32 bits.
        v.kind = Beyond32Bits;
    }
    return v;
}

bool IsValueInRange(ClassOrvantas &devices, const QVariant &device, int tag, const QString &scaledText)
{
    const ClassOrvanta *d = devices.Item(device);
    bool ok = false;
    const qlonglong value = scaledText.trimmed().toLongLong(&ok);
    if (!ok || !d)
        return false;
    return value >= d->ParamMin(tag) && value <= d->ParamMax(tag);
}

void ShowNumericEntryError(const QString &label)
{
    ShowMessage(QStringLiteral("Please enter a numerical value for the ") + label + QLatin1Char('.'),
                MessageService::OkOnly | MessageService::Exclamation, tutorantTitle());
}

bool ValidateEnteredValue(ClassOrvantas &devices, const QVariant &device, const QString &text, const QString &label,
                          int tag)
{
    const ClassOrvanta *d = devices.Item(device);
    if (!d)
        return false;
    const qint32 attributes = d->ParamAttributes(tag);
    const EnteredValue entered = EnteredValue::Scale(text, attributes);
    if (!entered.isNumber()) {
        ShowNumericEntryError(label);
        return false;
    }
    // The scaled value goes back to text because IsValueInRange parses it; a Beyond32Bits entry
    // skips the test and gets the range message.
    if (entered.kind == EnteredValue::Scaled
        && IsValueInRange(devices, device, tag, QString::number(entered.value)))
        return true;
    // Reached for both an out-of-limits value and one beyond 32 bits.
    devices.InvalidValueError(label, d->ParamMin(tag), d->ParamMax(tag), attributes);
    return false;
}

#pragma once

#include "model/Tags.h"

#include <QtGlobal>

class ClassOrvanta;

// The dependency rules: after a parameter changes, related parameters'
// limits, attributes, presets, values and link marks follow it. The rules
// change the table locally only: no write state, no modified mark.
//
// A selector whose value is no tag of the table (a drive may report one, a
// file may hold one) counts as unset: it marks nothing and gives no range.
// Dependent tags that lie beyond a short table are left out.
class ParamRules
{
public:
    static void ApplyParamRules(ClassOrvanta &device, int tag, qint32 oldValue);
    // Limits and attributes of the tag back to the factory's; raises
    // AppError 9 for a tag outside the table.
    static void RestoreFactory(ClassOrvanta &device, int tag);

    // The destination selectors whose value marks the tag it names as linked:
    // digital inputs 1-7, analog inputs 23-27, frequency input 63 and the
    // internal links' destination selectors 367, 369, ..., 405.
    static bool IsMarkingSelector(int tag);
    static bool IsInternalLinkDestination(int tag) { return tag > TagInternalLinkFirst && tag <= TagInternalLinkLast && (tag & 1); }

private:
    static bool inTable(const ClassOrvanta &device, qint64 tag);
    // A selector's value when it names a tag of the table other than 0, else 0.
    static int selectedTag(const ClassOrvanta &device, int selector);
    static void restore(ClassOrvanta &device, int tag);
    static void ClampParamValue(ClassOrvanta &device, int tag);
    static void ApplyRelaySourceRule(ClassOrvanta &device, int sourceTag);
    static void takeRange(ClassOrvanta &device, int tag, int from);
    static void clearLinkMark(ClassOrvanta &device, int selector, qint32 oldValue);
    static void setLinkMark(ClassOrvanta &device, int selector);
    static void destinationRule(ClassOrvanta &device, int selector, qint32 oldValue,
                                int first, int second, bool clampBetween);
    static void driveModelRule(ClassOrvanta &device, qint32 oldValue);
    static void frequencyInputModeRule(ClassOrvanta &device);
};

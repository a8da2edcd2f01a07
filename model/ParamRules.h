#pragma once

#include <QtGlobal>

class ClassOrvanta;

// The dependency rules: after a parameter changes, related parameters'
// limits, attributes, presets, values and link marks follow it. The rules
// change the table locally only: no write state, no modified mark.
class ParamRules
{
public:
    static void ApplyParamRules(ClassOrvanta &device, int tag, qint32 oldValue);
    static void RestoreFactory(ClassOrvanta &device, int tag);
};

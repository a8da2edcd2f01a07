#pragma once

#include "model/ClassOrvanta.h"

// Lets a test put a device's table into a state that otherwise only the
// dependency rules or a parameter file would make (a link mark, changed
// attributes, a type), so a test of one piece does not lean on the others.
class ClassOrvantaTestAccess
{
public:
    static ClassOrvanta::ParamRow &row(ClassOrvanta &device, int tag) { return device.rowRef(tag); }
    static void setSource(ClassOrvanta &device, int tag, qint32 source) { device.rowRef(tag).source = source; }
    static void setAttributes(ClassOrvanta &device, int tag, qint32 attributes) { device.rowRef(tag).attributes = attributes; }
    // Only a parameter file sets the type.
    static void setDeviceType(ClassOrvanta &device, const QString &type) { device.m_deviceType = type; }
};

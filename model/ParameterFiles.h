#pragma once

#include <QString>

class ClassOrvanta;

// Parameter files (*.Orva): the device's table and properties in a database.
class ParameterFiles
{
public:
    static bool Load(ClassOrvanta &device, const QString &fileName);
    static bool Save(ClassOrvanta &device, const QString &fileName);
};

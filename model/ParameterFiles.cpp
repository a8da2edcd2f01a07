#include "model/ParameterFiles.h"

#include "model/ClassOrvanta.h"

bool ParameterFiles::Load(ClassOrvanta &device, const QString &fileName)
{
    (void)device;
    (void)fileName;
    return false;
}

bool ParameterFiles::Save(ClassOrvanta &device, const QString &fileName)
{
    (void)device;
    (void)fileName;
    return false;
}

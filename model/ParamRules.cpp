#include "model/ParamRules.h"

#include "model/ClassOrvanta.h"

void ParamRules::ApplyParamRules(ClassOrvanta &device, int tag, qint32 oldValue)
{
    (void)device;
    (void)tag;
    (void)oldValue;
}

void ParamRules::RestoreFactory(ClassOrvanta &device, int tag)
{
    (void)device;
    (void)tag;
}

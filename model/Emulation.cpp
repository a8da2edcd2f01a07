#include "model/Emulation.h"

#include "model/ClassOrvanta.h"

void Emulation::Emulate(ClassOrvanta &device)
{
    (void)device;
}

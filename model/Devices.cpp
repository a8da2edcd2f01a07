/*
 * Keeps the one device collection in a function-local static pointer: Orva() builds it on first
 * call, reset() destroys it, and CurrentOrva looks CurrentDevice up in it.
 */
#include "model/Devices.h"

#include <memory>

namespace {
std::unique_ptr<ClassOrvantas> &collection()
{
    static std::unique_ptr<ClassOrvantas> orva;
    return orva;
}
} // namespace

QVariant CurrentDevice = 1;

ClassOrvantas &Devices::Orva()
{
    std::unique_ptr<ClassOrvantas> &orva = collection();
    if (!orva)
        orva = std::make_unique<ClassOrvantas>();
    return *orva;
}

void Devices::reset()
{
    // The next Orva() call after this builds a new, empty collection.
    collection().reset();
}

ClassOrvanta *CurrentOrva()
{
    return Devices::Orva().Item(CurrentDevice);
}

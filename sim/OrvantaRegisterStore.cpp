/*
 * Adapts a model device to the simulator's 16-bit register interface. The constructor builds the
 * device under a temporarily replaced program-wide factory table, then optionally loads a
 * parameter file. Reads return the low 16 bits of a parameter. Writes widen the 16-bit value to 32
 * bits, signed or unsigned according to the parameter's attributes.
 */
#include "sim/OrvantaRegisterStore.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"

#include <QScopeGuard>

OrvantaRegisterStore::OrvantaRegisterStore(const QString &presetsFile, const QString &parameterFile)
{
    {
        // The factory table setting is program-wide: the caller's comes back however this ends.
        const QString previous = ClassOrvanta::presetsFile();
        // The guard also runs if construction throws.
        const auto restore = qScopeGuard([&previous] { ClassOrvanta::setPresetsFile(previous); });
        if (!presetsFile.isEmpty())
            ClassOrvanta::setPresetsFile(presetsFile);
        m_device = std::make_unique<ClassOrvanta>();
    }
    // Loaded after the guard has restored the table setting, so presetsFile affects only the
    // device's construction.
    if (!parameterFile.isEmpty() && !m_device->LoadSettingsFromFile(parameterFile))
        throw AppError(AppError::InvalidPropertyValue,
                       QStringLiteral("Cannot load the parameter file %1").arg(parameterFile));
}

OrvantaRegisterStore::~OrvantaRegisterStore() = default;

int OrvantaRegisterStore::registerCount() const
{
    return m_device->ParamCountSoftware();
}

quint16 OrvantaRegisterStore::readRegister(int reg) const
{
    // A parameter holding −1 reads as 0xFFFF.
    return quint16(m_device->ParamValue(reg) & 0xFFFF);
}

void OrvantaRegisterStore::writeRegister(int reg, quint16 value)
{
    const bool isUnsigned = m_device->ParamAttributes(reg) & AttrUnsigned;
    // For example, 0xFFFF is stored as 65535 for an unsigned parameter and as −1 for a signed one.
    m_device->ParamUpdate(reg, isUnsigned ? qint32(value) : qint32(qint16(value)));
}

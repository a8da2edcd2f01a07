#pragma once

#include <QString>
#include <memory>

#include "sim/SimRegisterStore.h"

class ClassOrvanta;

// Registers backed by a device of the model: reads give the low 16 bits of
// ParamValue, writes store through ParamUpdate (no limit check, nothing
// marked), signed unless the tag's attributes say unsigned.
class OrvantaRegisterStore : public SimRegisterStore
{
public:
    // Creates the device from the factory table (presetsFile, or the
    // program folder's Presets.fil when empty) and, when parameterFile is
    // given, loads its values. Raises AppError when either cannot be read.
    explicit OrvantaRegisterStore(const QString &presetsFile = QString(), const QString &parameterFile = QString());
    ~OrvantaRegisterStore() override;

    int registerCount() const override;
    quint16 readRegister(int reg) const override;
    void writeRegister(int reg, quint16 value) override;

    ClassOrvanta *device() const { return m_device.get(); }

private:
    std::unique_ptr<ClassOrvanta> m_device;
};

/*
 * Holds one simulated drive's state and turns register and memory requests into exception codes.
 * Register reads and writes go through the owned register store. Selectors 1 and 2 map to two byte
 * arrays filled with 0xFF, and selector 4 reads the signed data log as big-endian words. For
 * memories 1 and 2 the programming flag is checked before the bounds, so a drive out of
 * programming mode answers NoReply even to an out-of-range address.
 */
#include "sim/SimDrive.h"

#include "sim/OrvantaRegisterStore.h"

SimDrive::SimDrive(int address, std::unique_ptr<SimRegisterStore> store)
    : m_address(address), m_store(std::move(store)),
      m_firmware(MemorySize, char(0xFF)), m_menu(MemorySize, char(0xFF)),
      m_dataLog(DefaultDataLogSamples, 0)
{
    // A null store is replaced by a 500-register vector store, so every later m_store call has a
    // target.
    if (!m_store)
        m_store = std::make_unique<VectorRegisterStore>();
}

SimDrive::~SimDrive() = default;

ClassOrvanta *SimDrive::device() const
{
    // Only an OrvantaRegisterStore carries a model device; any other store type yields null.
    auto *orvanta = dynamic_cast<OrvantaRegisterStore *>(m_store.get());
    return orvanta ? orvanta->device() : nullptr;
}

quint16 SimDrive::readRegister(int reg)
{
    return m_store->readRegister(reg);
}

void SimDrive::writeRegister(int reg, quint16 value)
{
    m_store->writeRegister(reg, value);
}

quint8 SimDrive::readRegisters(int start, int count, QVector<quint16> *values)
{
    // The whole range is checked before anything is read, so on error values is left untouched.
    if (start < 0 || start + count > m_store->registerCount())
        return IllegalDataAddress;
    values->clear();
    // Each register goes through the virtual readRegister, so a subclass overriding one register
    // also changes block reads.
    for (int i = 0; i < count; ++i)
        values->append(readRegister(start + i));
    return 0;
}

quint8 SimDrive::writeRegisters(int start, const QVector<quint16> &values)
{
    // All or nothing: no register is written unless every one of them fits.
    if (start < 0 || start + int(values.size()) > m_store->registerCount())
        return IllegalDataAddress;
    for (int i = 0; i < values.size(); ++i)
        writeRegister(start + i, values.at(i));
    return 0;
}

QByteArray &SimDrive::memory(int selector)
{
    // Any selector other than 2 yields the firmware array, so callers check for 1 or 2 first.
    return selector == 2 ? m_menu : m_firmware;
}

quint8 SimDrive::readMemory(int selector, qint32 address, int count, QByteArray *data)
{
    // The data log needs no programming mode.
    if (selector == 4) {
        // An odd byte count cannot be whole samples; count 5 is refused.
        if (count % 2)
            return IllegalDataValue;
        // Address 10 with count 6 gives samples 10, 11 and 12.
        const qint64 samples = count / 2;
        if (address < 0 || address + samples > m_dataLog.size())
            return IllegalDataAddress;
        data->clear();
        for (qint64 i = 0; i < samples; ++i) {
            // The cast keeps the bit pattern, so a sample of -2 goes out as FF FE.
            const quint16 v = quint16(m_dataLog.at(address + i));
            data->append(char(v >> 8));
            data->append(char(v & 0xFF));
        }
        return 0;
    }
    if (selector != 1 && selector != 2)
        return IllegalDataAddress;
    if (!m_programming)
        return NoReply;
    if (address < 0 || qint64(address) + count > MemorySize)
        return IllegalDataAddress;
    *data = memory(selector).mid(address, count);
    // A stuck byte at 0x100, read with address 0xF0 and count 32, replaces index 0x10 of the copy.
    for (auto it = m_stuck.cbegin(); it != m_stuck.cend(); ++it)
        if (it.key().first == selector && it.key().second >= address && it.key().second < address + count)
            (*data)[it.key().second - address] = char(it.value());
    return 0;
}

quint8 SimDrive::writeMemory(int selector, qint32 address, const QByteArray &data)
{
    if (selector != 1 && selector != 2)
        return IllegalDataAddress;
    if (!m_programming)
        return NoReply;
    if (address < 0 || qint64(address) + data.size() > MemorySize)
        return IllegalDataAddress;
    // Replacing with an equal length overwrites in place, so the array stays MemorySize bytes.
    // Stuck bytes still win on later reads.
    memory(selector).replace(address, data.size(), data);
    return 0;
}

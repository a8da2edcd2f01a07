/*
 * Builds the Modbus table once per object in the constructor; compute and CrcRevUpdate then fold
 * bytes into m_crc one byte at a time.
 */
#include "comms/ClassCrc.h"

ClassCrc::ClassCrc()
{
    MakeRevCRCTable(ModbusPolynomial);
}

quint16 ClassCrc::CrcRevTableEntry(quint16 index, quint16 polynomial, quint16 accumulator)
{
    // The bit tested in pass k is bit k of the index.
    quint16 c = index;
    quint16 acc = accumulator;
    for (int k = 0; k < 8; ++k) {
        if ((c ^ acc) & 1u)
            acc = quint16((acc >> 1) ^ polynomial);
        else
            acc = quint16(acc >> 1);
        c = quint16(c >> 1);
    }
    return acc;
}

void ClassCrc::MakeRevCRCTable(quint16 polynomial)
{
    for (int i = 0; i < 256; ++i)
        m_table[size_t(i)] = CrcRevTableEntry(quint16(i), polynomial, 0);
    // Changing the polynomial also restarts the running CRC.
    CrcRevReset();
}

void ClassCrc::CrcRevUpdate(quint8 data)
{
    m_crc = quint16(m_table[(m_crc ^ data) & 0xFFu] ^ (m_crc >> 8));
}

quint16 ClassCrc::compute(const QByteArray &bytes)
{
    CrcRevReset();
    for (char b : bytes)
        CrcRevUpdate(quint8(b));
    return m_crc;
}

quint16 ClassCrc::modbus(const QByteArray &bytes)
{
    // The table is built once; each call works on its own copy, so calls share no running CRC.
    static const ClassCrc prototype;
    ClassCrc crc = prototype;
    return crc.compute(bytes);
}

#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>

// Table-driven CRC-16 of Modbus RTU: reflected polynomial 0xA001, start
// 0xFFFF, sent low byte first. Folding a frame's own two CRC bytes in as
// well gives 0, which is how replies are checked.
class ClassCrc
{
public:
    static constexpr quint16 ModbusPolynomial = 0xA001;

    ClassCrc();

    quint16 CRC() const { return m_crc; }
    void MakeRevCRCTable(quint16 polynomial);
    void CrcRevUpdate(quint8 data);
    void CrcRevReset() { m_crc = 0xFFFF; }

    quint16 tableEntry(int index) const { return m_table[size_t(index)]; }

    // CRC of a whole buffer from a reset.
    quint16 compute(const QByteArray &bytes);
    static quint16 modbus(const QByteArray &bytes);

private:
    static quint16 CrcRevTableEntry(quint16 index, quint16 polynomial, quint16 accumulator);

    std::array<quint16, 256> m_table{};
    quint16 m_crc = 0xFFFF;
};

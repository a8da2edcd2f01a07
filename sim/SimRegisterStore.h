#pragma once

#include <QVector>
#include <QtGlobal>

// The holding registers a simulated drive answers from, one per tag.
class SimRegisterStore
{
public:
    virtual ~SimRegisterStore() = default;
    // Registers 0 .. registerCount() - 1 exist.
    virtual int registerCount() const = 0;
    virtual quint16 readRegister(int reg) const = 0;
    // A write from the master: stored as the drive would, no limit check.
    virtual void writeRegister(int reg, quint16 value) = 0;
};

// A plain table of registers, for tests that need no factory table.
class VectorRegisterStore : public SimRegisterStore
{
public:
    explicit VectorRegisterStore(int count = 500) : m_values(count, 0) {}
    int registerCount() const override { return int(m_values.size()); }
    quint16 readRegister(int reg) const override { return m_values.at(reg); }
    void writeRegister(int reg, quint16 value) override { m_values[reg] = value; }

private:
    QVector<quint16> m_values;
};

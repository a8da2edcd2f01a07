#pragma once

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QVector>
#include <QtGlobal>
#include <memory>

#include "sim/SimRegisterStore.h"

class ClassOrvanta;

// One simulated drive at one network address: its registers, its two
// 128 KB memories (firmware and menu data, erased to 0xFF) and its data log.
// The two memories are reached only in programming mode (the drive's
// programming jumper set); otherwise the drive does not answer their
// extended reads and writes at all. Registers and the data log answer in
// either mode.
//
// All drive behaviour lives here. The protocol layer (SimSlave) decodes a
// request, checks counts, then calls these virtual members, and encodes
// whatever they return; a subclass (or a later change here) adds what a real
// drive does on particular tags: the address test word, the parameter
// count, the command tags, the data logger, emulation ticks. Each member
// returns a Modbus exception code, 0 for success.
class SimDrive
{
public:
    // The Modbus exception codes the drives answer with.
    static constexpr quint8 IllegalFunction = 1;
    static constexpr quint8 IllegalDataAddress = 2;
    static constexpr quint8 IllegalDataValue = 3;
    // Not an exception: the drive sends no reply at all.
    static constexpr quint8 NoReply = 0xFF;

    static constexpr int MemorySize = 128 * 1024;
    static constexpr int DefaultDataLogSamples = 10000;

    SimDrive(int address, std::unique_ptr<SimRegisterStore> store);
    virtual ~SimDrive();

    int address() const { return m_address; }
    void setAddress(int address) { m_address = address; }

    SimRegisterStore *store() const { return m_store.get(); }
    // The model device behind the registers, or null for a plain store.
    ClassOrvanta *device() const;

    // Function 3: count registers from start (count already checked 1..125).
    virtual quint8 readRegisters(int start, int count, QVector<quint16> *values);
    // Function 16 (count already checked 1..123).
    virtual quint8 writeRegisters(int start, const QVector<quint16> &values);
    // Function 0x43: count bytes of the memory selected by selector.
    // Selectors 1 and 2 address bytes; selector 4 the data log, where the
    // address is a sample number and each sample gives two bytes, high first.
    virtual quint8 readMemory(int selector, qint32 address, int count, QByteArray *data);
    // Function 0x50 (selectors 1 and 2).
    virtual quint8 writeMemory(int selector, qint32 address, const QByteArray &data);
    // Called after each request this drive answered (or refused).
    virtual void afterRequest(quint8 function) { Q_UNUSED(function); }
    // False while the drive hears nothing (it is resetting): the slave then
    // neither handles a request nor sends the reply it was building.
    virtual bool listening() { return true; }

    QByteArray &memory(int selector);   // selector 1 or 2

    void setProgramming(bool on) { m_programming = on; }
    bool programming() const { return m_programming; }
    // A byte of memory 1 or 2 that always reads back `value`.
    void setStuckByte(int selector, qint32 address, quint8 value) { m_stuck[{selector, address}] = value; }
    QVector<qint16> &dataLog() { return m_dataLog; }

protected:
    // One register; the defaults read and write the store.
    virtual quint16 readRegister(int reg);
    virtual void writeRegister(int reg, quint16 value);

private:
    int m_address;
    std::unique_ptr<SimRegisterStore> m_store;
    QByteArray m_firmware;
    QByteArray m_menu;
    QVector<qint16> m_dataLog;
    bool m_programming = false;
    QMap<QPair<int, qint32>, quint8> m_stuck;
};

#pragma once

#include "model/ClassOrvanta.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The ordered, keyed collection of all drive devices, and the program's fixed
// lookup tables with the value formatter every window uses.
// Devices are found by 1-based position (an int) or by key ("E00001").
class ClassOrvantas
{
public:
    ClassOrvantas();
    ~ClassOrvantas();
    ClassOrvantas(const ClassOrvantas &) = delete;
    ClassOrvantas &operator=(const ClassOrvantas &) = delete;

    // Creates a device from the factory table, keys it "E" + five digits,
    // names and addresses it; raises AppError when the device cannot be made.
    ClassOrvanta *Add(const QString &name, quint8 netAddress);
    int Count() const;
    // Removes by position or key (asks the save question of a modified device
    // first, outside checkout mode); raises 9 / 5 for one not held.
    void Remove(const QVariant &index);
    // The device at that position or with that key, or nullptr.
    ClassOrvanta *Item(const QVariant &index) const;
    // All devices in collection order.
    QList<ClassOrvanta *> devices() const;
    // The device with exactly this name, or nullptr (watch rows find devices so).
    ClassOrvanta *findByName(const QString &name) const;
    // 1-based position of a device, 0 when not held.
    int indexOf(const ClassOrvanta *device) const;

    void InitializeArrays();
    void InvalidValueError(const QString &label, qint32 min, qint32 max, qint32 attributes, bool minimal = false) const;
    QString OrvaFormat(qint32 value, qint32 attrib) const;
    QString GetUnits(qint32 attrib) const;
    qint16 DriveCurrent(qint16 index) const;
    QString DriveModels(qint16 index) const;
    QString DriveModes(qint16 index) const;
    QString Faults(qint16 index) const;
    QString ParameterState(qint16 index) const;
    QString DriveType(qint16 index) const;
    QString DayOfWeek(qint16 index) const;
    QString Units(qint16 unitType, qint16 index) const;
    qint32 UnitsUbound(qint16 dimension) const;

private:
    struct Entry {
        QString key;
        std::unique_ptr<ClassOrvanta> device;
    };
    std::vector<Entry> m_entries;
    quint16 m_counter = 0;
    QVector<qint16> m_driveCurrent;
    QVector<QString> m_driveModels;
    QVector<QString> m_driveModes;
    QVector<QString> m_faults;
    QVector<QString> m_parameterState;
    QVector<QString> m_driveType;
    QVector<QString> m_dayOfWeek;
    QVector<QVector<QString>> m_units;
};

// Module-level procedures of the collection.
bool AddNewDevice();
int NextFreeNetworkAddress();
bool IsNetworkAddressFree(int address);

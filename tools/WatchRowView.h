#pragma once

#include <QString>
#include <QtGlobal>

class ClassOrvanta;
class ClassOrvantas;

// What one row of a watch window shows: a pure function of the devices and
// the row's device type, device name and tag. A row finds its device again
// every time, by name (the first device carrying it, case counting), so a
// renamed or removed device leaves its rows "Device not found!" until a
// device carries the name again.
struct WatchRowView
{
    enum Kind {
        DeviceNotFound,   // no device of that type and name: tooltip and colour stay as they were
        InvalidTag,       // the tag lies outside the device's table (a hand-written file)
        Value,            // the parameter's value, state text and state colour
    };

    Kind kind = DeviceNotFound;
    ClassOrvanta *device = nullptr;   // the row's device, when found
    QString value;
    QString tooltip;
    quint32 color = 0;   // 0x00BBGGRR
    qint32 state = 0;

    // Whether the value may be edited: the device is found, the tag is in its
    // table and the parameter's state is read/write (0 or 1).
    bool editable() const { return kind == Value && state <= 1; }

    static WatchRowView of(const QString &deviceType, const QString &deviceName, int tag);

    static const QString DeviceNotFoundText;   // "Device not found!"
    static const QString InvalidTagText;       // "Invalid tag"
};

// The collection a device type's rows are found in: the drives for
// "Orvanta", none for any other type.
ClassOrvantas *GetDeviceCollection(const QString &deviceType);

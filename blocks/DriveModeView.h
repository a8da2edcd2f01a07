#pragma once

#include <QString>
#include <QtGlobal>

class ClassOrvanta;

// The drive's regulation mode as the windows show it: the code is
// 2 x Drive Mode (MSB) + Drive Mode (LSB); 0 is velocity, 1 torque, every
// other code undefined. The item is the index of the main window's
// drive-mode menu item that carries the check mark.
struct DriveModeView
{
    enum Item { Velocity = 0, Torque = 1, Undefined = 2 };

    static qint64 code(qint32 msb, qint32 lsb) { return 2 * qint64(msb) + lsb; }
    static qint64 code(const ClassOrvanta &device);
    static Item item(qint64 code) { return code == 0 ? Velocity : code == 1 ? Torque : Undefined; }
    static QString text(Item item);
};

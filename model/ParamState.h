#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class ClassOrvanta;
class ClassOrvantas;

// The editing state of one parameter of one device (ParamStateCode), its
// tooltip text, and whether a window may change it. The device is
// devices.Item(key); a key the collection does not hold raises AppError 91.

// 5 not below the device's ParamCountHardware, 3 read only, ICR 1 in stop
// mode else 2, 4 linked, else 0 -- the first that holds.
qint32 GetParamState(ClassOrvantas &devices, const QVariant &key, int tag);
// The state's text; a linked parameter (4) also names its source.
QString GetParamStateText(ClassOrvantas &devices, const QVariant &key, int tag, qint32 state);
// False for a read-only or linked parameter, or an ICR one while the drive
// runs. The drive's parameter count plays no part.
bool IsParamWritable(ClassOrvantas &devices, const QVariant &key, int tag);

// The same for a device at hand (texts from Devices::Orva()).
qint32 GetParamState(const ClassOrvanta &device, int tag);
QString GetParamStateText(const ClassOrvanta &device, int tag, qint32 state);
bool IsParamWritable(const ClassOrvanta &device, int tag);

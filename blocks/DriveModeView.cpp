/*
 * Turns the device's two drive-mode parameters into one code, and names each menu item.
 */
#include "blocks/DriveModeView.h"

#include "model/ClassOrvanta.h"
#include "model/Tags.h"

qint64 DriveModeView::code(const ClassOrvanta &device)
{
    return code(device.ParamValue(TagDriveModeMsb), device.ParamValue(TagDriveModeLsb));
}

QString DriveModeView::text(Item item)
{
    switch (item) {
    case Velocity:
        return QStringLiteral("Velocity");
    case Torque:
        return QStringLiteral("Torque");
    // Undefined and any value outside the enum both end at the same fallback text.
    case Undefined:
        break;
    }
    return QStringLiteral("Undefined");
}

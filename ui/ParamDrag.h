#pragma once

#include "model/ParamLinks.h"

#include <QString>

class QMimeData;

// What a parameter drag carries between windows: the dragged control's tag
// and kind (a name label, or the link icon of a selector). Block windows
// start such drags and take them; other windows (the watch windows) may
// take them too.
namespace ParamDrag {

inline const QString &mimeType()
{
    static const QString type = QStringLiteral("application/x-dravix-parameter");
    return type;
}

struct Payload
{
    bool valid = false;
    int tag = 0;
    ParamLinks::Control control = ParamLinks::Control::Label1;
};

// New mime data for a drag (the caller's QDrag owns it).
QMimeData *mimeData(int tag, ParamLinks::Control control);
// What a drag carries; invalid for anything not ours.
Payload read(const QMimeData *data);

} // namespace ParamDrag

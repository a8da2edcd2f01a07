#pragma once

#include <QString>
#include <optional>

class QMimeData;

// What a drag of a parameter carries between windows: a block window's
// parameter label or link icon starts it, a watch list or another block
// window takes the tag from it.
namespace ParameterDrag {

QString mimeType();
// New drag data carrying the tag (the caller hands it to the drag).
QMimeData *make(int tag);
// The tag a drag carries, or nothing when it carries no parameter.
std::optional<int> tagOf(const QMimeData *data);

} // namespace ParameterDrag

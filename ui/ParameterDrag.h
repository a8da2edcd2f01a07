#pragma once

#include <QString>
#include <optional>

class QMimeData;

// What a drag of a parameter carries between windows: a block window's
// parameter label or link icon starts it, a watch list or another block
// window takes the tag from it. A link icon's drag carries its selector's
// tag and says so, since a drop acts on the icon's selector.
namespace ParameterDrag {

QString mimeType();
// New drag data carrying the tag (the caller hands it to the drag).
QMimeData *make(int tag, bool linkIcon = false);
// The tag a drag carries, or nothing when it carries no parameter.
std::optional<int> tagOf(const QMimeData *data);
// Whether the drag started on a link icon.
bool fromLinkIcon(const QMimeData *data);

} // namespace ParameterDrag

/*
 * Packs a parameter tag as decimal text under the parameter mime type. A drag from a link icon is
 * marked with a second format, and only that format's presence is tested. tagOf yields nothing for
 * foreign or non-numeric data.
 */
#include "ui/ParameterDrag.h"

#include <QMimeData>

namespace ParameterDrag {

namespace {
const QString LinkIconType = QStringLiteral("application/x-dravix-link-icon");
}

QString mimeType()
{
    return QStringLiteral("application/x-dravix-parameter");
}

QMimeData *make(int tag, bool linkIcon)
{
    auto *data = new QMimeData;
    data->setData(mimeType(), QByteArray::number(tag));
    if (linkIcon)
        data->setData(LinkIconType, QByteArray("1"));
    return data;
}

std::optional<int> tagOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    bool ok = false;
    const int tag = data->data(mimeType()).toInt(&ok);
    return ok ? std::optional<int>(tag) : std::nullopt;
}

bool fromLinkIcon(const QMimeData *data)
{
    return data && data->hasFormat(LinkIconType);
}

} // namespace ParameterDrag

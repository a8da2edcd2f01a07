#include "ui/ParameterDrag.h"

#include <QMimeData>

namespace ParameterDrag {

QString mimeType()
{
    return QStringLiteral("application/x-dravix-parameter");
}

QMimeData *make(int tag)
{
    auto *data = new QMimeData;
    data->setData(mimeType(), QByteArray::number(tag));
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

} // namespace ParameterDrag

/*
 * Encodes a parameter drag as the decimal tag, a space and one kind letter (L for a link line, P
 * otherwise), and decodes it back. Anything that does not match gives a Payload with valid false.
 */
#include "ui/ParamDrag.h"

#include <QMimeData>

namespace ParamDrag {

QMimeData *mimeData(int tag, ParamLinks::Control control)
{
    auto *data = new QMimeData;
    const char kind = control == ParamLinks::Control::LinkLine ? 'L' : 'P';
    data->setData(mimeType(), QByteArray::number(tag) + ' ' + kind);
    data->setText(QString::number(tag));
    return data;
}

Payload read(const QMimeData *data)
{
    Payload p;
    if (!data || !data->hasFormat(mimeType()))
        return p;
    const QList<QByteArray> parts = data->data(mimeType()).split(' ');
    // "42 L" passes; "42", "42 LP" and "42  L" (which splits into three parts) are rejected.
    if (parts.size() != 2 || parts.at(1).size() != 1)
        return p;
    bool ok = false;
    p.tag = parts.at(0).toInt(&ok);
    if (!ok)
        return p;
    if (parts.at(1) == "L")
        p.control = ParamLinks::Control::LinkLine;
    else if (parts.at(1) != "P")
        return p;
    p.valid = true;
    return p;
}

} // namespace ParamDrag

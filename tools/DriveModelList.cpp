#include "tools/DriveModelList.h"

#include "model/Devices.h"
#include "platform/AppError.h"

#include <QComboBox>

namespace {

// List order: the non-regenerative models, then the regenerative ones, each
// run ending with its custom model.
QList<int> listCodes()
{
    QList<int> codes;
    for (int c = 17; c <= 31; ++c)
        codes.append(c);
    for (int c = 1; c <= 15; ++c)
        codes.append(c);
    return codes;
}

QString modelText(int code)
{
    try {
        return Devices::Orva().DriveModels(qint16(code));
    } catch (const AppError &) {
        return QString();
    }
}

} // namespace

namespace DriveModelList {

QStringList entries()
{
    QStringList list;
    ClassOrvantas &orva = Devices::Orva();
    for (int code : listCodes()) {
        QString entry = orva.DriveModels(qint16(code));
        if ((code & 15) != 15)
            entry += QStringLiteral(" (") + QString::number(orva.DriveCurrent(qint16(code & 15)))
                     + QStringLiteral(" Amps)");
        list.append(entry);
    }
    return list;
}

int positionFor(qint32 modelValue)
{
    // A low byte above 31 names no model; such a drive is shown on the first
    // entry rather than failing.
    if ((modelValue & 0xFF) > 31)
        return 0;
    const QString model = modelText(modelValue & 0xFF);
    if (model.isEmpty() || model == modelText(0))
        return 0;
    const QStringList list = entries();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).left(10).contains(model))
            return i;
    }
    return 0;
}

int codeOf(const QString &entry)
{
    const QString first = entry.left(10);
    if (first.isEmpty())
        return -1;
    for (int c = 0; c <= 31; ++c) {
        if (modelText(c).contains(first))
            return c;
    }
    return -1;
}

void fill(QComboBox *combo, qint32 modelValue)
{
    combo->clear();
    combo->addItems(entries());
    combo->setCurrentIndex(positionFor(modelValue));
}

} // namespace DriveModelList

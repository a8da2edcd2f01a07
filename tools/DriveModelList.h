#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The drive-model list both model dialogs show: codes 17 to 31, then 1 to 15,
// each as its model text and, but for the custom models, its rated current.
namespace DriveModelList {
// The 30 entries in list order.
QStringList entries();
// Fills the combo box and selects the entry of the model code (TagDriveModel).
void fill(QComboBox *combo, qint32 modelValue);
// The list position for a TagDriveModel value (0 for an undefined or unknown model).
int positionFor(qint32 modelValue);
// The model code an entry was built from (the lowest code whose model text
// holds the entry's first ten characters), or -1.
int codeOf(const QString &entry);
}

#include "app/ProgramVersion.h"

#include <QCoreApplication>
#include <QStringList>

QString ProgramVersion()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    int numbers[3] = {2, 0, 0};
    if (parts.size() >= 3) {
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int n = parts.at(i).toInt(&ok);
            if (!ok)
                return QStringLiteral("2.0.0");
            numbers[i] = n;
        }
    }
    return QStringLiteral("%1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

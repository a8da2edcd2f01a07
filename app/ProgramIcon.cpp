#include "app/ProgramIcon.h"

#include <QString>

// The pictures live in a resource file of the windows' library.
static void initProgramIcons()
{
    Q_INIT_RESOURCE(MainWindowIcons);
}

QIcon ProgramIcon()
{
    initProgramIcons();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/dravix.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/dravix@2x.png"), QSize(64, 64));
    return icon;
}

/*
 * Answers a window's requests to the program in tests. Most calls append a short text to calls and
 * then run the matching hook when the test set one, and answers come from plain fields. count
 * tallies the recorded calls by prefix, so a test can check how often something was asked.
 */
#include "FakeWindowHost.h"

#include "model/Devices.h"
#include "platform/ProgramTitle.h"
#include "platform/serial/CommPort.h"

QString FakeWindowHost::programTitle() const
{
    return ProgramTitle;
}

bool FakeWindowHost::isOnline() const
{
    // onlineTest wins over port, and port over the online field, so online alone decides only when
    // neither is set.
    if (onlineTest)
        return onlineTest();
    return port ? port->PortOpen() : online;
}

void FakeWindowHost::updateCaption()
{
    calls.append(QStringLiteral("caption"));
    if (onUpdateCaption)
        onUpdateCaption();
}

ClassOrvanta *FakeWindowHost::currentDevice() const
{
    return CurrentOrva();
}

void FakeWindowHost::showHelp(QWidget *window, const QString &topic)
{
    calls.append(QStringLiteral("help ") + topic);
    if (onShowHelp)
        onShowHelp(window, topic);
}

QWidget *FakeWindowHost::openWindow(const QString &formName, int instance)
{
    calls.append(QStringLiteral("open %1 %2").arg(formName).arg(instance));
    // Without onOpenWindow nothing is opened and the caller gets nullptr.
    return onOpenWindow ? onOpenWindow(formName, instance) : nullptr;
}

void FakeWindowHost::LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind)
{
    calls.append((kind == ParameterFiles::LoadKind::CheckoutPreset ? QStringLiteral("preset ") : QStringLiteral("load "))
                 + fileName);
    if (onLoadSettings)
        onLoadSettings(fileName, kind);
}

void FakeWindowHost::ToggleComStatus()
{
    calls.append(QStringLiteral("toggle"));
    if (onToggleComStatus)
        onToggleComStatus();
}

void FakeWindowHost::unloadMainWindow()
{
    calls.append(QStringLiteral("exit"));
}

void FakeWindowHost::programEndWaitsFor(QWidget *)
{
    calls.append(QStringLiteral("end waits"));
}

void FakeWindowHost::EditParamValue(ClassOrvantas &, const QString &key, int tag)
{
    calls.append(QStringLiteral("edit %1 %2").arg(key).arg(tag));
    if (onEditParamValue)
        onEditParamValue(key, tag);
}

void FakeWindowHost::mnuToolsWatchSave_Click(int systemIndex, QWidget *watchWindow)
{
    calls.append(QStringLiteral("watchsave %1").arg(systemIndex));
    if (onWatchSave)
        onWatchSave(systemIndex, watchWindow);
}

QString FakeWindowHost::chooseComparisonFile(const QString &directory, const QString &fileName)
{
    calls.append(QStringLiteral("comparefile %1 %2").arg(directory, fileName));
    return comparisonFile;
}

void FakeWindowHost::printParameters()
{
    calls.append(QStringLiteral("print"));
}

void FakeWindowHost::OpenParentBlock(qint16 tag)
{
    calls.append(QStringLiteral("parent %1").arg(tag));
}

void FakeWindowHost::popUpLinkMenu(const LinkMenu &menu, const QPoint &)
{
    linkMenus.append(menu);
    // A disabled entry's tag is written as 0, so "linkmenu 0 7 0" means only the source entry was
    // enabled, with tag 7.
    calls.append(QStringLiteral("linkmenu %1 %2 %3")
                     .arg(menu.deleteEnabled ? menu.deleteTag : 0)
                     .arg(menu.openSourceEnabled ? menu.openSourceTag : 0)
                     .arg(menu.openDestinationEnabled ? menu.openDestinationTag : 0));
}

QAction *FakeWindowHost::driveModeItem(int index) const
{
    // Only indices 0 to 2 have an action, and any other index yields nullptr.
    if (index < 0 || index > 2)
        return nullptr;
    // Actions are made on first use and kept in the mutable array, so a const call can create them
    // and later calls return the same pointer.
    if (!m_driveMode[index]) {
        const char *texts[3] = {"Velocity", "Torque", "Undefined"};
        m_driveMode[index] = std::make_unique<QAction>(QLatin1String(texts[index]));
        m_driveMode[index]->setCheckable(true);
    }
    return m_driveMode[index].get();
}

void FakeWindowHost::popUpDriveModeMenu(const QPoint &)
{
    QString enabled;
    // Indices of enabled actions are joined without separators, so with items 0 and 2 enabled the
    // text is "02". driveModeItem creates any action not yet made.
    for (int i = 0; i < 3; ++i)
        if (driveModeItem(i)->isEnabled())
            enabled += QString::number(i);
    calls.append(QStringLiteral("drivemodemenu ") + (enabled.isEmpty() ? QStringLiteral("-") : enabled));
    if (onDriveModeMenu)
        onDriveModeMenu();
}

QPixmap FakeWindowHost::dragImage(const QString &key) const
{
    if (!dragImageKeys().contains(key))
        return {};
    // A colour of its own for each picture, so tests can tell them apart.
    QPixmap picture(16, 16);
    // Hue steps by 50 per position in dragImageKeys(), so the third key gets hue 100.
    picture.fill(QColor::fromHsv(int(dragImageKeys().indexOf(key)) * 50, 255, 200));
    return picture;
}

void FakeWindowHost::setPortLine(const QString &portName, const QString &lineSettings)
{
    calls.append(QStringLiteral("portline %1 %2").arg(portName, lineSettings));
    // With no port set, only the call is recorded.
    if (port) {
        port->setCommPort(portName);
        port->setSettings(lineSettings);
    }
}

void FakeWindowHost::UpdateModbusMasterTimings()
{
    calls.append(QStringLiteral("timings"));
}

int FakeWindowHost::count(const QString &prefix) const
{
    int n = 0;
    // Counts by prefix, so count("help") counts help calls of every topic.
    for (const QString &call : calls)
        n += call.startsWith(prefix) ? 1 : 0;
    return n;
}

// The parameter-file commands of the main window (New, Open, Save, Save As,
// the recent files), the printed report and the watch-window file commands.
#include "app/MDIFormMain.h"

#include "app/FileCommands.h"
#include "app/ParameterReport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"

void MDIFormMain::mnuFileNew_Click()
{
    fileCommands->mnuFileNew_Click();
}

void MDIFormMain::mnuFileOpen_Click()
{
    fileCommands->mnuFileOpen_Click();
}

void MDIFormMain::mnuFileSave_Click(int index)
{
    fileCommands->mnuFileSave_Click(index);
}

void MDIFormMain::saveDevice(ClassOrvanta *device, bool saveAs)
{
    fileCommands->saveDevice(device ? device : CurrentOrva(), saveAs);
}

void MDIFormMain::mnuFileMRUItem_Click(int index)
{
    fileCommands->mnuFileMRUItem_Click(index);
}

void MDIFormMain::mnuFilePrint_Click()
{
    // The parameter list window hands its rows over here once it exists
    // (the active child captioned "View Parameters"); until then every tag prints.
    ParameterReport::mnuFilePrint_Click(this, [] { return std::optional<ParameterReport::ListRows>(); });
}

void MDIFormMain::mnuToolsWatchOpen_Click()
{
}

void MDIFormMain::mnuToolsWatchSave_Click(int systemIndex)
{
    (void)systemIndex;
}

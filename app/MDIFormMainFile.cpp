// The parameter-file commands of the main window (New, Open, Save, Save As,
// the recent files), the printed report and the watch-window file commands.
// Their items are shown but disabled until the commands are written here.
#include "app/MDIFormMain.h"

#include "model/ClassOrvanta.h"

void MDIFormMain::mnuFileNew_Click()
{
}

void MDIFormMain::mnuFileOpen_Click()
{
}

void MDIFormMain::mnuFileSave_Click(int index)
{
    saveDevice(nullptr, index == 1);
}

void MDIFormMain::saveDevice(ClassOrvanta *device, bool saveAs)
{
    (void)device;
    (void)saveAs;
}

void MDIFormMain::mnuFileMRUItem_Click(int index)
{
    (void)index;
}

void MDIFormMain::mnuFilePrint_Click()
{
}

void MDIFormMain::mnuToolsWatchOpen_Click()
{
}

void MDIFormMain::mnuToolsWatchSave_Click(int systemIndex)
{
    (void)systemIndex;
}

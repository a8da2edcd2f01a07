/*
 * Keeps a name-keyed table of factories for the windows the menus open; each factory wires its new
 * window to the main window through callbacks. The table is a function-local static, built on
 * first use by find or add. find returns a pointer into the table, and add inserts or replaces an
 * entry. The callbacks that use the main window look it up through mainWindow() each time they run
 * and do nothing when it returns null.
 */
#include "app/FormCatalog.h"

#include "app/ClassMyHtmlHelp.h"
#include "app/FileCommands.h"
#include "app/MDIFormMain.h"
#include "platform/serial/CommPort.h"
#include "tools/FormCommunications.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormNetwork.h"
#include "tools/FormViewParameters.h"
#include "tools/FormWatch.h"

#include <QHash>

// One line per window the menus open; a window that is not listed keeps the
// items that would open it disabled.
//   { QStringLiteral("FormAccelDecel"), { [](QWidget *p) -> QWidget * { return new FormAccelDecel(p); }, true } },

namespace FormCatalog {

namespace {
QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> table = {
        {QStringLiteral("FormNetwork"), {[](QWidget *p) -> QWidget * {
             FormNetwork::Host host;
             // The program counts as online only while a main window exists and its port is open.
             host.isOnline = [] { return mainWindow() && mainWindow()->portOpen(); };
             host.updateCaption = [] {
                 if (mainWindow())
                     mainWindow()->UpdateCaption();
             };
             return new FormNetwork(host, p);
         }, true, true}},
        {QStringLiteral("FormCommunications"), {[](QWidget *p) -> QWidget * {
             MDIFormMain *m = mainWindow();
             CommSettingsAccess access;
             // The line settings go to the dialog as pointers to the main window's own members,
             // not as copies.
             access.CommPort = &m->CommPort;
             access.BaudRate = &m->BaudRate;
             access.Parity = &m->Parity;
             access.StopBits = &m->StopBits;
             access.CrcErrorLevel = &m->CrcErrorLevel;
             access.TimeoutErrorLevel = &m->TimeoutErrorLevel;
             access.FrameTimeout = &m->FrameTimeout;
             access.TimeoutTime = &m->TimeoutTime;
             access.MSComm1 = m->MSComm1;
             access.UpdateModbusMasterTimings = [] {
                 if (mainWindow())
                     mainWindow()->UpdateModbusMasterTimings();
             };
             return new FormCommunications(access, p);
         }, true}},
        {QStringLiteral("FormWatch"), {[](QWidget *p) -> QWidget * {
             FormWatch::Host host;
             host.saveCommand = [](FormWatch &window, int index) {
                 if (mainWindow())
                     mainWindow()->mnuToolsWatchSave_Click(index, &window);
             };
             return new FormWatch(host, p);
         }, true}},
        {QStringLiteral("FormFindNetworkDevices"), {[](QWidget *p) -> QWidget * {
             // The search copies the main port's number and line settings.
             MDIFormMain *m = mainWindow();
             return new FormFindNetworkDevices(m->MSComm1->commPort(), m->MSComm1->Settings(), p);
         }, false}},
        {QStringLiteral("FormViewParameters"), {[](QWidget *p) -> QWidget * {
             MDIFormMain *m = mainWindow();
             // FormArgument is read once, when the window is created; without a main window, 0 is
             // passed.
             auto *form = new FormViewParameters(m ? m->FormArgument : 0, p);
             form->showHelp = [](QWidget *w, const QString &topic) { ShowHelpTopic(w, topic); };
             // The comparison file is picked through the main window's FileCommands, so a chooser
             // set there serves this window too. mustExist false lets a name that does not exist
             // be accepted. Without a main window or its commands, the result is an empty text.
             form->chooseFile = [](QWidget *, const QString &directory, const QString &fileName) {
                 MDIFormMain *main = mainWindow();
                 if (!main || !main->fileCommands)
                     return QString();
                 FileCommands::FileDialogRequest request;
                 request.title = QStringLiteral("Open Orva File For Comparison");
                 request.filters = {FileCommands::AllFilesFilter, FileCommands::ParameterFileFilter};
                 request.filterIndex = 1;
                 request.defaultSuffix = QStringLiteral("Orva");
                 request.directory = directory;
                 request.fileName = fileName;
                 request.mustExist = false;
                 return main->fileCommands->chooseFile(request);
             };
             // With the form as the connection's context, the connection ends when the form is
             // destroyed.
             QObject::connect(form, &FormViewParameters::printRequested, form, [] {
                 if (mainWindow())
                     mainWindow()->mnuFilePrint_Click();
             });
             return form;
         }, true}},
    };
    return table;
}
} // namespace

const Entry *find(const QString &name)
{
    const auto &table = entries();
    const auto it = table.constFind(name);
    // The result points into the shared table and is null for a name that is not listed.
    return it == table.constEnd() ? nullptr : &it.value();
}

void add(const QString &name, const Entry &entry)
{
    // An entry of the same name is replaced, not added twice.
    entries().insert(name, entry);
}

} // namespace FormCatalog

#include "app/WindowRegistry.h"

#include "tools/FormCommunications.h"
#include "tools/FormDebug.h"
#include "tools/FormFindNetworkDevices.h"
#include "tools/FormNetwork.h"
#include "tools/FormWatch.h"
#include "ui/FormCatalog.h"
#include "ui/WindowHost.h"

namespace WindowRegistry {

void registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    using namespace FormCatalog;
    // One line per window the menus open; a window that is not listed keeps
    // the items that would open it disabled.
    addIfAbsent("FormCommunications", {.create = make<FormCommunications>, .helpTopic = FormCommunications::HelpTopic});
    addIfAbsent("FormDebug", {.create = make<FormDebug>});
    addIfAbsent("FormFindNetworkDevices", {.create = [](QWidget *parent, WindowHost &host, int) -> QWidget * {
                                               // The search copies the main line's port and settings.
                                               const SerialSettings line = host.serialSettings();
                                               return new FormFindNetworkDevices(line.CommPort, line.lineSettingsText(), parent);
                                           },
                                           .child = false,
                                           .helpTopic = FormFindNetworkDevices::HelpTopic});
    addIfAbsent("FormNetwork", {.create = make<FormNetwork>, .keepOnClose = true, .helpTopic = FormNetwork::HelpTopic});
    addIfAbsent("FormWatch", {.create = make<FormWatch>, .helpTopic = FormWatch::HelpTopic});
}

} // namespace WindowRegistry

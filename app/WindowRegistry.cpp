#include "app/WindowRegistry.h"

#include "tools/FormCommunications.h"
#include "tools/FormDebug.h"
#include "tools/FormNetwork.h"
#include "tools/FormWatch.h"
#include "ui/FormCatalog.h"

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
    addIfAbsent("FormNetwork", {.create = make<FormNetwork>, .keepOnClose = true, .helpTopic = FormNetwork::HelpTopic});
    addIfAbsent("FormWatch", {.create = make<FormWatch>, .helpTopic = FormWatch::HelpTopic});
}

} // namespace WindowRegistry

/*
 * Default bodies of the host's two message calls, both passed to the program-wide ShowMessage.
 */
#include "comms/OnlineEngineHost.h"

#include "model/Global.h"

int OnlineEngineHost::ShowMessage(const QString &text, int style, const QString &title)
{
    return ::ShowMessage(text, style, title);
}

void OnlineEngineHost::PortUnavailable(const QString &reason)
{
    ShowMessage(reason, 0, QString());
}

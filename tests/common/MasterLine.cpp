#include "MasterLine.h"

#include "comms/ModbusMaster.h"
#include "platform/serial/CommPort.h"

// Opens the port on path with the given settings, binds the master to it and sets the master's
// frame gap and timeout in milliseconds.
void openMasterLine(CommPort &port, ModbusMaster &master, const QString &path, const QString &settings,
                    int gapMs, int timeoutMs)
{
    port.setCommPort(path);
    port.setSettings(settings);
    port.setPortOpen(true);
    master.bindPort(port);
    master.setMbGotFrameDuration(qint16(gapMs));
    master.setMbTimeoutDuration(qint16(timeoutMs));
}

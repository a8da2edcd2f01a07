#pragma once

#include <QString>

class CommPort;
class ModbusMaster;

// Opens the port on `path` and wires the master to it as the main window
// does: the master sends on the port and hears of every byte received.
void openMasterLine(CommPort &port, ModbusMaster &master, const QString &path, const QString &settings,
                    int gapMs, int timeoutMs);

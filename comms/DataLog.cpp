/*
 * Defines the shared log buffer, empty at start, and the flag, clear at start.
 */
#include "comms/DataLog.h"

QVector<qint32> DataLogBuffer;
bool DataLogReadPending = false;

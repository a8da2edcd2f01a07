/*
 * Keeps the installed ModelHost, falling back to a static default.
 */
#include "model/ModelHost.h"

namespace {
ModelHost defaultHost;
ModelHost *currentHost = &defaultHost;
}

ModelHost &modelHost()
{
    return *currentHost;
}

void setModelHost(ModelHost *host)
{
    currentHost = host ? host : &defaultHost;
}

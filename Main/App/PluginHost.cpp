/*
 * Keeps one process-wide host pointer, not owned, null until set.
 */
#include "PluginHost.h"

namespace {
IPluginHost* g_host = nullptr;
}

void SetPluginHost(IPluginHost* host)
{
    g_host = host;
}

IPluginHost* GetPluginHost()
{
    return g_host;
}

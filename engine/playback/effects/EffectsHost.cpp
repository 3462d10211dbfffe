/*
 * Creates the plug-in effects host through the local class table and hands it back only if it
 * initialised.
 */
#include "engine/playback/effects/EffectsHost.h"

#include "engine/core/server/LocalCoCreate.h"

ComPtr<IOstrel> CreateEffectsHost()
{
    ComPtr<IOstrel> host;
    if (FAILED(CLocalCoCreate::CreateInstance(PluginClsid::Ostrel, &g_localCoCreate, IID_IOstrel, host.put_void())) ||
        !host || FAILED(host->Initialize()))
        host.reset();
    return host;
}

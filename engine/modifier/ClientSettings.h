#pragma once

#include "engine/framework/GameNode.h"
#include "engine/graphics/GraphicsSettings.h"

namespace Orv2 {

/// The per-draw settings of a modifier's client, or null for a null client or one
/// without them (a plain node).
inline GraphicsSettings* GetClientSettings(GameNode* client)
{
    if (!client)
        return nullptr;
    return static_cast<GraphicsSettings*>(client->QueryInterface(GraphicsSettings::rtti));
}

} // namespace Orv2

#pragma once

#include "engine/framework/GameNode.h"
#include "engine/graphics/GraphicsSettings.h"

#include <string>

namespace OrvTest {

/// A node that carries per-draw settings and hands them out through its interface query,
/// as a sprite does.
class SettingsNode : public Orv2::GameNode, public Orv2::GraphicsSettings {
    ORV_RTTI("SettingsNode", &Orv2::GameNode::rtti, &Orv2::GraphicsSettings::rtti)
public:
    explicit SettingsNode(std::string const& name = "settings") : GameNode(name) {}

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        if (&record == &GraphicsSettings::rtti)
            return static_cast<GraphicsSettings*>(this);
        return GameNode::QueryInterface(record);
    }
    Orv2::BaseObject* QueryBaseObject() override { return this; }
};

} // namespace OrvTest

#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/UTF8String.h"

#include <string>

namespace Orv2 {

class AbstractProperty;

/// The engine's player: a name, and the hooks through which the game's player class
/// writes and reads its progress. The game's class registers its factory type, which
/// is also the type its Save gives the node, so the player list reads back.
class AbstractPlayer : public BaseObject {
    ORV_RTTI("AbstractPlayer", &BaseObject::rtti)
public:
    explicit AbstractPlayer(std::string const& name);
    /// The node's "name", read as text, when present.
    explicit AbstractPlayer(AbstractProperty* node);

    /// Adds the untyped "name"; the game's class then sets the node's type and its keys.
    virtual void Save(AbstractProperty* node);
    /// The player's separate data file; nothing in the base.
    virtual void SaveData(AbstractProperty* node);
    virtual void LoadData(AbstractProperty* node);
    /// Drops loaded data when the player stops being current or is removed.
    virtual void UnLoadData();

    UTF8String const& GetName() const { return m_Name; }
    void SetName(UTF8String const& name) { m_Name = name; }

private:
    UTF8String m_Name;
};

} // namespace Orv2

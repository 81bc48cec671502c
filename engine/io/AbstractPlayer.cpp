/*
 * Stores the player's name in a property node and reads it back under the same key, PROP_NAME. The
 * data hooks do nothing here, so a subclass overrides those it needs.
 */
#include "engine/io/AbstractPlayer.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

AbstractPlayer::AbstractPlayer(std::string const& name) : m_Name(name) {}

AbstractPlayer::AbstractPlayer(AbstractProperty* node)
{
    // Without a node or the property, the name stays default-constructed.
    if (node && node->ToNode()->HasProperty(PROP_NAME))
        m_Name = node->ToNode()->GetPropString(PROP_NAME);
}

void AbstractPlayer::Save(AbstractProperty* node)
{
    if (node)
        node->ToNode()->InsertProperty(new PropertyValue(PROP_NAME, m_Name.GetBytes(), true));
}

void AbstractPlayer::SaveData(AbstractProperty*) {}

void AbstractPlayer::LoadData(AbstractProperty*) {}

void AbstractPlayer::UnLoadData() {}

} // namespace Orv2

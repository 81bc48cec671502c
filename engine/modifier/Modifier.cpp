#include "engine/modifier/Modifier.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"

namespace Orv2 {

Modifier::Modifier() = default;

Modifier::~Modifier()
{
    // The tree keeps a reference while a modifier has a parent, so only a top without
    // parent (a chain that was never linked, or the root) still has links here.
    if (m_InAnimTree || m_Parent || m_FirstChild)
        AnimTree::DoUnlinkNode(this, false);
}

void Modifier::SetObsolete(bool obsolete)
{
    m_Obsolete = obsolete;
}

void Modifier::SetClient(GameNode* client)
{
    m_Client = client;
}

void Modifier::EndModifier()
{
    m_State |= STATE_DONE;
}

bool Modifier::IsDone() const
{
    return (m_State & STATE_DONE) != 0;
}

void Modifier::DoTick(int ms)
{
    if (!(m_State & STATE_STARTED)) {
        OnInitialize();
        m_State |= STATE_STARTED;
    }
    Tick(ms);
}

void Modifier::SetName(char const* name)
{
    m_Name = name ? name : "";
}

std::string Modifier::ToString() const
{
    std::string text = BaseObject::ToString();
    if (!m_Name.empty())
        text += "\"" + m_Name + "\"; ";
    if (m_Client && !m_Obsolete)
        text += "Client: <" + m_Client->ToStringShort() + "> ";
    return text;
}

} // namespace Orv2

/*
 * Acts as a grouping entry that does no timed work: it carries the done bit from construction,
 * while IsDone decides separately when the purge may remove it. Linking is passed on to AnimTree.
 */
#include "engine/modifier/ModifierContainer.h"

#include "engine/framework/AnimTree.h"

namespace Orv2 {

ModifierContainer::ModifierContainer(std::string const& name, bool removeWhenEmpty)
    : m_RemoveWhenEmpty(removeWhenEmpty)
{
    SetName(name.c_str());
    Modifier::EndModifier();
}

void ModifierContainer::Tick(int)
{
}

bool ModifierContainer::IsDone() const
{
    return m_RemoveWhenEmpty && !GetFirstChild();
}

void ModifierContainer::SetObsolete(bool obsolete)
{
    Modifier::SetObsolete(obsolete);
    // Clearing the flag leaves the descendants as they are.
    if (obsolete)
        SetAllChildrenObsolete();
}

void ModifierContainer::SetAllChildrenObsolete()
{
    // Walks depth first without recursion: down to a first child, otherwise up to the nearest
    // ancestor with a next sibling. The check against top keeps the walk from going on to this
    // container's own siblings.
    Modifier* const top = this;
    Modifier* m = m_FirstChild;
    while (m) {
        m->m_Obsolete = true;
        if (m->m_FirstChild) {
            m = m->m_FirstChild;
            continue;
        }
        while (m != top && !m->m_NextSibling)
            m = m->m_Parent;
        m = m == top ? nullptr : m->m_NextSibling;
    }
}

Modifier* ModifierContainer::LinkNode(Modifier* m)
{
    return AnimTree::LinkNodeUnder(this, m);
}

Modifier* ModifierContainer::LinkNode(Modifier* m, GameNode* client)
{
    return AnimTree::LinkNodeUnder(this, m, client);
}

std::string ModifierContainer::ToString() const
{
    std::string text = Modifier::ToString();
    if (m_RemoveWhenEmpty)
        text += "Remove when empty";
    return text;
}

} // namespace Orv2

/*
 * Hides, shows or flips the client on the first tick: Tick ignores the elapsed time and goes
 * straight to EndModifier, so ending the modifier early has the same effect as letting it run.
 */
#include "engine/modifier/ModifierVisible.h"

#include "engine/framework/GameNode.h"

namespace Orv2 {

ModifierVisible::ModifierVisible(eVisible what) : m_What(what)
{
}

ModifierVisible::ModifierVisible(bool show) : m_What(show ? VISIBLE_SHOW : VISIBLE_HIDE)
{
}

void ModifierVisible::Tick(int)
{
    EndModifier();
}

void ModifierVisible::EndModifier()
{
    // The base call comes before the null test, so a modifier without a client still ends.
    Modifier::EndModifier();
    GameNode* const client = GetClient();
    if (!client)
        return;
    if (m_What == VISIBLE_HIDE)
        client->SetVisible(false);
    else if (m_What == VISIBLE_SHOW)
        client->SetVisible(true);
    else
        client->SetVisible(!client->IsVisible());
}

std::string ModifierVisible::ToString() const
{
    char const* const word = m_What == VISIBLE_HIDE ? "hide" : m_What == VISIBLE_SHOW ? "show" : "flip";
    return Modifier::ToString() + word + "; ";
}

} // namespace Orv2

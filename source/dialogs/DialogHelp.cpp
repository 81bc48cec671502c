/*
 * Turns the pages of a dialog whose pages are child nodes looked up by name, so the only state
 * kept is their count and the current number. The constructor counts them and sets the starting
 * look. A button's command then reaches HandleCommand, which asks ShowPage for a neighbouring
 * page; ShowPage fades pages and headers, updates the buttons and records the new number last.
 */
#include "source/dialogs/DialogHelp.h"

#include "engine/core/Platform.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogHelp", &DialogHelp::OnData);

/// Replaces any fade still running, so that quick page turns end where the last one asks.
void Fade(Orv2::GameNode* node, float from, float to)
{
    if (!node)
        return;
    node->RemoveAllModifiers();
    node->AddModifier(new Orv2::ModifierAlpha(from, to, DialogHelp::PAGE_FADE_MS), true);
}

void Hide(Orv2::GameNode* node)
{
    if (auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(node))
        sprite->SetAlpha(0.0f);
}

void SetEnabled(Orv2::GameNode* node, bool enabled)
{
    if (auto* const button = Orv2::CheckCast<Orv2::Button>(node))
        button->SetEnabled(enabled);
}

} // namespace

DialogHelp::DialogHelp(Orv2::AbstractProperty* description) : DialogVarnel5(description)
{
    // Counting stops at the first missing number, so pages must be numbered from 1 without a gap:
    // with 1, 2 and 4 the count is 2.
    m_PageCount = 0;
    while (FindPage(m_PageCount + 1))
        ++m_PageCount;
    for (int page = 2; page <= m_PageCount; ++page)
        Hide(FindPage(page));
    // ShowPage clamps to the range 1 to m_PageCount, and std::clamp needs an upper bound that is
    // not below the lower one.
    m_PageCount = std::max(m_PageCount, 1);
    Hide(GetChild(LABEL_HEADER_CREDITS, true));
    SetEnabled(GetChild(BUTTON_PREV, true), false);
    if (auto* const version = Orv2::CheckCast<Orv2::Label>(GetChild(LABEL_VERSION, true)))
        version->SetText(Orv2::Platform::GetGameVersion().GetBytes());
}

DialogHelp::~DialogHelp() = default;

Orv2::BaseObject* DialogHelp::OnData(Orv2::AbstractProperty* data)
{
    return new DialogHelp(data);
}

void DialogHelp::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == BUTTON_OK)
        CreateStandardHideAnimation();
    else if (command == BUTTON_PREV)
        ShowPage(m_CurrentPage - 1);
    else if (command == BUTTON_NEXT)
        ShowPage(m_CurrentPage + 1);
}

void DialogHelp::ShowPage(int page)
{
    // The buttons' requests may lie one outside the range: with five pages, 6 becomes 5, which is
    // then the current page and ends the call.
    page = std::clamp(page, 1, m_PageCount);
    if (page == m_CurrentPage)
        return;
    Fade(FindPage(m_CurrentPage), 1.0f, 0.0f);
    Fade(FindPage(page), 0.0f, 1.0f);
    if (page == CREDITS_PAGE) {
        Fade(GetChild(LABEL_HEADER, true), 1.0f, 0.0f);
        Fade(GetChild(LABEL_HEADER_CREDITS, true), 0.0f, 1.0f);
    } else if (m_CurrentPage == CREDITS_PAGE) {
        Fade(GetChild(LABEL_HEADER_CREDITS, true), 1.0f, 0.0f);
        Fade(GetChild(LABEL_HEADER, true), 0.0f, 1.0f);
    }
    SetEnabled(GetChild(BUTTON_PREV, true), page != 1);
    SetEnabled(GetChild(BUTTON_NEXT, true), page != m_PageCount);
    // Set last, because the fades and the header choice above still need the page being left.
    m_CurrentPage = page;
}

Orv2::GameNode* DialogHelp::FindPage(int page) const
{
    return GetChild(PAGE_PREFIX + std::to_string(page), true);
}

} // namespace Varnel5

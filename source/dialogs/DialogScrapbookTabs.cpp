/*
 * Binds the scrapbook's page tabs and icons, keeps them in step with the open page together with
 * the page edges and separators, and turns a click into a page change. The Create methods look the
 * sprites up once and store them with page n at index n - 1; the update methods work on those
 * members and read the open page from g_CurrentScrapbookPage. Pages after the open one show their
 * right tab, the others their left tab. The open page must be at least 1 here, because it indexes
 * the left tabs directly.
 */
#include "source/dialogs/DialogScrapbook.h"

#include "engine/io/BasicProperties.h"
#include "source/utils/Varnel5Player.h"

#include <cctype>

namespace Varnel5 {

namespace {

// Only a tab's opaque pixels take clicks.
float const TAB_HIT_THRESHOLD = 0.9f;
float const DARK_ICON_ALPHA = 0.15f;
// A "t" command carries its page from this character on, in at most this many characters.
std::size_t const TAB_COMMAND_PREFIX = 4;
std::size_t const TAB_COMMAND_DIGITS = 7;

// The appendix page has its own, shorter component name; the page number follows either prefix.
std::string TabName(char const* prefix, char const* shortPrefix, int page)
{
    return (page == DialogScrapbook::APPENDIX_PAGE ? shortPrefix : prefix) + std::to_string(page);
}

} // namespace

void DialogScrapbook::CreateTabs()
{
    // The loop below runs down to page 1, so a tab in entry 0 means that it has already reached
    // its last page.
    if (m_RightTabs[0])
        return;
    for (int n = NUM_PAGES; n >= 1; --n) {
        std::string const right = TabName(BUTTON_TAB_RIGHT, BUTTON_TAB_RIGHT_SHORT, n);
        std::string const left = TabName(BUTTON_TAB_LEFT, BUTTON_TAB_LEFT_SHORT, n);
        m_RightTabs[n - 1] = Orv2::CheckCast<Orv2::Button>(BindComponent(right, this, &OnTabClick));
        m_LeftTabs[n - 1] = Orv2::CheckCast<Orv2::Button>(BindComponent(left, this, &OnTabClick));
        // A layout may lack one of the two tabs; the other one still gets its threshold.
        for (Orv2::Button* const tab : {m_RightTabs[n - 1], m_LeftTabs[n - 1]}) {
            if (tab)
                tab->SetHitMaskThreshold(TAB_HIT_THRESHOLD);
        }
    }
}

void DialogScrapbook::CreateTabIcons()
{
    if (!m_TabIcons[0].IsNull())
        return;
    // Icons share the click handler of the tabs, so a click on the picture turns the page as well.
    for (int n = 1; n <= NUM_PAGES; ++n)
        m_TabIcons[n - 1] =
            Orv2::CheckCast<Orv2::Sprite>(BindComponent(ICON_PREFIX + std::to_string(n), this, &OnTabClick));
}

void DialogScrapbook::CreatePageEdges()
{
    if (!m_PageEdgeLeft.IsNull())
        return;
    m_PageEdgeLeft = Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(PAGE_EDGE_LEFT));
    m_PageEdgeRight = Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(PAGE_EDGE_RIGHT));
    for (Orv2::Sprite* const edge : {m_PageEdgeLeft.Get(), m_PageEdgeRight.Get()}) {
        if (edge)
            edge->SetVisible(true);
    }
}

void DialogScrapbook::CreatePageSeparators()
{
    if (!m_PageSeparators[0].IsNull())
        return;
    for (int i = 0; i < NUM_SEPARATORS; ++i) {
        // Sprite names count from 0 but the position keys from 1: separator 0 takes its place from
        // key number 1.
        Orv2::Sprite* const separator =
            Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(PAGE_SEPARATOR + std::to_string(i)));
        m_PageSeparators[i] = separator;
        if (!separator)
            continue;
        PlaceBehindPageFlip(separator);
        std::string const key = PAGE_SEPARATOR_KEY + std::to_string(i + 1);
        separator->SetLocation(Orv2::BasicProperties::GetFloat(key + KEY_X_SUFFIX),
                               Orv2::BasicProperties::GetFloat(key + KEY_Y_SUFFIX));
        // Separators stay hidden until UpdatePageSeparators fades them in.
        separator->SetVisible(false);
    }
}

// One completed round is enough to open a page. Without a current player the loop does not run,
// which leaves just the appendix enabled.
bool DialogScrapbook::ShouldTabBeEnabled(int page) const
{
    if (page == APPENDIX_PAGE)
        return true;
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int round = 1; player && round <= NUM_ROUNDS; ++round) {
        if (player->GameRoundHasBeenCompleted(page, round))
            return true;
    }
    return false;
}

void DialogScrapbook::UpdateTabsAndTabIcons()
{
    int const shown = static_cast<int>(g_CurrentScrapbookPage);
    // Each pass first sets the locked look, a dark icon and a disabled tab, and then lifts it if
    // the page is open to the player.
    for (int n = NUM_PAGES; n >= 1; --n) {
        Orv2::Sprite* const icon = m_TabIcons[n - 1];
        if (icon)
            icon->SetAlpha(DARK_ICON_ALPHA);
        // With page 3 open, page 4 uses its right tab and page 3 its left one; the tab on the
        // opposite side is hidden.
        bool const right = n > shown;
        Orv2::Button* const tab = right ? m_RightTabs[n - 1] : m_LeftTabs[n - 1];
        if (Orv2::Button* const other = right ? m_LeftTabs[n - 1] : m_RightTabs[n - 1])
            other->SetVisible(false);
        if (tab)
            tab->SetEnabled(false);
        if (ShouldTabBeEnabled(n)) {
            if (tab)
                tab->SetEnabled(true);
            if (icon)
                icon->SetAlpha(1.0f);
        }
        // The changed range excludes its first page and includes its last: with 2 and 4, pages 3
        // and 4 fade in and the rest appear at once.
        if (static_cast<unsigned int>(n) > m_FirstChangedTab && static_cast<unsigned int>(n) <= m_LastChangedTab)
            FadeIn(tab);
        else if (tab)
            tab->SetVisible(true);
        FlipTabIcon(n);
    }
    // The open page's own tab takes no clicks. This has to follow the loop, which may just have
    // enabled it.
    if (Orv2::Button* const open = m_LeftTabs[shown - 1])
        open->SetEnabled(false);
}

// Moves the icon of page n onto the tab that is showing, with offsets that depend on the side and
// on whether it is the appendix. Nothing moves unless the icon and both tabs exist, since the left
// tab supplies the measurements even for an icon on the right.
void DialogScrapbook::FlipTabIcon(int n)
{
    Orv2::Sprite* const icon = m_TabIcons[n - 1];
    Orv2::Button const* const left = m_LeftTabs[n - 1];
    Orv2::Button const* const right = m_RightTabs[n - 1];
    if (!icon || !left || !right)
        return;
    int const shown = static_cast<int>(g_CurrentScrapbookPage);
    float const w = icon->GetWidth();
    float const h = icon->GetHeight();
    float const lw = left->GetWidth();
    float const lh = left->GetHeight();
    float x = 0.0f;
    float y = 0.0f;
    if (n < APPENDIX_PAGE) {
        // A left tab at y 20 that is taller than the icon gives 19, and the common offset below
        // makes it 23; otherwise the icon ends at 4.
        y = lh > h ? left->GetY() - 1.0f : 0.0f;
        // On the right the icon is set in by a third of the spare width: tab x 100, tab width 60
        // and icon width 30 give 100 + 7 + 10 = 117.
        if (n > shown)
            x = right->GetX() + 7.0f + (lw - w) / 3.0f;
        else if (lw > w + 10.0f)
            x = left->GetX() + 6.0f;
    } else if (shown < APPENDIX_PAGE) {
        x = right->GetX() + 13.0f;
        y = right->GetY() - 7.0f;
    } else {
        x = left->GetX() + 6.0f;
        y = left->GetY() - 7.0f;
    }
    icon->SetLocation(x, y + 4.0f);
    // The same half-open range as for the tabs, so that an icon fades in together with its tab.
    if (static_cast<unsigned int>(n) > m_FirstChangedTab && static_cast<unsigned int>(n) <= m_LastChangedTab) {
        FadeIn(icon);
    } else {
        MakeLastChild(icon);
        icon->SetVisible(true);
    }
    // The icon of page 1 stays visible whichever page is handled; HideTabIcons leaves it out too.
    if (!m_TabIcons[0].IsNull())
        m_TabIcons[0]->SetVisible(true);
}

// Rebuilds the sibling order by moving nodes to the end one after another, so the order of these
// calls is the resulting order. Far right tabs come first, then the right edge, the next page's
// tab, the left tabs, the left edge and finally the open page's tab.
void DialogScrapbook::ReorderTabsAndIcons()
{
    int const shown = static_cast<int>(g_CurrentScrapbookPage);
    auto const stack = [this](Orv2::Button* tab, int page) {
        MakeLastChild(tab);
        MakeLastChild(m_TabIcons[page - 1]);
    };
    for (int n = NUM_PAGES; n >= shown + 2; --n)
        stack(m_RightTabs[n - 1], n);
    MakeLastChild(m_PageEdgeRight);
    if (!m_PageEdgeRight.IsNull())
        m_PageEdgeRight->SetVisible(true);
    // Index shown belongs to page shown + 1, the nearest right tab, which goes in front of the
    // right edge in the order. The appendix has no page after it.
    if (shown < APPENDIX_PAGE)
        stack(m_RightTabs[shown], shown + 1);
    for (int n = 2; n <= NUM_PAGES; ++n)
        stack(m_LeftTabs[n - 1], n);
    MakeLastChild(m_PageEdgeLeft);
    if (!m_PageEdgeLeft.IsNull())
        m_PageEdgeLeft->SetVisible(true);
    // The loop above has already placed this tab; moving it again puts it after the left edge.
    stack(m_LeftTabs[shown - 1], shown);
    MakeLastChild(m_TabIcons[0]);
}

void DialogScrapbook::UpdatePageSeparators()
{
    // The appendix shows the separators from index 1 on, other pages just the last one.
    int const first = g_CurrentScrapbookPage == APPENDIX_PAGE ? 1 : NUM_SEPARATORS - 1;
    for (int i = first; i < NUM_SEPARATORS; ++i) {
        PlaceBehindPageFlip(m_PageSeparators[i]);
        FadeIn(m_PageSeparators[i]);
    }
}

void DialogScrapbook::HidePageSeparators()
{
    for (auto const& separator : m_PageSeparators)
        FadeOut(separator);
}

void DialogScrapbook::HidePageEdges()
{
    for (Orv2::Sprite* const edge : {m_PageEdgeLeft.Get(), m_PageEdgeRight.Get()}) {
        if (edge)
            edge->SetVisible(false);
    }
}

void DialogScrapbook::HideTabIcons()
{
    for (int n = 2; n <= NUM_PAGES; ++n) {
        if (!m_TabIcons[n - 1].IsNull())
            m_TabIcons[n - 1]->SetVisible(false);
    }
}

// Returns the page named by a command, or 0 if there is none. A command starting with "t" has its
// number after four characters, so "tab_12" gives 12; other commands are read from their trailing
// digits, so "page7" gives 7.
int DialogScrapbook::ParseTabCommand(std::string const& command)
{
    std::string digits;
    if (!command.empty() && command[0] == 't') {
        std::string const number = command.size() > TAB_COMMAND_PREFIX
                                       ? command.substr(TAB_COMMAND_PREFIX, TAB_COMMAND_DIGITS)
                                       : std::string();
        std::size_t end = 0;
        while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
            ++end;
        digits = number.substr(0, end);
    } else {
        std::size_t start = command.size();
        while (start > 0 && std::isdigit(static_cast<unsigned char>(command[start - 1])))
            --start;
        digits = command.substr(start);
    }
    // More digits than a page can have would overflow the parse; they name no page anyway.
    std::size_t const significant = digits.find_first_not_of('0');
    // Leading zeros do not count: "007" leaves one digit and gives 7, while "123" is rejected. No
    // digits, or zeros alone, leave nothing to find.
    if (significant == std::string::npos || digits.size() - significant > 2)
        return 0;
    int const page = std::stoi(digits.substr(significant));
    return page >= 1 && page <= NUM_PAGES ? page : 0;
}

void DialogScrapbook::OnTabClick(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const book = Orv2::CheckCast<DialogScrapbook>(target);
    // Tabs and icons both arrive here, so the sender is taken as a sprite, which covers the two.
    auto const* const tab = Orv2::CheckCast<Orv2::Sprite>(sender);
    if (!book || !tab)
        return;
    int const page = ParseTabCommand(tab->GetCommand());
    if (page == 0)
        return;
    SetCurrentScrapbookPage(static_cast<unsigned int>(page));
    book->TurnPage(false, true);
}

// Null stands for a page outside 1 to NUM_PAGES as well as for a tab the layout does not have.
Orv2::Button* DialogScrapbook::GetTab(int page, bool left) const
{
    if (page < 1 || page > NUM_PAGES)
        return nullptr;
    return left ? m_LeftTabs[page - 1] : m_RightTabs[page - 1];
}

Orv2::Sprite* DialogScrapbook::GetTabIcon(int page) const
{
    return page >= 1 && page <= NUM_PAGES ? m_TabIcons[page - 1].Get() : nullptr;
}

} // namespace Varnel5

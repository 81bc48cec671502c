/*
 * Checks the scrapbook dialog's data without running the scrapbook's own class: a fixture builds a
 * plain dialog from the layout node, and the tests measure it. What the layout holds as components
 * is found by name. What the dialog places or draws itself is rebuilt as rectangles from position
 * properties, constants and picture sizes. Those rectangles are then held against the two page
 * areas and against one another, so a moved position or a redrawn picture that causes a collision
 * fails here.
 */
#include "tests/content/AtticDataNames.h"
#include "tests/content/ManifestData.h"
#include "tests/content/ScreenRect.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace AtticData;
using ContentTest::Bounds;
using ContentTest::Rect;
using Orv2::BasicProperties;
using Orv2::SmartPtr;

namespace {

std::string Number(int n) { return std::to_string(n); }

/// A panel lying over a counter lets at least half of its ink through.
constexpr int MOST_COVER_ALPHA = 127;

/// The page a tab's or icon's command turns to, read as the scrapbook reads it: after a
/// four-character prefix when it begins with "t", else from the digits it ends with; 0 for none.
int PageOfCommand(std::string const& command)
{
    // Examples: "page12" does not begin with "t", so its trailing digits give 12; "tab_7" loses
    // its first four characters and gives 7; "tab_" leaves nothing and gives 0.
    std::string digits;
    if (!command.empty() && command[0] == 't') {
        // substr throws when its start lies past the end, hence the size test. Taking at most
        // seven characters keeps the number within an int.
        digits = command.size() > 4 ? command.substr(4, 7) : std::string();
    } else {
        std::size_t start = command.size();
        // isdigit is undefined for negative values, which a plain char may hold, hence the cast.
        while (start > 0 && std::isdigit(static_cast<unsigned char>(command[start - 1])))
            --start;
        digits = command.substr(start);
    }
    // std::stoi throws on empty text and would read "7b" as 7, so anything but pure digits counts
    // as no page. Only the "t" branch can bring in other characters.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

// Holds the dialog for one test. m_Book stays null when the node has no "components" property, so
// a test must assert it before calling LeftPage or RightPage, which dereference it.
class ScrapbookDataTest : public ContentTest::ManifestData {
protected:
    // The base set-up runs first, because the dialog's node is then read from the data manager.
    void SetUp() override
    {
        ManifestData::SetUp();
        Orv2::PropertyNode* const node = Orv2::DataManager::g_Instance->GetDialogs()->GetNode(DIALOG_SCRAPBOOK);
        // Kept apart from m_Book, which is a plain Dialog whatever type the node names.
        m_Type = node->GetType();
        // The dialog's own class is not needed to check what its layout holds.
        if (node->HasProperty("components"))
            m_Book = new Orv2::Dialog(node);
    }
    void TearDown() override
    {
        // The dialog is released before the base tears down, the reverse of the order in SetUp.
        m_Book = nullptr;
        ManifestData::TearDown();
    }

    /// Where an appendix heading's label stands: as wide as its text.
    Rect HeadingRect(Heading const& heading) const
    {
        // The width is measured from the text, so a longer wording can make a heading collide.
        // Without the font, the fixed HEADING_W stands in for it.
        auto* const font =
            Orv2::CheckCast<Orv2::Font>(manager->GetResource(FONT_APPENDIX_SUBTITLES, SECTION_DIALOG_SCRAPBOOK));
        float const width = font ? font->GetStringWidth(Orv2::UTF8String(BasicProperties::GetString(heading.text)),
                                                        HEADING_CHAR_SPACING, Orv2::FONTWIDTH_LAYOUT, 0, -1)
                                 : HEADING_W;
        return {BasicProperties::GetFloat(heading.x), BasicProperties::GetFloat(heading.y), width, HEADING_H};
    }

    // Gives the place of a picture that is not a component of the layout; its size comes from the
    // image resource. The tests check for an area above zero, as an empty rectangle would prove
    // nothing about overlaps.
    Rect Picture(std::string const& id, float x, float y, float scale = 1,
        std::string const& section = SECTION_DIALOG_SCRAPBOOK) const
    {
        return ContentTest::PictureRect(manager, id, section, x, y, scale);
    }
    // Gives null without a book as well as for a name that is not found, so callers assert the
    // result before using it.
    template <class T>
    T* Part(std::string const& name) const
    {
        return m_Book ? Orv2::CheckCast<T>(m_Book->GetChild(name, true)) : nullptr;
    }

    /// The paper of the book's two pages, in the dialog's coordinates.
    Rect LeftPage() const { return {12, 10, m_Book->GetWidth() / 2 - 12, m_Book->GetHeight() - 20}; }
    // The pages meet at half the width: in a book 800 wide, the left one spans 12 to 400 and the
    // right one 400 to 788. A part that crosses the middle is inside neither, which is how the
    // tests catch it.
    Rect RightPage() const
    {
        return {m_Book->GetWidth() / 2, 10, m_Book->GetWidth() / 2 - 12, m_Book->GetHeight() - 20};
    }

    std::string m_Type;
    SmartPtr<Orv2::Dialog> m_Book;
};

} // namespace

TEST_F(ScrapbookDataTest, TheBookHoldsTheTabsOfBothEdgesTurningToTheirPagesWithAnIconForEach)
{
    EXPECT_EQ(m_Type, TYPE_DIALOG_SCRAPBOOK);
    ASSERT_NE(m_Book, nullptr);
    ASSERT_NE(m_Book->GetImage(), nullptr) << Diagnostics();
    for (int page = 1; page <= NUM_PAGES; ++page) {
        bool const appendix = page == APPENDIX_PAGE;
        // Each page has two tabs, one for either value of TabName's flag, and both must turn to
        // the same page.
        std::string const names[] = {TabName(false, page), TabName(true, page)};
        auto* const icon = Part<Orv2::Sprite>(ICON_PREFIX + Number(page));
        ASSERT_NE(icon, nullptr) << page;
        // Frame 0 gives the icon's drawn size, which the tab is compared with below.
        Orv2::ImageFrame* const iconPicture = icon->GetImage() ? icon->GetImage()->GetFrame(0) : nullptr;
        ASSERT_NE(iconPicture, nullptr) << page << Diagnostics();
        EXPECT_NE(manager->GetImage(ICON_PREFIX + Number(page), SECTION_DIALOG_SCRAPBOOK), nullptr)
            << "the title's icon of page " << page;
        for (std::string const& name : names) {
            auto* const tab = Part<Orv2::Button>(name);
            ASSERT_NE(tab, nullptr) << name;
            ASSERT_NE(tab->GetImage(), nullptr) << name << Diagnostics();
            EXPECT_EQ(tab->GetImage()->GetFrameCount(), 4) << name;
            // A tab without a command is judged by its own name, which must then carry the page
            // number.
            EXPECT_EQ(PageOfCommand(tab->GetCommand().empty() ? tab->GetName() : tab->GetCommand()), page) << name;
            // A location's icon is laid on its tab only when the tab is taller, and wider by 10;
            // the appendix's stands on its short tab wherever it is.
            if (!appendix) {
                EXPECT_GT(tab->GetHeight(), iconPicture->GetHeight()) << name;
                EXPECT_GT(tab->GetWidth(), iconPicture->GetWidth() + 10.0f) << name;
            }
            // Reaching over a single edge of the book is enough to pass.
            EXPECT_FALSE(Bounds(tab).Inside({0, 0, m_Book->GetWidth(), m_Book->GetHeight()}))
                << name << " does not stick out of the book";
        }
    }
}

TEST_F(ScrapbookDataTest, TheBookHoldsItsEdgesSeparatorsCountersAndCloseButton)
{
    ASSERT_NE(m_Book, nullptr);
    for (char const* name : {COMPONENT_PAGE_EDGE_LEFT, COMPONENT_PAGE_EDGE_RIGHT, COMPONENT_COLLECTABLES[0],
                             COMPONENT_COLLECTABLES[1]}) {
        auto* const part = Part<Orv2::Sprite>(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_NE(part->GetImage(), nullptr) << name << Diagnostics();
    }
    for (int i = 0; i < NUM_PAGE_SEPARATORS; ++i) {
        auto* const separator = Part<Orv2::Sprite>(COMPONENT_PAGE_SEPARATOR_PREFIX + Number(i));
        ASSERT_NE(separator, nullptr) << i;
        // The components are numbered from 0 but their position constants from 1, so separator 0
        // stands at the constants numbered 1. Only the size is taken from the component.
        Rect const r{BasicProperties::GetFloat(CONST_APPENDIX_PAGE_SEP_PREFIX + Number(i + 1) + CONST_X_SUFFIX),
                     BasicProperties::GetFloat(CONST_APPENDIX_PAGE_SEP_PREFIX + Number(i + 1) + CONST_Y_SUFFIX),
                     separator->GetWidth(), separator->GetHeight()};
        EXPECT_TRUE(r.Inside(LeftPage()) || r.Inside(RightPage())) << "separator " << i;
    }
    for (auto const* labels : {&COUNT_LABELS, &TOTAL_LABELS}) {
        for (char const* name : *labels) {
            auto* const label = Part<Orv2::Label>(name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_NE(label->GetFont(), nullptr) << name << Diagnostics();
        }
    }
    auto* const close = Part<Orv2::Button>(COMPONENT_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(close->GetImage(), nullptr);
    EXPECT_EQ(close->GetImage()->GetFrameCount(), 4);
    // Pictures the dialog shows by name: the star frames by score, the one-frame trophy button.
    EXPECT_EQ(manager->GetImage(IMAGE_COMPLETION_STARS, SECTION_DIALOG_SCRAPBOOK)->GetFrameCount(), 3);
    EXPECT_EQ(manager->GetImage(IMAGE_TROPHY_BUTTON, SECTION_DIALOG_SCRAPBOOK)->GetFrameCount(), 1);
    for (char const* id : {IMAGE_PAGE_FLIP, IMAGE_OF})
        EXPECT_NE(manager->GetImage(id, SECTION_DIALOG_SCRAPBOOK), nullptr) << id;
}

TEST_F(ScrapbookDataTest, EachLocationPageKeepsItsKeepsakesAndStarsApartOnThePaperClearOfTitleAndCounters)
{
    ASSERT_NE(m_Book, nullptr);
    auto* const panel = Part<Orv2::Sprite>(COMPONENT_COLLECTABLES[0]);
    ASSERT_NE(panel, nullptr);
    Rect const title{TITLE_CENTRE_X - TITLE_W / 2, TITLE_Y, TITLE_W, TITLE_H};
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Locations count from 1 here and in the property keys, while the identifier table starts
        // at 0.
        std::string const id = Varnel5::g_LocationIdentifers[location - 1];
        // Starts afresh for each location, since two locations' pages may use the same spots. The
        // title and the counter panel are on it from the start.
        std::vector<Rect> taken = {title, Bounds(panel)};
        for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
            // Round 3 of location 2 has the key "2_3", which the position properties of both its
            // keepsake and its star contain.
            std::string const key = Number(location) + "_" + Number(r);
            // The properties hold positions before the offset, so it is taken off to get the
            // picture's top left corner. The star below is treated the same way.
            Rect const keepsake = Picture(
                IMAGE_KEEPSAKE_PREFIX + id + "_" + Number(r),
                BasicProperties::GetFloat(CONST_KEEPSAKE_LOCATION_PREFIX + key + CONST_X_SUFFIX) - KEEPSAKE_OFFSET_X,
                BasicProperties::GetFloat(CONST_KEEPSAKE_LOCATION_PREFIX + key + CONST_Y_SUFFIX) - KEEPSAKE_OFFSET_Y, 1,
                SECTION_SCENE_ATTIC);
            Rect const star = Picture(IMAGE_COMPLETION_STARS,
                BasicProperties::GetFloat(CONST_STAR_LOCATION_PREFIX + key + CONST_X_SUFFIX) - KEEPSAKE_OFFSET_X,
                BasicProperties::GetFloat(CONST_STAR_LOCATION_PREFIX + key + CONST_Y_SUFFIX) - KEEPSAKE_OFFSET_Y);
            // The product is zero if either picture has no width. Stopping here keeps the checks
            // below from passing on empty rectangles.
            ASSERT_GT(keepsake.w * star.w, 0) << key << Diagnostics();
            // Both are compared with what was there before this round, and not with each other,
            // because a star may reach into its own keepsake's lower part.
            for (Rect const& r2 : {keepsake, star}) {
                EXPECT_TRUE(r2.Inside(LeftPage()) || r2.Inside(RightPage())) << key << " at " << r2.x << ", " << r2.y;
                for (Rect const& other : taken)
                    EXPECT_FALSE(r2.Overlaps(other)) << key << " at " << r2.x << ", " << r2.y;
            }
            // The star sits under its own keepsake.
            EXPECT_GE(star.y, keepsake.y + keepsake.h * 0.8f) << key;
            // The star's centre must lie between the keepsake's sides; the star itself may be
            // wider. In height, a keepsake at 100 that is 50 high allows a star from 140 on.
            EXPECT_TRUE(star.x + star.w / 2 > keepsake.x && star.x + star.w / 2 < keepsake.x + keepsake.w) << key;
            // Added only after the checks, or each picture would be found overlapping itself.
            taken.push_back(keepsake);
            taken.push_back(star);
        }
    }
}

TEST_F(ScrapbookDataTest, TheAppendixKeepsItsKeysHeadingsPhotosAndTrophyButtonApartOnThePaper)
{
    ASSERT_NE(m_Book, nullptr);
    // Gathers the page's parts in the order headings, keys, photos, trophy button, panel. The
    // index in a failure message counts in that order.
    std::vector<Rect> taken;
    for (auto const& heading : APPENDIX_HEADINGS) {
        EXPECT_FALSE(BasicProperties::GetString(heading.text).empty()) << heading.text;
        taken.push_back(HeadingRect(heading));
    }
    EXPECT_FALSE(BasicProperties::GetString(TEXT_APPENDIX).empty());
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        taken.push_back(Picture(IMAGE_BONUS_KEY_PREFIX + Number(n),
                                BasicProperties::GetFloat(CONST_APPENDIX_KEY_PREFIX + Number(n) + CONST_X_SUFFIX),
                                BasicProperties::GetFloat(CONST_APPENDIX_KEY_PREFIX + Number(n) + CONST_Y_SUFFIX), 1,
                                SECTION_SCENE_ATTIC));
    }
    // Photos stand four to a row: the fifth has column 4 % 4 = 0 and row 4 / 4 = 1. PHOTO_Y
    // therefore needs an entry for every four locations begun.
    for (int j = 1; j <= NUM_STORY_LOCATIONS; ++j) {
        taken.push_back(Picture(RoundData::IMAGE_COLLECTABLE_PREFIX + std::string(Varnel5::g_LocationIdentifers[j - 1]),
                                PHOTO_X + PHOTO_STEP_X * ((j - 1) % 4), PHOTO_Y[(j - 1) / 4], PHOTO_SCALE,
                                Orv2::SECTION_DEFAULT));
    }
    taken.push_back(Picture(IMAGE_TROPHY_BUTTON, TROPHY_BUTTON_X, TROPHY_BUTTON_Y));
    auto* const panel = Part<Orv2::Sprite>(COMPONENT_COLLECTABLES[0]);
    ASSERT_NE(panel, nullptr);
    taken.push_back(Bounds(panel));
    // Comparing only with earlier entries tests each pair once and no part with itself.
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_GT(taken[i].w * taken[i].h, 0) << "appendix part " << i << Diagnostics();
        EXPECT_TRUE(taken[i].Inside(LeftPage()) || taken[i].Inside(RightPage())) << "appendix part " << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(taken[i].Overlaps(taken[j])) << "appendix parts " << j << " and " << i;
    }
    // An enlarged photo stays in the book.
    Rect const large = Picture(RoundData::IMAGE_COLLECTABLE_PREFIX + std::string(Varnel5::g_LocationIdentifers[0]),
                               LARGE_PHOTO_X, LARGE_PHOTO_Y, 1, Orv2::SECTION_DEFAULT);
    // Held against the whole book and left out of the list above, so it may cross the middle and
    // cover other parts. Only the first location's photo is measured.
    EXPECT_TRUE(large.Inside({0, 0, m_Book->GetWidth(), m_Book->GetHeight()}));
}

TEST_F(ScrapbookDataTest, TheAppendixHeadingsStandClearOfTheTabsAndEdgesOverThePaper)
{
    // On the appendix every page's tab sticks out of the left edge, over the paper's margin.
    float const margin = 8;
    ASSERT_NE(m_Book, nullptr);
    std::vector<Orv2::Sprite*> over = {Part<Orv2::Sprite>(COMPONENT_PAGE_EDGE_LEFT),
                                       Part<Orv2::Sprite>(COMPONENT_PAGE_EDGE_RIGHT)};
    for (int page = 1; page <= NUM_PAGES; ++page)
        over.push_back(Part<Orv2::Sprite>(TabName(true, page)));
    for (auto const& heading : APPENDIX_HEADINGS) {
        Rect const text = HeadingRect(heading);
        // Widened to the sides only: with the margin of 8, a heading from 100 to 150 must be clear
        // from 92 to 158.
        Rect const around{text.x - margin, text.y, text.w + 2 * margin, text.h};
        for (Orv2::Sprite const* const part : over) {
            ASSERT_NE(part, nullptr);
            EXPECT_FALSE(around.Overlaps(Bounds(part)))
                << BasicProperties::GetString(heading.text) << " at " << text.x << " against " << part->GetName();
        }
    }
}

TEST_F(ScrapbookDataTest, TheCountersShowThroughThePanelsTheBookLaysOverThem)
{
    ASSERT_NE(m_Book, nullptr);
    // The book places its counters and then makes both panels its last children: where a
    // panel lies over a count, its "of" or its total, it must let them through.
    Orv2::Image* const of = manager->GetImage(IMAGE_OF, SECTION_DIALOG_SCRAPBOOK);
    ASSERT_TRUE(of && of->GetFrame(0));
    // Pairs each rectangle with the name to show in a failure.
    std::vector<std::pair<std::string, Rect>> shown;
    for (std::size_t k = 0; k < std::size(COUNT_LABELS); ++k) {
        // The book anchors both labels at their top centre.
        for (char const* name : {COUNT_LABELS[k], TOTAL_LABELS[k]}) {
            auto* const label = Part<Orv2::Label>(name);
            ASSERT_NE(label, nullptr) << name;
            // X is the label's centre and Y its top: at X 100 with a width of 40 it covers 80 to
            // 120.
            shown.emplace_back(name, Rect{label->GetX() - label->GetWidth() / 2, label->GetY(), label->GetWidth(),
                                          label->GetHeight()});
        }
        // Already asserted by the loop above, so it can be used without a check.
        auto* const count = Part<Orv2::Label>(COUNT_LABELS[k]);
        // The "of" is a picture rather than a component, placed at a fixed distance from the
        // count's anchor.
        shown.emplace_back(std::string("the \"of\" of ") + COUNT_LABELS[k],
                           Rect{count->GetX() + 15, count->GetY() + 8, static_cast<float>(of->GetFrame(0)->GetWidth()),
                                static_cast<float>(of->GetFrame(0)->GetHeight())});
    }
    for (char const* name : COMPONENT_COLLECTABLES) {
        auto* const panel = Part<Orv2::Sprite>(name);
        ASSERT_TRUE(panel && panel->GetImage()) << name;
        Orv2::ImageFrame const* const frame = panel->GetImage()->GetFrame(0);
        Rect const card = Bounds(panel);
        for (auto const& [what, r] : shown) {
            // The highest alpha found where the two rectangles overlap. It stays 0 when they do
            // not meet, so a panel beside a counter passes.
            int most = 0;
            // The scan is clipped to both rectangles, which keeps the pixel reads within the
            // panel's area.
            int const bottom = static_cast<int>(std::min(r.y + r.h, card.y + card.h));
            for (int y = static_cast<int>(std::max(r.y, card.y)); y < bottom; ++y) {
                // Subtracting the panel's corner turns dialog coordinates into picture pixels,
                // taking one pixel per unit: for a label from 80 to 120 and a wide panel starting
                // at 100, columns 0 to 19 are read.
                for (int x = static_cast<int>(std::max(r.x, card.x));
                     x < static_cast<int>(std::min(r.x + r.w, card.x + card.w)); ++x)
                    most = std::max(most, static_cast<int>(frame->GetPixelData<unsigned char>(
                                              x - static_cast<int>(card.x), y - static_cast<int>(card.y))[3]));
            }
            // The maximum counts, not an average, so a single pixel above the limit fails the
            // panel.
            EXPECT_LE(most, MOST_COVER_ALPHA) << name << " hides " << what;
        }
    }
}

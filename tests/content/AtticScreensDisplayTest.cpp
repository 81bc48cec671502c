/*
 * Draws the attic scene and its scrapbook dialog from the shipped data, keeps the pictures, and
 * checks that titles and stories fit the space they are given. The fixture clones a scene or
 * dialog description, builds the live object from the clone, and its helpers then append sprites
 * and labels as children. Child order is stacking order, so a test lays out the attic first, dims
 * it second, adds the book third and fills the book last. The last two tests measure labels
 * instead: one draws a single sample card, the other draws nothing.
 */
#include "tests/content/AtticDataNames.h"
#include "tests/content/GeneratedDataDisplay.h"
#include "tests/content/RoundDataNames.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/ImageUtils.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"

#include <algorithm>

using namespace AtticData;
using Orv2::BasicProperties;
using Orv2::SmartPtr;

namespace {

std::string Number(int n) { return std::to_string(n); }

/// The attic and its scrapbook as a player sees them: the scene and the book built from the
/// shipped data, with what their code adds laid out as the code lays it out. Each screen is
/// kept in docs/ for the README.
class AtticScreensDisplay : public ContentTest::ManifestDataDisplay {
protected:
    /// The attic as its data describes it: the room and the console's buttons, Play Again
    /// hidden as the attic hides it while the book is closed.
    SmartPtr<Orv2::Scene> Attic()
    {
        // The scene is built from a clone, so the node held by the data manager is not the one
        // handed to the scene.
        SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetScenes()->GetNode(SCENE_ATTIC)->Clone());
        // The local pointer ends with this function, but the scene goes back to the caller.
        // Storing the clone in m_Descriptions keeps a reference to it beyond the return.
        m_Descriptions.push_back(copy);
        SmartPtr<Orv2::Scene> const scene(new Orv2::Scene(copy));
        scene->Initialize();
        scene->SetVisible(true);
        // A fresh attic starts in the closed-book state; Dim switches the console over when a test
        // opens the book.
        ShowConsole(scene, false);
        return scene;
    }

    /// The console's buttons as the attic shows them: with the book open only Play Again, with
    /// it closed all but Play Again (Play and the bonus button share a place).
    static void ShowConsole(Orv2::Scene* attic, bool bookOpen)
    {
        // Each name other than BUTTON_MM must be found in the attic, because the child is used
        // without a null check.
        for (char const* name : CONSOLE_BUTTONS) {
            // A button is visible when replay equals bookOpen. With the book closed, Play Again
            // gives true == false and hides, while another button gives false == false and shows;
            // with the book open both results flip.
            bool const replay = std::string(name) == Varnel5::SceneAttic::BUTTON_REPLAY;
            // BUTTON_MM is passed over in both states, so it keeps whatever visibility the scene
            // data gave it.
            if (std::string(name) != Varnel5::SceneAttic::BUTTON_MM)
                attic->GetChild(name, true)->SetVisible(replay == bookOpen);
        }
    }

    Orv2::Image* Picture(std::string const& id, std::string const& section) const
    {
        return manager->GetImage(id, section);
    }

    /// A sprite at a place, made the last child of the parent.
    Orv2::Sprite* Add(Orv2::GameNode* parent, std::string const& id, std::string const& section, float x, float y,
                      Orv2::eAnchorPoint anchor = Orv2::ANCHOR_TOPLEFT)
    {
        // A missing picture is reported by the EXPECT below with its section and id, but the
        // expectation does not stop the function: the sprite is still made and added, and the test
        // goes on to its other parts.
        Orv2::Image* const image = Picture(id, section);
        EXPECT_NE(image, nullptr) << section << "/" << id;
        SmartPtr<Orv2::Sprite> const sprite(new Orv2::Sprite(x, y, image));
        sprite->SetAnchorPoint(anchor);
        parent->AddChild(sprite);
        // The raw pointer outlives the local SmartPtr because the parent now holds the sprite.
        // Callers use it to set frame, scale or alpha, and must not keep it longer than the
        // parent.
        return sprite;
    }

    // Builds a horizontally centred label as the last child of the parent. Its width follows its
    // text, so w is not a reliable measure afterwards; callers that need the real extent ask the
    // label.
    Orv2::Label* Text(Orv2::GameNode* parent, std::string const& font, std::string const& section, float x, float y,
                      float w, float h, std::string const& text, Orv2::eAnchorPoint anchor)
    {
        SmartPtr<Orv2::Label> const label(new Orv2::Label(static_cast<Orv2::Font*>(manager->GetResource(font, section)),
                                                          x, y, w, h, Orv2::TEXTWRAP_AUTOWIDTH));
        label->SetAnchorPoint(anchor);
        label->SetAlignH(Orv2::ALIGNH_CENTER);
        label->SetText(text);
        // Update comes after the font, alignment and text are set, so that a caller such as Title
        // can read a width that belongs to this text.
        label->Update();
        parent->AddChild(label);
        return label;
    }

    /// The scrapbook's brown silhouette of a keepsake not won yet: the keepsake's shape in
    /// 0x695A2E, drawn at alpha 0.3.
    Orv2::Sprite* Silhouette(Orv2::GameNode* parent, std::string const& keepsake, float x, float y)
    {
        // The shape is taken from frame 0 of the full-size keepsake in the attic's section, and
        // the new image gets exactly that frame's width and height so the two line up pixel for
        // pixel.
        Orv2::ImageFrame* const source = Picture(keepsake, SECTION_SCENE_ATTIC)->GetFrame(0);
        Orv2::Image* const image =
            Orv2::Renderer::g_Instance->CreateImageManaged(source->GetWidth(), source->GetHeight(), 1, 1);
        // Color takes alpha first, then red, green and blue. The whole rectangle gets the flat
        // brown here, and the copy of the keepsake's alpha after it cuts the shape out; the
        // faintness comes separately from the sprite's own alpha.
        Orv2::ImageUtils::FillRectColor(image->GetFrame(0), 0, 0, source->GetWidth(), source->GetHeight(),
                                        Orv2::Color(1, 0x69 / 255.0f, 0x5A / 255.0f, 0x2E / 255.0f));
        Orv2::ImageUtils::CopyAlpha(source, image->GetFrame(0));
        SmartPtr<Orv2::Sprite> const sprite(new Orv2::Sprite(x, y, image));
        sprite->SetAlpha(0.3f);
        parent->AddChild(sprite);
        return sprite;
    }

    /// How many pixels differ between two screens.
    static int Changed(std::vector<unsigned int> const& a, std::vector<unsigned int> const& b)
    {
        // Both screens must have the same size: the loop runs over the length of a and reads b at
        // the same index.
        int changed = 0;
        // The mask drops the top byte, so 0xFF102030 and 0x00102030 count as equal, while a
        // difference of one in a colour channel counts as a changed pixel. The comparison yields a
        // bool, which adds 0 or 1.
        for (std::size_t i = 0; i < a.size(); ++i)
            changed += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return changed;
    }

    /// Every container up to the current one shown open.
    void OpenContainers(Orv2::Scene* attic, int current)
    {
        // The string base, made of the number, an underscore and the container's name, serves both
        // as the picture's id and as the stem of its position keys. A renamed container therefore
        // needs its picture and its X and Y entries renamed with it.
        for (int n = 1; n <= current; ++n) {
            std::string const base =
                Number(n) + "_" + BasicProperties::GetString(TEXT_CONTAINER_NAME_PREFIX + Number(n));
            Add(attic, base, SECTION_SCENE_ATTIC,
                static_cast<float>(BasicProperties::GetInteger(base + CONST_X_SUFFIX)),
                static_cast<float>(BasicProperties::GetInteger(base + CONST_Y_SUFFIX)))
                ->SetCurrentFrame(1);
        }
    }

    /// The attic in the middle of the game: containers 1 to 4 done, 5 open with two keepsakes
    /// won, the third selected, and the mouse over container 9, not reached yet.
    void LayOutAttic(Orv2::Scene* attic)
    {
        // The one number that drives the layout: it sets how many containers stand open and which
        // slot entries are read, as in "5_1" to "5_4".
        int const current = 5;
        OpenContainers(attic, current);
        std::string const hovered = "9_" + BasicProperties::GetString(TEXT_CONTAINER_NAME_PREFIX + Number(9));
        // The outline has position keys of its own, apart from the container's X and Y, and is
        // placed by its top left corner. The lock that follows is placed by its centre.
        Add(attic, hovered + IMAGE_OUTLINE_SUFFIX, SECTION_SCENE_ATTIC,
            static_cast<float>(BasicProperties::GetInteger(hovered + CONST_OUTLINE_X_SUFFIX)),
            static_cast<float>(BasicProperties::GetInteger(hovered + CONST_OUTLINE_Y_SUFFIX)));
        Add(attic, IMAGE_LOCK, SECTION_SCENE_ATTIC, BasicProperties::GetFloat(hovered + CONST_LOCK_X_SUFFIX),
            BasicProperties::GetFloat(hovered + CONST_LOCK_Y_SUFFIX), Orv2::ANCHOR_CENTER);
        // The slots: two won (stars by score), the third selected on its big button.
        int const scores[] = {15, 11, 0, 0};
        // Slots count from 1 and scores from 0, hence s - 1 below. The scores array has four
        // entries, so NUM_SLOTS must not exceed four unless the array grows too.
        for (int s = 1; s <= NUM_SLOTS; ++s) {
            std::string const entry = BasicProperties::GetString(Number(current) + "_" + Number(s));
            float const x = BasicProperties::GetFloat(CONST_SLOT_PREFIX + Number(s) + CONST_X_SUFFIX);
            float const y = BasicProperties::GetFloat(CONST_SLOT_PREFIX + Number(s) + CONST_Y_SUFFIX);
            bool const selected = s == 3;
            Add(attic, selected ? IMAGE_BIG_KEEPSAKE_BACK : IMAGE_SMALL_KEEPSAKE_BACK, SECTION_SCENE_ATTIC, x, y,
                Orv2::ANCHOR_CENTER);
            // A score of 10 or more means won, and the star then takes the place of the small
            // keepsake instead of lying over it. Here slots 1 and 2 get stars, slots 3 and 4 get
            // keepsakes.
            if (scores[s - 1] >= 10) {
                Orv2::Sprite* const star =
                    Add(attic, IMAGE_COMPLETED_STAR_OVERLAY, Orv2::SECTION_DEFAULT, x, y, Orv2::ANCHOR_CENTER);
                // Frame 2 is for a full 15, frame 1 for 13 or 14 and frame 0 for 10 to 12, so the
                // 15 and the 11 here show frames 2 and 0. The scrapbook test repeats these limits
                // for its stars.
                star->SetCurrentFrame(scores[s - 1] == 15 ? 2 : scores[s - 1] >= 13 ? 1 : 0);
                star->SetScale(0.75f);
            } else {
                // The selected slot's keepsake is drawn at full size to suit its big button; the
                // others shrink to three quarters, the same scale as the stars.
                Add(attic, IMAGE_KEEPSAKE_PREFIX + entry + IMAGE_KEEPSAKE_SMALL_SUFFIX, SECTION_SCENE_ATTIC, x, y,
                    Orv2::ANCHOR_CENTER)
                    ->SetScale(selected ? 1.0f : 0.75f);
            }
        }
        // An entry is a three-letter location id, one separating character and one round digit.
        // "LEM_2", for example, splits into "LEM" and "2", so an id of another length or a
        // two-digit round would be cut wrongly.
        std::string const selected = BasicProperties::GetString(Number(current) + "_3");
        int const location = Varnel5::GetLocationNumber(selected.substr(0, 3));
        Text(attic, FONT_ATTIC_TITLE, SECTION_SCENE_ATTIC, BasicProperties::GetFloat(CONST_TITLE_X),
             BasicProperties::GetFloat(CONST_TITLE_Y), 200, 30,
             BasicProperties::GetString(Number(location) + TEXT_LOCATION_NAME_SUFFIX), Orv2::ANCHOR_TOP);
        // The separator's key gives its top left corner, unlike the two titles around it, whose
        // keys give the middle of their top edge.
        Add(attic, IMAGE_TITLE_SEPARATOR, SECTION_SCENE_ATTIC, BasicProperties::GetFloat(CONST_TITLE_SEPARATOR_X),
            BasicProperties::GetFloat(CONST_TITLE_SEPARATOR_Y));
        Text(attic, FONT_ATTIC_ROUND, SECTION_SCENE_ATTIC, BasicProperties::GetFloat(CONST_ROUND_TITLE_X),
             BasicProperties::GetFloat(CONST_ROUND_TITLE_Y), 200, 30,
             BasicProperties::GetString(Number(location) + "_" + selected.substr(4, 1) + TEXT_ROUND_TITLE_SUFFIX),
             Orv2::ANCHOR_TOP);
    }

    // Builds the scrapbook from a clone kept in m_Descriptions, like the attic, and moves it to
    // its place. It has no parent yet: the caller adds it to the attic after Dim, or the dimming
    // would lie over the book.
    SmartPtr<Orv2::Dialog> Book()
    {
        SmartPtr<Orv2::PropertyNode> const copy(
            Orv2::DataManager::g_Instance->GetDialogs()->GetNode(DIALOG_SCRAPBOOK)->Clone());
        m_Descriptions.push_back(copy);
        SmartPtr<Orv2::Dialog> const book(new Orv2::Dialog(copy));
        book->SetX(DIALOG_X);
        book->SetY(DIALOG_Y);
        return book;
    }

    /// Tabs, icons and edges as the scrapbook sets them for page p, and its separators.
    void LayOutTabs(Orv2::Dialog* book, int p)
    {
        auto part = [&](std::string const& name) { return Orv2::CheckCast<Orv2::Sprite>(book->GetChild(name, true)); };
        // Handles each page's left tab, right tab and icon together. A page after p shows its
        // right tab; p and the pages before it show their left tab.
        for (int n = NUM_PAGES; n >= 1; --n) {
            Orv2::Sprite* const left = part(TabName(true, n));
            Orv2::Sprite* const right = part(TabName(false, n));
            Orv2::Sprite* const icon = part(ICON_PREFIX + Number(n));
            // A fatal assertion leaves this helper only, not the test that called it, so a missing
            // part is reported while the caller carries on with a half-laid-out book.
            ASSERT_TRUE(left && right && icon) << n;
            (n > p ? left : right)->SetVisible(false);
            // The tab's size is read from the left tab for both sides, so the sums below apply lw
            // and lh even when the right tab is the one showing.
            float const w = icon->GetWidth(), h = icon->GetHeight(), lw = left->GetWidth(), lh = left->GetHeight();
            float x = 0, y = 0;
            // Say a location's tab is 40 wide and its icon 28. On the right side the icon goes to
            // the tab's x + 7 + 12 / 3, so x + 11; on the left 40 > 38 holds and it goes to x + 6.
            // When a tab is not large enough for its icon, the left x or the y falls back to 0.
            if (n < APPENDIX_PAGE) {
                y = lh > h ? left->GetY() - 1 : 0;
                x = n > p ? right->GetX() + 7 + (lw - w) / 3 : (lw > w + 10 ? left->GetX() + 6 : 0);
            } else {
                // The appendix icon follows whichever of its tabs is showing and ignores the
                // sizes. With the 4 added below, its y ends 3 above the tab's.
                x = p < APPENDIX_PAGE ? right->GetX() + 13 : left->GetX() + 6;
                y = (p < APPENDIX_PAGE ? right->GetY() : left->GetY()) - 7;
            }
            icon->SetX(x);
            icon->SetY(y + 4);
        }
        // Separator names count from 0 but their position keys from 1, so separator 0 reads key 1.
        for (int i = 0; i < NUM_PAGE_SEPARATORS; ++i) {
            Orv2::Sprite* const separator = part(COMPONENT_PAGE_SEPARATOR_PREFIX + Number(i));
            separator->SetX(BasicProperties::GetFloat(CONST_APPENDIX_PAGE_SEP_PREFIX + Number(i + 1) + CONST_X_SUFFIX));
            separator->SetY(BasicProperties::GetFloat(CONST_APPENDIX_PAGE_SEP_PREFIX + Number(i + 1) + CONST_Y_SUFFIX));
            // The last separator shows on a location page, and the appendix shows all but the
            // first. With three of them, that is number 2 on a location page and numbers 1 and 2
            // on the appendix.
            separator->SetVisible(p == APPENDIX_PAGE ? i > 0 : i == NUM_PAGE_SEPARATORS - 1);
        }
        // The stacking the scrapbook gives them: the right tabs under the right edge but the
        // next page's, the left tabs under the left edge but the open page's.
        std::vector<std::string> order;
        // Starts at the far end and stops at p + 2, so tabs nearer the open page come later and
        // lie over those farther away. Page p + 1 is held back until the right edge has been
        // listed.
        for (int n = NUM_PAGES; n >= p + 2; --n)
            order.insert(order.end(), {TabName(false, n), ICON_PREFIX + Number(n)});
        order.push_back(COMPONENT_PAGE_EDGE_RIGHT);
        // The appendix has no next page to bring in front of the right edge, so the step is
        // skipped there.
        if (p < APPENDIX_PAGE)
            order.insert(order.end(), {TabName(false, p + 1), ICON_PREFIX + Number(p + 1)});
        for (int n = 2; n <= NUM_PAGES; ++n)
            order.insert(order.end(), {TabName(true, n), ICON_PREFIX + Number(n)});
        order.push_back(COMPONENT_PAGE_EDGE_LEFT);
        // Some names occur twice, such as the icon of page p when p is above 1. The later mention
        // decides, which is how the open page's tab and icon end up above the left edge.
        order.insert(order.end(), {TabName(true, p), ICON_PREFIX + Number(p), ICON_PREFIX + Number(1)});
        // The parts are already in the book; the stacking relies on AddChild putting a part last
        // each time. A name that finds no sprite is skipped without failing.
        for (std::string const& name : order) {
            if (Orv2::Sprite* const sprite = part(name))
                book->AddChild(sprite);
        }
    }

    // Fills five "count of total" pairs. The array sizes in the parameters are not enforced by the
    // language, so each caller must pass at least five values in the order of COUNT_LABELS and
    // TOTAL_LABELS.
    void Counters(Orv2::Dialog* book, int const counts[5], int const totals[5])
    {
        for (int k = 0; k < 5; ++k) {
            auto* const count =
                Orv2::CheckCast<Orv2::Label>(book->GetChild(COUNT_LABELS[k], true));
            auto* const total =
                Orv2::CheckCast<Orv2::Label>(book->GetChild(TOTAL_LABELS[k], true));
            ASSERT_TRUE(count && total) << k;
            count->SetAnchorPoint(Orv2::ANCHOR_TOP);
            total->SetAnchorPoint(Orv2::ANCHOR_TOP);
            count->SetText(Number(counts[k]));
            total->SetText(Number(totals[k]));
            count->Update();
            total->Update();
            // The picture between the numbers is placed from the count label, and both labels are
            // then added again so that they come after it in the stacking.
            Add(book, IMAGE_OF, SECTION_DIALOG_SCRAPBOOK, count->GetX() + 15, count->GetY() + 8);
            book->AddChild(count);
            book->AddChild(total);
        }
    }

    // Puts the page's icon and name side by side, centred as one group on TITLE_CENTRE_X. Both are
    // added at 0, 0 first, because their places depend on the measured width of the text.
    void Title(Orv2::Dialog* book, int page)
    {
        std::string const text = BasicProperties::GetString(
            page == APPENDIX_PAGE ? std::string(TEXT_APPENDIX) : Number(page) + TEXT_LOCATION_NAME_SUFFIX);
        Orv2::Label* const title = Text(book, FONT_PAGE_TITLE, SECTION_SCENE_ATTIC, 0, 0, TITLE_W, TITLE_H, text,
                                        Orv2::ANCHOR_TOPLEFT);
        Orv2::Sprite* const icon = Add(book, ICON_PREFIX + Number(page), SECTION_DIALOG_SCRAPBOOK, 0, 0);
        // For a title 157 wide the group is 200, so left is 100 before the centre. An icon 41 wide
        // then starts at left + 2 and the text at left + 43, ending 100 past the centre. The last
        // test repeats this sum with its own 43, so the two must change together.
        float const left = TITLE_CENTRE_X - (title->GetWidth() + 43) / 2;
        icon->SetX(left + 2);
        icon->SetY(10);
        title->SetX(left + icon->GetWidth() + 2);
        title->SetY(9);
    }

    /// The attic dimmed behind the open book, as the attic dims it, its console showing Play Again.
    void Dim(Orv2::Scene* attic)
    {
        // Call this after LayOutAttic and before adding the book: the dark sheet becomes the
        // attic's last child and covers what was added earlier.
        ShowConsole(attic, true);
        Orv2::Image* const pixel = Orv2::Renderer::g_Instance->CreateImageManaged(1, 1, 1, 1);
        // Alpha is 0xDD of 255, about 0.87, so roughly an eighth of the room's brightness still
        // comes through the near-black tint.
        Orv2::ImageUtils::FillRect(pixel->GetFrame(0), 0, 0, 1, 1,
                                   Orv2::Color(0xDD / 255.0f, 0x09 / 255.0f, 0x03 / 255.0f, 0x0D / 255.0f));
        SmartPtr<Orv2::Sprite> const dim(new Orv2::Sprite(0, 0, pixel));
        // The single pixel is stretched over the full width but only down to CONSOLE_TOP, which
        // leaves the console undimmed.
        dim->SetDimension(WIDTH, CONSOLE_TOP);
        attic->AddChild(dim);
    }
};

} // namespace

TEST_F(AtticScreensDisplay, TheAtticShowsItsContainersSlotsAndConsole)
{
    SmartPtr<Orv2::Scene> const attic = Attic();
    // The bare room is drawn before anything is added, because LayOutAttic changes this same scene
    // and the comparison needs both states.
    std::vector<unsigned int> const empty = Draw(attic);
    LayOutAttic(attic);
    std::vector<unsigned int> const laidOut = Draw(attic);
    // The containers, slots and titles show over the room.
    EXPECT_GT(Changed(empty, laidOut), WIDTH * HEIGHT / 20);
    // Keeps the laid-out screen; the empty one serves the comparison alone.
    Keep(laidOut, "attic.png");
}

TEST_F(AtticScreensDisplay, AllSixteenContainersStandInTheAtticAtTheEnd)
{
    SmartPtr<Orv2::Scene> const attic = Attic();
    // No slots or titles are laid out here. The expectation in Add fails the test if a container's
    // picture is missing.
    OpenContainers(attic, NUM_CONTAINERS);
    Keep(Draw(attic), "attic-finished.png");
}

TEST_F(AtticScreensDisplay, TheScrapbookOpensAsABookOverTheDimmedAttic)
{
    SmartPtr<Orv2::Scene> const attic = Attic();
    LayOutAttic(attic);
    Dim(attic);
    SmartPtr<Orv2::Dialog> const book = Book();
    attic->AddChild(book);
    int const page = 1;
    LayOutTabs(book, page);
    Title(book, page);
    // Pages count from 1 and the identifiers from 0.
    std::string const id = Varnel5::g_LocationIdentifers[page - 1];
    // Rounds 1 to 3 won with 15, 13 and 10; 4 and 5 still to win.
    int const scores[] = {15, 13, 10, 6, 0};
    for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
        std::string const key = Number(page) + "_" + Number(r);
        // The stored places are shifted by the keepsake offsets to become places within the book;
        // the stars below take the same shift.
        float const x =
            BasicProperties::GetFloat(CONST_KEEPSAKE_LOCATION_PREFIX + key + CONST_X_SUFFIX) - KEEPSAKE_OFFSET_X;
        float const y =
            BasicProperties::GetFloat(CONST_KEEPSAKE_LOCATION_PREFIX + key + CONST_Y_SUFFIX) - KEEPSAKE_OFFSET_Y;
        std::string const keepsake = IMAGE_KEEPSAKE_PREFIX + id + "_" + Number(r);
        // An unwon round gets the silhouette and no star, so the last two scores, 6 and 0, look
        // alike.
        if (scores[r - 1] < 10) {
            Silhouette(book, keepsake, x, y);
            continue;
        }
        Add(book, keepsake, SECTION_SCENE_ATTIC, x, y);
        Add(book, IMAGE_COMPLETION_STARS, SECTION_DIALOG_SCRAPBOOK,
            BasicProperties::GetFloat(CONST_STAR_LOCATION_PREFIX + key + CONST_X_SUFFIX) - KEEPSAKE_OFFSET_X,
            BasicProperties::GetFloat(CONST_STAR_LOCATION_PREFIX + key + CONST_Y_SUFFIX) - KEEPSAKE_OFFSET_Y)
            ->SetCurrentFrame(scores[r - 1] == 15 ? 2 : scores[r - 1] >= 13 ? 1 : 0);
    }
    // These numbers are fixed samples and are not worked out from the scores above.
    int const counts[] = {2, 2, 0, 3, 1}, totals[] = {4, 2, 2, 3, 1};
    Counters(book, counts, totals);
    Keep(Draw(attic), "scrapbook.png");
}

TEST_F(AtticScreensDisplay, TheAppendixShowsKeysPhotosAndHeadings)
{
    SmartPtr<Orv2::Scene> const attic = Attic();
    LayOutAttic(attic);
    Dim(attic);
    SmartPtr<Orv2::Dialog> const book = Book();
    attic->AddChild(book);
    LayOutTabs(book, APPENDIX_PAGE);
    Title(book, APPENDIX_PAGE);
    for (int n = 1; n <= NUM_CONTAINERS; ++n) {
        Add(book, IMAGE_BONUS_KEY_PREFIX + Number(n), SECTION_SCENE_ATTIC,
            BasicProperties::GetFloat(CONST_APPENDIX_KEY_PREFIX + Number(n) + CONST_X_SUFFIX),
            BasicProperties::GetFloat(CONST_APPENDIX_KEY_PREFIX + Number(n) + CONST_Y_SUFFIX))
            ->SetAlpha(n <= 4 ? 1.0f : 0.4f);
    }
    for (int j = 1; j <= NUM_STORY_LOCATIONS; ++j) {
        // Photos fill rows of four: j = 6 gives column 1 and row 1, both counted from 0. PHOTO_Y
        // needs one entry for each row.
        Orv2::Sprite* const photo =
            Add(book, RoundData::IMAGE_COLLECTABLE_PREFIX + std::string(Varnel5::g_LocationIdentifers[j - 1]),
                Orv2::SECTION_DEFAULT, PHOTO_X + PHOTO_STEP_X * ((j - 1) % 4), PHOTO_Y[(j - 1) / 4]);
        photo->SetScale(PHOTO_SCALE);
        photo->SetAlpha(j <= 3 ? 1.0f : 0.18f);
    }
    for (auto const& heading : APPENDIX_HEADINGS) {
        Orv2::Label* const label =
            Text(book, FONT_APPENDIX_SUBTITLES, SECTION_DIALOG_SCRAPBOOK, BasicProperties::GetFloat(heading.x),
                 BasicProperties::GetFloat(heading.y), HEADING_W, HEADING_H, BasicProperties::GetString(heading.text),
                 Orv2::ANCHOR_TOPLEFT);
        // The spacing is set after Text has already updated the label, so a second Update is
        // needed to lay the text out again.
        label->SetExtraCharSpacing(1);
        label->Update();
    }
    Add(book, IMAGE_TROPHY_BUTTON, SECTION_DIALOG_SCRAPBOOK, TROPHY_BUTTON_X, TROPHY_BUTTON_Y);
    int const counts[] = {9, 5, 4, 7, 3}, totals[] = {48, 24, 24, 36, 12};
    Counters(book, counts, totals);
    Keep(Draw(attic), "scrapbook-appendix.png");
}

TEST_F(AtticScreensDisplay, EveryStoryRoundsTitleCardHoldsItsTitleOnALineAndItsStoryBetweenTitleAndOrnament)
{
    // The card as the title transition lays it out on the 800-pixel screen: the keepsake
    // centred at y 105, labels 600 wide centred at y 180 (title) and 300 (story), the
    // ornament centred at y 400.
    float const titleY = 180, textY = 300, ornamentY = 400, width = 600;
    Orv2::Font* const font =
        static_cast<Orv2::Font*>(manager->GetResource(RoundData::FONT_TITLE_CARD, Orv2::SECTION_DEFAULT));
    Orv2::Image* const ornament = Picture(RoundData::IMAGE_TRANSITION_ORNAMENT, Orv2::SECTION_DEFAULT);
    ASSERT_TRUE(font && ornament);
    // The height is passed as 0 and the text wraps at the given width, so the measured height
    // tells how many lines it took.
    auto label = [&](float y, std::string const& text) {
        SmartPtr<Orv2::Label> const made(new Orv2::Label(font, WIDTH / 2.0f, y, width, 0, Orv2::TEXTWRAP_WORDWRAP));
        made->SetAnchorPoint(Orv2::ANCHOR_CENTER);
        made->SetAlignH(Orv2::ALIGNH_CENTER);
        made->SetText(text);
        made->Update();
        return made;
    };
    SmartPtr<Orv2::GameNode> shown;
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        std::string const id = Varnel5::g_LocationIdentifers[location - 1];
        for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
            std::string const title = BasicProperties::GetString(Number(location) + TEXT_LOCATION_NAME_SUFFIX) +
                                      BasicProperties::GetString(Varnel5::SceneAttic::TEXT_TITLE_SEPARATOR) +
                                      BasicProperties::GetString(Number(location) + "_" + Number(r) +
                                                                 TEXT_ROUND_TITLE_SUFFIX);
            SmartPtr<Orv2::Label> const titleLabel = label(titleY, title);
            SmartPtr<Orv2::Label> const story =
                label(textY, BasicProperties::GetString(id + "_" + Number(r) + TEXT_STORY_SUFFIX));
            // One line passes and two fail: with a line height of 20 the limit is 30, while two
            // lines take about 40.
            EXPECT_LE(titleLabel->GetHeight(), font->GetLineHeight() * 1.5f) << title;
            EXPECT_GT(story->GetTop(), titleLabel->GetTop() + titleLabel->GetHeight()) << id << " " << r;
            // The story is centred on its y, so a longer one grows both ways and is checked
            // against the title above and the ornament's top edge below. An ornament 40 high puts
            // that edge at 380.
            EXPECT_LT(story->GetTop() + story->GetHeight(), ornamentY - ornament->GetFrame(0)->GetHeight() / 2.0f)
                << id << " " << r << ": \"" << story->GetText() << "\"";
            // One card is kept as the sample picture; the others are measured and dropped.
            if (location == 3 && r == 5) {
                shown = new Orv2::GameNode("card");
                shown->AddChild(titleLabel);
                shown->AddChild(story);
                Orv2::Sprite* const keepsake = Add(shown, IMAGE_KEEPSAKE_PREFIX + id + "_" + Number(r) +
                                                              IMAGE_KEEPSAKE_SMALL_SUFFIX,
                                                   SECTION_SCENE_ATTIC, WIDTH / 2.0f, 105, Orv2::ANCHOR_CENTER);
                keepsake->SetVisible(true);
                Add(shown, RoundData::IMAGE_TRANSITION_ORNAMENT, Orv2::SECTION_DEFAULT, WIDTH / 2.0f, ornamentY,
                    Orv2::ANCHOR_CENTER);
            }
        }
    }
    // Fails if the loops never reach location 3, round 5, before the null node could be drawn.
    ASSERT_NE(shown, nullptr);
    Keep(Draw(shown), "title-card-story.png");
}

TEST_F(AtticScreensDisplay, EveryLocationAndRoundTitleFitsTheConsolesPlateAndThePagesTitleTheLeftPage)
{
    // The console's plate in the room's picture, and the left page's paper beside the book's edge.
    float const plateLeft = 14, plateRight = 246, pageLeft = 16, pageRight = 332, iconWidth = 43;
    // Owns the labels while raw pointers to them are measured. It is never drawn, so their y of 0
    // does not matter.
    SmartPtr<Orv2::GameNode> const holder(new Orv2::GameNode("titles"));
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        std::string const name = BasicProperties::GetString(Number(location) + TEXT_LOCATION_NAME_SUFFIX);
        std::vector<std::pair<Orv2::Label*, std::string>> console = {
            {Text(holder, FONT_ATTIC_TITLE, SECTION_SCENE_ATTIC, BasicProperties::GetFloat(CONST_TITLE_X), 0, 200, 30,
                  name, Orv2::ANCHOR_TOP),
             name}};
        for (int r = 1; r <= NUM_ROUNDS_PER_LOCATION; ++r) {
            std::string const title =
                BasicProperties::GetString(Number(location) + "_" + Number(r) + TEXT_ROUND_TITLE_SUFFIX);
            console.push_back({Text(holder, FONT_ATTIC_ROUND, SECTION_SCENE_ATTIC,
                                    BasicProperties::GetFloat(CONST_ROUND_TITLE_X), 0, 200, 30, title, Orv2::ANCHOR_TOP),
                               title});
        }
        for (auto const& [label, text] : console) {
            EXPECT_GE(label->GetLeft(), plateLeft) << text;
            EXPECT_LE(label->GetLeft() + label->GetWidth(), plateRight) << text;
        }
        Orv2::Label* const page =
            Text(holder, FONT_PAGE_TITLE, SECTION_SCENE_ATTIC, 0, 0, TITLE_W, TITLE_H, name, Orv2::ANCHOR_TOPLEFT);
        // The same sum as in Title. The page offers 332 - 16 = 316 pixels, so a name wider than
        // 273 cannot fit beside the 43 for the icon.
        float const left = TITLE_CENTRE_X - (page->GetWidth() + iconWidth) / 2;
        EXPECT_GE(left, pageLeft) << name;
        EXPECT_LE(left + iconWidth + page->GetWidth(), pageRight) << name;
    }
}

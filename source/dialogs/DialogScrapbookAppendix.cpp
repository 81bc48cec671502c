/*
 * Builds and refreshes what page 13 shows: the bonus keys, the collectable photos, the headings,
 * the trophy button and the enlarged photo that a click on a small one brings up. Objects are made
 * on first use, kept in smart pointer members and afterwards restyled, shown or faded out again.
 * What is unlocked or found is asked of the current player on each refresh, and with no player it
 * all counts as missing. A photo click arrives in a static callback, where an enlarged photo that
 * is already up takes the press first; Tick notes when a frame has passed with that photo visible,
 * which decides whether the press may hide it.
 */
#include "source/dialogs/DialogScrapbook.h"

#include "engine/core/Utils.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ResourceManager.h"
#include "source/scenes/SceneAttic.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

float const LOCKED_KEY_ALPHA = 0.4f;
float const PHOTO_SCALE = 0.18f;
float const MISSING_PHOTO_ALPHA = 0.18f;
// The photos lie in three rows of four.
int const PHOTO_COLUMNS = 4;
float const PHOTO_LEFT = 362.0f;
float const PHOTO_SPACING = 64.0f;
float const PHOTO_ROWS_Y[] = {94.0f, 163.0f, 232.0f};
int const PHOTO_INDEX = 1;
float const LARGE_PHOTO_X = 341.0f;
float const LARGE_PHOTO_Y = 43.0f;
float const TITLE_WIDTH = 300.0f;
float const TITLE_HEIGHT = 30.0f;
float const TITLE_CHAR_SPACING = 1.0f;
float const TROPHY_BUTTON_X = 126.0f;
float const TROPHY_BUTTON_Y = 403.0f;

// Null when there is no resource manager; callers hand the result on to their sprites without a
// check.
Orv2::Image* Picture(std::string const& name, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(name, section) : nullptr;
}

// The location counts from 1 and the identifier table from 0. Nothing is checked here, so callers
// must pass 1 to NUM_STORY_LOCATIONS.
std::string CollectableImage(int location)
{
    return DialogScrapbook::IMAGE_COLLECTABLE + std::string(g_LocationIdentifers[location - 1]);
}

/// A photo shown again at the alpha it had leaves the scripts nothing to tell it by: a fade-out
/// asked for when the page was left would still hide it. Its animations end here, as a fade-in
/// ends them for every other page object.
void CancelPendingFade(Orv2::GameNode* node)
{
    node->ObsoleteAllModifiers();
    node->ObsoleteAllAnimTreeModifiers();
}

} // namespace

// All keys are made in one pass, so a filled first slot means the whole set exists.
void DialogScrapbook::CreateBonusKeys()
{
    if (!m_BonusKeys[0].IsNull())
        return;
    for (int n = 1; n <= NUM_BONUS_KEYS; ++n) {
        // Key 3, for example, reads its place from APPENDIX_KEY_3_X and APPENDIX_KEY_3_Y, takes
        // the picture BONUS_KEY_3 and lands in slot 2.
        std::string const key = APPENDIX_KEY_KEY + std::to_string(n);
        Orv2::SmartPtr<Orv2::Sprite>& sprite = m_BonusKeys[n - 1];
        sprite = new Orv2::Sprite(Orv2::BasicProperties::GetFloat(key + KEY_X_SUFFIX),
                                  Orv2::BasicProperties::GetFloat(key + KEY_Y_SUFFIX),
                                  Picture(IMAGE_BONUS_KEY + std::to_string(n), SECTION_SCENE_ATTIC));
        sprite->SetVisible(false);
    }
}

// CreateBonusKeys must have run before, as the keys are used here without a null check.
void DialogScrapbook::UpdateBonusKeys()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int n = 1; n <= NUM_BONUS_KEYS; ++n) {
        Orv2::Sprite* const key = m_BonusKeys[n - 1];
        // The player counts bonus rounds from 0 and the keys count from 1, so key 1 asks about
        // round 0.
        key->SetAlpha(player && player->HasBonusRoundBeenCompleted(n - 1) ? 1.0f : LOCKED_KEY_ALPHA);
        PlaceInFrontOfPageFlip(key);
        FadeIn(key);
    }
}

// The photos are built on the first call, but the second loop runs on every call, so a photo found
// since the last visit becomes bright and clickable.
void DialogScrapbook::CreatePictureFrames()
{
    if (m_PictureFrames[0].IsNull()) {
        for (int j = 1; j <= NUM_PICTURE_FRAMES; ++j) {
            // Column and row come from the index counted from 0: photo 6 has index 5, so column 1
            // and row 1, which puts it at x = 362 + 64 = 426 and y = 163. PHOTO_ROWS_Y needs one
            // entry for each started row of four.
            float const x = PHOTO_LEFT + PHOTO_SPACING * static_cast<float>((j - 1) % PHOTO_COLUMNS);
            float const y = PHOTO_ROWS_Y[(j - 1) / PHOTO_COLUMNS];
            Orv2::SmartPtr<Orv2::OneFrameButton>& photo = m_PictureFrames[j - 1];
            photo = new Orv2::OneFrameButton(x, y, Picture(CollectableImage(j), Orv2::SECTION_DEFAULT), this,
                                             &OnClickPictureFrame);
            // The location number travels as the command text; OnClickPictureFrame parses it back
            // to know which photo to enlarge.
            photo->SetCommand(std::to_string(j));
            photo->SetScale(PHOTO_SCALE);
            PlaceBehindPageFlip(photo);
        }
    }
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    for (int j = 1; j <= NUM_PICTURE_FRAMES; ++j) {
        Orv2::OneFrameButton* const photo = m_PictureFrames[j - 1];
        bool const found = player && player->HasSpecialItemBeenFound(j, FI_TYPE_COLLECTABLE, PHOTO_INDEX);
        CancelPendingFade(photo);
        photo->SetAlpha(found ? 1.0f : MISSING_PHOTO_ALPHA);
        photo->SetEnabled(found);
        photo->SetVisible(true);
    }
}

// HideLargePictureFrame is asked before the sender is looked at: while an enlarged photo is up, a
// click on any small photo goes to it and opens nothing new.
void DialogScrapbook::OnClickPictureFrame(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const book = Orv2::CheckCast<DialogScrapbook>(target);
    auto const* const photo = Orv2::CheckCast<Orv2::OneFrameButton>(sender);
    if (!book || book->HideLargePictureFrame() || !photo)
        return;
    // A photo not yet found sits at alpha 0.18 and is disabled, so it fails this test twice over.
    if (photo->GetColor().GetAlpha() == 1.0f && photo->IsEnabled() && photo->IsVisible())
        book->EnlargePicture(Utils::ParseInt(photo->GetCommand()));
}

void DialogScrapbook::CreateLargePictureFrame()
{
    if (!m_LargePictureFrame.IsNull())
        return;
    // Starts without picture or size; EnlargePicture supplies both each time, so one sprite serves
    // all locations.
    m_LargePictureFrame = new Orv2::Sprite(0.0f, 0.0f, 0.0f, 0.0f);
    MakeLastChild(m_LargePictureFrame);
    m_LargePictureFrame->SetVisible(false);
}

void DialogScrapbook::EnlargePicture(int location)
{
    // Guards the table lookup in CollectableImage against a command that holds no valid location.
    if (location < 1 || location > NUM_STORY_LOCATIONS)
        return;
    CreateLargePictureFrame();
    m_LargePictureFrame->SetImage(Picture(CollectableImage(location), Orv2::SECTION_DEFAULT));
    m_LargePictureFrame->SetScale(1.0f);
    m_LargePictureFrame->SetAnchorPoint(Orv2::ANCHOR_TOPLEFT);
    m_LargePictureFrame->SetLocation(LARGE_PHOTO_X, LARGE_PHOTO_Y);
    // Repeated on every call, because other objects, such as the trophy button, are also moved to
    // the end of the children after this sprite was made.
    MakeLastChild(m_LargePictureFrame);
    m_LargePictureFrame->SetVisible(true);
    // Starts the wait for a frame anew; a value left over from an earlier photo would let a press
    // in this same update hide the new one.
    m_LargePictureShown = false;
}

bool DialogScrapbook::HideLargePictureFrame()
{
    if (m_LargePictureFrame.IsNull() || !m_LargePictureFrame->IsVisible())
        return false;
    // A press in the update that enlarged it (a double click's second) was pressed before the
    // photo could be seen: it stays, and the press is its all the same.
    if (m_LargePictureShown)
        m_LargePictureFrame->SetVisible(false);
    return true;
}

void DialogScrapbook::Tick(int ms)
{
    DialogVarnel5::Tick(ms);
    // This frame draws the enlarged photo; the presses of the next come after it showed.
    if (!m_LargePictureFrame.IsNull() && m_LargePictureFrame->IsVisible())
        m_LargePictureShown = true;
}

// Labels and their font are set up once, while position and text are read again on each call. The
// labels end up invisible, and ShowAppendixTitles decides whether they appear.
void DialogScrapbook::UpdateAppendixText()
{
    for (int i = 0; i < NUM_APPENDIX_TITLES; ++i) {
        Orv2::SmartPtr<Orv2::Label>& title = m_AppendixTitles[i];
        if (title.IsNull()) {
            Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
            Orv2::BaseObject* const resource =
                resources ? resources->GetResource(FONT_APPENDIX_SUBTITLES, SECTION_DIALOG_SCRAPBOOK) : nullptr;
            auto* const font = Orv2::CheckCast<Orv2::Font>(resource);
            title = new Orv2::Label(font, 0.0f, 0.0f, TITLE_WIDTH, TITLE_HEIGHT, Orv2::TEXTWRAP_AUTOWIDTH);
            title->SetExtraCharSpacing(TITLE_CHAR_SPACING);
        }
        title->SetLocation(Orv2::BasicProperties::GetFloat(APPENDIX_TITLE_X_KEYS[i]),
                           Orv2::BasicProperties::GetFloat(APPENDIX_TITLE_Y_KEYS[i]));
        title->SetText(Orv2::BasicProperties::GetString(APPENDIX_TITLE_TEXTS[i]));
        title->SetVisible(false);
        title->Update();
        PlaceInFrontOfPageFlip(title);
    }
}

// The order counts: the labels must exist before they are faded, and all are faded out before the
// page is checked, so on any page but 13 the call leaves them hidden.
void DialogScrapbook::ShowAppendixTitles()
{
    UpdateAppendixText();
    HideAppendixTitles();
    if (g_CurrentScrapbookPage != APPENDIX_PAGE)
        return;
    for (auto const& title : m_AppendixTitles)
        FadeIn(title);
}

void DialogScrapbook::HideAppendixTitles()
{
    for (auto const& title : m_AppendixTitles)
        FadeOut(title);
}

void DialogScrapbook::ShowTrophyButton()
{
    if (m_TrophyButton.IsNull()) {
        m_TrophyButton = new Orv2::OneFrameButton(TROPHY_BUTTON_X, TROPHY_BUTTON_Y,
                                                  Picture(IMAGE_TROPHY_BUTTON, SECTION_DIALOG_SCRAPBOOK), this,
                                                  &OnButtonTrophyClick);
        m_TrophyButton->SetCommand(CMD_TROPHY_BUTTON);
    }
    MakeLastChild(m_TrophyButton);
    FadeIn(m_TrophyButton);
}

// The button is null until ShowTrophyButton has run once, and it is passed on as it is.
void DialogScrapbook::HideTrophyButton()
{
    FadeOut(m_TrophyButton);
}

void DialogScrapbook::HidePictureFrames()
{
    for (auto const& photo : m_PictureFrames)
        FadeOut(photo);
}

void DialogScrapbook::HideBonusKeys()
{
    for (auto const& key : m_BonusKeys)
        FadeOut(key);
}

void DialogScrapbook::OnButtonTrophyClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const book = Orv2::CheckCast<DialogScrapbook>(target);
    // The book stays open over the attic until the room is on the way.
    if (!book || !book->StartTrophyRoom())
        return;
    // Set before the attic is told, so that GetPickedKeepsake already answers null if it is asked
    // during the closing.
    book->m_Closing = true;
    if (CurrentAttic()) {
        SceneAttic::HideDim();
        SceneAttic::CloseScrapbook(false);
    }
    book->CreateStandardHideAnimation();
    Varnel5Action(book, nullptr);
}

// Null for a number outside 1 to NUM_BONUS_KEYS, and also before CreateBonusKeys has run.
Orv2::Sprite* DialogScrapbook::GetBonusKey(int number) const
{
    return number >= 1 && number <= NUM_BONUS_KEYS ? m_BonusKeys[number - 1].Get() : nullptr;
}

Orv2::OneFrameButton* DialogScrapbook::GetPictureFrame(int location) const
{
    return location >= 1 && location <= NUM_PICTURE_FRAMES ? m_PictureFrames[location - 1].Get() : nullptr;
}

Orv2::Sprite* DialogScrapbook::GetLargePictureFrame() const
{
    return m_LargePictureFrame;
}

Orv2::OneFrameButton* DialogScrapbook::GetTrophyButton() const
{
    return m_TrophyButton;
}

Orv2::Label* DialogScrapbook::GetAppendixTitle(int index) const
{
    return index >= 0 && index < NUM_APPENDIX_TITLES ? m_AppendixTitles[index].Get() : nullptr;
}

} // namespace Varnel5

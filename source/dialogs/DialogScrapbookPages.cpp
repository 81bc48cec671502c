/*
 * Fills the pages of the story locations and the counters of special items, which the appendix
 * reuses with totals for the whole game. One set of keepsakes, silhouettes and stars serves all
 * locations: the create methods dress it for the current page, and the update methods then choose
 * what each round shows. The steps depend on each other, since positions must be read before
 * objects are placed, scores turned into round states before anything is updated, and keepsakes
 * dressed before silhouettes are cut from them. Mouse moves carry a highlight from keepsake to
 * keepsake. A click tints a keepsake as the pick, and a click on the tinted one asks the attic to
 * replay its round.
 */
#include "source/dialogs/DialogScrapbook.h"

#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ResourceManager.h"
#include "source/scenes/SceneAttic.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

// The typed positions name the keepsake's and star's corner on the whole page spread; the
// book draws from its own left edge.
float const POSITION_OFFSET_X = 68.0f;
float const POSITION_OFFSET_Y = 2.0f;
float const SILHOUETTE_ALPHA = 0.3f;
float const OF_OFFSET_X = 15.0f;
float const OF_OFFSET_Y = 8.0f;
// A round is collected from this best score on; the star frames from their scores on.
int const COLLECTED_SCORE = 10;
int const SILVER_SCORE = 13;
int const GOLD_SCORE = 15;

// The most of each kind a location holds, and the whole game.
int const LOCATION_TOTALS[DialogScrapbook::NUM_SPECIAL_KINDS] = {4, 2, 2, 3, 1};
// Each entry is the location total times the 12 locations, such as 4 * 12 = 48 hints and 3 * 12 =
// 36 exploding cans. Both tables follow the order of eSpecialKind and have to change together.
int const GAME_TOTALS[DialogScrapbook::NUM_SPECIAL_KINDS] = {48, 24, 24, 36, 12};

Orv2::Image* Picture(std::string const& name, char const* section)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    return resources ? resources->GetImage(name, section) : nullptr;
}

// A key typed as x = 168 and y = 52 gives the point 100, 50 in the book's own coordinates.
Orv2::Point_t<float> TypedPosition(std::string const& key)
{
    return Orv2::Point_t<float>(
        Orv2::BasicProperties::GetFloat(key + DialogScrapbook::KEY_X_SUFFIX) - POSITION_OFFSET_X,
        Orv2::BasicProperties::GetFloat(key + DialogScrapbook::KEY_Y_SUFFIX) - POSITION_OFFSET_Y);
}

// Location 3 and round 2 with the prefix KEEPSAKE_LOCATION_ give KEEPSAKE_LOCATION_3_2, to which
// TypedPosition adds _X and _Y.
std::string RoundKey(char const* prefix, int location, int round)
{
    return prefix + std::to_string(location) + "_" + std::to_string(round);
}

} // namespace

// Tested from the highest score down, so the first match wins: 15 and more give frame 2, 13 and 14
// frame 1, 10 to 12 frame 0, and 9 or less no star. The lowest star starts at the same score that
// makes a round collected, so a collected round has a star and an uncollected one has none.
int DialogScrapbook::StarFrame(int score)
{
    if (score >= GOLD_SCORE)
        return 2;
    if (score >= SILVER_SCORE)
        return 1;
    return score >= COLLECTED_SCORE ? 0 : -1;
}

// Reads the positions of all locations in one go, not just those of the current page.
// CreateKeepsakesAndButtons and UpdateStars take their places from these tables, so this has to
// run before them.
void DialogScrapbook::GetKeepsakeLocations()
{
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        for (int round = 1; round <= NUM_ROUNDS; ++round) {
            m_KeepsakeLocations[location - 1][round - 1] =
                TypedPosition(RoundKey(KEEPSAKE_LOCATION_KEY, location, round));
            m_StarLocations[location - 1][round - 1] = TypedPosition(RoundKey(STAR_LOCATION_KEY, location, round));
        }
    }
}

// The page number doubles as the location number, which holds for pages 1 to 12.
// UpdateKeepsakeStates, UpdateKeepsakeSilhouettes and UpdateStars read the states left here, so
// this must run again after each page change and before them.
void DialogScrapbook::CalcKeepsakeAndStarStates()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    int const page = static_cast<int>(g_CurrentScrapbookPage);
    for (int round = 1; round <= NUM_ROUNDS; ++round) {
        RoundState& state = m_RoundStates[round - 1];
        // Without a player each round scores 0, so the page shows silhouettes and no stars.
        state.score = player ? player->GetRoundScore(page, round) : 0;
        state.collected = state.score >= COLLECTED_SCORE ? 1 : 0;
    }
}

// The page must be a story location from 1 to 12: it indexes the identifier and position tables
// unchecked, and the appendix would reach past their end.
void DialogScrapbook::CreateKeepsakesAndButtons()
{
    int const page = static_cast<int>(g_CurrentScrapbookPage);
    std::string const location = g_LocationIdentifers[page - 1];
    for (int round = 1; round <= NUM_ROUNDS; ++round) {
        Orv2::SmartPtr<Keepsake>& keepsake = m_Keepsakes[round - 1];
        // The keepsake objects are made once and dressed anew for each page, so a pointer to one
        // stands for a round slot and not for a certain location's keepsake.
        if (keepsake.IsNull())
            keepsake = new Keepsake();
        std::string const name = IMAGE_KEEPSAKE + location + "_" + std::to_string(round);
        keepsake->SetImage(Picture(name, SECTION_SCENE_ATTIC));
        Orv2::Point_t<float> const& at = m_KeepsakeLocations[page - 1][round - 1];
        keepsake->SetLocation(at.x, at.y);
        keepsake->SetRoundNumber(round);
        keepsake->SetLocationName(Orv2::UTF8String(location));
        keepsake->SetCommand(name);
        PlaceBehindPageFlip(keepsake);
    }
}

// Picture, size, place and names are all copied from the keepsakes, so CreateKeepsakesAndButtons
// must have run for the same page first. The silhouette picture is cut again on each call, because
// the keepsake's picture changes with the page.
void DialogScrapbook::CreateKeepsakeSilhouettes()
{
    for (int round = 1; round <= NUM_ROUNDS; ++round) {
        Keepsake const* const keepsake = m_Keepsakes[round - 1];
        Orv2::SmartPtr<Keepsake>& silhouette = m_Silhouettes[round - 1];
        if (silhouette.IsNull())
            silhouette = new Keepsake();
        // A keepsake whose picture was not found has no image; a null frame is then passed on
        // instead of calling through a null pointer.
        Orv2::Image const* const image = keepsake->GetImage();
        silhouette->SetImage(Orv2::OneFrameButton::CreateSilhouette(
            image ? image->GetFrame(keepsake->GetCurrentFrame()) : nullptr, keepsake->GetWidth(),
            keepsake->GetHeight()));
        silhouette->SetEnabled(false);
        silhouette->SetLocation(keepsake->GetX(), keepsake->GetY());
        silhouette->SetRoundNumber(round);
        silhouette->SetLocationName(keepsake->GetLocationName());
        silhouette->SetAlpha(SILHOUETTE_ALPHA);
        PlaceBehindPageFlip(silhouette);
    }
}

void DialogScrapbook::CreateStars()
{
    if (!m_Stars[0].IsNull())
        return;
    for (auto& star : m_Stars) {
        // The origin is a placeholder; UpdateStars moves the star to its place on the current
        // page.
        star = new Orv2::Sprite(0.0f, 0.0f, Picture(IMAGE_COMPLETION_STARS, SECTION_DIALOG_SCRAPBOOK));
        star->SetVisible(false);
    }
}

void DialogScrapbook::CreateSpecialPieceText()
{
    // The test is on a sprite made here and not on a label, because a label the layout lacks stays
    // null and could not tell whether this method has run.
    if (!m_OfSprites[0].IsNull())
        return;
    for (int kind = 0; kind < NUM_SPECIAL_KINDS; ++kind) {
        // The labels belong to the layout and are just looked up; a missing one, or a child that
        // is no label, leaves null, which SetCounter skips.
        m_CountLabels[kind] = Orv2::CheckCast<Orv2::Label>(FindLayoutChild(COUNT_LABELS[kind]));
        m_TotalLabels[kind] = Orv2::CheckCast<Orv2::Label>(FindLayoutChild(TOTAL_LABELS[kind]));
        for (Orv2::Label* const label : {m_CountLabels[kind].Get(), m_TotalLabels[kind].Get()}) {
            if (label)
                label->SetAnchorPoint(Orv2::ANCHOR_TOP);
        }
        // The word between the two numbers is placed relative to the count label, 15 further in x
        // and 8 in y. Without that label the offsets are applied to 0, 0.
        Orv2::Label const* const count = m_CountLabels[kind];
        m_OfSprites[kind] = new Orv2::Sprite((count ? count->GetX() : 0.0f) + OF_OFFSET_X,
                                             (count ? count->GetY() : 0.0f) + OF_OFFSET_Y,
                                             Picture(IMAGE_OF, SECTION_DIALOG_SCRAPBOOK));
    }
}

// Keepsake and silhouette are counterparts: for each round this method shows the keepsake if it is
// collected, and UpdateKeepsakeSilhouettes shows the silhouette if it is not. Both test the same
// flag, so a round never asks for both.
void DialogScrapbook::UpdateKeepsakeStates()
{
    for (int round = 0; round < NUM_ROUNDS; ++round) {
        Keepsake* const keepsake = m_Keepsakes[round];
        if (!m_RoundStates[round].collected) {
            // Hidden at once and without a fade, since the same object may just have shown another
            // page's collected keepsake.
            keepsake->SetVisible(false);
            continue;
        }
        MakeLastChild(keepsake);
        keepsake->SetHoverActive(true);
        FadeIn(keepsake);
    }
}

void DialogScrapbook::UpdateKeepsakeSilhouettes()
{
    for (int round = 0; round < NUM_ROUNDS; ++round) {
        Keepsake* const silhouette = m_Silhouettes[round];
        silhouette->Reset();
        if (m_RoundStates[round].collected) {
            silhouette->SetVisible(false);
            continue;
        }
        MakeLastChild(silhouette);
        FadeIn(silhouette);
    }
}

// Works from the score and not the collected flag, because the score also picks the star's frame.
// A star that was not earned is hidden but still moved to this page's place; an earned one goes on
// to be raised and faded in.
void DialogScrapbook::UpdateStars()
{
    int const page = static_cast<int>(g_CurrentScrapbookPage);
    for (int round = 0; round < NUM_ROUNDS; ++round) {
        Orv2::Sprite* const star = m_Stars[round];
        int const frame = StarFrame(m_RoundStates[round].score);
        if (frame >= 0)
            star->SetCurrentFrame(frame);
        else
            star->SetVisible(false);
        Orv2::Point_t<float> const& at = m_StarLocations[page - 1][round];
        star->SetLocation(at.x, at.y);
        PlaceBehindPageFlip(star);
        if (frame < 0)
            continue;
        MakeLastChild(star);
        FadeIn(star);
    }
}

void DialogScrapbook::SetCounter(eSpecialKind kind, int count, int total)
{
    if (Orv2::Label* const label = m_CountLabels[kind]) {
        label->SetText(std::to_string(count));
        label->Update();
    }
    if (Orv2::Label* const label = m_TotalLabels[kind]) {
        label->SetText(std::to_string(total));
        label->Update();
    }
}

// Unlike UpdatePowerPieceGameTotals, this does not look the labels up itself.
// CreateSpecialPieceText must have run before, or SetCounter finds null labels and sets no text.
void DialogScrapbook::UpdatePowerPieceLocationText()
{
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    int const page = static_cast<int>(g_CurrentScrapbookPage);
    // The entries must stand in the order of eSpecialKind, because the index also picks the labels
    // and the total. The picture frame kind counts the collectables.
    int const counts[NUM_SPECIAL_KINDS] = {
        player ? player->GetNumHintsFoundThisContainer(page) : 0,
        player ? player->GetNumCamerasFoundThisContainer(page) : 0,
        player ? player->GetNumThermometersFoundThisContainer(page) : 0,
        player ? player->GetNumExplodingCansFoundThisContainer(page) : 0,
        player ? player->GetNumCollectablesFoundThisContainer(page) : 0,
    };
    for (int kind = 0; kind < NUM_SPECIAL_KINDS; ++kind)
        SetCounter(static_cast<eSpecialKind>(kind), counts[kind], LOCATION_TOTALS[kind]);
    ShowPowerPieceTotals();
}

// Uses the same labels as the location pages, so the numbers stay until one of the two methods
// writes them again. Each page change between a location and the appendix therefore needs the
// matching call.
void DialogScrapbook::UpdatePowerPieceGameTotals()
{
    CreateSpecialPieceText();
    Varnel5Player const* const player = Varnel5Player::GetCurrent();
    int const counts[NUM_SPECIAL_KINDS] = {
        player ? player->GetNumHintsFound() : 0,
        player ? player->GetNumCamerasFound() : 0,
        player ? player->GetNumThermometersFound() : 0,
        player ? player->GetNumExplodingCansFound() : 0,
        player ? player->GetNumCollectablesFound() : 0,
    };
    for (int kind = 0; kind < NUM_SPECIAL_KINDS; ++kind)
        SetCounter(static_cast<eSpecialKind>(kind), counts[kind], GAME_TOTALS[kind]);
    ShowPowerPieceTotals();
}

void DialogScrapbook::ShowPowerPieceTotals()
{
    // The kinds are listed by hand, and in another order than the enum's, so a new kind has to be
    // added here as well as in the tables.
    for (eSpecialKind const kind :
         {KIND_HINT, KIND_THERMOMETER, KIND_CAMERA, KIND_EXPLODING_CANS, KIND_PICTURE_FRAME}) {
        FadeIn(m_CountLabels[kind]);
        FadeIn(m_TotalLabels[kind]);
        PlaceBehindPageFlip(m_CountLabels[kind]);
        if (kind == KIND_CAMERA)
            MakeLastChild(m_TotalLabels[kind]);
    }
    for (auto const& of : m_OfSprites) {
        FadeIn(of);
        PlaceBehindPageFlip(of);
    }
}

// The panels are the layout's own children, looked up on first use. A lookup that finds nothing
// leaves null and is tried again on the next call.
void DialogScrapbook::ShowSpecialPieceAssets()
{
    for (int i = 0; i < 2; ++i) {
        if (m_CollectablesPanels[i].IsNull())
            m_CollectablesPanels[i] =
                Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(i == 0 ? COLLECTABLES_PANEL_1 : COLLECTABLES_PANEL_2));
        MakeLastChild(m_CollectablesPanels[i]);
        FadeIn(m_CollectablesPanels[i]);
    }
}

void DialogScrapbook::HideSpecialPieceAssets()
{
    for (int i = 0; i < 2; ++i) {
        // The lookup is repeated here so that hiding also works when ShowSpecialPieceAssets has
        // never run.
        if (m_CollectablesPanels[i].IsNull())
            m_CollectablesPanels[i] =
                Orv2::CheckCast<Orv2::Sprite>(FindLayoutChild(i == 0 ? COLLECTABLES_PANEL_1 : COLLECTABLES_PANEL_2));
        FadeOut(m_CollectablesPanels[i]);
    }
}

void DialogScrapbook::HideSpecialPieceText()
{
    // Makes sure the labels are known, so that they can be faded out even before any page has
    // filled them.
    CreateSpecialPieceText();
    for (int kind = 0; kind < NUM_SPECIAL_KINDS; ++kind) {
        FadeOut(m_CountLabels[kind]);
        FadeOut(m_TotalLabels[kind]);
        FadeOut(m_OfSprites[kind]);
    }
}

// Returns true just when the highlight passes to another keepsake. The first loop searches for one
// under the pointer that is not already highlighted; staying on the same keepsake or pointing at
// none gives false.
bool DialogScrapbook::OnMouseMoved(Orv2::MouseMessageData const& mouse)
{
    for (int round = 0; round < NUM_ROUNDS; ++round) {
        if (round == m_HoveredKeepsake || m_Keepsakes[round].IsNull() ||
            !m_Keepsakes[round]->IsInside(mouse.x, mouse.y))
            continue;
        if (m_HoveredKeepsake >= 0 && !m_Keepsakes[m_HoveredKeepsake].IsNull())
            m_Keepsakes[m_HoveredKeepsake]->SetHilight(false);
        m_HoveredKeepsake = round;
        m_Keepsakes[round]->SetHilight(true);
        return true;
    }
    // No new keepsake was found, so a hit here means the pointer is still on the highlighted one,
    // which is left alone.
    for (auto const& keepsake : m_Keepsakes) {
        if (!keepsake.IsNull() && keepsake->IsInside(mouse.x, mouse.y))
            return false;
    }
    // The pointer is over no keepsake: the index goes back to -1, so that entering the same
    // keepsake again counts as new and highlights it.
    m_HoveredKeepsake = -1;
    for (auto const& keepsake : m_Keepsakes) {
        if (!keepsake.IsNull())
            keepsake->SetHilight(false);
    }
    return false;
}

// Handles both clicks on a round: the first tints its keepsake as the pick, the second finds it
// tinted and asks for the replay. Returns whether the point lay on a visible keepsake or star,
// even if no replay came of it.
bool DialogScrapbook::KeepsakeClicked(float x, float y)
{
    bool hit = false;
    for (int round = 0; round < NUM_ROUNDS; ++round) {
        Orv2::SmartPtr<Keepsake> const keepsake = m_Keepsakes[round];
        Orv2::Sprite const* const star = m_Stars[round];
        bool const onKeepsake = !keepsake.IsNull() && keepsake->IsVisible() && keepsake->IsInside(x, y);
        // A star counts as part of its round, so a click on it picks the keepsake it belongs to.
        bool const onStar = star && star->IsVisible() && m_Stars[round]->IsInside(x, y);
        if (!onKeepsake && !onStar)
            continue;
        hit = true;
        // Clears the tint on all other rounds, so that the pick moves and does not add up.
        for (int other = 0; other < NUM_ROUNDS; ++other) {
            if (other != round && !m_Keepsakes[other].IsNull())
                m_Keepsakes[other]->SetTinted(false);
        }
        if (keepsake.IsNull())
            continue;
        SceneAttic* const attic = FindAtticScene();
        // Both values are written before either call to the attic below, and on the first click as
        // well as the second, so they name the clicked round by the time the attic acts.
        SceneAttic::g_SelectedKeepsakeName = keepsake->GetLocationName();
        SceneAttic::g_SelectedLocationRoundNumber = keepsake->GetRoundNumber();
        if (keepsake->IsTinted()) {
            // The attic replays exactly when Play Again would; otherwise the pick stays as it is.
            if (attic && attic->StartScrapbookReplay(keepsake->GetLocationName(),
                                                     static_cast<unsigned int>(keepsake->GetRoundNumber())))
                HandleCommand(CMD_CLOSE_NO_BUTTON_UPDATE, nullptr);
            return true;
        }
        keepsake->SetTinted(true);
        // Play Again follows the pick, so the attic looks at the book once the keepsake is tinted.
        if (attic)
            attic->UpdateButtons(BUTTONS_REPLAY_SELECTED);
    }
    return hit;
}

Keepsake* DialogScrapbook::GetPickedKeepsake() const
{
    // The tint alone does not answer the question: the keepsake objects outlive a page, so the
    // closing flag, the page range and the visibility are checked as well.
    if (m_Closing || g_CurrentScrapbookPage < 1 || g_CurrentScrapbookPage > NUM_STORY_LOCATIONS)
        return nullptr;
    for (auto const& keepsake : m_Keepsakes) {
        if (!keepsake.IsNull() && keepsake->IsTinted() && keepsake->IsVisible())
            return keepsake;
    }
    return nullptr;
}

// Rounds count from 1. Null comes back for a round out of range and also before the page objects
// have been made.
Keepsake* DialogScrapbook::GetKeepsake(int round) const
{
    return round >= 1 && round <= NUM_ROUNDS ? m_Keepsakes[round - 1].Get() : nullptr;
}

Keepsake* DialogScrapbook::GetSilhouette(int round) const
{
    return round >= 1 && round <= NUM_ROUNDS ? m_Silhouettes[round - 1].Get() : nullptr;
}

Orv2::Sprite* DialogScrapbook::GetStar(int round) const
{
    return round >= 1 && round <= NUM_ROUNDS ? m_Stars[round - 1].Get() : nullptr;
}

// The kind indexes the array directly, so it must be a real eSpecialKind value. Null means that
// the layout has no such label or that CreateSpecialPieceText has not run yet.
Orv2::Label* DialogScrapbook::GetCountLabel(eSpecialKind kind) const
{
    return m_CountLabels[kind];
}

Orv2::Label* DialogScrapbook::GetTotalLabel(eSpecialKind kind) const
{
    return m_TotalLabels[kind];
}

} // namespace Varnel5

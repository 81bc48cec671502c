/*
 * Runs one customer request from click to delivery. Two counters fall separately: PreGiveItem
 * lowers the claims at the click, GiveItem the deliveries on arrival, and between the two an item
 * is on its way. Matching goes by picture, so items with the same image are interchangeable. The
 * first entry of the list supplies the name and the hint picture, which is why GiveItem refreshes
 * both. Tick counts down the hint, thermometer and shake timers, and the two modes share the
 * bubble's one frame.
 */
#include "source/scenes/RequestBubble.h"

#include "engine/framework/GameTree.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Font.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Random.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneGame.h"

#include <algorithm>
#include <cmath>

namespace Varnel5 {

RequestBubble::RequestBubble(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& items, int count)
    : Sprite(0.0f, 0.0f, static_cast<Orv2::Image*>(nullptr)), m_Items(items), m_ToClaim(count), m_ToGive(count)
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    m_Scene = manager ? Orv2::CheckCast<SceneGameBase>(manager->GetCurrentMainScene()) : nullptr;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    SetImage(resources ? resources->GetImage(IMAGE_BUBBLE, SECTION_SCENE_GAME) : nullptr);
    SetCurrentFrame(FRAME_NORMAL);
    // Read after the image is set, because the bubble starts without one and both children are
    // placed by these values.
    float const width = GetWidth();
    float const height = GetHeight();

    m_HintPicture = new Orv2::Sprite(width * 0.5f, height * 0.5f, static_cast<Orv2::Image*>(nullptr));
    Orv2::GameTree::LinkNodeUnder(this, m_HintPicture);
    m_HintPicture->SetAnchorPoint(Orv2::ANCHOR_CENTER);

    auto* const font =
        resources ? Orv2::CheckCast<Orv2::Font>(resources->GetResource(FONT_REQUEST, Orv2::SECTION_DEFAULT)) : nullptr;
    m_Label = new Orv2::Label(font, std::floor(width * 0.5f), std::floor(height * 0.5f) - 2.0f,
                              width - 2.0f * TEXT_INSET, height - 2.0f * TEXT_INSET, Orv2::TEXTWRAP_WORDWRAP);
    Orv2::GameTree::LinkNodeUnder(this, m_Label);
    m_Label->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    m_Label->SetAlignH(Orv2::ALIGNH_CENTER);
    m_Label->SetLineHeight(LABEL_LINE_HEIGHT);

    UpdateLabelText();
    UpdateHintImage();
    m_Label->SetVisible(true);
    m_HintPicture->SetVisible(false);
}

RequestBubble::~RequestBubble() = default;

FindableItem* RequestBubble::GetRequestedItem() const
{
    return m_Items.empty() ? nullptr : m_Items[0].Get();
}

int RequestBubble::FindSamePicture(FindableItem const& item) const
{
    for (int i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i]->GetImage() == item.GetImage())
            return i;
    }
    return -1;
}

bool RequestBubble::IsItemRequested(FindableItem const& item, bool evenIfAllClaimed) const
{
    if (!evenIfAllClaimed && m_ToClaim <= 0)
        return false;
    return FindSamePicture(item) >= 0;
}

void RequestBubble::PreGiveItem(FindableItem const& item)
{
    if (FindSamePicture(item) < 0)
        return;
    --m_ToClaim;
    if (m_ToClaim <= 0 && m_ThermometerMode)
        SetThermometerMode(false);
    // Has to follow the thermometer step, which falls back to the hint frame while hint mode is
    // on; ShowHint then puts the plain frame back.
    if (m_HintMode)
        ShowHint(false);
}

void RequestBubble::GiveItem(FindableItem const& item)
{
    if (m_ToGive <= 0)
        return;
    int const index = FindSamePicture(item);
    if (index < 0)
        return;
    --m_ToGive;
    // Comes before the erase, so that the last delivery still finds an item to name; with an
    // emptied list the label would go blank. In a request for 3, the first delivery leaves 2, and
    // the label shows 2 and the plural.
    UpdateLabelText();
    m_Items.erase(m_Items.begin() + index, m_Items.begin() + index + 1);
    // The last hand-over leaves the picture as it was while the bubble fades.
    if (!m_Items.empty())
        UpdateHintImage();
}

void RequestBubble::ShowName(bool show)
{
    m_ShowName = show;
    m_Label->SetVisible(show);
}

void RequestBubble::ShowHint(bool on)
{
    m_HintMode = on;
    ShowName(!on);
    m_HintPicture->SetVisible(on);
    if (on) {
        SetCurrentFrame(FRAME_HINT);
        m_HintTimeMs = HINT_MS;
    } else {
        SetCurrentFrame(FRAME_NORMAL);
    }
}

void RequestBubble::SetThermometerMode(bool on)
{
    m_ThermometerMode = on;
    if (on) {
        m_ThermometerTimeMs = THERMOMETER_MS;
        if (auto* const round = Orv2::CheckCast<SceneGame>(m_Scene))
            round->UpdateThermometerBubble(this);
    } else {
        // Hint mode may still be running, so its frame comes back rather than the plain one.
        SetCurrentFrame(m_HintMode ? FRAME_HINT : FRAME_NORMAL);
    }
}

void RequestBubble::SetThermometerStage(int stage)
{
    SetCurrentFrame(stage);
}

void RequestBubble::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == COMMAND_THERMOMETER_ON)
        SetThermometerMode(true);
}

void RequestBubble::ShakeBubble()
{
    // A shake that starts while one runs keeps its place: the bubble would creep otherwise.
    if (m_ShakeTimeMs <= 0) {
        m_ShakeX = GetX();
        m_ShakeY = GetY();
    }
    m_ShakeTimeMs = SHAKE_MS;
    m_LastShakeMs = SHAKE_MS;
}

void RequestBubble::UpdateLabelText()
{
    FindableItem* const item = GetRequestedItem();
    if (!item) {
        m_Label->SetText(std::string());
        return;
    }
    std::string const& plural = item->GetItemNamePlural();
    std::string const& singular = item->GetItemNameSingular();
    // A text without a plural still names the thing ("scissors"); a count without any name
    // would leave the player a bare number to look for.
    std::string const& name = plural.empty() ? singular : plural;
    if (m_ToGive < 2 || name.empty())
        m_Label->SetText(singular);
    else
        m_Label->SetText(std::to_string(m_ToGive) + " " + name);
    FitLabelText();
}

void RequestBubble::FitLabelText()
{
    float const width = GetWidth() - 2.0f * TEXT_INSET;
    float const height = GetHeight() - 2.0f * TEXT_INSET;
    // A word wider than the room would be cut inside it; a bubble reads better smaller.
    float widestWord = 0.0f;
    std::string const& text = m_Label->GetText();
    for (std::size_t at = 0; at < text.size();) {
        // The last word has no space after it: find gives npos there, and min turns that into the
        // text's end.
        std::size_t const end = std::min(text.find(' ', at), text.size());
        float const word = m_Label->GetStringWidth(text.substr(at, end - at), Orv2::FONTWIDTH_LAYOUT, 0, -1);
        widestWord = std::max(widestWord, word);
        at = end + 1;
    }
    float scale = 1.0f;
    // Tries scales from 1 down in steps of 0.05. The wrap width is divided by the scale because it
    // counts in unscaled units: at 0.8 a room of 100 holds 125 of them. A widest word of 120 takes
    // 102 at 0.85 and 96 at 0.8, so the loop ends there if the lines also fit in height. At the
    // smallest scale it stops whether the text fits or not.
    for (;;) {
        m_Label->SetMaxWidth(width / scale);
        m_Label->Update();
        bool const fits = widestWord * scale <= width && m_Label->GetTextBounds().height * scale <= height;
        if (fits || scale <= MIN_TEXT_SCALE)
            break;
        scale = std::max(scale - TEXT_SCALE_STEP, MIN_TEXT_SCALE);
    }
    m_Label->SetScale(scale);
}

void RequestBubble::UpdateHintImage()
{
    FindableItem const* const item = GetRequestedItem();
    m_HintPicture->SetImage(item ? item->GetImage() : nullptr);
    float const pictureWidth = m_HintPicture->GetWidth();
    float const pictureHeight = m_HintPicture->GetHeight();
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f)
        return;
    // The tighter of the two ratios wins, so the proportions stay. With a bubble of 150 by 100 and
    // a picture of 200 by 160, the height gives 80 / 160 = 0.5 and the width 130 / 200 = 0.65, so
    // the scale is 0.5.
    float const scaleY = std::clamp((GetHeight() - 2.0f * PICTURE_MARGIN) / pictureHeight, 0.01f, 1.0f);
    float const scaleX = std::clamp((GetWidth() - 2.0f * PICTURE_MARGIN) / pictureWidth, 0.01f, 1.0f);
    m_HintPicture->SetScale(std::min(scaleX, scaleY));
}

void RequestBubble::Tick(int ms)
{
    // All three timers stand still during a pause; without a round scene nothing pauses them.
    if (m_Scene && m_Scene->IsPaused())
        return;
    if (m_HintMode) {
        m_HintTimeMs -= ms;
        if (m_HintTimeMs < 1) {
            m_HintTimeMs = 0;
            SceneGameBase::PlaySound(SOUND_LOSE_HINT);
            ShowHint(false);
        }
    }
    if (m_ThermometerMode) {
        m_ThermometerTimeMs -= ms;
        if (m_ThermometerTimeMs < 1) {
            m_ThermometerTimeMs = 0;
            SceneGameBase::PlaySound(SOUND_LOSE_HINT);
            SetThermometerMode(false);
        }
    }
    if (m_ShakeTimeMs > 0)
        UpdateShake(ms);
}

void RequestBubble::UpdateShake(int ms)
{
    m_ShakeTimeMs -= ms;
    if (m_ShakeTimeMs <= 0) {
        m_ShakeTimeMs = 0;
        SetLocation(m_ShakeX, m_ShakeY);
        return;
    }
    // Compares the time left at the last move with the time left now. With ticks of 16 ms, four
    // make 64 and wait, the fifth makes 80 and moves the bubble.
    if (m_LastShakeMs - m_ShakeTimeMs <= SHAKE_STEP_MS)
        return;
    m_LastShakeMs = m_ShakeTimeMs;
    Orv2::Random* const random = Orv2::Random::g_Instance;
    // Each step sets one axis from the kept place, not from the current one, so a shake strays at
    // most 1 on either axis. The other axis keeps its offset until it is drawn again or the shake
    // ends.
    switch (random ? random->GetInt(0, 4) : 0) {
    case 0:
        SetX(m_ShakeX + 1.0f);
        break;
    case 1:
        SetX(m_ShakeX - 1.0f);
        break;
    case 2:
        SetY(m_ShakeY + 1.0f);
        break;
    default:
        SetY(m_ShakeY - 1.0f);
        break;
    }
}

} // namespace Varnel5

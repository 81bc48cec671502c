#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/FindableItem.h"

#include <string>

namespace Orv2 {
class Label;
}

namespace Varnel5 {

class SceneGameBase;

/// A customer's request in the story round: a speech bubble asking for a number of items
/// of one kind (items that show the same picture). It shows the item's name with the count,
/// or in hint mode the item's picture; in thermometer mode its frame tells how close the
/// pointer is to a wanted item. A click claims an item at once, so that two clicks can't
/// serve one wish twice; the item is handed over when its flight to the bubble ends.
class RequestBubble : public Orv2::Sprite {
    ORV_RTTI("RequestBubble", &Orv2::Sprite::rtti)
public:
    // What the bubble reads from the data.
    static constexpr char IMAGE_BUBBLE[] = "iRequestBubble";
    static constexpr char FONT_REQUEST[] = "FontRequest";
    static constexpr char SOUND_LOSE_HINT[] = "SFX_UI_lose_hint";
    /// The bubble image's frames: the plain bubble and the hint bubble; in thermometer mode
    /// the frame is the stage the round gives.
    static constexpr int FRAME_NORMAL = 4;
    static constexpr int FRAME_HINT = 9;
    /// The script's thermometer sends it when it reaches the bubble.
    static constexpr char COMMAND_THERMOMETER_ON[] = "setThermModeTrue";

    static constexpr int HINT_MS = 40000;
    static constexpr int THERMOMETER_MS = 40000;
    static constexpr int SHAKE_MS = 500;
    /// A shake moves the bubble at most once in this many milliseconds and one more.
    static constexpr int SHAKE_STEP_MS = 70;
    /// The hint picture keeps this far from every edge of the bubble.
    static constexpr float PICTURE_MARGIN = 10.0f;
    /// The name keeps this far in from the bubble's sides, and its lines take no more than the
    /// bubble's height less twice this: its border and rounded corners leave no more room.
    static constexpr float TEXT_INSET = 16.0f;
    /// A name too long for that room is shrunk, by steps, down to this scale at most.
    static constexpr float MIN_TEXT_SCALE = 0.5f;
    static constexpr float TEXT_SCALE_STEP = 0.05f;
    static constexpr float LABEL_LINE_HEIGHT = 17.0f;

    /// Asks for count of the items (its own copy of the list) in the round that is current.
    RequestBubble(Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& items, int count);
    RequestBubble(RequestBubble const&) = delete;
    RequestBubble& operator=(RequestBubble const&) = delete;
    ~RequestBubble() override;

    /// "setThermModeTrue" starts thermometer mode; anything else is ignored.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Runs out hint and thermometer mode and moves a shake on; nothing while the round is paused.
    void Tick(int ms) override;

    /// The first of the items that can serve the request; null when none is left.
    FindableItem* GetRequestedItem() const;
    /// Whether one of the items shows the item's picture; false once everything is claimed
    /// unless evenIfAllClaimed.
    bool IsItemRequested(FindableItem const& item, bool evenIfAllClaimed) const;
    /// A click claims one of the wanted items: ends hint mode, and thermometer mode with
    /// the last claim.
    void PreGiveItem(FindableItem const& item);
    /// The item has arrived: counts it, drops one item of its picture from the list and
    /// shows what is still wanted.
    void GiveItem(FindableItem const& item);
    void ShowName(bool show);
    void ShowHint(bool on);
    void SetThermometerMode(bool on);
    void SetThermometerStage(int stage);
    /// Starts a short shake about the bubble's place.
    void ShakeBubble();
    /// The singular name, or the count and the plural while two or more are still to come;
    /// the singular stands in for a missing plural, and no name shows no count. The name is
    /// wrapped at words and shrunk where it would not fit inside the bubble whole.
    void UpdateLabelText();
    /// Shows the first item's picture, fitted into the bubble and never enlarged.
    void UpdateHintImage();
    void UpdateShake(int ms);

    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> const& GetItems() const { return m_Items; }
    int GetToClaim() const { return m_ToClaim; }
    int GetToGive() const { return m_ToGive; }
    Orv2::Sprite* GetHintPicture() const { return m_HintPicture; }
    Orv2::Label* GetLabel() const { return m_Label; }
    bool IsShowingName() const { return m_ShowName; }
    bool IsHintMode() const { return m_HintMode; }
    int GetHintTimeMs() const { return m_HintTimeMs; }
    bool IsThermometerMode() const { return m_ThermometerMode; }
    int GetThermometerTimeMs() const { return m_ThermometerTimeMs; }
    int GetShakeTimeMs() const { return m_ShakeTimeMs; }

private:
    /// The index of the first item that shows the item's picture; -1 when none does.
    int FindSamePicture(FindableItem const& item) const;
    /// Wraps the label's text into the bubble's room for it, shrunk until every word and
    /// every line fits.
    void FitLabelText();

    Orv2::OrvVector<Orv2::SmartPtr<FindableItem>> m_Items;
    int m_ToClaim;
    int m_ToGive;
    // The round owns its bubbles through the node tree.
    SceneGameBase* m_Scene = nullptr;
    Orv2::SmartPtr<Orv2::Sprite> m_HintPicture;
    Orv2::SmartPtr<Orv2::Label> m_Label;
    bool m_ShowName = true;
    bool m_HintMode = false;
    int m_HintTimeMs = 0;
    bool m_ThermometerMode = false;
    int m_ThermometerTimeMs = 0;
    float m_ShakeX = 0.0f;
    float m_ShakeY = 0.0f;
    int m_ShakeTimeMs = 0;
    int m_LastShakeMs = 0;
};

} // namespace Varnel5

#pragma once

#include "engine/core/UTF8String.h"
#include "engine/framework/iInputListener.h"
#include "engine/graphics/PixelSight.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/iHitMask.h"
#include "source/utils/GameConstants.h"

#include <memory>
#include <string>

namespace Varnel5 {

class SceneGameBase;

/// A clickable picture of a round scene: an item that customers ask for, a special item or
/// a decoy that only counts as a bad click. A press where it is drawn reports the item to its
/// round without consuming the press, so the items behind it and the round see it too; the
/// round hands the press to the picture a player sees there.
/// Requested items read their names from the string table on first use.
class FindableItem : public Orv2::Sprite, public Orv2::iInputListener, public Orv2::iHitMask {
    ORV_RTTI("FindableItem", &Orv2::Sprite::rtti, &Orv2::iInputListener::rtti, &Orv2::iHitMask::rtti)
public:
    using eFIType = Varnel5::eFIType;

    // What the data names.
    static constexpr char PROP_FINDABLE_ITEM_TYPE[] = "findableItemType";
    static constexpr char PROP_GROUP_ID[] = "groupIDnum";
    /// Followed by the location number, "_" and the group number.
    static constexpr char TEXT_ITEMNAME[] = "ITEMNAME_";
    /// An item text: the singular, optionally "!" and the plural, then this and one digit.
    static constexpr char ITEM_TEXT_DIFFICULTY_MARK = '@';
    static constexpr char ITEM_TEXT_PLURAL_MARK = '!';
    /// By bonus play mode: the word of an image name that puts a bonus item in that mode.
    /// The first of them the name holds, from mode 1 on, wins.
    static constexpr char const* BONUS_MODE_WORDS[] = {"", "BUILD", "MATCH", "COMBINE", "MOVE"};
    /// The difficulties a round's quotas know; any other value read from a text is no
    /// difficulty at all.
    static constexpr int MIN_DIFFICULTY = 1;
    static constexpr int MAX_DIFFICULTY = 4;

    /// Every kind takes a press where a player sees it: alone over the room, from half
    /// opaque on; among other pictures, where it gives the pixel the largest part of its
    /// colour (Orv2::PixelSight).
    static constexpr float HIT_THRESHOLD = Orv2::PixelSight::SEEN_ALONE;

    /// The sprite and hit-mask keys, then the kind, the group, the number from the name and
    /// the image name. The hit threshold is HIT_THRESHOLD whatever the data said.
    explicit FindableItem(Orv2::AbstractProperty* description);
    /// Copies everything and is marked as a copy; it reports to the same round.
    FindableItem(FindableItem const& other);
    FindableItem& operator=(FindableItem const&) = delete;
    ~FindableItem() override;

    /// Factory function of the type name "FindableItem".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override;
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    /// The sprite's text, then the singular name in double quotes and "; ".
    std::string ToString() const override;
    std::string ToStringShort() const override;
    /// Inside the shape and, unless the threshold is negative, drawn at least that opaque at
    /// the screen pixel (GetAlphaAt): where the item alone would be seen.
    bool IsInside(float x, float y) override;
    /// How opaque the item is drawn at the screen pixel that holds (x, y), from 0 to 1: its
    /// frame's alpha there as the renderer filters it, times the item's own alpha; 0 where
    /// the pixel's centre lies outside its shape, which the renderer leaves undrawn.
    float GetAlphaAt(float x, float y);
    /// Whether the pixel that holds (x, y) lies on the item's filled shape: every pixel its frame
    /// draws, whatever its alpha (an outline's faint fill counts), within a few pixels of them
    /// (the edge), and the gaps the drawing surrounds so closely that a small disk can't get in
    /// (between two lenses, inside a bent rod, under a low bridge); never open floor or wall
    /// 8 pixels or more from everything it draws. Never while the item itself is drawn at
    /// alpha 0. Made once for each picture, frame and mirroring.
    bool IsOnFilledShape(float x, float y);
    /// Whether a press at (x, y) is on the item: in a bonus round, where the thing is already
    /// found and only to be moved, anywhere on its filled shape; elsewhere where it is drawn at
    /// all, so that the round can tell which picture a player sees there.
    bool TakesPressAt(float x, float y);
    /// Draws the sprite; a highlighted item again, added in dark grey, so that it glows.
    void Render(Orv2::Graphics* graphics) override;

    /// Reports the item to its round when it is enabled and the press is on it (TakesPressAt);
    /// never consumes the press.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    /// The frame the item shows.
    Orv2::ImageFrame* GetHitMaskFrame() const override;

    /// Finds the round (the parent of the item's parent) and, for a requested item, reads
    /// its names and difficulty; in a bonus round also its pair data.
    void Initialize();

    /// Splits an item text as the round reads it: the name before the first "@", divided at
    /// its first "!" (past the first byte) into singular and plural, and the difficulty as
    /// the one character after the "@" (0 when it is no digit or missing). A text without
    /// "@" is all name.
    static void ParseItemString(std::string const& text, Orv2::UTF8String& singular, std::string& plural,
                                int& difficulty);
    /// How many special items of that kind a location holds, numbered from 1; 0 for the
    /// kinds whose numbers name no special item.
    static int GetSpecialItemCount(eFIType type);

    SceneGameBase* GetScene();
    bool GetIsItemA();
    int GetItemBonusMode();
    Orv2::UTF8String& GetItemNameSingular();
    std::string const& GetItemNamePlural();
    Orv2::UTF8String& GetItemString();
    int GetItemDifficulty();

    eFIType GetType() const { return m_Type; }
    bool IsCopy() const { return m_IsCopy; }
    bool IsClaimed() const { return m_Claimed; }
    void SetClaimed(bool claimed) { m_Claimed = claimed; }
    int GetItemNumber() const { return m_ItemNumber; }
    int GetGroupId() const { return m_GroupId; }
    bool IsHilighted() const { return m_Hilight; }
    void SetHilight(bool hilight) { m_Hilight = hilight; }
    bool IsDisabled() const { return m_Disabled; }
    void SetDisabled(bool disabled) { m_Disabled = disabled; }
    std::string const& GetImageName() const { return m_ImageName; }

private:
    void ReadItemNumber();
    class PressShape;

    /// Makes the filled shape of the frame shown, unless it is made already; false while the
    /// item shows no frame.
    bool PrepareFilledShape();

    eFIType m_Type = FI_TYPE_SCENERY;
    bool m_IsCopy = false;
    bool m_Claimed = false;
    int m_ItemNumber = -1;
    int m_GroupId = -1;
    int m_Difficulty = -1;
    int m_BonusMode = 0;
    bool m_Hilight = false;
    bool m_IsItemA = false;
    bool m_Disabled = false;
    std::string m_ImageName;
    Orv2::UTF8String m_ItemString;
    Orv2::UTF8String m_NameSingular;
    std::string m_NamePlural;
    // The round owns the item through the node tree.
    SceneGameBase* m_Scene = nullptr;
    /// The filled shape, and the picture, frame and mirroring it was made for (the picture
    /// held, so that no later picture can take its place in memory); a copy makes its own.
    std::unique_ptr<PressShape> m_FilledShape;
    Orv2::SmartPtr<Orv2::Image> m_FilledShapeImage;
    int m_FilledShapeFrame = -1;
    Orv2::BitFlags_t<Orv2::eFlipType> m_FilledShapeFlips;
};

} // namespace Varnel5

#include "source/scenes/FindableItem.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Mask.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/PolygonF.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/SceneGameBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("FindableItem", &FindableItem::OnData);

// The glow: the item drawn once more in this colour, added to what is behind it.
unsigned int const HILIGHT_COLOR = 0x505050u;

bool IsBonusPlayMode(int mode)
{
    return mode >= PLAY_MODE_BUILD && mode <= PLAY_MODE_MOVE;
}

bool EndsWith(std::string const& text, char const* ending)
{
    std::string const end(ending);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// How far beyond what a thing draws a press still takes it: its edge, so that a thin rod or a
/// stalk is no harder to hit than what a player aims at.
int const EDGE_RADIUS = 3;
/// A gap that a thing's shape surrounds so closely that no disk of this radius fits into it
/// (between two lenses, inside a bent rod, under a low bridge) takes a press too. Every pixel
/// it adds lies within this radius of what is drawn, so open floor or wall 8 pixels or more
/// from a thing never takes it, a pixel's filtering included.
int const GAP_RADIUS = 6;
/// The shape reaches this far beyond the drawn pixels.
int const SHAPE_REACH = std::max(EDGE_RADIUS, GAP_RADIUS);

using Word = std::uint64_t;
int const WORD_BITS = 64;

/// Half the width of the disk of that radius at that height from its centre: the pixels whose
/// centres lie within the radius.
int DiskHalfWidth(int radius, int dy)
{
    int half = 0;
    while ((half + 1) * (half + 1) + dy * dy <= radius * radius)
        ++half;
    return half;
}

/// A grid of pixels as bits, row after row in whole words, pixel x of a row at bit x % 64 of
/// its word x / 64; a pixel beyond the grid is unset.
class Bits {
public:
    Bits(int width, int height)
        : m_Width(width), m_Height(height), m_Words((width + WORD_BITS - 1) / WORD_BITS),
          m_Rows(std::size_t(m_Words) * std::size_t(height), 0)
    {
    }

    bool Get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_Width && y < m_Height &&
               (Row(y)[x / WORD_BITS] >> (x % WORD_BITS) & 1u) != 0;
    }
    void Set(int x, int y) { Row(y)[x / WORD_BITS] |= Word(1) << (x % WORD_BITS); }
    void Add(Bits const& other)
    {
        for (std::size_t i = 0; i < m_Rows.size(); ++i)
            m_Rows[i] |= other.m_Rows[i];
    }

    /// Every pixel within the radius of a set one (`grow`), or every pixel whose whole disk of
    /// that radius is set (not `grow`): each row grown or shrunk sideways by each half width
    /// of the disk, then the disk's rows gathered, a word at a time.
    Bits Morph(int radius, bool grow) const
    {
        std::vector<Bits> sideways(std::size_t(radius) + 1, *this);
        std::vector<Word> right(static_cast<std::size_t>(m_Words));
        std::vector<Word> left(static_cast<std::size_t>(m_Words));
        for (int half = 1; half <= radius; ++half) {
            for (int y = 0; y < m_Height; ++y) {
                Word const* const narrower = sideways[std::size_t(half) - 1].Row(y);
                Word* const out = sideways[std::size_t(half)].Row(y);
                Shift(narrower, right.data(), left.data());
                for (int i = 0; i < m_Words; ++i)
                    out[i] = grow ? narrower[i] | right[i] | left[i] : narrower[i] & right[i] & left[i];
                out[m_Words - 1] &= LastWordMask();
            }
        }
        Bits result(m_Width, m_Height);
        for (int y = 0; y < m_Height; ++y) {
            Word* const out = result.Row(y);
            std::fill(out, out + m_Words, grow ? Word(0) : ~Word(0));
            for (int dy = -radius; dy <= radius; ++dy) {
                int const from = y + dy;
                // Beyond the grid nothing is set.
                if (from < 0 || from >= m_Height) {
                    if (!grow)
                        std::fill(out, out + m_Words, Word(0));
                    continue;
                }
                Word const* const row = sideways[std::size_t(DiskHalfWidth(radius, dy))].Row(from);
                for (int i = 0; i < m_Words; ++i)
                    out[i] = grow ? out[i] | row[i] : out[i] & row[i];
            }
            out[m_Words - 1] &= LastWordMask();
        }
        return result;
    }

private:
    Word* Row(int y) { return m_Rows.data() + std::size_t(y) * std::size_t(m_Words); }
    Word const* Row(int y) const { return m_Rows.data() + std::size_t(y) * std::size_t(m_Words); }
    Word LastWordMask() const { return m_Width % WORD_BITS ? (Word(1) << (m_Width % WORD_BITS)) - 1 : ~Word(0); }

    /// The row moved one pixel towards larger x and one towards smaller x, unset pixels
    /// coming in.
    void Shift(Word const* row, Word* right, Word* left) const
    {
        for (int i = 0; i < m_Words; ++i) {
            right[i] = row[i] << 1 | (i > 0 ? row[i - 1] >> (WORD_BITS - 1) : 0);
            left[i] = row[i] >> 1 | (i + 1 < m_Words ? row[i + 1] << (WORD_BITS - 1) : 0);
        }
    }

    int m_Width;
    int m_Height;
    int m_Words;
    std::vector<Word> m_Rows;
};

} // namespace

/// The pixels of the item's own picture, as its frame is drawn and mirrored, that take a press;
/// the grid's origin lies SHAPE_REACH pixels above and left of the picture's box.
class FindableItem::PressShape {
public:
    PressShape(int left, int top, Bits bits) : m_Left(left), m_Top(top), m_Bits(std::move(bits)) {}
    bool Holds(Orv2::Point_t<float> const& local) const
    {
        return m_Bits.Get(static_cast<int>(std::floor(local.x)) - m_Left,
                          static_cast<int>(std::floor(local.y)) - m_Top);
    }

private:
    int m_Left;
    int m_Top;
    Bits m_Bits;
};

FindableItem::FindableItem(Orv2::AbstractProperty* description) : Sprite(description), iHitMask(description)
{
    Orv2::PropertyNode* const node = description ? description->ToNode() : nullptr;
    if (node) {
        if (node->HasProperty(PROP_FINDABLE_ITEM_TYPE))
            m_Type = static_cast<eFIType>(node->GetValue(PROP_FINDABLE_ITEM_TYPE)->ToInt());
        if (m_Type == FI_TYPE_REQUESTED && node->HasProperty(PROP_GROUP_ID))
            m_GroupId = node->GetValue(PROP_GROUP_ID)->ToInt();
        if (node->HasProperty(Orv2::PROP_IMAGE))
            m_ImageName = node->GetPropString(Orv2::PROP_IMAGE);
    }
    SetHitMaskThreshold(HIT_THRESHOLD);
    ReadItemNumber();
}

FindableItem::FindableItem(FindableItem const& other)
    : Sprite(other),
      iInputListener(other),
      iHitMask(other),
      m_Type(other.m_Type),
      m_IsCopy(true),
      m_Claimed(other.m_Claimed),
      m_ItemNumber(other.m_ItemNumber),
      m_GroupId(other.m_GroupId),
      m_Difficulty(other.m_Difficulty),
      m_BonusMode(other.m_BonusMode),
      m_Hilight(other.m_Hilight),
      m_IsItemA(other.m_IsItemA),
      m_Disabled(other.m_Disabled),
      m_ImageName(other.m_ImageName),
      m_ItemString(other.m_ItemString),
      m_NameSingular(other.m_NameSingular),
      m_NamePlural(other.m_NamePlural),
      m_Scene(other.m_Scene)
{
}

FindableItem::~FindableItem() = default;

Orv2::BaseObject* FindableItem::OnData(Orv2::AbstractProperty* data)
{
    return new FindableItem(data);
}

void FindableItem::ReadItemNumber()
{
    switch (m_Type) {
    case FI_TYPE_SCENERY:
    case FI_TYPE_COVER:
    case FI_TYPE_REQUESTED:
    case FI_TYPE_HINT:
    case FI_TYPE_THERMOMETER:
    case FI_TYPE_CAMERA:
    case FI_TYPE_EXPLODABLE:
        break;
    default:
        return;
    }
    std::string const& name = GetName();
    std::size_t const underscore = name.find('_');
    if (underscore == std::string::npos)
        return;
    int const number = Utils::ParseInt(name.substr(underscore + 1, 3));
    // The players file keeps each special item by this number: one past the location's
    // items of that kind would stand for an item of another location, or for none.
    int const count = GetSpecialItemCount(m_Type);
    if (count > 0 && (number < 1 || number > count)) {
        Orv2::Platform::OutputDebugString("FindableItem: \"" + name + "\" is no special item of this kind (1 to " +
                                              std::to_string(count) + "); its number is ignored\n",
                                          std::string());
        return;
    }
    m_ItemNumber = number;
}

int FindableItem::GetSpecialItemCount(eFIType type)
{
    switch (type) {
    case FI_TYPE_HINT:
        return NUM_HINT_ITEMS;
    case FI_TYPE_THERMOMETER:
        return NUM_THERMOMETERS;
    case FI_TYPE_CAMERA:
        return NUM_CAMERAS;
    case FI_TYPE_EXPLODABLE:
        return NUM_EXPLODABLES;
    default:
        return 0;
    }
}

Orv2::Interface* FindableItem::QueryInterface(Orv2::RTTI const& record)
{
    if (&record == &Orv2::iInputListener::rtti)
        return static_cast<Orv2::iInputListener*>(this);
    if (&record == &Orv2::iHitMask::rtti)
        return static_cast<Orv2::iHitMask*>(this);
    return Sprite::QueryInterface(record);
}

std::string FindableItem::ToString() const
{
    return Sprite::ToString() + " \"" + m_NameSingular.GetBytes() + "\"; ";
}

std::string FindableItem::ToStringShort() const
{
    return Sprite::ToStringShort() + " \"" + m_NameSingular.GetBytes() + "\"; ";
}

bool FindableItem::IsInside(float x, float y)
{
    if (GetHitMaskThreshold() >= 0.0f)
        return GetAlphaAt(x, y) >= GetHitMaskThreshold();
    Orv2::PolygonF const* const shape = GetPolygon();
    return shape && IsInsideShapeAndMask(*shape, ToLocal(x, y));
}

float FindableItem::GetAlphaAt(float x, float y)
{
    Orv2::PolygonF const* const shape = GetPolygon();
    if (!shape)
        return 0.0f;
    // The renderer fills the pixels whose centres its quads cover.
    Orv2::Point_t<float> const centre = ToLocal(std::floor(x) + 0.5f, std::floor(y) + 0.5f);
    if (!shape->Contains(Orv2::PolygonPointF(centre)))
        return 0.0f;
    return GetFrameAlphaAt(centre) * GetColor().GetAlpha();
}

bool FindableItem::PrepareFilledShape()
{
    Orv2::Image* const image = GetImage();
    Orv2::PolygonF const* const shape = GetPolygon();
    if (!image || !shape || !GetHitMaskFrame())
        return false;
    if (m_FilledShape && m_FilledShapeImage.Get() == image && m_FilledShapeFrame == GetCurrentFrame() &&
        m_FilledShapeFlips == GetFlips())
        return true;
    // The frame's alpha as it is drawn at the pixels' centres, which lie on its texels' centres
    // (GetFrameAlphaAt there), read in one go; nothing is drawn beyond the shape's box.
    Orv2::SmartPtr<Orv2::Mask> const alpha(new Orv2::Mask(GetHitMaskFrame(), Orv2::MASKTYPE_ALPHA, 0.0f));
    Orv2::MaskData const* const texels = alpha->IsLoaded() ? alpha->GetData() : nullptr;
    if (!texels || texels->GetBitsPerPixel() != 8)
        return false;
    Orv2::Rectangle_t<float> const& box = shape->GetBoundingRect();
    int const left = static_cast<int>(std::floor(box.x));
    int const top = static_cast<int>(std::floor(box.y));
    int const right = static_cast<int>(std::ceil(box.x + box.width));
    int const bottom = static_cast<int>(std::ceil(box.y + box.height));
    if (right <= left || bottom <= top)
        return false;
    int const width = texels->GetWidth();
    int const height = texels->GetHeight();
    bool const mirroredX = GetFlips().IsFlagSet(Orv2::FLIP_HORIZONTAL);
    bool const mirroredY = GetFlips().IsFlagSet(Orv2::FLIP_VERTICAL);
    Bits drawn(right - left + 2 * SHAPE_REACH, bottom - top + 2 * SHAPE_REACH);
    bool any = false;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        unsigned char const* const row =
            texels->GetPixels() + std::size_t(mirroredY ? height - 1 - y : y) * std::size_t(width);
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            if (row[mirroredX ? width - 1 - x : x] > 0) {
                drawn.Set(x - left + SHAPE_REACH, y - top + SHAPE_REACH);
                any = true;
            }
        }
    }
    // A frame that can't be read yet draws nothing: it is read again at the next press.
    if (!any)
        return false;
    // The closing: what no disk of GAP_RADIUS that misses the drawing reaches.
    Bits taken = drawn.Morph(GAP_RADIUS, true).Morph(GAP_RADIUS, false);
    taken.Add(drawn.Morph(EDGE_RADIUS, true));
    m_FilledShape = std::make_unique<PressShape>(left - SHAPE_REACH, top - SHAPE_REACH, std::move(taken));
    m_FilledShapeImage = image;
    m_FilledShapeFrame = GetCurrentFrame();
    m_FilledShapeFlips = GetFlips();
    return true;
}

bool FindableItem::IsOnFilledShape(float x, float y)
{
    if (GetColor().GetAlpha() <= 0.0f || !PrepareFilledShape())
        return false;
    return m_FilledShape->Holds(ToLocal(std::floor(x) + 0.5f, std::floor(y) + 0.5f));
}

bool FindableItem::TakesPressAt(float x, float y)
{
    SceneGameBase* const scene = GetScene();
    if (scene && IsBonusPlayMode(scene->GetPlayMode()))
        return IsOnFilledShape(x, y);
    return GetAlphaAt(x, y) > 0.0f;
}

void FindableItem::Render(Orv2::Graphics* graphics)
{
    Sprite::Render(graphics);
    if (m_Hilight)
        RenderGlow(graphics, HILIGHT_COLOR);
}

bool FindableItem::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    if (m_Disabled || !TakesPressAt(mouse.x, mouse.y))
        return false;
    if (SceneGameBase* const scene = GetScene())
        scene->AddClickedItem(*this);
    return false;
}

Orv2::ImageFrame* FindableItem::GetHitMaskFrame() const
{
    Orv2::Image const* const image = GetImage();
    return image ? image->GetFrame(GetCurrentFrame()) : nullptr;
}

void FindableItem::ParseItemString(std::string const& text, Orv2::UTF8String& singular, std::string& plural,
                                   int& difficulty)
{
    std::size_t const mark = text.find(ITEM_TEXT_DIFFICULTY_MARK);
    std::string const name = text.substr(0, mark);
    difficulty = mark == std::string::npos ? 0 : Utils::ParseInt(text.substr(mark + 1, 1));
    std::size_t const split = name.find(ITEM_TEXT_PLURAL_MARK);
    if (split != std::string::npos && split > 0) {
        singular = name.substr(0, split);
        plural = name.substr(split + 1);
    } else {
        singular = name;
        plural.clear();
    }
}

void FindableItem::Initialize()
{
    Orv2::GameNode const* const parent = GetParent();
    m_Scene = parent ? Orv2::CheckCast<SceneGameBase>(parent->GetParent()) : nullptr;
    if (m_Type == FI_TYPE_REQUESTED) {
        std::string const key = m_Scene ? TEXT_ITEMNAME + std::to_string(m_Scene->GetLocation()) + "_" +
                                               std::to_string(m_GroupId)
                                         : std::string();
        m_ItemString = key.empty() ? std::string() : Orv2::BasicProperties::GetString(key);
        ParseItemString(m_ItemString, m_NameSingular, m_NamePlural, m_Difficulty);
    }
    if (!m_Scene || !IsBonusPlayMode(m_Scene->GetPlayMode()))
        return;
    for (int mode = PLAY_MODE_BUILD; mode <= PLAY_MODE_MOVE; ++mode) {
        if (m_ImageName.find(BONUS_MODE_WORDS[mode]) != std::string::npos) {
            m_BonusMode = mode;
            break;
        }
    }
    if (m_Type == FI_TYPE_REQUESTED) {
        if (EndsWith(m_NameSingular, BonusItemPair::NAME_ENDING_A))
            m_IsItemA = true;
        else if (EndsWith(m_NameSingular, BonusItemPair::NAME_ENDING_B))
            m_IsItemA = false;
    }
}

SceneGameBase* FindableItem::GetScene()
{
    if (!m_Scene)
        Initialize();
    return m_Scene;
}

bool FindableItem::GetIsItemA()
{
    if (!m_Scene)
        Initialize();
    return m_IsItemA;
}

int FindableItem::GetItemBonusMode()
{
    if (!m_Scene)
        Initialize();
    return m_BonusMode;
}

Orv2::UTF8String& FindableItem::GetItemNameSingular()
{
    if (m_NameSingular.IsEmpty())
        Initialize();
    return m_NameSingular;
}

std::string const& FindableItem::GetItemNamePlural()
{
    if (m_NamePlural.empty())
        Initialize();
    return m_NamePlural;
}

Orv2::UTF8String& FindableItem::GetItemString()
{
    if (m_ItemString.IsEmpty())
        Initialize();
    return m_ItemString;
}

int FindableItem::GetItemDifficulty()
{
    if (m_Difficulty == -1)
        Initialize();
    return m_Difficulty;
}

} // namespace Varnel5

#include "source/scenes/FindableItem.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/graphics/Image.h"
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

using Corner = Orv2::Point_t<float>;

/// Positive when c lies to the left of the way from a to b, as the hull below turns.
float Turn(Corner const& a, Corner const& b, Corner const& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// The convex hull of the corners, each turn to the left, without corners on its edges
/// (the monotone chain: the lower chain left to right, then the upper one back).
std::vector<Corner> ConvexHull(std::vector<Corner> corners)
{
    std::sort(corners.begin(), corners.end(),
              [](Corner const& a, Corner const& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    if (corners.size() < 3)
        return corners;
    std::vector<Corner> hull(2 * corners.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0f)
            --k;
        hull[k++] = corners[i];
    }
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0f)
            --k;
        hull[k++] = corners[i];
    }
    hull.resize(k - 1);
    return hull;
}

bool InsideConvex(std::vector<Corner> const& hull, Corner const& point)
{
    if (hull.size() < 3)
        return false;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        if (Turn(hull[i], hull[(i + 1) % hull.size()], point) < 0.0f)
            return false;
    }
    return true;
}

} // namespace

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
    if (m_FilledShapeImage.Get() == image && m_FilledShapeFrame == GetCurrentFrame() &&
        m_FilledShapeFlips == GetFlips())
        return true;
    // Each row's first and last drawn pixel, as the alpha read gives it at the pixels' centres:
    // their corners span the hull of every drawn pixel.
    Orv2::Rectangle_t<float> const& box = shape->GetBoundingRect();
    int const left = static_cast<int>(std::floor(box.x));
    int const top = static_cast<int>(std::floor(box.y));
    int const right = static_cast<int>(std::ceil(box.x + box.width));
    int const bottom = static_cast<int>(std::ceil(box.y + box.height));
    std::vector<Corner> corners;
    for (int y = top; y < bottom; ++y) {
        int first = right;
        int last = left - 1;
        for (int x = left; x < right; ++x) {
            if (GetFrameAlphaAt(Corner(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) > 0.0f) {
                first = std::min(first, x);
                last = x;
            }
        }
        if (last < first)
            continue;
        for (int const x : {first, last + 1}) {
            corners.emplace_back(static_cast<float>(x), static_cast<float>(y));
            corners.emplace_back(static_cast<float>(x), static_cast<float>(y + 1));
        }
    }
    // A frame that can't be read yet draws nothing: it is read again at the next press.
    if (corners.empty())
        return false;
    m_FilledShape = ConvexHull(std::move(corners));
    m_FilledShapeImage = image;
    m_FilledShapeFrame = GetCurrentFrame();
    m_FilledShapeFlips = GetFlips();
    return true;
}

bool FindableItem::IsOnFilledShape(float x, float y)
{
    if (GetColor().GetAlpha() <= 0.0f || !PrepareFilledShape())
        return false;
    return InsideConvex(m_FilledShape, ToLocal(std::floor(x) + 0.5f, std::floor(y) + 0.5f));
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

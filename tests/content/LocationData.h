#pragma once
// The generated story locations, loaded through the engine as a round loads them: the
// scene store and item texts through the data manager, the rooms and item sheets
// through the resource manager.

#include "tests/content/GeneratedData.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/Sprite.h"

#include <set>
#include <string>
#include <vector>

namespace ContentTest {

inline char const* const LOCATION_STORE = "properties/locations.xml";
inline char const* const LOCATION_SECTIONS = "resources/locations.xml";
inline char const* const STORY_LOCATIONS[] = {"LEM", "BIK", "ICE", "REC", "LOC", "NEW",
                                              "DRI", "DOR", "SUM", "CUR", "BAR", "CUB"};

/// One component of a location scene, as its description gives it.
struct Placed {
    std::string type;
    std::string name;
    std::string image;
    std::string sheet;
    std::string section;
    int x;
    int y;
    int kind;
    int group;
    /// How the sprite lies and takes the room's light: radians, a factor, whether both turn
    /// about the picture's centre, and the colour as 0xAARRGGBB (white when absent).
    float rotation = 0;
    float scale = 1;
    bool pivotCentre = false;
    unsigned colour = 0xFFFFFFFFu;
};

/// The scene description's components in drawing order; empty when it has none.
inline std::vector<Placed> LocationComponents(char const* location)
{
    std::vector<Placed> placed;
    Orv2::PropertyNode* const scene = Orv2::DataManager::g_Instance->GetScenes()->GetNode(location);
    for (auto const& element : scene->GetVector("scenecomponents")->GetElements()) {
        Orv2::PropertyNode* const node = element->ToNode();
        Placed item{node->GetType(), node->GetPropString("name"), node->GetPropString("image"),
                    node->GetPropString("sheetid"), node->GetPropString("section"),
                    node->GetValue("x")->ToInt(), node->GetValue("y")->ToInt(),
                    node->GetValue("findableItemType")->ToInt(),
                    node->HasProperty("groupIDnum") ? node->GetValue("groupIDnum")->ToInt() : -1};
        if (node->HasProperty(Orv2::PROP_ROTATION))
            item.rotation = node->GetValue(Orv2::PROP_ROTATION)->ToFloat();
        if (node->HasProperty(Orv2::PROP_SCALE))
            item.scale = node->GetValue(Orv2::PROP_SCALE)->ToFloat();
        item.pivotCentre = node->GetPropString(Orv2::PROP_PIVOTPOINT) == Orv2::g_AnchorKeywords[Orv2::ANCHOR_CENTER];
        if (node->HasProperty(Orv2::PROP_COLOR))
            item.colour = static_cast<unsigned>(node->GetValue(Orv2::PROP_COLOR)->ToInt());
        placed.push_back(item);
    }
    return placed;
}

/// The picture a component shows, or null.
inline Orv2::ImageFrame* LocationFrame(Orv2::ResourceManager& manager, Placed const& item)
{
    Orv2::Image* const image = item.sheet.empty() ? manager.GetImage(item.image, item.section)
                                                  : manager.GetImage(item.image, item.section, item.sheet);
    return image ? image->GetFrame() : nullptr;
}

/// The string table and the scene descriptions of the location store.
inline void LoadLocationStore()
{
    Orv2::BasicProperties::CreateInstance();
    Orv2::DataManager::CreateInstance();
    Orv2::DataManager::g_Instance->AddFile(LOCATION_STORE);
    Orv2::DataManager::g_Instance->Reload();
}

inline void UnloadLocationStore()
{
    Orv2::DataManager::RemoveInstance();
    Orv2::BasicProperties::RemoveInstance();
}

class LocationData : public GeneratedData {
protected:
    void SetUp() override
    {
        GeneratedData::SetUp();
        manager->AddResourceFile(LOCATION_SECTIONS);
        manager->ParseResourceFiles();
        LoadLocationStore();
    }
    void TearDown() override
    {
        UnloadLocationStore();
        GeneratedData::TearDown();
    }

    /// Location number (1..12) of the identifier's position.
    static int Number(int index) { return index + 1; }
    static std::string Section(int index)
    {
        return "scenegame_" + std::to_string(Number(index)) + "_" + STORY_LOCATIONS[index];
    }

    static std::vector<Placed> Components(char const* location) { return LocationComponents(location); }

    Orv2::ImageFrame* Frame(Placed const& item) const { return LocationFrame(*manager, item); }
};

} // namespace ContentTest

/*
 * Checks how the settings object starts out, goes into a property node, comes back from one and is
 * copied. Input nodes are built in memory from key and text pairs, so loading also exercises the
 * conversion from text to flag or number. Saving and loading cover different sets of keys: four
 * are written, while the online flag, the games button and its URL are read if present but not
 * written.
 */
#include "engine/io/GameSettings.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::GameSettings;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::SmartPtr;

namespace {

// The texts are wrapped in std::string because a bare char pointer converts to bool more readily
// than to a string class. Returning a smart pointer lets a test pass the result straight to Load:
// the temporary keeps the node alive until that call ends.
SmartPtr<PropertyNode> NodeOf(std::initializer_list<std::pair<char const*, char const*>> values)
{
    SmartPtr<PropertyNode> node = new PropertyNode("", "");
    for (auto const& value : values)
        node->InsertProperty(new PropertyValue(value.first, "", std::string(value.second)));
    return node;
}

} // namespace

TEST(GameSettings, StartsWithTheDefaults)
{
    GameSettings const settings;
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_TRUE(settings.UseHints());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 1.0f);
    EXPECT_TRUE(settings.UseOnlineHighscores());
    EXPECT_TRUE(settings.ShowMoreGamesButton());
    EXPECT_EQ(settings.GetMoreGamesURL(), "");
    EXPECT_STREQ(settings.GetRTTI().GetName(), "GameSettings");
    EXPECT_TRUE(settings.GetRTTI().DerivesFrom(Orv2::BaseObject::rtti));
}

TEST(GameSettings, SavesTypedFlagsAndVolumes)
{
    GameSettings settings;
    settings.SetUseHints(false);
    settings.SetMusicVolume(0.75f);
    SmartPtr<PropertyNode> node = new PropertyNode("", "");
    settings.Save(node);

    // The order matters, as children are compared by index. A volume of 1.0f is written as "1",
    // without a fraction.
    const struct { char const* name; char const* type; char const* text; } expected[] = {
        {"fullscreen", "Boolean", "true"},
        {"usehints", "Boolean", "false"},
        {"soundvolume", "Float", "1"},
        {"musicvolume", "Float", "0.75"},
    };
    ASSERT_EQ(node->GetChildren().size(), 4);
    for (int i = 0; i < 4; ++i) {
        auto const* child = node->GetChildren()[i].Get();
        EXPECT_EQ(child->GetName(), expected[i].name);
        EXPECT_EQ(child->GetType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(child->ToValue()->ToString(), expected[i].text) << expected[i].name;
    }
    // A save aimed at the dummy node must leave no children behind in it.
    settings.Save(Orv2::dummyPropertyNode());
    EXPECT_TRUE(Orv2::dummyPropertyNode()->GetChildren().empty());
}

TEST(GameSettings, LoadsThePresentKeysAndKeepsTheRest)
{
    GameSettings settings;
    // The keys fullscreen and soundvolume are left out, so those two must keep their defaults of
    // true and 1.0.
    settings.Load(NodeOf({{"usehints", "false"}, {"musicvolume", "0.25"}, {"onlinescores", "0"},
                          {"showmoregames", "false"}, {"moregamesurl", "https://example.org/games"}}));
    EXPECT_TRUE(settings.IsFullscreen());
    EXPECT_FALSE(settings.UseHints());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.25f);
    EXPECT_TRUE(settings.UseOnlineHighscores()); // "0" is not "false"
    EXPECT_FALSE(settings.ShowMoreGamesButton());
    EXPECT_EQ(settings.GetMoreGamesURL(), "https://example.org/games");
}

TEST(GameSettings, LoadKeepsVolumesInRange)
{
    const struct { char const* text; float expected; } cases[] = {
        {"0.5", 0.5f},
        {"nan", 0.8f},     // no number: the current volume stays
        {"inf", 0.8f},
        {"1e40", 0.8f},    // beyond a float
        {"3", 1.0f},
        {"-2", 0.0f},
        {"loud", 0.0f},    // unreadable text reads as 0, as every float read does
    };
    for (auto const& c : cases) {
        GameSettings settings;
        // 0.8 is neither the default nor a limit, so the outcomes can be told apart: 0.8 means
        // kept, while 1 for "3" and 0 for "-2" mean clamped.
        settings.SetSoundVolume(0.8f);
        settings.Load(NodeOf({{"soundvolume", c.text}}));
        EXPECT_EQ(settings.GetSoundVolume(), c.expected) << c.text;
    }
}

TEST(GameSettings, CopyFromTakesTheEditableSettingsOnly)
{
    GameSettings edited;
    edited.SetFullscreen(false);
    edited.SetUseHints(false);
    edited.SetSoundVolume(0.1f);
    edited.SetMusicVolume(0.2f);
    // These two go in through Load. The copy must leave them out, so the target still shows its
    // own defaults: an empty URL and true.
    edited.Load(NodeOf({{"moregamesurl", "https://example.org"}, {"onlinescores", "false"}}));

    GameSettings settings;
    settings.CopyFrom(&edited);
    EXPECT_FALSE(settings.IsFullscreen());
    EXPECT_FALSE(settings.UseHints());
    EXPECT_EQ(settings.GetSoundVolume(), 0.1f);
    EXPECT_EQ(settings.GetMusicVolume(), 0.2f);
    EXPECT_EQ(settings.GetMoreGamesURL(), "");
    EXPECT_TRUE(settings.UseOnlineHighscores());
}

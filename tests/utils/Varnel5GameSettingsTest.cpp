/*
 * Checks the game's settings: their defaults, how stored keys replace them, when online scores are
 * on, and whose answer the consent to share is. The tests prepare a SettingsStore first and then
 * create the settings through the SettingsManager singleton, removing and creating the instance
 * again to play a restart. The consent belongs to the current player when there is one and to the
 * stored preference when there isn't.
 */
#include "source/utils/Varnel5GameSettings.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"

#include "source/utils/Varnel5Player.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/io/TempConfigHome.h"
#include "tests/io/TempDataHome.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::SettingsManager;
using Orv2::SettingsStore;
using Varnel5::Varnel5GameSettings;
using Varnel5::Varnel5Player;

namespace {

class Varnel5GameSettingsTest : public testing::Test {
protected:
    // TearDown runs before the members are destroyed, so both singletons are gone while the
    // temporary homes still exist.
    void TearDown() override
    {
        SettingsManager::RemoveInstance();
        Orv2::PlayerManager::RemoveInstance();
    }

    static Varnel5Player* AddPlayer(std::string const& name)
    {
        // The first call creates the manager and later ones add to it, so Ann and Bob end up in
        // the same one; the player added first stays current.
        Orv2::PlayerManager* const players =
            Orv2::PlayerManager::g_Instance ? Orv2::PlayerManager::g_Instance
                                            : Orv2::PlayerManager::CreateInstance(false, "1.0");
        return static_cast<Varnel5Player*>(players->AddPlayer(new Varnel5Player(name)));
    }

    TempConfigHome m_Home;
    TempDataHome m_Data;
};

} // namespace

TEST_F(Varnel5GameSettingsTest, AFirstStartIsQuieterAndSharesNothing)
{
    SettingsManager::CreateInstance(new Varnel5GameSettings());
    Varnel5GameSettings const* const settings = Varnel5GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSoundVolume(), 0.5f);
    EXPECT_EQ(settings->GetMusicVolume(), 0.5f);
    EXPECT_FALSE(settings->ShareOnline());
    EXPECT_TRUE(settings->IsFullscreen());
    EXPECT_TRUE(settings->UseHints());

    const struct { char const* key; char const* text; } expected[] = {
        {"fullscreen", "true"},  {"usehints", "true"},      {"soundvolume", "0.5"},
        {"musicvolume", "0.5"},  {"shareonline", "false"},
    };
    // Nothing was saved explicitly, so finding the keys here means that creating the settings
    // wrote the defaults.
    SettingsStore const store;
    for (auto const& e : expected) {
        std::string text;
        EXPECT_TRUE(store.ReadText("", e.key, text)) << e.key;
        EXPECT_EQ(text, e.text) << e.key;
    }
}

TEST_F(Varnel5GameSettingsTest, StoredPreferencesReplaceTheDefaults)
{
    {
        // Synchronize has to come before the settings are created, because they take their stored
        // values at that point.
        SettingsStore store;
        store.WriteText("", "shareonline", "true");
        store.WriteText("", "musicvolume", "0.25");
        store.Synchronize();
    }
    SettingsManager::CreateInstance(new Varnel5GameSettings());
    EXPECT_TRUE(Varnel5GameSettings::Instance()->ShareOnline());
    // A quarter and a half are exact in binary, so these floats can be compared with EXPECT_EQ.
    EXPECT_EQ(Varnel5GameSettings::Instance()->GetMusicVolume(), 0.25f);
    EXPECT_EQ(Varnel5GameSettings::Instance()->GetSoundVolume(), 0.5f);

    Varnel5GameSettings::Instance()->SetShareOnline(false);
    // This stands for a restart: the new object can know of the refusal only from the store.
    SettingsManager::RemoveInstance();
    SettingsManager::CreateInstance(new Varnel5GameSettings());
    EXPECT_FALSE(Varnel5GameSettings::Instance()->ShareOnline());
}

// Players sharing a machine each answer for themselves: one player's consent never sends
// another's name.
TEST_F(Varnel5GameSettingsTest, TheConsentIsTheCurrentPlayersOwnAnswer)
{
    Varnel5Player* const ann = AddPlayer("Ann");
    Varnel5Player* const bob = AddPlayer("Bob");
    SettingsManager::CreateInstance(new Varnel5GameSettings());
    Varnel5GameSettings* const settings = Varnel5GameSettings::Instance();

    // Ann was added first and is still current, so the answer is recorded for her and Bob's stays
    // open.
    settings->SetShareOnline(true);
    EXPECT_TRUE(ann->SharesOnline());
    EXPECT_FALSE(bob->HasAnsweredShareOnline());
    Orv2::PlayerManager::g_Instance->ChangePlayer("Bob");
    EXPECT_FALSE(settings->ShareOnline());
    // A refusal is an answer too: Bob now counts as asked, although he shares as little as before.
    settings->SetShareOnline(false);
    EXPECT_TRUE(bob->HasAnsweredShareOnline());
    Orv2::PlayerManager::g_Instance->ChangePlayer("Ann");
    EXPECT_TRUE(settings->ShareOnline());
}

TEST_F(Varnel5GameSettingsTest, TheStoredPreferenceAnswersForNoPlayer)
{
    {
        SettingsStore store;
        store.WriteText("", "shareonline", "true");
        store.Synchronize();
    }
    // With a player present the stored true must not be taken over: Ann hasn't answered, which
    // reads as no and must stay recorded as unanswered.
    Varnel5Player const* const ann = AddPlayer("Ann");
    SettingsManager::CreateInstance(new Varnel5GameSettings());
    EXPECT_FALSE(Varnel5GameSettings::Instance()->ShareOnline());
    EXPECT_FALSE(ann->HasAnsweredShareOnline());
}

// The game's data names no service as shipped: online scores are then off whatever the
// stored switch says, so that nothing offers a view, a switch or a question it can't serve.
TEST_F(Varnel5GameSettingsTest, OnlineScoresNeedBothOfTheServicesAddresses)
{
    char const REQUEST[] = "http://127.0.0.1:9/hs/request.php";
    char const SUBMIT[] = "http://127.0.0.1:9/hs/submit.php";
    const struct {
        char const* request; // null: the key is missing
        char const* submit;
        char const* onlineScores; // the stored switch; null: not stored
        bool online;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
        {REQUEST, nullptr, nullptr, false},
        {nullptr, SUBMIT, nullptr, false},
        {REQUEST, "", nullptr, false},
        {REQUEST, SUBMIT, nullptr, true},
        {REQUEST, SUBMIT, "true", true},
        {REQUEST, SUBMIT, "false", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.request ? c.request : "-") << " " << (c.submit ? c.submit : "-")
                                          << " " << (c.onlineScores ? c.onlineScores : "-"));
        // The properties and addresses have to be in place before the settings are created. Both
        // singletons go at the end of a case so that no address carries over to the next.
        Orv2::BasicProperties::CreateInstance();
        if (c.request)
            OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL", c.request);
        if (c.submit)
            OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL", c.submit);
        SettingsStore store;
        // The temporary home lasts for the whole test, so a case without a stored switch has to
        // remove a key that an earlier case may have left.
        if (c.onlineScores)
            store.WriteText("", "onlinescores", c.onlineScores);
        else
            store.Remove("onlinescores");
        store.Synchronize();
        SettingsManager::CreateInstance(new Varnel5GameSettings());
        EXPECT_EQ(SettingsManager::g_Instance->GetGameSettings()->UseOnlineHighscores(), c.online);
        SettingsManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
    }
}

TEST_F(Varnel5GameSettingsTest, InstanceIsNullWithoutTheGamesSettings)
{
    EXPECT_EQ(Varnel5GameSettings::Instance(), nullptr);
    // An instance exists now, but it is of the engine's own class, so the accessor has to check
    // the type and not merely the pointer.
    SettingsManager::CreateInstance(new Orv2::GameSettings());
    EXPECT_EQ(Varnel5GameSettings::Instance(), nullptr);
}

TEST(Varnel5GameSettings, SavesTheConsentAfterTheEnginesKeys)
{
    Varnel5GameSettings settings;
    settings.SetShareOnline(true);
    Orv2::SmartPtr<Orv2::PropertyNode> const node = new Orv2::PropertyNode("", "");
    settings.Save(node);

    // Four keys come from the engine, at indices 0 to 3; the consent is appended at index 4.
    auto const& children = node->GetChildren();
    ASSERT_EQ(children.size(), 5);
    EXPECT_EQ(children[4]->GetName(), "shareonline");
    EXPECT_EQ(children[4]->GetType(), "Boolean");
    EXPECT_EQ(children[4]->ToValue()->ToString(), "true");
}

TEST(Varnel5GameSettings, CopyFromTakesTheConsentOnlyFromItsOwnClass)
{
    Varnel5GameSettings edited;
    edited.SetShareOnline(true);
    edited.SetSoundVolume(0.1f);
    Varnel5GameSettings settings;
    settings.CopyFrom(&edited);
    EXPECT_TRUE(settings.ShareOnline());
    EXPECT_EQ(settings.GetSoundVolume(), 0.1f);

    // A plain engine object carries no consent, so the earlier yes stays, while the volume is
    // still copied: 0.1 becomes the engine's default of 1.
    Orv2::GameSettings engine;
    settings.CopyFrom(&engine);
    EXPECT_TRUE(settings.ShareOnline());
    EXPECT_EQ(settings.GetSoundVolume(), 1.0f);
}

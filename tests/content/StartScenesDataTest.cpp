/*
 * Builds the splash scene, the loading scene and two transitions from the generated data, and
 * checks their types, pictures, music and timings. The fixture loads the start-up manifest first
 * and feeds the files of its "datamanager" command to the DataManager, so that Build can then
 * construct scenes by name. Command and Listed read the manifest, both for that set-up and for the
 * checks on which resource sections load when. The two singletons live only between SetUp and
 * TearDown.
 */
#include "tests/content/GeneratedData.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneTransition.h"
#include "engine/graphics/Image.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSplash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ContentTest::GeneratedData;

namespace {

char const MANIFEST[] = "properties/application.xml";

/// The manifest's command of that name; null when it has none.
Orv2::PropertyNode* Command(Orv2::PropertyStore* manifest, std::string const& name)
{
    // XML comments are elements of the vector too, so they are passed over before an entry is
    // treated as a node. The first command of the name wins.
    for (Orv2::AbstractProperty* const entry : manifest->GetVector("commands")->GetElements()) {
        if (!entry->IsComment() && entry->ToNode()->GetPropString("name") == name)
            return entry->ToNode();
    }
    return nullptr;
}

/// The values of key in the elements of the command's vector, in order.
std::vector<std::string> Listed(Orv2::PropertyNode* command, std::string const& vector, std::string const& key)
{
    std::vector<std::string> values;
    // A null command is accepted, so the result of Command can be passed straight in; a missing
    // command or vector gives an empty list.
    if (!command || !command->HasProperty(vector))
        return values;
    for (Orv2::AbstractProperty* const entry : command->GetVector(vector)->GetElements()) {
        if (!entry->IsComment())
            values.push_back(entry->ToNode()->GetPropString(key));
    }
    return values;
}

/// The built data's stores, loaded as the manifest lists them.
class StartScenesData : public GeneratedData {
protected:
    void SetUp() override
    {
        GeneratedData::SetUp();
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        // A fatal failure here skips the test's body, yet googletest still calls TearDown, which
        // removes the instances created above.
        ASSERT_TRUE(manifest->Load(MANIFEST)) << Diagnostics();
        for (std::string const& file : Listed(Command(manifest, "datamanager"), "files", "file"))
            Orv2::DataManager::g_Instance->AddFile(file);
        // Called once, after the loop has added every file.
        Orv2::DataManager::g_Instance->Reload();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, with the base fixture last.
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        GeneratedData::TearDown();
    }

    /// The scene built from the description of that name, or null.
    static Orv2::SmartPtr<Orv2::Scene> Build(std::string const& name)
    {
        // Callers keep this pointer for as long as they use the raw child pointers that GetChild
        // gives them.
        return Orv2::SmartPtr<Orv2::Scene>(
            Orv2::CheckCast<Orv2::Scene>(Orv2::DataManager::g_Instance->ConstructScene(name)));
    }

    Orv2::SmartPtr<Orv2::PropertyStore> const manifest{new Orv2::PropertyStore()};
};

} // namespace

TEST_F(StartScenesData, ScenesAndTransitionsAreDescribedWithTheirTypes)
{
    // The transitions go through Build like the scenes, so they must be Scene objects themselves.
    // DerivesFrom also accepts a class derived from the one listed.
    const struct {
        char const* name;
        Orv2::RTTI const& type;
    } cases[] = {
        {"SCENE_SPLASH", Varnel5::SceneSplash::rtti},
        {"SCENE_LOAD", Varnel5::SceneLoad::rtti},
        {"TRANSITION_SPLASH", Orv2::SceneTransition::rtti},
        {"TRANSITION_DEFAULT", Orv2::SceneTransition::rtti},
    };
    for (auto const& c : cases) {
        Orv2::SmartPtr<Orv2::Scene> const scene = Build(c.name);
        ASSERT_FALSE(scene.IsNull()) << c.name;
        EXPECT_TRUE(scene->GetRTTI().DerivesFrom(c.type)) << c.name;
    }
}

TEST_F(StartScenesData, EveryPictureTheScenesShowLoads)
{
    Orv2::SmartPtr<Orv2::Scene> const splash = Build("SCENE_SPLASH");
    ASSERT_FALSE(splash.IsNull());
    // The qualified name bypasses virtual dispatch: Scene's own Initialize runs even where the
    // splash's class overrides it.
    splash->Orv2::Scene::Initialize(); // the data's components alone
    auto const* const animation = Orv2::CheckCast<Orv2::Sprite>(splash->GetChild("STUDIO_ANIMATION", true));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetImage(), nullptr);
    EXPECT_GT(animation->GetImage()->GetFrameCount(), 1) << "an animation";
    // The two calls together fix the number of splash pictures at one: number 1 loads and number 2
    // gives null.
    EXPECT_FALSE(Varnel5::SceneSplash::LoadSplashImage(1).IsNull()) << "splash/splash1";
    EXPECT_TRUE(Varnel5::SceneSplash::LoadSplashImage(2).IsNull()) << "one splash picture";

    // Last: its set-up drops the section "splash".
    Orv2::SmartPtr<Orv2::Scene> const load = Build("SCENE_LOAD");
    ASSERT_FALSE(load.IsNull());
    // A virtual call this time, unlike the splash's above, so the loading scene's own set-up runs
    // before its children are looked up.
    load->Initialize();
    auto const* const bar = Orv2::CheckCast<Orv2::Sprite>(load->GetChild("PROGRESS_BAR", true));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetImage(), nullptr) << Diagnostics();
    EXPECT_GT(bar->GetWidth(), 0.0f);
    for (char const* partner : {"PARTNER_QUILLMONT", "PARTNER_ORV2"}) {
        auto const* const logo = Orv2::CheckCast<Orv2::Sprite>(load->GetChild(partner, true));
        ASSERT_NE(logo, nullptr) << partner << ": properties/partners.xml";
        EXPECT_NE(logo->GetImage(), nullptr) << partner;
    }

    EXPECT_NE(manager->GetResource("Music_Menu_Loop", "music"), nullptr) << "the loading scene's music";
}

TEST_F(StartScenesData, BrandingAndManifestNameWhatTheSplashWaitsFor)
{
    Orv2::SmartPtr<Orv2::PropertyStore> const branding(new Orv2::PropertyStore());
    ASSERT_TRUE(branding->IsValidXMLFile("splash/branding.xml"));
    ASSERT_TRUE(branding->Load("splash/branding.xml"));
    // The times are compared exactly, so a change to the branding data needs the same change here.
    EXPECT_EQ(branding->GetValue("SPLASH_FADE_TIME")->ToInt(), 500);
    EXPECT_EQ(branding->GetValue("SPLASH_DISPLAY_TIME")->ToInt(), 1700);
    EXPECT_TRUE(branding->GetValue("SHOW_QUILLMONT_ANIMATION")->ToBoolean());

    for (char const* section : {"splash", "preloading", "music"})
        EXPECT_TRUE(manager->HasSection(section)) << section;
    Orv2::PropertyNode* const resources = Command(manifest, "resourcemanager");
    ASSERT_NE(resources, nullptr);
    std::vector<std::string> const preloaded = Listed(resources, "preloadsections", "section");
    std::vector<std::string> const loaded = Listed(resources, "loadsections", "section");
    // A count of exactly one refuses a section listed twice as well as one left out.
    EXPECT_EQ(std::count(preloaded.begin(), preloaded.end(), "splash"), 1)
        << "the splash's animation is there before the first frame";
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "preloading"), 1)
        << "the loading scene's pictures load first";
    // Compares the whole list, so any second section fails here, which the count above would let
    // through.
    EXPECT_EQ(preloaded, std::vector<std::string>{"splash"}) << "nothing else holds the first frame back";
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "default"), 1)
        << "the dialogs' fonts and pictures decode behind the splash, before the menu";
}

/*
 * Checks the scene manager by comparing logs of life-cycle calls. EnterScene only records a
 * request; OnUpdate carries it out, either directly or through a transition that runs between the
 * two scenes and hands over in steps. The tests therefore alternate requests with updates and look
 * at the log of each update alone. A second fixture runs the manager beside the script engine, to
 * see which script globals it sets.
 */
#include "engine/framework/SceneManager.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/modifier/ModifierLuaSendCommand.h"
#include "tests/framework/SceneTestData.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::Scene;
using Orv2::SceneManager;
using Orv2::SmartPtr;
using SceneTest::g_Log;
using Log = std::vector<std::string>;

namespace {

class SceneManagerFixture : public SceneTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // Both trees come before the manager, whose scenes node and modifier container are linked
        // under them. TearDown goes the opposite way.
        Orv2::GameTree::CreateInstance();
        Orv2::AnimTree::CreateInstance();
        manager = SceneManager::CreateInstance();
    }
    void TearDown() override
    {
        // The shutdown test has already removed all three instances when this runs, so a repeated
        // RemoveInstance has to be harmless.
        SceneManager::RemoveInstance();
        Orv2::AnimTree::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Fixture::TearDown();
    }

    /// The calls of one update.
    Log Update()
    {
        // Cleared first, so the result has only the calls of this update and not those a test set
        // off in between.
        g_Log.clear();
        manager->OnUpdate(16);
        return g_Log;
    }

    struct Scenes {
        Scene* a;
        Scene* b;
    };
    /// Scenes "A" and "B", A entered and current: where each change through a transition starts.
    Scenes EnterAWithB()
    {
        Scenes const scenes{manager->CreateScene("A"), manager->CreateScene("B")};
        // No transition is pending here, so a single update completes the change and A is current
        // on return.
        manager->EnterScene(scenes.a);
        Update();
        return scenes;
    }

    SceneManager* manager = nullptr;
};

} // namespace

TEST_F(SceneManagerFixture, CreatedScenesAreListedAndLinked)
{
    Scene* const a = manager->CreateScene("A");
    Scene* const b = manager->CreateScene("B", "SECOND");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(manager->GetScene("A"), a);
    // The second argument replaces the description's id as the scene's name, which is why "B"
    // finds nothing below.
    EXPECT_EQ(manager->GetScene("SECOND"), b);
    EXPECT_EQ(manager->GetScene("B"), nullptr);
    EXPECT_EQ(a->GetParent(), manager->GetScenesNode());
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(manager->GetScenesNode()->GetParent(), Orv2::GameTree::g_Instance);
    EXPECT_EQ(manager->GetScenesNode()->GetName(), "ScenesNode");
    EXPECT_EQ(a->GetModifierContainer()->GetParent(), manager->GetModifierContainer());
    EXPECT_EQ(manager->GetModifierContainer()->GetParent(), Orv2::AnimTree::g_Instance);

    EXPECT_EQ(manager->CreateScene("NO_SUCH_SCENE"), nullptr);
    EXPECT_EQ(manager->GetScenes().size(), 2);
    EXPECT_TRUE(g_Log.empty()) << "nothing is activated before it is entered";
}

TEST_F(SceneManagerFixture, EnteringHappensAtTheNextUpdateInOrder)
{
    Scene* const a = manager->CreateScene("A");
    Scene* const b = manager->CreateScene("B");

    manager->EnterScene("A");
    // The request alone changes nothing; the current scene is set by the update.
    EXPECT_EQ(manager->GetCurrentMainScene(), nullptr);
    EXPECT_EQ(Update(), (Log{"A.activate", "A.initialize", "A.enter"}));
    EXPECT_EQ(manager->GetCurrentMainScene(), a);
    EXPECT_EQ(a->GetState(), Scene::STATE_CURRENT);
    EXPECT_TRUE(Update().empty());

    manager->EnterScene(b);
    // The new scene is made ready before the old one is told to leave, and the old one is
    // deactivated last, after the new one has been entered.
    EXPECT_EQ(Update(), (Log{"B.activate", "B.initialize", "A.leave", "B.enter", "A.deactivate"}));
    EXPECT_EQ(a->GetState(), Scene::STATE_INACTIVE);
    EXPECT_EQ(manager->GetPreviousScene(), nullptr);

    manager->EnterScene(a);
    EXPECT_EQ(Update(), (Log{"A.activate", "B.leave", "A.enter", "B.deactivate"})) << "initialised once";
}

TEST_F(SceneManagerFixture, OnlyTheLastRequestCountsAndAnUnknownNameCancels)
{
    manager->CreateScene("A");
    Scene* const b = manager->CreateScene("B");
    manager->EnterScene("A");
    manager->EnterScene("B");
    // The request for A was overwritten before an update saw it, so A is not even activated.
    EXPECT_EQ(Update(), (Log{"B.activate", "B.initialize", "B.enter"}));
    EXPECT_EQ(manager->GetCurrentMainScene(), b);

    manager->EnterScene("A");
    // An unknown name clears the pending request for A instead of leaving it in place, so the
    // update has nothing to do and B stays current.
    manager->EnterScene("NO_SUCH_SCENE");
    EXPECT_EQ(manager->GetNextScene(), nullptr);
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(manager->GetCurrentMainScene(), b);
}

TEST_F(SceneManagerFixture, RemovedOrObsoleteCurrentScenesStayUntilTheNextChange)
{
    Scene* const a = manager->CreateScene("A");
    manager->CreateScene("B");
    // Keeps A alive past the point where the manager drops it from its list.
    SmartPtr<Scene> const held(a);
    manager->EnterScene("A");
    Update();

    a->SetObsolete(true);
    Update();
    EXPECT_EQ(manager->GetScene("A"), a) << "an obsolete current scene stays listed";
    manager->EnterScene("B");
    // This update purges obsolete scenes while A is still current and only then changes to B, so A
    // survives it. The next update finds A obsolete and no longer current, and drops it.
    Update();
    EXPECT_EQ(manager->GetScene("A"), a) << "purged before the change";
    Update();
    EXPECT_EQ(manager->GetScene("A"), nullptr) << "dropped once it stopped being current";

    Scene* const b = manager->GetCurrentMainScene();
    // Removal by name unlists the scene and marks it obsolete at once, but it remains the current
    // scene.
    manager->RemoveScene("B");
    EXPECT_EQ(manager->GetScene("B"), nullptr);
    EXPECT_EQ(manager->GetCurrentMainScene(), b);
    EXPECT_TRUE(b->IsObsolete());
    // Null is ignored. The cast is needed because a bare nullptr would fit the overload by name as
    // well.
    manager->RemoveScene(static_cast<Scene*>(nullptr));
}

TEST_F(SceneManagerFixture, PendingModifiersThatHoldTheirScenesGoWithTheManager)
{
    auto const [a, b] = EnterAWithB();
    Scene* const left = manager->CreateScene("A", "LEFT");
    manager->RemoveScene(left); // unlisted, yet alive while its own modifier holds it
    Orv2::SceneTransition* const t = manager->CreateSceneTransition("T");
    ASSERT_NE(t, nullptr);
    manager->EnterScene(b);
    Update();
    ASSERT_EQ(manager->GetTransition(), t) << "the game quits while the transition runs";

    std::vector<SmartPtr<Scene>> kept;
    // The cast gives all four elements the type Scene*, without which the list has no common type
    // to deduce.
    for (Scene* const scene : {a, b, left, static_cast<Scene*>(t)}) {
        kept.emplace_back(scene);
        // As a script's animation leaves one: a command for the scene at its end.
        Orv2::AnimTree::LinkNodeUnder(scene->GetModifierContainer(),
                                      new Orv2::ModifierLuaSendCommand(scene, "later", nullptr));
    }
    // Each scene reaches its modifier container, which now holds a command that holds the scene.
    // The removals have to break that ring, since reference counts alone would never reach zero.
    SceneManager::RemoveInstance();
    Orv2::AnimTree::RemoveInstance();
    Orv2::GameTree::RemoveInstance();
    // The transition goes first: it holds the scenes it stands between.
    for (; !kept.empty(); kept.pop_back())
        EXPECT_EQ(kept.back()->GetRefCount(), 1) << kept.back()->GetName() << " is still held by its own modifier";
    // Discarding a pending command must not send it: a log entry such as "A.command later" would
    // mean that it ran during the shutdown.
    for (std::string const& call : g_Log)
        EXPECT_EQ(call.find(".command"), std::string::npos) << call << " while the game shuts down";
}

namespace {

/// The script engine started, with the scene data of the scene tests.
class SceneManagerScripts : public OrvTest::LuaFixture {
protected:
    void SetUp() override
    {
        LuaFixture::SetUp();
        // Dialogs have no class script of their own: their table comes with the game's scripts.
        Write("script/Sprite.lua", "orvx.Sprite = {} orvx.Dialog = {}");
        // The data manager is filled before the scene manager exists, since CreateScene looks its
        // descriptions up there. This fixture creates no AnimTree instance.
        Orv2::BasicProperties::CreateInstance();
        Orv2::DataManager::CreateInstance();
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("scenes.xml", R"(<root><Node id="scenes">
            <SceneTestLogged id="A"/></Node></root>)"));
        Orv2::DataManager::g_Instance->Reload();
        Orv2::GameTree::CreateInstance();
        manager = SceneManager::CreateInstance();
    }
    void TearDown() override
    {
        SceneManager::RemoveInstance();
        Orv2::GameTree::RemoveInstance();
        Orv2::DataManager::RemoveInstance();
        Orv2::BasicProperties::RemoveInstance();
        LuaFixture::TearDown();
        g_Log.clear();
    }

    /// The native object behind a script global, null when it is no script object.
    Orv2::BaseObject* NativeOf(char const* global)
    {
        // Reads the "__native" field of the global table. The first push is popped on both paths
        // and the second inside the branch, so the Lua stack ends as it began. The stored pointer
        // is taken to be a BaseObject*, so callers convert to that type before they compare.
        lua_getglobal(L, global);
        Orv2::BaseObject* native = nullptr;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "__native");
            native = static_cast<Orv2::BaseObject*>(lua_touserdata(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return native;
    }

    DataTestFolder m_Data;
    SceneManager* manager = nullptr;
};

} // namespace

TEST_F(SceneManagerScripts, ScriptsSeeTheScenesNodeAndTheCurrentScene)
{
    EXPECT_EQ(NativeOf("scenes"), static_cast<Orv2::BaseObject*>(manager->GetScenesNode()));
    // Before the first scene is entered the global is no script object; the update that enters A
    // sets it.
    EXPECT_EQ(NativeOf("scene"), nullptr);
    Scene* const a = manager->CreateScene("A");
    manager->EnterScene(a);
    manager->OnUpdate(16);
    EXPECT_EQ(NativeOf("scene"), static_cast<Orv2::BaseObject*>(a));
    EXPECT_TRUE(boxes.empty()) << boxes.front().detail;
}

TEST_F(SceneManagerFixture, AChangeThroughATransitionHandsOverAndHoldsLaterRequests)
{
    auto const [a, b] = EnterAWithB();

    Orv2::SceneTransition* const t = manager->CreateSceneTransition("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetParent(), manager->GetScenesNode());
    EXPECT_EQ(t->GetNextSibling(), nullptr) << "drawn above every scene";
    manager->EnterScene(b);
    // A has left but is not deactivated, so it can still be drawn below the transition, without
    // taking input.
    EXPECT_EQ(Update(), (Log{"T.activate", "T.initialize", "A.leave", "T.enter"})) << "A stays shown";
    EXPECT_EQ(t->GetSourceScene(), a);
    EXPECT_EQ(manager->GetCurrentMainScene(), b) << "never the transition";
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(a->IsInputListenerActive());

    g_Log.clear();
    // The middle step, made by the transition itself: the log fills at once, without an update. A
    // is deactivated before B is activated, the reverse of a change without transition.
    t->ActivateNextScene();
    EXPECT_EQ(g_Log, (Log{"A.deactivate", "B.activate", "B.initialize"}));

    manager->EnterScene(a); // asked for while the transition runs: held
    EXPECT_TRUE(Update().empty());
    // The manager lets go of a finished transition, and t is still read after that.
    SmartPtr<Orv2::SceneTransition> const held(t);
    t->GotoNextScene();
    // The last step comes with the update. B is only entered here, and the held request for A must
    // wait for one more update.
    EXPECT_EQ(Update(), (Log{"T.leave", "B.enter", "T.deactivate"})) << "B was activated by the transition";
    EXPECT_EQ(manager->GetTransition(), nullptr);
    EXPECT_TRUE(t->IsObsolete());
    EXPECT_EQ(b->GetState(), Scene::STATE_CURRENT);

    // T is used up, so the held request runs as a plain change.
    EXPECT_EQ(Update(), (Log{"A.activate", "B.leave", "A.enter", "B.deactivate"})) << "then the held request";
    EXPECT_EQ(manager->GetCurrentMainScene(), a);
    EXPECT_TRUE(a->IsVisible());
}

TEST_F(SceneManagerFixture, WithoutItsDescriptionTheChangeGoesWithoutTransition)
{
    manager->CreateScene("A");
    // Neither call leaves a transition behind, so the request below is carried out directly in one
    // update.
    EXPECT_EQ(manager->CreateSceneTransition("NO_SUCH_TRANSITION"), nullptr);
    EXPECT_EQ(manager->CreateSceneTransition("A"), nullptr) << "a plain scene is no transition";
    manager->EnterScene("A");
    EXPECT_EQ(Update(), (Log{"A.activate", "A.initialize", "A.enter"}));
}

TEST_F(SceneManagerFixture, AskingForTheDestinationWhileTheTransitionRunsWaitsForItsEnd)
{
    auto const [a, b] = EnterAWithB();
    Orv2::SceneTransition* const t = manager->CreateSceneTransition("T");
    ASSERT_NE(t, nullptr);
    manager->EnterScene(b);
    Update();

    // B is already the destination, but the transition has yet to activate it. Acting on this
    // request at once would cut the transition short.
    manager->EnterScene(b); // before the transition has activated it
    EXPECT_TRUE(Update().empty()) << "the transition goes on";
    EXPECT_EQ(t->GetState(), Scene::STATE_CURRENT);

    g_Log.clear();
    t->ActivateNextScene();
    EXPECT_EQ(g_Log, (Log{"A.deactivate", "B.activate", "B.initialize"}));
    SmartPtr<Orv2::SceneTransition> const held(t);
    t->GotoNextScene();
    EXPECT_EQ(Update(), (Log{"T.leave", "B.enter", "T.deactivate"}));
    EXPECT_TRUE(Update().empty()) << "the request is the change the transition made";
    EXPECT_EQ(b->GetState(), Scene::STATE_CURRENT);
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(a->GetState(), Scene::STATE_INACTIVE);
    EXPECT_FALSE(a->IsVisible());
}

TEST_F(SceneManagerFixture, ASecondTransitionWaitsForTheRunningOneAndAReplacedOneIsDropped)
{
    auto const [a, b] = EnterAWithB();
    // U is replaced by T before it has run, so the manager drops it. The smart pointers keep both
    // objects readable after that.
    SmartPtr<Orv2::SceneTransition> const replaced(manager->CreateSceneTransition("U"));
    SmartPtr<Orv2::SceneTransition> const t(manager->CreateSceneTransition("T"));
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(replaced->IsObsolete()) << "unlinked by the purge";
    EXPECT_TRUE(replaced->GetModifierContainer()->IsObsolete());
    manager->EnterScene(b);
    EXPECT_EQ(Update(), (Log{"T.activate", "T.initialize", "A.leave", "T.enter"}));

    // While T runs, new transitions wait in line for the next change, and only the latest counts:
    // the second U displaces the first and leaves T untouched.
    SmartPtr<Orv2::SceneTransition> const dropped(manager->CreateSceneTransition("U"));
    SmartPtr<Orv2::SceneTransition> const u(manager->CreateSceneTransition("U"));
    EXPECT_TRUE(dropped->IsObsolete());
    EXPECT_FALSE(u->IsObsolete());
    EXPECT_EQ(manager->GetTransition(), t.Get()) << "the running one";
    manager->EnterScene(a);
    EXPECT_TRUE(Update().empty());

    t->ActivateNextScene();
    t->GotoNextScene();
    // T finishes the change to B first. With T gone, the waiting U becomes the manager's
    // transition, and the next update uses it for the held request from B to A.
    EXPECT_EQ(Update(), (Log{"T.leave", "B.enter", "T.deactivate"}));
    EXPECT_TRUE(t->IsObsolete());
    EXPECT_EQ(manager->GetTransition(), u.Get());
    EXPECT_EQ(Update(), (Log{"U.activate", "U.initialize", "B.leave", "U.enter"})) << "then the held change";
    EXPECT_EQ(u->GetSourceScene(), b);
    EXPECT_EQ(u->GetDestinationScene(), a);
}

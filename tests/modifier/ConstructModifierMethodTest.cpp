/*
 * Checks the helper that wraps a member function call in a modifier, for calls with no argument, a
 * value, a reference and a text. Each modifier is built first and fires on its tick, so the test
 * can tell what was stored at building time from what is looked up later.
 */
#include "engine/modifier/ConstructModifierMethod.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Orv2::ConstructModifierMethod;
using Orv2::Modifier;
using Orv2::SmartPtr;

namespace {

struct Pair {
    int found = 0;
};

class Scene : public Orv2::GameNode {
public:
    Scene() : GameNode("scene") {}
    virtual void Finish() { log += "finish;"; }
    void Score(int points) { log += "score " + std::to_string(points) + ";"; }
    void Found(Pair& pair) { ++pair.found; }
    void Say(std::string const& text) { log += text + ";"; }

    std::string log;
};

class LateScene : public Scene {
public:
    void Finish() override { log += "late finish;"; }
};

void Fire(Modifier* m)
{
    // Takes the first reference, so a count of 1 proves the helper returned the modifier with
    // none.
    SmartPtr<Modifier> held = m;
    EXPECT_EQ(m->GetRefCount(), 1) << "made without a reference";
    m->DoTick(16);
    EXPECT_TRUE(m->IsDone());
}

} // namespace

TEST(ConstructModifierMethod, EachFormCallsItsMemberOnce)
{
    LateScene scene;
    scene.AddRef();
    Pair pair;
    char text[8] = "hello";

    // Calling through the base type must still reach the override in LateScene.
    Scene* const target = &scene;

    Fire(ConstructModifierMethod(target, &Scene::Finish));
    Fire(ConstructModifierMethod(target, &Scene::Score, 5));
    Modifier* const found = ConstructModifierMethod(target, &Scene::Found, pair);
    Modifier* const say = ConstructModifierMethod(target, &Scene::Say, text);
    // Overwrites the buffer before the call; the log still says hello, so the text was copied when
    // the modifier was built.
    std::strcpy(text, "bye");
    Fire(found);
    Fire(say);

    EXPECT_EQ(scene.log, "late finish;score 5;hello;");
    EXPECT_EQ(pair.found, 1) << "the reference form reaches the caller's object";
    EXPECT_EQ(scene.GetRefCount(), 1) << "the target is not counted";
}

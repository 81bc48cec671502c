/*
 * Checks a modifier that calls a plain function once and then ends. Record is that function: it
 * stores its two arguments and a call count in globals, which the first test compares with the
 * objects it made. The modifiers are ticked directly, without being added to a node.
 */
#include "engine/modifier/ModifierFunction.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

using Orv2::BaseObject;
using Orv2::ModifierFunction;
using Orv2::SmartPtr;

namespace {

BaseObject* g_Target = nullptr;
BaseObject* g_Sender = nullptr;
int g_Calls = 0;

void Record(BaseObject* target, BaseObject* sender)
{
    g_Target = target;
    g_Sender = sender;
    ++g_Calls;
}

} // namespace

TEST(ModifierFunction, CallsOnceWithItselfAsSender)
{
    // The counter is shared by the whole file and keeps its value between tests, so it has to be
    // reset before counting.
    g_Calls = 0;
    SmartPtr<Orv2::GameNode> target = new Orv2::GameNode("target");
    SmartPtr<ModifierFunction> call = new ModifierFunction(target, &Record, "call");

    call->DoTick(16);

    EXPECT_TRUE(call->IsDone());
    EXPECT_EQ(g_Calls, 1);
    EXPECT_EQ(g_Target, target.Get());
    // Both sides have to be BaseObject pointers, as the address of a base part can differ from
    // that of the whole object.
    EXPECT_EQ(g_Sender, static_cast<BaseObject*>(call.Get()));
    EXPECT_EQ(call->GetName(), "call");
    EXPECT_NE(call->ToString().find("on <GameNode: 0x"), std::string::npos);
}

TEST(ModifierFunction, AnswersAsItsCallbackSlot)
{
    SmartPtr<ModifierFunction> call = new ModifierFunction(nullptr, nullptr, "");
    Orv2::Interface* const slot = call->QueryInterface(Orv2::iGuiMethod::rtti);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->QueryBaseObject(), static_cast<BaseObject*>(call.Get()));
    EXPECT_TRUE(call->GetRTTI().DerivesFrom(Orv2::Modifier::rtti));
    call->DoTick(0);
    EXPECT_TRUE(call->IsDone()) << "an unbound slot ends without a call";
}

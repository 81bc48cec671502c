/*
 * Checks the reference counting, type records, interface queries, bound methods and singletons of
 * the engine's base classes through small classes made for the tests. Counted and Single raise a
 * shared deletion counter in their destructors, so a test that measures lifetime resets it first.
 * Widget joins an object base with two interface bases, so its casts and queries move between
 * subobjects at different addresses.
 */
#include "engine/core/BaseObject.h"
#include "engine/core/Interface.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iGuiMethod.h"
#include "engine/core/iInstance.h"

#include <gtest/gtest.h>

namespace {

int g_Deleted = 0;

class Counted : public Orv2::BaseObject {
    ORV_RTTI("Counted", &Orv2::BaseObject::rtti)
public:
    ~Counted() override { ++g_Deleted; }
};

// Declares no record of its own: answers with Counted's.
class Plain : public Counted {};

class iListenerLike : public Orv2::Interface {
    ORV_RTTI("iListenerLike", &Orv2::Interface::rtti)
};

class Widget : public Counted, public iListenerLike, public Orv2::iGuiMethod {
    ORV_RTTI("Widget", &Counted::rtti, &iListenerLike::rtti, &Orv2::iGuiMethod::rtti)
public:
    // Matches records by address and leaves the rest to Counted. Each answer is cast to its named
    // interface first, because Widget holds more than one Interface subobject and a direct
    // conversion would be ambiguous.
    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        if (&record == &iListenerLike::rtti)
            return static_cast<iListenerLike*>(this);
        if (&record == &Orv2::iGuiMethod::rtti)
            return static_cast<Orv2::iGuiMethod*>(this);
        return Counted::QueryInterface(record);
    }
    Orv2::BaseObject* QueryBaseObject() override { return this; }

    void ExecuteMethod(Orv2::BaseObject* sender) override
    {
        // Counted before forwarding, so the test can tell that a call came through this override
        // and not straight to the base.
        ++overrideCalls;
        Orv2::iGuiMethod::ExecuteMethod(sender);
    }
    int overrideCalls = 0;
};

class Unrelated : public Orv2::BaseObject {
    ORV_RTTI("Unrelated", &Orv2::BaseObject::rtti)
};

struct Single : Orv2::BaseObject, Orv2::iInstance<Single> {
    ~Single() override { ++g_Deleted; }
};

} // namespace

TEST(BaseObject, SmartPtrOwnsTheObjectAndSelfAssignmentKeepsIt)
{
    g_Deleted = 0;
    Counted* object = new Counted;
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        Orv2::SmartPtr<Counted> held(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        // Assigning the object already held must not let the count touch zero on the way, or the
        // object would be deleted here.
        held = object;
        Orv2::SmartPtr<Counted>& alias = held;
        held = alias;
        Orv2::SmartPtr<Counted> copy(held);
        // The copy has already raised the count to 2; assigning the same object again must leave
        // it there.
        copy = held;
        EXPECT_EQ(object->GetRefCount(), 2);
        copy = nullptr;
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(g_Deleted, 0);
    }
    EXPECT_EQ(g_Deleted, 1);
}

TEST(BaseObject, AssigningAnObjectThatTheOldOneOwnsKeepsItAlive)
{
    struct Node : Orv2::BaseObject {
        Orv2::SmartPtr<Node> child;
    };
    Orv2::SmartPtr<Node> root(new Node);
    root->child = new Node;
    Node* child = root->child;
    // The new reference has to be taken before the old one is released. Otherwise the old root
    // would die, take its child pointer along and leave root pointing at a deleted node.
    // Afterwards the count is 1, as the old root's reference is gone.
    root = child; // the old root held the only other reference to child
    EXPECT_EQ(root.Get(), child);
    EXPECT_EQ(child->GetRefCount(), 1);
}

TEST(BaseObject, DerivesFromWalksTheBaseLists)
{
    EXPECT_TRUE(Widget::rtti.DerivesFrom(Widget::rtti));
    EXPECT_TRUE(Widget::rtti.DerivesFrom(Orv2::BaseObject::rtti));
    EXPECT_TRUE(Widget::rtti.DerivesFrom(Orv2::Interface::rtti)); // through the second base
    EXPECT_FALSE(Widget::rtti.DerivesFrom(Unrelated::rtti));
    EXPECT_FALSE(Counted::rtti.DerivesFrom(Widget::rtti));
}

TEST(BaseObject, CheckCastAndInterfaceQueries)
{
    Orv2::SmartPtr<Widget> widget(new Widget);
    Orv2::SmartPtr<Unrelated> other(new Unrelated);

    EXPECT_EQ(Orv2::CheckCast<Counted>(widget.Get()), widget.Get());
    EXPECT_EQ(Orv2::CheckCast<Widget>(other.Get()), nullptr);
    EXPECT_EQ(Orv2::CheckCast<Widget>(nullptr), nullptr);

    Orv2::Interface* part = widget->QueryInterface(iListenerLike::rtti);
    // Both sides are compared as the same Interface subobject, since its address differs from that
    // of the widget.
    ASSERT_EQ(part, static_cast<Orv2::Interface*>(static_cast<iListenerLike*>(widget.Get())));
    EXPECT_EQ(part->QueryBaseObject(), widget.Get());
    // Identity, not derivation: the root interface itself is not listed.
    EXPECT_EQ(widget->QueryInterface(Orv2::Interface::rtti), nullptr);
    EXPECT_EQ(other->QueryInterface(iListenerLike::rtti), nullptr);
}

TEST(BaseObject, TextFormsNameTheNearestRecord)
{
    Orv2::SmartPtr<Plain> plain(new Plain);
    char address[32];
    std::snprintf(address, sizeof address, "0x%lX", reinterpret_cast<unsigned long>(plain.Get()));
    EXPECT_EQ(plain->ToStringShort(), std::string("Counted: ") + address);
    EXPECT_EQ(plain->ToString(), std::string("Counted: ") + address + "; ");
}

TEST(BaseObject, GuiMethodCallsThroughTheOverride)
{
    // Static, so the lambda below can write to them without a capture.
    static Orv2::BaseObject* s_Target;
    static Orv2::BaseObject* s_Sender;
    Orv2::SmartPtr<Widget> widget(new Widget);
    Orv2::SmartPtr<Counted> target(new Counted);

    widget->TryExecuteMethod(widget.Get()); // unbound: nothing happens
    EXPECT_EQ(widget->overrideCalls, 0);

    widget->SetTargetAndMethod(target.Get(), [](Orv2::BaseObject* t, Orv2::BaseObject* s) {
        s_Target = t;
        s_Sender = s;
    });
    widget->TryExecuteMethod(widget.Get());
    EXPECT_EQ(widget->overrideCalls, 1);
    EXPECT_EQ(s_Target, target.Get());
    EXPECT_EQ(s_Sender, widget.Get());
}

TEST(BaseObject, SingletonRemovalClearsFirstAndIsIdempotent)
{
    g_Deleted = 0;
    Single* single = Single::CreateInstance();
    EXPECT_EQ(Single::g_Instance, single);
    EXPECT_EQ(single->GetRefCount(), 1);
    Single::RemoveInstance();
    // The removal clears the global pointer and drops the one reference that kept the object
    // alive. The second removal finds null and deletes nothing more, so the counter stays at 1.
    EXPECT_EQ(Single::g_Instance, nullptr);
    EXPECT_EQ(g_Deleted, 1);
    Single::RemoveInstance();
    EXPECT_EQ(g_Deleted, 1);
}

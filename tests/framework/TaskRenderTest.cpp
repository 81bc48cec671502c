/*
 * Draws small node trees and records, for each test node, what the clip, colour and transformation
 * stacks hold at the moment it renders. The first fixture calls the walk directly and checks
 * order, skipping, inheritance and that the stacks end up empty. The second runs the whole task
 * against a recording renderer to see when it flips and how it recovers a lost surface. Both rely
 * on one node class that writes its sightings into a vector owned by the fixture.
 */
#include "engine/framework/TaskRender.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameTree.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/iClippable.h"
#include "engine/graphics/iRenderable.h"
#include "engine/math/Vector3DF.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Orv2;

namespace {

/// What a node saw of the graphics stacks when it was drawn.
struct Sighting {
    std::string name;
    int clips;
    int colors;
    float alpha; // of the colour top; 1 on an empty stack
    float red;
    float originX; // where the transformation top puts (0, 0)
    float originY;
};

/// A sprite-like node: per-draw settings, drawn by the walk, optionally clipping its subtree.
/// It writes down what it sees when drawn and can really fill its polygon.
class Drawn : public GameNode, public GraphicsSettings, public iRenderable, public iClippable {
    ORV_RTTI("Drawn", &GameNode::rtti, &GraphicsSettings::rtti, &iRenderable::rtti,
             &iClippable::rtti)
public:
    Drawn(std::vector<Sighting>& log, std::string const& name) : GameNode(name), m_Log(log) {}

    // Each base is a separate subobject at its own address, so the cast has to name the base that
    // was asked for. Records not listed here go on to GameNode.
    Interface* QueryInterface(RTTI const& record) override
    {
        if (&record == &GraphicsSettings::rtti)
            return static_cast<GraphicsSettings*>(this);
        if (&record == &iRenderable::rtti)
            return static_cast<iRenderable*>(this);
        if (&record == &iClippable::rtti)
            return static_cast<iClippable*>(this);
        return GameNode::QueryInterface(record);
    }
    BaseObject* QueryBaseObject() override { return this; }
    // The draw settings take their destination from the node's location, so SetLocation alone
    // places both.
    float GetDestX() const override { return GetX(); }
    float GetDestY() const override { return GetY(); }

    void Render(Graphics* graphics) override
    {
        // The defaults stand for empty stacks: opaque white, and an origin that has not moved.
        // Calling back() on an empty stack is undefined, hence the checks before each top is read.
        Sighting seen{GetName(), graphics->GetClipStack().size(),
                      graphics->GetColorStack().size(), 1.0f, 1.0f, 0.0f, 0.0f};
        if (!graphics->GetColorStack().empty()) {
            seen.alpha = graphics->GetColorStack().back().GetAlpha();
            seen.red = graphics->GetColorStack().back().GetRed();
        }
        if (!graphics->GetTransformationStack().empty()) {
            // The third component of 1 makes this a point, so the translation part of the matrix
            // applies. With 0 the result would stay at the origin whatever the offset.
            Vector3DF const origin = graphics->GetTransformationStack().back() * Vector3DF(0, 0, 1);
            seen.originX = origin.x;
            seen.originY = origin.y;
        }
        m_Log.push_back(seen);
        // The RenderWalk tests leave this off, so their Graphics, built on a null pointer, is
        // never asked to draw.
        if (fill) {
            graphics->SetSettings(*this);
            graphics->Draw();
        }
    }
    // Null unless a test sets a polygon, and then the node adds no clip.
    PolygonF* GetClipPolygon() override { return clip.get(); }

    std::unique_ptr<PolygonF> clip;
    bool fill = false;

private:
    // The vector must outlive the node.
    std::vector<Sighting>& m_Log;
};

class RenderWalk : public ::testing::Test {
protected:
    // The tree keeps the node alive once it is linked; the returned pointer is only for setting it
    // up.
    Drawn* Add(GameNode* parent, char const* name)
    {
        auto* const node = new Drawn(seen, name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (Sighting const& s : seen)
            names.push_back(s.name);
        return names;
    }
    // Returns the first match, so node names must differ within a walk, and a test that walks
    // repeatedly has to clear the list in between.
    Sighting const& Seen(std::string const& name) const
    {
        for (Sighting const& s : seen) {
            if (s.name == name)
                return s;
        }
        ADD_FAILURE() << name << " was not drawn";
        return seen.front();
    }
    // Whatever a node pushes for its subtree must be popped again when the walk leaves it,
    // otherwise it would leak into later siblings.
    void ExpectStacksEmpty() const
    {
        EXPECT_TRUE(graphics->GetClipStack().empty());
        EXPECT_TRUE(graphics->GetColorStack().empty());
        EXPECT_TRUE(graphics->GetTransformationStack().empty());
    }

    // Declared before the root so that it is destroyed after the nodes that hold a reference to
    // it.
    std::vector<Sighting> seen;
    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<Graphics> graphics = new Graphics(nullptr);
};

} // namespace

TEST_F(RenderWalk, DrawsParentsBeforeChildrenAndSkipsHiddenSubtrees)
{
    Drawn* const a = Add(root, "A");
    Add(a, "A1");
    Add(a, "A2");
    Drawn* const hidden = Add(root, "Hidden");
    hidden->SetVisible(false);
    Add(hidden, "H1");
    Drawn* const obsolete = Add(root, "Obsolete");
    obsolete->SetObsolete(true);
    Add(obsolete, "O1");
    Drawn* const suspended = Add(root, "Suspended");
    suspended->SetSuspended(true);
    Add(root, "B");

    TaskRender::Render(root, graphics);

    // Suspending does not stop a node from being drawn, whereas hidden and obsolete nodes
    // disappear with their children. The root is a plain GameNode without a log and so is not
    // listed.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A1", "A2", "Suspended", "B"}));
    ExpectStacksEmpty();
}

TEST_F(RenderWalk, AClippingNodeClipsItselfAndItsSubtreeOnly)
{
    Drawn* const clipper = Add(root, "Clipper");
    clipper->clip = std::make_unique<PolygonF>(Rectangle_t<float>(0, 0, 50, 50));
    Drawn* const inner = Add(clipper, "Inner");
    inner->clip = std::make_unique<PolygonF>(Rectangle_t<float>(10, 10, 20, 20));
    Add(inner, "Deep");
    Add(clipper, "After");
    Add(root, "Outside");

    TaskRender::Render(root, graphics);

    // A clip is pushed before its node draws, so Clipper already sees 1 and Inner 2. Deep has no
    // polygon and just inherits both. After is back to 1 because Inner's clip was popped, and
    // Outside sees none.
    struct {
        char const* name;
        int clips;
    } const cases[] = {{"Clipper", 1}, {"Inner", 2}, {"Deep", 2}, {"After", 1}, {"Outside", 0}};
    for (auto const& c : cases)
        EXPECT_EQ(Seen(c.name).clips, c.clips) << c.name;
    ExpectStacksEmpty();
}

TEST_F(RenderWalk, PlainNodesTranslateTheirChildrenOnlyWhenTheyHaveMoved)
{
    // An offset of 0.0005 is treated as not moved, one of 0.002 is applied. The -7 shows that the
    // size of the offset counts and not its sign.
    struct {
        float x;
        float childX;
    } const cases[] = {{0.0005f, 0.0f}, {0.002f, 0.002f}, {-7.0f, -7.0f}};
    for (auto const& c : cases) {
        // Without this, Seen would find the child of the first case again.
        seen.clear();
        SmartPtr<GameNode> top = new GameNode("top");
        top->SetLocation(c.x, 0.0f);
        Add(top, "child");
        TaskRender::Render(top, graphics);
        EXPECT_FLOAT_EQ(Seen("child").originX, c.childX) << c.x;
        ExpectStacksEmpty();
    }
}

TEST_F(RenderWalk, ANodesSettingsTransformItsChildren)
{
    Drawn* const parent = Add(root, "parent");
    parent->SetLocation(10.0f, 5.0f);
    Drawn* const child = Add(parent, "child");
    child->SetLocation(3.0f, 0.0f);
    Add(child, "grandchild");

    TaskRender::Render(root, graphics);

    EXPECT_FLOAT_EQ(Seen("parent").originX, 0.0f) << "a node moves itself when it draws";
    EXPECT_FLOAT_EQ(Seen("child").originX, 10.0f);
    EXPECT_FLOAT_EQ(Seen("child").originY, 5.0f);
    // Offsets add up along the path: 10 from the parent and 3 from the child.
    EXPECT_FLOAT_EQ(Seen("grandchild").originX, 13.0f);
    ExpectStacksEmpty();
}

TEST_F(RenderWalk, ChildrenInheritTheColourAsTheSettingsSay)
{
    // The parent has alpha 0.5 and red 0.25. Each flag shuts out the part the other one names, so
    // setting both passes nothing on and the child sees 1 and 1, while 0 passes both parts on.
    struct {
        unsigned int inheritance;
        float alpha, red; // what the child sees
    } const cases[] = {
        {INHERIT_ALPHA_ONLY, 0.5f, 1.0f},
        {INHERIT_COLOR_ONLY, 1.0f, 0.25f},
        {0, 0.5f, 0.25f},
        {INHERIT_ALPHA_ONLY | INHERIT_COLOR_ONLY, 1.0f, 1.0f},
    };
    for (auto const& c : cases) {
        seen.clear();
        SmartPtr<Drawn> parent = new Drawn(seen, "parent");
        parent->SetColorAndAlpha(Color(0.5f, 0.25f, 1.0f, 1.0f));
        parent->SetColorInheritance(c.inheritance);
        Add(parent, "child");
        TaskRender::Render(parent, graphics);
        // The parent's colour goes onto the stack only after it has rendered, so it does not see
        // itself there.
        EXPECT_FLOAT_EQ(Seen("parent").alpha, 1.0f) << "a node draws itself with its own colour";
        EXPECT_FLOAT_EQ(Seen("child").alpha, c.alpha) << std::hex << c.inheritance;
        EXPECT_FLOAT_EQ(Seen("child").red, c.red) << std::hex << c.inheritance;
        ExpectStacksEmpty();
    }
}

TEST_F(RenderWalk, AnOpaqueWhiteNodePushesNoColour)
{
    Drawn* const parent = Add(root, "parent");
    Drawn* const child = Add(parent, "child");
    child->SetAlpha(0.5f);
    Add(child, "grandchild");
    // With 0 the parent would hand down alpha and colour, yet opaque white changes nothing when
    // multiplied, so no entry is expected for it. The child's alpha of 0.5 does make one for the
    // grandchild.
    parent->SetColorInheritance(0);

    TaskRender::Render(root, graphics);

    EXPECT_EQ(Seen("child").colors, 0);
    EXPECT_EQ(Seen("grandchild").colors, 1);
    EXPECT_FLOAT_EQ(Seen("grandchild").alpha, 0.5f);
    ExpectStacksEmpty();
}

namespace {

/// A renderer that tells when it flips and can lose its surface.
class FlipRecorder : public GraphicsTest::RecordingRenderer {
public:
    bool IsSurfaceLost() override { return lost; }
    // Clearing the flag makes the surface count as recovered from here on.
    int Reinitialize() override
    {
        lost = false;
        events.push_back("Reinitialize");
        return RENDERERROR_NONE;
    }
    void Flip() override { events.push_back("Flip"); }

    bool lost = false;
    std::vector<std::string> events;
};

class RenderTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        renderer = new FlipRecorder;
        Renderer::g_Instance = renderer;
        // Pairs with RemoveInstance in TearDown, as the global is assigned here as a bare pointer.
        renderer->AddRef();
        ASSERT_EQ(renderer->Initialize(), RENDERERROR_NONE);
    }
    void TearDown() override
    {
        // The stack is emptied first, so that no graphics stays on it once the renderer is
        // removed.
        Graphics::g_GraphicsStack.clear();
        Renderer::RemoveInstance();
    }

    FlipRecorder* renderer = nullptr;
    std::vector<Sighting> seen;
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<TaskRender> task = new TaskRender(root);
};

} // namespace

TEST_F(RenderTask, FlipsOnlyWhenTheFrameDrewSomething)
{
    auto* const node = new Drawn(seen, "node");
    // A polygon filled with a colour gives the renderer something to draw without needing a
    // texture.
    node->SetPolygon(Rectangle_t<float>(0, 0, 10, 10));
    node->SetUseColorToFillPolygon(true);
    GameTree::LinkNodeUnder(root, node);

    task->OnUpdate(16);
    EXPECT_EQ(renderer->events, std::vector<std::string>{}) << "nothing was filled";
    // The node was visited and rendered all the same, so the missing flip comes from nothing
    // having been filled and not from a skipped walk.
    EXPECT_EQ(seen.size(), 1u);

    node->fill = true;
    task->OnUpdate(16);
    // The events are not cleared between the frames, so a single entry also proves that the first
    // frame added none.
    EXPECT_EQ(renderer->events, std::vector<std::string>{"Flip"});
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
}

TEST_F(RenderTask, ALostSurfaceIsRecoveredBeforeTheFrame)
{
    auto* const node = new Drawn(seen, "node");
    node->SetPolygon(Rectangle_t<float>(0, 0, 10, 10));
    node->SetUseColorToFillPolygon(true);
    node->fill = true;
    GameTree::LinkNodeUnder(root, node);
    renderer->lost = true;

    task->OnUpdate(16);

    // The order matters: the surface has to be back before the frame is drawn and flipped, and the
    // frame is not dropped because of the loss.
    EXPECT_EQ(renderer->events, (std::vector<std::string>{"Reinitialize", "Flip"}));
}

TEST(TaskRender, DoesNothingWithoutARenderer)
{
    SmartPtr<GameTree> root = new GameTree();
    // The test means something only without a renderer, so fixtures that install one must have
    // removed it by now.
    ASSERT_EQ(Renderer::g_Instance, nullptr);
    SmartPtr<TaskRender> task = new TaskRender(root);
    EXPECT_EQ(root->GetRefCount(), 2);
    task->OnUpdate(16);
    // Dropping the task has to give back its reference to the tree.
    task = nullptr;
    EXPECT_EQ(root->GetRefCount(), 1);
}

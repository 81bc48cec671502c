/*
 * Implements the tree node that carries a position, child links, two modifier lists and an
 * optional script object. A frame enters through TickUpdate, which calls Tick and then walks the
 * node's own modifiers, dropping finished ones; the animation-tree list is kept here but not
 * ticked by this walk. Coordinates come from each node's virtual one-step matrices, multiplied
 * along the parent chain, and the bounding boxes build on the same steps. The own list holds a
 * reference per entry while the animation-tree list holds none, so the two are emptied in
 * different ways.
 */
#include "engine/framework/GameNode.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Matrix3x3.h"
#include "engine/modifier/Modifier.h"

#include <algorithm>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("GameNode", &GameNode::OnData);

// The start node's own name isn't compared. A child's subtree is searched before its next sibling,
// so with recursive a deep match under the first child wins over a second child of that name.
GameNode* FindChild(GameNode const* node, std::string const& name, bool recursive)
{
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->IsObsolete())
            continue;
        if (child->GetName() == name)
            return child;
        if (recursive) {
            if (GameNode* found = FindChild(child, name, true))
                return found;
        }
    }
    return nullptr;
}

void Unite(Region_t<float>& region, Region_t<float> const& other)
{
    region.minX = std::min(region.minX, other.minX);
    region.minY = std::min(region.minY, other.minY);
    region.maxX = std::max(region.maxX, other.maxX);
    region.maxY = std::max(region.maxY, other.maxY);
}

Point_t<float> Apply(Matrix3x3 const& m, float x, float y)
{
    float const in[3] = {x, y, 1.0f};
    float out[3];
    m.Multiply(in, out);
    return Point_t<float>(out[0], out[1]);
}

/// Builds one entry of a data list through the object factory; null (and nothing left
/// behind) when the entry does not describe a T.
template <class T>
T* BuildEntry(AbstractProperty* entry)
{
    if (!entry || entry->IsComment())
        return nullptr;
    BaseObject* const object = ObjectFactory::Instance()->CreateObject(entry);
    if (!object)
        return nullptr;
    if (T* const built = CheckCast<T>(object))
        return built;
    Platform::OutputDebugString("\"" + entry->GetType() + "\" does not describe a " + T::rtti.GetName() + "\n",
                                std::string());
    // The new object has no counted owner yet, so the pair brings the count to one and back, which
    // frees it.
    object->AddRef();
    object->Release();
    return nullptr;
}

} // namespace

GameNode::ScriptHooks GameNode::g_ScriptHooks;

GameNode::GameNode(std::string const& name) : m_Name(name)
{
    InitializeLua();
}

// The copy gets a script object of its own from the hook. m_ScriptRef isn't copied, since two
// nodes sharing one reference would both free it.
GameNode::GameNode(GameNode const& other)
    : BaseObject(other),
      m_X(other.m_X),
      m_Y(other.m_Y),
      m_Tag(other.m_Tag),
      m_Suspended(other.m_Suspended),
      m_Visible(other.m_Visible),
      m_Name(other.m_Name)
{
    InitializeLua();
}

GameNode::GameNode(AbstractProperty* data)
{
    InitializeLua();
    if (data)
        ReadData(data);
}

GameNode::~GameNode()
{
    // The node leaves the tree first and its script reference is freed last, so the modifiers are
    // released while the script object is still registered.
    GameTree::UnlinkNode(this);
    RemoveAllModifiers();
    RemoveAllAnimTreeModifiers();
    if (g_ScriptHooks.releaseObject && m_ScriptRef != NO_SCRIPT_REF)
        g_ScriptHooks.releaseObject(this);
}

BaseObject* GameNode::OnData(AbstractProperty* data)
{
    return new GameNode(data);
}

// Runs inside the constructor, so the virtual setters called here are GameNode's even when a
// derived class is being built. A missing property leaves the member's default.
void GameNode::ReadData(AbstractProperty* data)
{
    PropertyNode const* const node = data->ToNode();
    if (node->HasProperty(PROP_NAME))
        m_Name = node->GetPropString(PROP_NAME);
    if (node->HasProperty(PROP_TAG))
        SetTag(node->GetValue(PROP_TAG)->ToInt());
    if (node->HasProperty(PROP_X))
        SetX(node->GetValue(PROP_X)->ToFloat());
    if (node->HasProperty(PROP_Y))
        SetY(node->GetValue(PROP_Y)->ToFloat());
    if (node->HasProperty(PROP_SUSPENDED))
        m_Suspended = node->GetValue(PROP_SUSPENDED)->ToBoolean();
    if (node->HasProperty(PROP_VISIBLE))
        SetVisible(node->GetValue(PROP_VISIBLE)->ToBoolean());
    if (node->HasProperty(PROP_VEC_CHILDREN)) {
        // Linking in list order makes the last entry the front-most child; comments and entries of
        // another type are skipped.
        for (auto const& entry : node->GetVector(PROP_VEC_CHILDREN)->GetElements()) {
            if (GameNode* const child = BuildEntry<GameNode>(entry))
                GameTree::LinkNodeUnder(this, child);
        }
    }
    if (node->HasProperty(PROP_VEC_MODIFIERS)) {
        for (auto const& entry : node->GetVector(PROP_VEC_MODIFIERS)->GetElements()) {
            if (Modifier* const modifier = BuildEntry<Modifier>(entry))
                AddModifier(modifier, true);
        }
    }
}

void GameNode::InitializeLua()
{
    if (g_ScriptHooks.createObject)
        g_ScriptHooks.createObject(this);
}

void GameNode::SetupMetatableForObject(char const* className, char const* baseClassName, char const* scriptFile,
                                       char const* globalName, luaL_Reg const* methods)
{
    if (g_ScriptHooks.setupClass)
        g_ScriptHooks.setupClass(this, className, baseClassName, scriptFile, globalName, methods);
}

float GameNode::GetX() const
{
    return m_X;
}

void GameNode::SetX(float x)
{
    m_X = x;
}

float GameNode::GetY() const
{
    return m_Y;
}

void GameNode::SetY(float y)
{
    m_Y = y;
}

void GameNode::SetLocation(float x, float y)
{
    SetX(x);
    SetY(y);
}

Point_t<float> GameNode::ToLocal(float x, float y) const
{
    Matrix3x3 m(true);
    BuildToLocalTransformation(m, nullptr, true);
    return Apply(m, x, y);
}

// Replaces m: a node at (10, 20) takes the parent's point (15, 25) to (5, 5).
void GameNode::BuildToLocalTransformation(Matrix3x3& m) const
{
    m = Matrix3x3::IdentityMatrix;
    m.MakeInvTranslationMatrix(GetX(), GetY());
}

Point_t<float> GameNode::ToGlobal(float x, float y) const
{
    Matrix3x3 m(true);
    BuildToGlobalTransformation(m, nullptr, true);
    return Apply(m, x, y);
}

void GameNode::BuildToGlobalTransformation(Matrix3x3& m) const
{
    m = Matrix3x3::IdentityMatrix;
    m.MakeTranslationMatrix(GetX(), GetY());
}

Region_t<float> GameNode::CalculateBoundingBox(Matrix3x3 const&) const
{
    return g_EmptyRegionF;
}

bool GameNode::IsInside(float, float)
{
    return false;
}

int GameNode::GetTag() const
{
    return m_Tag;
}

void GameNode::SetTag(int tag)
{
    m_Tag = tag;
}

void GameNode::SetObsolete(bool obsolete)
{
    m_Obsolete = obsolete;
}

void GameNode::SetVisible(bool visible)
{
    m_Visible = visible;
}

void GameNode::HandleCommand(std::string const&, BaseObject*)
{
}

void GameNode::Tick(int)
{
}

int GameNode::GetCurrentFrame() const
{
    return 0;
}

void GameNode::SetCurrentFrame(int)
{
}

int GameNode::GetFrameCount() const
{
    return 1;
}

std::string GameNode::ToString() const
{
    std::string text = BaseObject::ToString();
    if (!m_Name.empty())
        text += "\"" + m_Name + "\"; ";
    return text;
}

std::string GameNode::ToStringShort() const
{
    std::string text = BaseObject::ToStringShort();
    if (!m_Name.empty())
        text += " \"" + m_Name + "\"";
    return text;
}

GameNode* GameNode::AddChild(GameNode* child)
{
    GameTree::LinkNodeUnder(this, child);
    return child;
}

GameNode* GameNode::GetChild(std::string const& name, bool recursive) const
{
    return FindChild(this, name, recursive);
}

Modifier* GameNode::AddModifier(Modifier* m, bool atEnd)
{
    if (!m)
        return m;
    if (m->m_Parent) {
        // Its client's list and the tree would both count it, and its old client would
        // keep a stale entry.
        Platform::OutputDebugString("A modifier of the animation tree can't join a node's own list: " +
                                        m->ToStringShort() + "\n",
                                    std::string());
        return m;
    }
    m->m_InAnimTree = false;
    if (m_Modifiers.contains(m))
        return m;
    if (atEnd)
        m_Modifiers.push_back(m);
    else
        m_Modifiers.insert(m_Modifiers.begin(), &m, &m + 1);
    m->SetClient(this);
    m->AddRef();
    return m;
}

void GameNode::RemoveAllModifiers()
{
    // One entry at a time from the back: a release may run code that touches this list.
    while (!m_Modifiers.empty()) {
        Modifier* const m = m_Modifiers.back();
        m_Modifiers.pop_back();
        // The running modifier is already out of the list but still on the call stack, so
        // releasing it here could destroy it in the middle of its DoTick. The flag passes this one
        // release to TickUpdate.
        if (m == m_TickingModifier)
            m_TickingModifierDropped = true;
        else
            m->Release();
    }
}

void GameNode::ObsoleteAllModifiers()
{
    for (int i = 0; i < m_Modifiers.size(); ++i)
        m_Modifiers[i]->SetObsolete(true);
}

bool GameNode::AddAnimTreeModifier(Modifier* m)
{
    if (!m || m_AnimTreeModifiers.contains(m))
        return false;
    m_AnimTreeModifiers.push_back(m);
    return true;
}

void GameNode::RemoveAnimTreeModifier(Modifier* m)
{
    if (!m)
        return;
    while (m_AnimTreeModifiers.contains(m))
        m_AnimTreeModifiers.remove(m);
    m->m_Client = nullptr;
}

void GameNode::RemoveAnimModifiersWhenINIT(Modifier* m)
{
    // The position of m plus one: for the second of three entries it is 2. For a missing m, find
    // gives the end, so it is 4 and exceeds the size.
    int const count = m_AnimTreeModifiers.find(m) - m_AnimTreeModifiers.begin() + 1;
    if (count > m_AnimTreeModifiers.size()) {
        ObsoleteAllAnimTreeModifiers();
        return;
    }
    // An entry that leaves the list must not keep its client: the client would no longer
    // clear it when it is destroyed before the purge removes the entry.
    for (int i = 0; i < count && !m_AnimTreeModifiers.empty(); ++i) {
        Modifier* const entry = m_AnimTreeModifiers.front();
        m_AnimTreeModifiers.pop_front();
        entry->m_Client = nullptr;
        entry->SetObsolete(true);
    }
}

void GameNode::ObsoleteAllAnimTreeModifiers()
{
    for (int i = 0; i < m_AnimTreeModifiers.size(); ++i)
        m_AnimTreeModifiers[i]->SetObsolete(true);
}

void GameNode::RemoveAllAnimTreeModifiers()
{
    while (!m_AnimTreeModifiers.empty()) {
        Modifier* const m = m_AnimTreeModifiers.front();
        m_AnimTreeModifiers.pop_front();
        m->m_Client = nullptr;
        AnimTree::RemoveOnlyThisNode(m, false);
    }
}

void GameNode::PauseAnimTreeModifiers(bool paused)
{
    for (int i = 0; i < m_AnimTreeModifiers.size(); ++i)
        m_AnimTreeModifiers[i]->SetPaused(paused);
}

// The hint is the position before the tick and is right unless the tick changed the list; the full
// search covers the rest, and -1 means that m has gone.
int GameNode::IndexOfModifier(Modifier const* m, int hint) const
{
    if (hint >= 0 && hint < m_Modifiers.size() && m_Modifiers[hint] == m)
        return hint;
    for (int i = 0; i < m_Modifiers.size(); ++i) {
        if (m_Modifiers[i] == m)
            return i;
    }
    return -1;
}

// Expects a valid index. With five entries and last 2, the first three leave the list, entries 0
// and 1 get their end call, and all three are released; entries 3 and 4 move up to 0 and 1. The
// list's references travel with the pointers, so nothing is counted again on the way.
void GameNode::EndModifiersUpTo(int last)
{
    // Taken out of the list first, so that what the end calls do to the list can't
    // disturb this loop.
    OrvVector<Modifier*> ended;
    ended.insert(ended.end(), m_Modifiers.begin(), m_Modifiers.begin() + last + 1);
    m_Modifiers.erase(m_Modifiers.begin(), m_Modifiers.begin() + last + 1);
    for (int i = 0; i < ended.size(); ++i) {
        // The last one is done already: ending it again would repeat its final call.
        if (i != last)
            ended[i]->EndModifier();
        ended[i]->Release();
    }
}

void GameNode::TickUpdate(int ms)
{
    Tick(ms);
    // Saved and put back at the end, because a modifier's tick may enter TickUpdate of this same
    // node again.
    Modifier* const outerTicking = m_TickingModifier;
    bool const outerDropped = m_TickingModifierDropped;
    int i = 0;
    while (i < m_Modifiers.size()) {
        Modifier* const m = m_Modifiers[i];
        m_TickingModifier = m;
        m_TickingModifierDropped = false;
        m->DoTick(ms);
        bool const done = m->IsDone();
        if (done && m->HasFlag(eModifierFlag::ObsoleteClientWhenDone))
            SetObsolete(true);
        m_TickingModifier = nullptr;
        if (m_TickingModifierDropped) {
            // The list was emptied while m ran; the walk held on to m until now.
            m->Release();
            break;
        }
        // The tick may have put modifiers in front of m: when m was at 0 and one was added there,
        // i becomes 1 and the new one isn't ticked in this pass.
        i = IndexOfModifier(m, i);
        if (i < 0)
            break;
        if (!done) {
            // A blocking modifier holds back those after it in the list until it is done.
            if (m->HasFlag(eModifierFlag::Blocking))
                break;
            ++i;
        } else if (m->HasFlag(eModifierFlag::EndPreviousWhenDone)) {
            // When C in the list A, B, C, D is done with this flag, A and B are ended too, and D,
            // now at 0, runs next.
            EndModifiersUpTo(i);
            i = 0;
        } else {
            // i stays as it is: the next entry moves into this place and still runs in this tick.
            m_Modifiers.erase(m_Modifiers.begin() + i, m_Modifiers.begin() + i + 1);
            m->Release();
        }
    }
    m_TickingModifier = outerTicking;
    m_TickingModifierDropped = outerDropped;
}

// Multiplying on the right puts the outermost step last in the product, and that one acts on a
// point first, so the point goes down from the root to the node. A stopAt that isn't on the parent
// chain is never met, and the walk then runs to the root.
void GameNode::BuildToLocalTransformation(Matrix3x3& m, GameNode* stopAt, bool includeSelf) const
{
    Matrix3x3 step(true);
    for (GameNode const* n = includeSelf ? this : m_Parent; n && n != stopAt; n = n->m_Parent) {
        step = Matrix3x3::IdentityMatrix;
        n->BuildToLocalTransformation(step);
        m *= step;
    }
}

void GameNode::BuildToGlobalTransformation(Matrix3x3& m, GameNode* stopAt, bool includeSelf) const
{
    Matrix3x3 step(true);
    for (GameNode const* n = includeSelf ? this : m_Parent; n && n != stopAt; n = n->m_Parent) {
        step = Matrix3x3::IdentityMatrix;
        n->BuildToGlobalTransformation(step);
        // Multiplying on the left lets the parent's step act after the node's: with a plain node
        // at (5, 5) under a parent at (100, 50), the point (1, 1) becomes (6, 6), then (106, 56).
        m = step * m;
    }
}

void GameNode::BuildScreenToLocalTransformation(Matrix3x3& m) const
{
    BuildToLocalTransformation(m, nullptr, true);
}

void GameNode::BuildLocalToScreenTransformation(Matrix3x3& m) const
{
    BuildToGlobalTransformation(m, nullptr, true);
}

float GameNode::GetScreenX() const
{
    Matrix3x3 m(true);
    BuildToGlobalTransformation(m, nullptr, true);
    // The third column is where the node's origin lands: x 5 under a parent at x 100 gives 105.
    return m.m[0][2];
}

float GameNode::GetScreenY() const
{
    Matrix3x3 m(true);
    BuildToGlobalTransformation(m, nullptr, true);
    return m.m[1][2];
}

float GameNode::GetParentX() const
{
    return m_Parent ? m_Parent->GetScreenX() : 0.0f;
}

float GameNode::GetParentY() const
{
    return m_Parent ? m_Parent->GetScreenY() : 0.0f;
}

Region_t<float> GameNode::CalculateBoundingBox(bool withChildren, bool withSelf, Matrix3x3 const& m) const
{
    Region_t<float> box = g_EmptyRegionF;
    if (!withSelf && !(withChildren && m_FirstChild))
        return box;
    if (withSelf)
        box = CalculateBoundingBox(m);
    if (withChildren && m_FirstChild) {
        Matrix3x3 step(true);
        BuildToGlobalTransformation(step);
        // Leads from this node's coordinates to the target of m; each child adds its own step for
        // its children in turn. Invisible and obsolete children count as well.
        Matrix3x3 const childMatrix = m * step;
        for (GameNode const* child = m_FirstChild; child; child = child->m_NextSibling)
            Unite(box, child->CalculateBoundingBox(true, true, childMatrix));
    }
    return box;
}

Region_t<float> GameNode::CalculateBoundingBox(bool withChildren, bool withSelf, GameNode* relativeTo) const
{
    Matrix3x3 m(true);
    // The own step is left out because the matrix form applies it for the children; with it here
    // they would be shifted twice. With the parent as relativeTo, m stays the identity and the box
    // is in parent coordinates.
    BuildToGlobalTransformation(m, relativeTo, false);
    return CalculateBoundingBox(withChildren, withSelf, m);
}

} // namespace Orv2

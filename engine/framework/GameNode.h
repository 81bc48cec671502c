#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/math/Point.h"
#include "engine/math/Region.h"

#include <string>

struct luaL_Reg;

namespace Orv2 {

class AbstractProperty;
class Matrix3x3;
class Modifier;

/// A node of the game's tree (first child, next sibling). The order of the children is
/// the drawing order: the last child is drawn in front. The tree holds one reference for
/// every node that has a parent; a node that is done with is marked obsolete and the purge
/// unlinks and releases it between frames, so no walk meets a freed node.
class GameNode : public BaseObject {
    ORV_RTTI("GameNode", &BaseObject::rtti)
public:
    /// The registry reference of a node without script object.
    static constexpr int NO_SCRIPT_REF = -2;

    /// What the script binding does for every node. Installed by the binding when it
    /// starts; without it nodes have no script object.
    struct ScriptHooks {
        /// Gives the node its script object and stores the reference with SetScriptRef.
        void (*createObject)(GameNode* node) = nullptr;
        /// Frees the registry reference of a node that is being destroyed.
        void (*releaseObject)(GameNode* node) = nullptr;
        /// Publishes the node's script object as a script global of that name.
        void (*publishGlobal)(GameNode* node, char const* name) = nullptr;
        /// Sets up the script class and gives the node's script object its class table.
        void (*setupClass)(GameNode* node, char const* className, char const* baseClassName,
                           char const* scriptFile, char const* globalName, luaL_Reg const* methods) = nullptr;
    };
    static ScriptHooks g_ScriptHooks;

    explicit GameNode(std::string const& name);
    /// Position, tag, suspended, visible and name; no links, no modifiers, not obsolete.
    GameNode(GameNode const& other);
    /// Reads "name", "tag", "x", "y", "suspended", "visible", "children" and "modifiers",
    /// each when present, from data; a null description gives an unnamed node.
    explicit GameNode(AbstractProperty* data);
    GameNode& operator=(GameNode const&) = delete;
    /// Unlinks itself, releases its children, its own modifiers and its animation-tree
    /// modifiers, and frees its script object.
    ~GameNode() override;

    /// Factory function of the type name "GameNode".
    static BaseObject* OnData(AbstractProperty* data);

    virtual float GetX() const;
    virtual void SetX(float x);
    virtual float GetY() const;
    virtual void SetY(float y);
    /// SetX then SetY, both virtual.
    virtual void SetLocation(float x, float y);
    /// The screen point in this node's coordinates.
    virtual Point_t<float> ToLocal(float x, float y) const;
    /// This node's own step from parent to node coordinates.
    virtual void BuildToLocalTransformation(Matrix3x3& m) const;
    /// The point given in this node's coordinates, in screen coordinates.
    virtual Point_t<float> ToGlobal(float x, float y) const;
    /// This node's own step from node to parent coordinates.
    virtual void BuildToGlobalTransformation(Matrix3x3& m) const;
    /// This node's own extent under the matrix; a plain node has none.
    virtual Region_t<float> CalculateBoundingBox(Matrix3x3 const& m) const;
    virtual bool IsInside(float x, float y);
    virtual int GetTag() const;
    virtual void SetTag(int tag);
    virtual void SetObsolete(bool obsolete);
    virtual void SetVisible(bool visible);
    /// Reacts to a command text; a plain node ignores it.
    virtual void HandleCommand(std::string const& command, BaseObject* sender);
    /// The per-frame hook, called before the node's own modifiers run.
    virtual void Tick(int ms);
    // The frame animation's view of its client. A plain node has a single frame and
    // ignores frame changes; the sprite answers with its image's frames.
    virtual int GetCurrentFrame() const;
    virtual void SetCurrentFrame(int frame);
    /// The number of frames the node can show; at least 1.
    virtual int GetFrameCount() const;

    /// The object text, then the quoted name and "; " when named.
    std::string ToString() const override;
    /// The short object text, then a blank and the quoted name when named.
    std::string ToStringShort() const override;

    /// Links child as the last child; returns child.
    GameNode* AddChild(GameNode* child);
    /// The first match of a depth-first, parent-before-children search (only the direct
    /// children unless recursive); obsolete children are skipped with their subtree.
    GameNode* GetChild(std::string const& name, bool recursive) const;

    /// Attaches m to the own list (at the end or the front), sets its client and takes a
    /// reference; a modifier already in the list stays where it is. Returns m.
    Modifier* AddModifier(Modifier* m, bool atEnd);
    void RemoveAllModifiers();
    /// Marks every own modifier obsolete, which the own list's walk does not consult.
    void ObsoleteAllModifiers();
    /// Called by the animation tree's link operations: true when m was appended.
    bool AddAnimTreeModifier(Modifier* m);
    /// Removes every occurrence of m from the animation-tree list and clears m's client.
    void RemoveAnimTreeModifier(Modifier* m);
    /// Marks the animation-tree modifiers obsolete from the front up to and including m and
    /// takes them out of the list (they lose their client); when m is not in the list, all
    /// are marked and none is removed.
    void RemoveAnimModifiersWhenINIT(Modifier* m);
    void ObsoleteAllAnimTreeModifiers();
    /// Takes each animation-tree modifier out of the tree alone, its children taking its place.
    void RemoveAllAnimTreeModifiers();
    void PauseAnimTreeModifiers(bool paused);
    /// Tick, then the walk of the own modifier list.
    void TickUpdate(int ms);

    /// m = m * L(node) * L(parent) * ..., up to (not including) stopAt.
    void BuildToLocalTransformation(Matrix3x3& m, GameNode* stopAt, bool includeSelf) const;
    /// m = ... * S(parent) * S(node) * m, up to (not including) stopAt.
    void BuildToGlobalTransformation(Matrix3x3& m, GameNode* stopAt, bool includeSelf) const;
    void BuildScreenToLocalTransformation(Matrix3x3& m) const;
    void BuildLocalToScreenTransformation(Matrix3x3& m) const;
    /// The screen position of the node's origin.
    float GetScreenX() const;
    float GetScreenY() const;
    /// The parent's screen position; 0 without a parent.
    float GetParentX() const;
    float GetParentY() const;
    /// The union of the own box (when withSelf) and, when withChildren, the children's
    /// boxes under m times the node's own step.
    Region_t<float> CalculateBoundingBox(bool withChildren, bool withSelf, Matrix3x3 const& m) const;
    /// The same under the parent chain's transformation up to (not including) relativeTo.
    Region_t<float> CalculateBoundingBox(bool withChildren, bool withSelf, GameNode* relativeTo) const;

    GameNode* GetParent() const { return m_Parent; }
    GameNode* GetNextSibling() const { return m_NextSibling; }
    GameNode* GetFirstChild() const { return m_FirstChild; }
    /// The child drawn in front of its siblings; kept by the tree so that appending one
    /// costs the same however many there are.
    GameNode* GetLastChild() const { return m_LastChild; }
    bool IsObsolete() const { return m_Obsolete; }
    bool IsSuspended() const { return m_Suspended; }
    /// The tick walk does not enter a suspended node; drawing is not affected.
    void SetSuspended(bool suspended) { m_Suspended = suspended; }
    bool IsVisible() const { return m_Visible; }
    std::string const& GetName() const { return m_Name; }
    void SetName(std::string const& name) { m_Name = name; }
    /// The own modifier list; each entry holds one reference.
    OrvVector<Modifier*> const& GetModifiers() const { return m_Modifiers; }
    /// The animation-tree modifiers whose client this node is, in link order; not counted.
    OrvVector<Modifier*> const& GetAnimTreeModifiers() const { return m_AnimTreeModifiers; }
    int GetScriptRef() const { return m_ScriptRef; }
    void SetScriptRef(int ref) { m_ScriptRef = ref; }

protected:
    /// Gives the node its script object through the binding's hook, when installed.
    void InitializeLua();
    /// For the constructors of script-visible derived classes: builds the class table
    /// className once (from baseClassName, the script folder's scriptFile and the global
    /// table orvx.<globalName>, then methods) and gives this node's script object that
    /// class. The object keeps its class when the class can't be built; nothing happens
    /// without the binding. Base name and script file may be null.
    void SetupMetatableForObject(char const* className, char const* baseClassName, char const* scriptFile,
                                 char const* globalName, luaL_Reg const* methods);

private:
    friend class GameTree;
    friend class TaskTickUpdate;

    void ReadData(AbstractProperty* data);
    int IndexOfModifier(Modifier const* m, int hint) const;
    void EndModifiersUpTo(int last);

    GameNode* m_Parent = nullptr;
    GameNode* m_NextSibling = nullptr;
    GameNode* m_FirstChild = nullptr;
    GameNode* m_LastChild = nullptr;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    int m_Tag = 0;
    bool m_Obsolete = false;
    bool m_Suspended = false;
    bool m_Visible = true;
    OrvVector<Modifier*> m_Modifiers;
    OrvVector<Modifier*> m_AnimTreeModifiers;
    std::string m_Name;
    int m_ScriptRef = NO_SCRIPT_REF;
    // The own modifier whose tick is running: emptying the list then leaves its reference
    // to the walk, which releases it once the tick has returned.
    Modifier* m_TickingModifier = nullptr;
    bool m_TickingModifierDropped = false;
    // The tick walk that last reached this node: a node moved during a walk ticks at most once.
    unsigned int m_TickWalk = 0;
};

} // namespace Orv2

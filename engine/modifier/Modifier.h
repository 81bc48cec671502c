#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"

#include <cstdint>
#include <string>

namespace Orv2 {

class GameNode;

/// Behaviour flags of a modifier.
enum class eModifierFlag : std::uint32_t {
    /// In a node's own list, a running modifier with this flag holds back the entries behind it.
    Blocking = 1,
    /// When done, the client node is marked obsolete.
    ObsoleteClientWhenDone = 2,
    /// When done: in a node's own list the entries before it are ended and removed with it;
    /// in the animation tree the client's earlier animation-tree modifiers are marked obsolete.
    EndPreviousWhenDone = 4,
    /// When done in the animation tree, the nearest enclosing container (never the root)
    /// is marked obsolete.
    ObsoleteContainerWhenDone = 8,
    /// The start value is read from the client when the modifier starts.
    StartFromClient = 0x10,
    /// The target value is an offset added to the start value.
    Relative = 0x20,
};

/// A small timed action on a node. It runs either in one node's own modifier list or in
/// the animation tree (first child, next sibling), where its children start once it is
/// done. The animation tree and an own list each hold one reference per entry; the client
/// is not counted: a node takes its modifiers out of the tree when it is destroyed.
class Modifier : public BaseObject {
    ORV_RTTI("Modifier", &BaseObject::rtti)
public:
    /// Bits of the state word.
    static constexpr std::uint32_t STATE_STARTED = 1;
    static constexpr std::uint32_t STATE_DONE = 2;

    Modifier();
    Modifier(Modifier const&) = delete;
    Modifier& operator=(Modifier const&) = delete;
    /// A modifier that still has tree links leaves the animation tree, releasing its children.
    ~Modifier() override;

    virtual void SetObsolete(bool obsolete);
    virtual void SetClient(GameNode* client);
    /// Once, right before the first Tick.
    virtual void OnInitialize() {}
    /// Jumps to the end: concrete modifiers apply their final values, then set the done bit.
    virtual void EndModifier();
    /// Whether the purge may remove it. The visit reads the done bit instead.
    virtual bool IsDone() const;
    /// Advances by ms milliseconds.
    virtual void Tick(int ms) = 0;

    /// OnInitialize the first time, then Tick.
    void DoTick(int ms);
    void SetName(char const* name);
    std::string const& GetName() const { return m_Name; }

    GameNode* GetClient() const { return m_Client; }

    BitFlags_t<eModifierFlag> GetFlags() const { return m_Flags; }
    bool HasFlag(eModifierFlag flag) const { return m_Flags.IsFlagSet(flag); }
    void SetFlag(eModifierFlag flag, bool on) { m_Flags.SetFlag(flag, on); }

    std::uint32_t GetState() const { return m_State; }
    bool IsStarted() const { return (m_State & STATE_STARTED) != 0; }
    /// The done bit, as the animation tree's visit reads it (IsDone may say otherwise).
    bool HasDoneBit() const { return (m_State & STATE_DONE) != 0; }

    bool IsObsolete() const { return m_Obsolete; }
    bool IsPaused() const { return m_Paused; }
    /// A paused modifier is neither ticked by the animation tree's visit nor are its children entered.
    void SetPaused(bool paused) { m_Paused = paused; }
    int GetVisitStamp() const { return m_VisitStamp; }
    bool IsInAnimTree() const { return m_InAnimTree; }

    Modifier* GetParent() const { return m_Parent; }
    Modifier* GetNextSibling() const { return m_NextSibling; }
    Modifier* GetFirstChild() const { return m_FirstChild; }

    /// The object text, the quoted name when named, then "Client: <...> " while it has a
    /// client and is not obsolete.
    std::string ToString() const override;

private:
    friend class AnimTree;
    friend class GameNode;
    friend class ModifierContainer;

    GameNode* m_Client = nullptr;
    BitFlags_t<eModifierFlag> m_Flags;
    std::uint32_t m_State = 0;
    int m_VisitStamp = -1;
    bool m_Obsolete = false;
    bool m_Paused = false;
    Modifier* m_Parent = nullptr;
    Modifier* m_NextSibling = nullptr;
    Modifier* m_FirstChild = nullptr;
    std::string m_Name;
    bool m_InAnimTree = false;
    // Taken out of the tree alone while a walk was running: the purge finishes the removal.
    bool m_RemovePending = false;
};

} // namespace Orv2

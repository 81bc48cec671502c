#pragma once

namespace Orv2 {

/// A static type record: the class name and the records of its direct bases.
/// Records are compared by address only; they are constant-initialised so that
/// type tests work during static initialisation in any order.
class RTTI {
public:
    constexpr RTTI(char const* name, RTTI const* const* bases) : m_Name(name), m_Bases(bases) {}
    RTTI(RTTI const&) = delete;
    RTTI& operator=(RTTI const&) = delete;

    char const* GetName() const { return m_Name; }
    RTTI const* const* GetBases() const { return m_Bases; }

    /// True when this record is other, or one of its bases derives from other.
    bool DerivesFrom(RTTI const& other) const;

private:
    char const* m_Name;
    RTTI const* const* m_Bases; // null-terminated
};

} // namespace Orv2

/// Declares a class's type record `rtti`, its base list `rttis` and the matching
/// GetRTTI override. Usage inside the class body: ORV_RTTI("Sprite", &GameNode::rtti, ...)
#define ORV_RTTI_BODY(Name, ...)                                                   \
public:                                                                            \
    static constexpr ::Orv2::RTTI const* rttis[] = {__VA_ARGS__};                  \
    static constexpr ::Orv2::RTTI rtti{Name, rttis};                               \
    ::Orv2::RTTI const& GetRTTI() const override { return rtti; }

#define ORV_RTTI(Name, ...) ORV_RTTI_BODY(Name, __VA_ARGS__, nullptr)

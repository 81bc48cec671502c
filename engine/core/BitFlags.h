#pragma once

#include <cstdint>

namespace Orv2 {

/// A set of enumerator bits of one enumeration in a 32-bit word.
template <class E>
class BitFlags_t {
public:
    BitFlags_t() = default;
    explicit BitFlags_t(std::uint32_t value) : m_Value(value) {}

    /// Sets or clears the given bits (several may be given at once).
    void SetFlag(E flag, bool on)
    {
        if (on)
            m_Value |= static_cast<std::uint32_t>(flag);
        else
            m_Value &= ~static_cast<std::uint32_t>(flag);
    }
    bool IsFlagSet(E flag) const { return (m_Value & static_cast<std::uint32_t>(flag)) != 0; }
    std::uint32_t GetValue() const { return m_Value; }
    void SetValue(std::uint32_t value) { m_Value = value; }

    bool operator==(BitFlags_t const& other) const { return m_Value == other.m_Value; }
    bool operator!=(BitFlags_t const& other) const { return m_Value != other.m_Value; }

private:
    std::uint32_t m_Value = 0;
};

} // namespace Orv2

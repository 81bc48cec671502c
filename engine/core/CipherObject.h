#pragma once

namespace Orv2::cipher {

/// Base of the data cipher. Its one shared state is a permutation of 0 to 255
/// built from the build's fixed seed; the key stream is that state masked to
/// seven bits. Obfuscation, not protection.
class CipherObject {
public:
    virtual ~CipherObject() = default;

    /// The 256-byte state, built on first use (safe from any thread) and
    /// read-only afterwards.
    static unsigned char const* staticState();
};

} // namespace Orv2::cipher

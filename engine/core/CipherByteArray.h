#pragma once

#include "engine/core/CipherObject.h"

namespace Orv2::cipher {

/// XORs buffers with the cipher's 7-bit key stream. One operation does both
/// directions, the top bit of every byte is kept, and the stream repeats every
/// 256 bytes. Any thread.
class CipherByteArray : public CipherObject {
public:
    /// From key-stream position 0: a whole file is enciphered from its first byte.
    static void cipher(void* buffer, int length);
    /// Byte i takes the key byte at (|position| + i) mod 256. A length of 0 or
    /// less changes nothing.
    static void cipher(void* buffer, int length, int position);
};

} // namespace Orv2::cipher

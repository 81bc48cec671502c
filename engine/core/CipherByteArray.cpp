#include "engine/core/CipherByteArray.h"

#include <cstddef>
#include <cstdlib>

namespace Orv2::cipher {

namespace {

struct KeyStream {
    unsigned char bytes[256];

    KeyStream()
    {
        unsigned char const* state = CipherObject::staticState();
        for (int i = 0; i < 256; ++i)
            bytes[i] = state[i] & 0x7Fu;
    }
};

KeyStream const& GetKeyStream()
{
    static KeyStream const stream;
    return stream;
}

// A plain loop over a key of fixed alignment, so the compiler can vectorise it.
void XorRun(unsigned char* data, unsigned char const* key, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        data[i] ^= key[i];
}

} // namespace

void CipherByteArray::cipher(void* buffer, int length)
{
    cipher(buffer, length, 0);
}

void CipherByteArray::cipher(void* buffer, int length, int position)
{
    if (!buffer || length <= 0)
        return;
    unsigned char const* key = GetKeyStream().bytes;
    auto* data = static_cast<unsigned char*>(buffer);
    auto remaining = static_cast<std::size_t>(length);
    // In 64 bits: the magnitude of INT_MIN does not fit an int.
    auto offset = static_cast<std::size_t>(std::llabs(static_cast<long long>(position)) % 256);

    while (remaining > 0) {
        std::size_t const run = remaining < 256 - offset ? remaining : 256 - offset;
        XorRun(data, key + offset, run);
        data += run;
        remaining -= run;
        offset = 0;
    }
}

} // namespace Orv2::cipher

#pragma once
// Ogg Vorbis from mono samples, with a fixed stream serial so that the same samples
// always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace Varnel5Content {

class VorbisWriter {
public:
    /// Samples in -1 .. 1 (clipped beyond); quality as libvorbisenc takes it (-0.1 .. 1).
    /// Empty on an encoder failure.
    static std::string Encode(std::vector<float> const& samples, int rate, float quality, std::uint32_t serial);
};

} // namespace Varnel5Content

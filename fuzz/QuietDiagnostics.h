#pragma once
// Hostile input makes a diagnostic on nearly every input: a target that let them through to
// standard error would write gigabytes in a long run. Every target silences them first.

#include "engine/core/Platform.h"

#include <string>

namespace FuzzSetup {

inline void Quiet(std::string const&) {}

inline void SilenceDiagnostics()
{
    Orv2::Platform::SetOutputDebugStringCallback(&Quiet);
}

} // namespace FuzzSetup

#pragma once

#include "engine/core/Platform.h"
#include "engine/io/ResourceManager.h"

#include <string>

namespace ResourceTest {

/// Awaits the sections named by name(0) .. name(count - 1) and polls until the
/// manager has loaded them all; false after twenty seconds.
template <class NameOf>
bool AwaitSections(Orv2::ResourceManager* manager, int count, NameOf name)
{
    for (int s = 0; s < count; ++s)
        manager->WaitingFor(name(s));
    for (int poll = 0; poll < 20000; ++poll) {
        if (manager->IsComplete())
            return true;
        Orv2::Platform::Sleep(1);
    }
    return manager->IsComplete();
}

} // namespace ResourceTest

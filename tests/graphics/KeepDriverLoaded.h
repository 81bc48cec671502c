#pragma once

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace GraphicsTest {

/// Keeps the OpenGL drivers that are loaded now loaded until the program ends.
/// Mesa keeps caches that only its driver's globals point to, and unloads the
/// driver when the last display connection closes; the leak checker then no
/// longer sees those globals and reports the caches as leaks at exit. Call it
/// with a context current, after something has been drawn or not.
inline void KeepDriverLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string previous;
    while (std::getline(maps, line)) {
        std::string::size_type const at = line.find('/');
        if (at == std::string::npos || line.find("_dri.so", at) == std::string::npos)
            continue;
        std::string const path = line.substr(at);
        // A library is mapped in several consecutive parts; one reference is enough.
        if (path != previous)
            dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        previous = path;
    }
}

} // namespace GraphicsTest

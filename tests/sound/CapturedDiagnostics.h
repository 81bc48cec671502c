#pragma once

// Keeps the engine's diagnostics for one test instead of printing them; the
// sound kit also reports from its stream thread, so the text is guarded.

#include "engine/core/Platform.h"

#include <mutex>
#include <string>

namespace SoundTesting {

class CapturedDiagnostics {
public:
    CapturedDiagnostics()
    {
        Clear();
        Orv2::Platform::SetOutputDebugStringCallback(&Keep);
    }
    ~CapturedDiagnostics() { Orv2::Platform::SetOutputDebugStringCallback(nullptr); }
    CapturedDiagnostics(CapturedDiagnostics const&) = delete;
    CapturedDiagnostics& operator=(CapturedDiagnostics const&) = delete;

    std::string Text() const
    {
        std::lock_guard<std::mutex> const lock(Mutex());
        return Kept();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> const lock(Mutex());
        Kept().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::string& Kept()
    {
        static std::string text;
        return text;
    }
    static void Keep(std::string const& text)
    {
        std::lock_guard<std::mutex> const lock(Mutex());
        Kept() += text;
    }
};

} // namespace SoundTesting

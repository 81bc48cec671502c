#pragma once

namespace TestClock {

/// The milliseconds a task manager (and the resource manager's stall watch) reads; a
/// test moves it on with its frames.
inline unsigned int g_Now = 0;

inline unsigned int FakeClock()
{
    return g_Now;
}

/// The task manager's pause to the next frame passes on the clock instead.
inline void FakeSleep(unsigned long ms)
{
    g_Now += static_cast<unsigned int>(ms);
}

} // namespace TestClock

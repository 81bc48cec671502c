#pragma once
// The leak checker run on demand between games of one test program, so that a leak is
// pinned to the run that made it rather than reported at the program's end.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORV_TEST_LEAK_CHECK 1
#endif
#endif

namespace GameTest {

/// True when nothing allocated is out of reach now (always, in a build without the checker);
/// the checker prints what leaked.
inline bool NothingLeaked()
{
#ifdef ORV_TEST_LEAK_CHECK
    return __lsan_do_recoverable_leak_check() == 0;
#else
    return true;
#endif
}

} // namespace GameTest

// The defaults of AddressSanitizer in the sanitizer builds, before whatever ASAN_OPTIONS adds.
//
// The runtime of this compiler intercepts __tls_get_addr to note each thread's dynamic TLS
// blocks, and takes a block for one with the header of a glibc before 2.25 whenever its start
// lies at that header's size past a page boundary. With today's glibc there is no such header,
// and a block that lands there by chance makes the leak check read a range that isn't one: its
// tracer dies at the process's end ("Tracer caught signal 11"), after every test has passed. The
// interception is left off; the leak check still scans every thread's stack and static TLS.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_WITH_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ORV_WITH_ADDRESS_SANITIZER)
#define ORV_WITH_ADDRESS_SANITIZER 1
#endif

#ifdef ORV_WITH_ADDRESS_SANITIZER
extern "C" __attribute__((visibility("default"), used)) char const* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

#include "engine/framework/AppDelegate.h"
#include "source/main/OrvMain.h"

#include <malloc.h>

int main()
{
    // Pictures are decoded into fresh multi-megabyte buffers whenever a section
    // loads; keeping freed memory for reuse spares the page faults of mapping
    // it anew on every load.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return Orv2::AppDelegate::Start(&OrvMain);
}

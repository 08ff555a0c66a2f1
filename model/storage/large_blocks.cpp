#include "model/storage/large_blocks.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv::model {

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
    static std::once_flag once;
    // Setting the limit also turns off its rise (and the trim limit's with it).
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, LargeBlockBytes); });
#endif
}

}  // namespace qv::model

#include "engine/core/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    // Also gives back whole free pages inside the heap, not only its top.
    malloc_trim(0);
#endif
}

}  // namespace engine

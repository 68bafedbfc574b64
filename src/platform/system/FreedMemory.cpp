#include "platform/system/FreedMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // Also the free pages inside the heap, not only those at its end.
  malloc_trim(0);
#endif
}

}  // namespace platform

#pragma once

namespace platform {

// Hands the memory the process has freed back to the system. The allocator
// keeps freed memory for later allocations, so after a large structure is
// let go (a recording the oscilloscope showed) the process would go on
// holding it; after this call its resident size comes down with it.
void ReturnFreedMemory();

}  // namespace platform

#pragma once

// The heap a benchmark program holds, counted by its own allocator: every
// operator new and delete of the program goes through the functions below,
// which keep the bytes held now and the most held at once. Included by one
// source file of a program (the replacements are the program's own), before
// anything allocates.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_count {

inline std::atomic<std::size_t> live_bytes{0};
inline std::atomic<std::size_t> peak_bytes{0};

// The bytes held now, and the most held since the last StartPeak.
inline std::size_t Live() {
  return live_bytes.load();
}
inline std::size_t Peak() {
  return peak_bytes.load();
}
// The peak starts again from what is held now.
inline void StartPeak() {
  peak_bytes.store(live_bytes.load());
}

// Every allocation carries its size in front of it, in a prefix as large as
// its alignment, so the count follows frees exactly.
inline void* Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t prefix = std::max(alignment, alignof(std::max_align_t));
  void* raw = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(prefix, (size + 2 * prefix - 1) / prefix * prefix)
                  : std::malloc(size + prefix);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  const std::size_t live = live_bytes.fetch_add(size) + size;
  std::size_t peak = peak_bytes.load();
  while (live > peak && !peak_bytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(raw) + prefix;
}

inline void Free(void* pointer, std::size_t alignment) {
  if (!pointer) return;
  const std::size_t prefix = std::max(alignment, alignof(std::max_align_t));
  void* raw = static_cast<char*>(pointer) - prefix;
  live_bytes.fetch_sub(*static_cast<std::size_t*>(raw));
  std::free(raw);
}

inline void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace heap_count

void* operator new(std::size_t size) {
  return heap_count::Allocate(size, heap_count::kPlain);
}
void* operator new[](std::size_t size) {
  return heap_count::Allocate(size, heap_count::kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return heap_count::AllocateOrNull(size, heap_count::kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return heap_count::AllocateOrNull(size, heap_count::kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return heap_count::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return heap_count::Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* pointer) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete[](void* pointer) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete(void* pointer, std::size_t) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  heap_count::Free(pointer, heap_count::kPlain);
}
void operator delete(void* pointer, std::align_val_t alignment) noexcept {
  heap_count::Free(pointer, static_cast<std::size_t>(alignment));
}
void operator delete[](void* pointer, std::align_val_t alignment) noexcept {
  heap_count::Free(pointer, static_cast<std::size_t>(alignment));
}
void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept {
  heap_count::Free(pointer, static_cast<std::size_t>(alignment));
}
void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept {
  heap_count::Free(pointer, static_cast<std::size_t>(alignment));
}

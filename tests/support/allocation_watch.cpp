// allocation_watch.cpp: see allocation_watch.h.
#include "support/allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KV_WATCH_WITH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_WATCH_WITH_SANITIZER 1
#endif
#endif

#ifdef KV_WATCH_WITH_SANITIZER
// From the sanitizer runtime's allocator interface (its header ships with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {
std::atomic<int> g_watching{0};
std::atomic<size_t> g_largest{0};

void Note(size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {}
}

#ifdef KV_WATCH_WITH_SANITIZER
void OnMalloc(const volatile void*, size_t size) { Note(size); }
void OnFree(const volatile void*) {}
#endif
}  // namespace

#ifndef KV_WATCH_WITH_SANITIZER
// Replacements of the global allocation functions (the sized and aligned forms fall back to
// these). They only note the size and then allocate as the standard ones do.
void* operator new(size_t size) {
  Note(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

namespace kvtest {

AllocationWatch::AllocationWatch() {
#ifdef KV_WATCH_WITH_SANITIZER
  static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  (void)installed;
#endif
  g_largest = 0;
  g_watching = 1;
}

AllocationWatch::~AllocationWatch() { g_watching = 0; }

size_t AllocationWatch::Largest() const { return g_largest.load(); }

}  // namespace kvtest

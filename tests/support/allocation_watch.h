// allocation_watch.h: the largest single allocation made while a watch is open, so that a test
// can show that a damaged file never sizes a large block. Under AddressSanitizer every malloc
// and operator new is seen (through the sanitizer's allocation hooks); in other builds the
// watch sees operator new (std::vector and friends), which this support library replaces.
#pragma once
#include <cstddef>

namespace kvtest {

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
  // The largest block asked for since the watch opened.
  size_t Largest() const;
};

}  // namespace kvtest

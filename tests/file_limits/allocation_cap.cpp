// This program's allocations through operator new and through SDL's own
// allocator: any one larger than kAllocationCap fails (new throws
// std::bad_alloc, SDL's allocator answers null), so that a reader sizing a
// buffer from a header it has not checked against its file fails its test
// instead of taking the machine's memory.
#include <SDL.h>

#include <cstdlib>
#include <new>

#include "allocation_cap.h"

namespace {

void* cappedMalloc(size_t size) { return size > kAllocationCap ? nullptr : std::malloc(size); }
void* cappedCalloc(size_t count, size_t size) {
    return size != 0 && count > kAllocationCap / size ? nullptr : std::calloc(count, size);
}
void* cappedRealloc(void* p, size_t size) { return size > kAllocationCap ? nullptr : std::realloc(p, size); }

// Set before main, ahead of SDL's first allocation.
[[maybe_unused]] const int kSdlCapped = SDL_SetMemoryFunctions(cappedMalloc, cappedCalloc, cappedRealloc, std::free);

}  // namespace

void* operator new(std::size_t size) {
    if (size > kAllocationCap) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

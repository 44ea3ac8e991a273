// Heap use is counted through the sanitizer's allocation hooks where the
// program runs under it, and otherwise by taking over the C library's
// allocation functions for the whole program (its libraries included),
// which hand every call on to the C library's own.
#include "ResourceMeter.h"

#include <malloc.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test is
// nested because compilers without it could not parse it.
#	define PICTOR_SANITIZED 1
#elif defined(__has_feature)
#	if __has_feature(address_sanitizer)
#		define PICTOR_SANITIZED 1
#	endif
#endif

#ifdef PICTOR_SANITIZED
// The sanitizer runtime's allocator interface.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
	void (*malloc_hook)(const volatile void*, size_t),
	void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace {

// Atomic because allocations from every thread are counted while this flag is set.
std::atomic<bool> sCounting(false);
std::atomic<int64_t> sHeld(0);
std::atomic<int64_t> sPeak(0);


void
Allocated(size_t bytes)
{
	if (!sCounting.load(std::memory_order_relaxed))
		return;
	// fetch_add returns the old value, so the size is added again to get the new total.
	int64_t held = sHeld.fetch_add((int64_t)bytes) + (int64_t)bytes;
	int64_t peak = sPeak.load(std::memory_order_relaxed);
	// A failed exchange reloads peak, so the loop ends once this thread stores its total or
	// another has stored one at least as high.
	while (held > peak && !sPeak.compare_exchange_weak(peak, held)) {
	}
}


// The total may drop below 0 when the work frees blocks from before the measurement. The peak
// starts at 0 and only rises.
void
Freed(size_t bytes)
{
	if (sCounting.load(std::memory_order_relaxed))
		sHeld.fetch_sub((int64_t)bytes);
}


double
ThreadCpuSeconds()
{
	struct timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return now.tv_sec + now.tv_nsec / 1e9;
}

}	// namespace


#ifdef PICTOR_SANITIZED

namespace {

void
MallocHook(const volatile void*, size_t size)
{
	Allocated(size);
}


void
FreeHook(const volatile void* pointer)
{
	if (pointer != NULL)
		Freed(__sanitizer_get_allocated_size(pointer));
}


void
InstallHooks()
{
	// The static initialiser runs once, so repeated measurements do not register the hooks again.
	static bool installed
		= __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook)
			!= 0;
	(void)installed;
}

}	// namespace

#else

extern "C" {

// The C library's own entry points. Calling malloc from the replacement below would recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);


void*
malloc(size_t size)
{
	void* pointer = __libc_malloc(size);
	// Counts the usable size, not the requested one, because free can find out only the former and
	// the two must balance.
	if (pointer != NULL)
		Allocated(malloc_usable_size(pointer));
	return pointer;
}


void*
calloc(size_t count, size_t size)
{
	void* pointer = __libc_calloc(count, size);
	if (pointer != NULL)
		Allocated(malloc_usable_size(pointer));
	return pointer;
}


void*
realloc(void* pointer, size_t size)
{
	// Read beforehand, as the old block may be gone after the call.
	size_t before = pointer != NULL ? malloc_usable_size(pointer) : 0;
	void* moved = __libc_realloc(pointer, size);
	// NULL with a nonzero size means failure: the old block survives and the total stays. Freed
	// runs first, so growing from 100 to 300 bytes does not show up as 400.
	if (moved != NULL || size == 0) {
		Freed(before);
		if (moved != NULL)
			Allocated(malloc_usable_size(moved));
	}
	return moved;
}


void*
memalign(size_t alignment, size_t size)
{
	void* pointer = __libc_memalign(alignment, size);
	if (pointer != NULL)
		Allocated(malloc_usable_size(pointer));
	return pointer;
}


void*
aligned_alloc(size_t alignment, size_t size)
{
	// memalign does the counting, so counting here too would double it.
	return memalign(alignment, size);
}


int
posix_memalign(void** _pointer, size_t alignment, size_t size)
{
	// The alignment must be a power of two: 24 & 23 is 16 and is refused. Errors are returned as
	// codes, and the caller's pointer is left unset.
	if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
		return 22;	// EINVAL
	void* pointer = memalign(alignment, size);
	if (pointer == NULL)
		return 12;	// ENOMEM
	*_pointer = pointer;
	return 0;
}


void
free(void* pointer)
{
	// The size has to be read while the block still exists.
	if (pointer != NULL)
		Freed(malloc_usable_size(pointer));
	__libc_free(pointer);
}

}	// extern "C"

namespace {

// Nothing to install, as the functions above replace the library's at link time.
void
InstallHooks()
{
}

}	// namespace

#endif


namespace pictortest {

// Resets the shared counters before counting starts, so calls must not nest or overlap. The time
// covers the calling thread, but the heap figure covers all threads.
Usage
Measure(const std::function<void()>& work)
{
	InstallHooks();
	sHeld = 0;
	sPeak = 0;
	sCounting = true;
	double start = ThreadCpuSeconds();
	work();
	double end = ThreadCpuSeconds();
	sCounting = false;
	return Usage{ end - start, (size_t)sPeak.load() };
}


double
HostileCpuLimit()
{
#if defined(PICTOR_SANITIZED) || !defined(__OPTIMIZE__)
	return 5.0;
#else
	return 1.0;
#endif
}

}	// namespace pictortest

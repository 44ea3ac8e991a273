// The test program's operator new, which can be told to fail: a test that
// shows how code behaves when memory runs out arms it for the n-th
// allocation of its own thread. Unarmed, it allocates as usual.
#include "FailingAllocator.h"

#include <stdlib.h>

#include <new>

namespace {

thread_local long sCountdown = 0;
thread_local bool sFailed = false;

}	// namespace


namespace pictortest {

void
FailAllocation(long n)
{
	sCountdown = n;
	sFailed = false;
}


bool
StopFailingAllocations()
{
	sCountdown = 0;
	return sFailed;
}

}	// namespace pictortest


void*
operator new(size_t size)
{
	if (sCountdown > 0 && --sCountdown == 0) {
		sFailed = true;
		throw std::bad_alloc();
	}
	void* memory = malloc(size > 0 ? size : 1);
	if (memory == NULL)
		throw std::bad_alloc();
	return memory;
}


void*
operator new[](size_t size)
{
	return operator new(size);
}


// The forms that do not throw are replaced too: every allocation and every
// release of the program goes through malloc and free alike.
void*
operator new(size_t size, const std::nothrow_t&) noexcept
{
	try {
		return operator new(size);
	} catch (...) {
		return NULL;
	}
}


void*
operator new[](size_t size, const std::nothrow_t&) noexcept
{
	try {
		return operator new(size);
	} catch (...) {
		return NULL;
	}
}


void
operator delete(void* memory, const std::nothrow_t&) noexcept
{
	free(memory);
}


void
operator delete[](void* memory, const std::nothrow_t&) noexcept
{
	free(memory);
}


void
operator delete(void* memory) noexcept
{
	free(memory);
}


void
operator delete[](void* memory) noexcept
{
	free(memory);
}


void
operator delete(void* memory, size_t) noexcept
{
	free(memory);
}


void
operator delete[](void* memory, size_t) noexcept
{
	free(memory);
}

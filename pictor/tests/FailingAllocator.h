// Making the test program's allocations fail on purpose.
#ifndef _PICTOR_FAILING_ALLOCATOR_H
#define _PICTOR_FAILING_ALLOCATOR_H

namespace pictortest {

// The n-th allocation through operator new of the calling thread from now
// on throws std::bad_alloc (n > 0).
void FailAllocation(long n);
// Disarms; whether an allocation was made to fail.
bool StopFailingAllocations();

}	// namespace pictortest

#endif

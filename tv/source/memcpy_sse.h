// Block copies that bypass the caches: 16-byte aligned loads and streaming
// stores, in whole blocks (memcpy_sse: 128 bytes a block, the others 64).
// Both pointers must be 16-byte aligned, count at least 1, and the regions
// must not overlap. Each ends with a store fence, so the copy is complete
// and visible to other processors when it returns.
#ifndef _MEMCPY_SSE_H
#define _MEMCPY_SSE_H

#include <SupportDefs.h>

void memcpy_sse(void* destination, const void* source, uint32 count);
void memcpy_sse2(void* destination, const void* source, uint32 count);
void memcpy_sse3(void* destination, const void* source, uint32 count);
void memcpy_sse4(void* destination, const void* source, uint32 count);
void memcpy_sse5(void* destination, const void* source, uint32 count);

#endif

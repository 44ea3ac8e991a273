/*
 * Five variants of one copy loop, differing in how they group loads and stores. The numbers in
 * their names are not instruction sets: SSE2 is enough for all of them. The count is in blocks,
 * not bytes, so 1228800 bytes take 9600 for memcpy_sse and 19200 for the others.
 */
#include "memcpy_sse.h"

#include <emmintrin.h>
#include <xmmintrin.h>

// Whole 16-byte integer pieces: no floating-point register format stands
// between the bytes read and the bytes written.

void
memcpy_sse(void* destination, const void* source, uint32 count)
{
	__m128i* to = (__m128i*)destination;
	const __m128i* from = (const __m128i*)source;
	while (count-- > 0) {
		for (int piece = 0; piece < 8; piece++) {
			// This load faults on an address that is not a multiple of 16, as does the streaming
			// store.
			__m128i held = _mm_load_si128(from + piece);
			_mm_stream_si128(to + piece, held);
		}
		// The pointers step in 16-byte units, so 8 means 128 bytes.
		to += 8;
		from += 8;
	}
	_mm_sfence();
}


void
memcpy_sse2(void* destination, const void* source, uint32 count)
{
	__m128i* to = (__m128i*)destination;
	const __m128i* from = (const __m128i*)source;
	while (count-- > 0) {
		for (int piece = 0; piece < 4; piece++) {
			__m128i held = _mm_load_si128(from);
			_mm_stream_si128(to, held);
			from++;
			to++;
		}
	}
	_mm_sfence();
}


void
memcpy_sse3(void* destination, const void* source, uint32 count)
{
	__m128i* to = (__m128i*)destination;
	const __m128i* from = (const __m128i*)source;
	while (count-- > 0) {
		// Loading the whole block first keeps its four stores together, which helps them leave as
		// one 64-byte write.
		__m128i held[4];
		for (int piece = 0; piece < 4; piece++)
			held[piece] = _mm_load_si128(from++);
		for (int piece = 0; piece < 4; piece++)
			_mm_stream_si128(to++, held[piece]);
	}
	_mm_sfence();
}


void
memcpy_sse4(void* destination, const void* source, uint32 count)
{
	__m128i* to = (__m128i*)destination;
	const __m128i* from = (const __m128i*)source;
	while (count-- > 0) {
		// The same grouping as in memcpy_sse3, written out without inner loops.
		__m128i a = _mm_load_si128(from);
		__m128i b = _mm_load_si128(from + 1);
		__m128i c = _mm_load_si128(from + 2);
		__m128i d = _mm_load_si128(from + 3);
		_mm_stream_si128(to, a);
		_mm_stream_si128(to + 1, b);
		_mm_stream_si128(to + 2, c);
		_mm_stream_si128(to + 3, d);
		to += 4;
		from += 4;
	}
	_mm_sfence();
}


void
memcpy_sse5(void* destination, const void* source, uint32 count)
{
	__m128i* to = (__m128i*)destination;
	const __m128i* from = (const __m128i*)source;
	while (count-- > 0) {
		for (int piece = 0; piece < 4; piece++)
			_mm_stream_si128(to + piece, _mm_load_si128(from + piece));
		// The next block, without filling the caches with it. A hint
		// only: past the end it reads nothing.
		_mm_prefetch((const char*)(from + 4), _MM_HINT_NTA);
		to += 4;
		from += 4;
	}
	_mm_sfence();
}

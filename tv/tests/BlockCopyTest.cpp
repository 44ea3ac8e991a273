// The block copies against memcpy: whole blocks, every byte as it was,
// nothing written past the last block.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memcpy_sse.h"

namespace {

struct CopyCase {
	const char*	name;
	void		(*copy)(void*, const void*, uint32);
	size_t		block;
};

const CopyCase kCopies[] = {
	{"memcpy_sse", memcpy_sse, 128},
	{"memcpy_sse2", memcpy_sse2, 64},
	{"memcpy_sse3", memcpy_sse3, 64},
	{"memcpy_sse4", memcpy_sse4, 64},
	{"memcpy_sse5", memcpy_sse5, 64},
};

// Counts of blocks; the bytes asked for are not always a whole number of
// blocks of the other routines.
const uint32 kCounts[] = {1, 2, 3, 7, 64, 1000};

const size_t kGuard = 256;

}


TEST(BlockCopyTest, CopiesWholeBlocksAsMemcpyDoes)
{
	for (const CopyCase& routine : kCopies) {
		for (uint32 count : kCounts) {
			SCOPED_TRACE(std::string(routine.name) + " x "
				+ std::to_string(count));
			size_t size = routine.block * count;
			// Aligned to 16 bytes as the routines want, with room after.
			uint8* source = (uint8*)aligned_alloc(64, size + kGuard);
			uint8* destination = (uint8*)aligned_alloc(64, size + kGuard);
			ASSERT_NE(source, nullptr);
			ASSERT_NE(destination, nullptr);
			for (size_t i = 0; i < size + kGuard; i++)
				source[i] = (uint8)(i * 7 + count + (i >> 8));
			// Signalling NaNs of doubles go through unchanged too: a copy
			// through floating-point values would make them quiet.
			const uint64 signalling = 0x7ff0000000000001ULL;
			for (size_t i = 0; i + 8 <= size; i += 40)
				memcpy(source + i, &signalling, 8);
			memset(destination, 0xa5, size + kGuard);

			routine.copy(destination, source, count);

			EXPECT_EQ(memcmp(destination, source, size), 0);
			std::vector<uint8> after(destination + size,
				destination + size + kGuard);
			EXPECT_EQ(after, std::vector<uint8>(kGuard, 0xa5));
			free(source);
			free(destination);
		}
	}
}

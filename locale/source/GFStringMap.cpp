/*
 * Picks a prime bucket count for a wanted size and hashes keys by their signed bytes, so the
 * result is the same where char is unsigned.
 */
#include <GFStringMap.h>

namespace GFPrivate {

static const uint32 kPrimes[] = {
	53, 97, 193, 389, 769, 1543, 3079, 6151, 12289, 24593, 49157, 98317,
	196613, 393241, 786433, 1572869, 3145739, 6291469, 12582917, 25165843,
	50331653, 100663319, 201326611, 402653189, 805306457, 1610612741,
	3221225473u, 4294967291u
};


uint32
StringMapBucketCount(size_t count)
{
	for (uint32 prime : kPrimes) {
		if (prime >= count)
			return prime;
	}
	// A count above the largest prime gets that prime.
	return kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
}


uint32
StringMapHash(const char* key)
{
	uint32 hash = 0;
	for (; *key != '\0'; key++)
		hash = 5 * hash + (uint32)(int32)(int8)*key;
	return hash;
}

}	// namespace GFPrivate

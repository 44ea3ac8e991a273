/*
 * Backs an array of points whose copy constructor sizes itself first, then copies the points
 * bytewise.
 */
#include <MemArray.h>

#include <string.h>


BPointArray::BPointArray()
{
}


BPointArray::BPointArray(const BPointArray& other)
	:
	BMemArray<BPoint>()
{
	int32 count = other.CountItems();
	if (count > 0 && SetCount(count) == B_OK)
		memcpy(Items(), other.Items(), (size_t)count * sizeof(BPoint));
}


BPointArray::~BPointArray()
{
}

/*
 * Turns a pixel size into a map slot and an attribute letter through two tables.
 */
#include "icon/SizeClass.h"

const uint8 _kNearCoolMap[8] = { 0, 1, 2, 3, 3, 4, 4, 4 };
const char* const _kCoolAttrMap[5] = { "M", "L", "I", "H", "G" };


uint32
_prettySizeIndex(uint32 size)
{
	if (size < 16)
		size = 16;
	if (size > 128)
		size = 128;
	// Sizes between multiples of 16 round up: 33 gives 33 / 16 = 2, and 48 gives 3 - 1 = 2, both
	// slot 2 and letter "I". The limits above keep the index within 0 to 7.
	uint32 index = size / 16;
	if (size % 16 == 0)
		index--;
	return index;
}


namespace BPrivate {

uint32
SlotForSize(uint32 size)
{
	return _kNearCoolMap[_prettySizeIndex(size)];
}


const char*
LetterForSize(uint32 size)
{
	return _kCoolAttrMap[SlotForSize(size)];
}

}	// namespace BPrivate

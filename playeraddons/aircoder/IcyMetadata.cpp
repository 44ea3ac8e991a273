// Building ICY metadata blocks.
#include "IcyMetadata.h"

#include <stdio.h>
#include <string.h>


int32
TitleCut(const char* title)
{
	int32 length = strnlen(title, kMaxTitleLength + 1);
	if (length <= kMaxTitleLength)
		return length;
	length = kMaxTitleLength;
	// Back off over continuation bytes to the start of the cut character
	while (length > 0 && ((unsigned char)title[length] & 0xc0) == 0x80)
		length--;
	return length;
}


int32
MakeTitleBlock(const char* title, uint8* block)
{
	char* text = (char*)block + 1;
	int32 length = snprintf(text, kMaxMetadataBlock - 1, "StreamTitle='%.*s';",
		(int)TitleCut(title), title);
	int32 count = (length + 15) / 16;
	memset(text + length, 0, count * 16 - length);
	block[0] = (uint8)count;
	return 1 + count * 16;
}


int32
MakeEmptyBlock(uint8* block)
{
	block[0] = 0;
	return 1;
}

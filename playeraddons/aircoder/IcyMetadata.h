// ICY metadata blocks: one length byte N, then N × 16 bytes of text padded
// with zero bytes.
#ifndef _AIRCODER_ICY_METADATA_H
#define _AIRCODER_ICY_METADATA_H

#include <SupportDefs.h>

// The longest title a block carries, in bytes.
const int32 kMaxTitleLength = 144;
// The largest block: "StreamTitle='';" around the longest title, padded.
const int32 kMaxMetadataBlock = 1 + 160;

// The number of bytes of "title" to send: at most kMaxTitleLength, never
// ending inside a UTF-8 character.
int32 TitleCut(const char* title);

// Writes a block that carries the title into "block" (kMaxMetadataBlock
// bytes) and returns its size.
int32 MakeTitleBlock(const char* title, uint8* block);
// The block without text: the single byte 0.
int32 MakeEmptyBlock(uint8* block);

#endif

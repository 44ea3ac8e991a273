// Size classes: a pixel size gives a size index 0..7, the index a slot of
// the representation map, the slot the letter of its 32-bit attribute.
#ifndef _PICTOR_SIZE_CLASS_H
#define _PICTOR_SIZE_CLASS_H

#include <SupportDefs.h>

extern const uint8 _kNearCoolMap[8];
extern const char* const _kCoolAttrMap[5];

uint32 _prettySizeIndex(uint32 size);

namespace BPrivate {

// The map slot of a pixel size.
uint32 SlotForSize(uint32 size);
// The letter naming a 32-bit picture of that pixel size.
const char* LetterForSize(uint32 size);

}	// namespace BPrivate

#endif

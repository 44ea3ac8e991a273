// Names, type codes and layout of the attributes an icon is stored in.
#ifndef _PICTOR_ICON_ATTRIBUTES_H
#define _PICTOR_ICON_ATTRIBUTES_H

#include <String.h>
#include <SupportDefs.h>

class BBitmap;
class BIcon;
class BMessage;
class BNode;

namespace BPrivate {

const type_code kIndexType = 'iICO';
const type_code kPackedType = 'zICO';
const type_code kRawType = 'nICO';
const type_code kMiniIconType = 'MICN';
const type_code kLargeIconType = 'ICON';

const char kIndexMagic[4] = { 'I', 'D', 'X', 'Z' };

// The icon a node shows when it names none.
const char* const kDefaultIconName = "STD_ICON";

// An index lists at most six records of at most 3 + 255 bytes; anything
// larger is not an index and is not read into memory.
const off_t kMaxIndexSize = 4 + 6 * (3 + 255) + 4096;

// The largest picture a stored record may claim (4 MiB of pixels); the
// size comes from outside data and decides an allocation.
const uint32 kMaxStoredIconSize = 1024;

// The longest SVG text an icon keeps (8 MiB); the length of stored text
// decides an allocation.
const size_t kMaxVectorTextLength = 8 * 1024 * 1024;

// zlib cannot shrink data by more than about 1032:1, so a packed
// attribute of n bytes never unpacks to more than this.
inline uint64
MaxUnpackedSize(uint64 packedSize)
{
	return packedSize * 1032 + 64;
}

// P + ":" + kind + ":" + N
BString AttributeName(const char* prefix, const char* kind, const char* name);
// P + ":" + letter + "32:" + N for a 32-bit picture of that size.
BString BitmapAttributeName(const char* prefix, uint32 size, const char* name);

inline void
WriteUInt32LE(uint8* buffer, uint32 value)
{
	buffer[0] = value & 0xff;
	buffer[1] = (value >> 8) & 0xff;
	buffer[2] = (value >> 16) & 0xff;
	buffer[3] = (value >> 24) & 0xff;
}


inline uint32
ReadUInt32LE(const uint8* buffer)
{
	return (uint32)buffer[0] | ((uint32)buffer[1] << 8)
		| ((uint32)buffer[2] << 16) | ((uint32)buffer[3] << 24);
}

// The result rule of every attribute write: all bytes B_OK, fewer B_ERROR,
// a negative count passed on.
status_t WriteAttribute(BNode& node, const char* name, type_code type,
	const void* data, size_t length);

// Reads a whole attribute into a new[] buffer of its size (limit: the
// largest size accepted). B_IO_ERROR for a short read.
status_t ReadWholeAttribute(const BNode& node, const char* name,
	off_t limit, uint8** _data, size_t* _length);

// Writes the data zlib-packed (a four-byte length header, then the stream)
// when packing is asked for and does not make it longer, else raw. Clears
// packed when it stores the data raw.
status_t WritePackedOrRaw(BNode& node, const char* name, const uint8* data,
	size_t length, bool& packed);

// Unpacks a packed attribute into a new[] buffer. The length its header
// claims must lie within minLength..maxLength (and what the packed size can
// give), and uncompress must produce exactly that many bytes.
status_t Unpack(const uint8* packed, size_t packedLength, size_t minLength,
	size_t maxLength, uint8** _data, size_t* _length);

// Drawing a node's icon looks up at most this many of its emblems.
const int32 kMaxEmblemLookups = 16;

// Appends the first maxCount emblems of the node's list (all of them for
// a negative count) to the message, as BIconLoader::GetEmblems does.
status_t ReadEmblems(const BNode& node, BMessage* out, int32 maxCount);

// Told of every emblem looked up while an icon is drawn: its name and the
// icon found for it (NULL when none was), which it must not keep. For
// tests; NULL by default.
typedef void (*EmblemLookupHook)(const char* name, const BIcon* found);
extern EmblemLookupHook gEmblemLookupHook;

class RealIcon;

// The representation's data loaded, and the pixel size of a B_RGBA32
// target to draw it into: the load's failure, B_BAD_VALUE for an unfit
// target, or B_OK.
status_t PrepareRendering(const RealIcon* icon, const BBitmap* target,
	uint32* _width, uint32* _height);

}	// namespace BPrivate

#endif

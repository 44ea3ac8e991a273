// Icons made in memory rather than read: from a bitmap, from SVG text, as
// an alias of a named icon, or from a list of such pieces; and a node's own
// icon drawn into a new bitmap in one call.
#ifndef _PICTOR_ICON_FACTORY_H
#define _PICTOR_ICON_FACTORY_H

#include <SupportDefs.h>

class BBitmap;
class BIcon;
class BMessage;
class BNode;
class BPositionIO;

// Every icon built has reference count 0 and belongs to the caller; its
// representations hold their data in memory, so it draws at once and can
// be stored on any node (BIconLoader::SetIcon).
class BIconFactory {
public:
	// Kinds of piece of the list forms ("i:type" in a message).
	enum {
		kBitmapPiece = 0,		// BBitmap*, square and B_RGBA32, copied
		kVectorPiece = 2,		// BPositionIO* of SVG text, read whole
		kLinkPiece = 4			// const char*, a name on the icon path
	};
	// The size of a piece for the default slot, which serves every size
	// whose own slot is empty.
	static	const int32			kDefaultSize = -1;

	// One packed 32-bit picture in the default slot, the bitmap's width
	// rounded up to a multiple of 16 within 16..128 (an 8-bit bitmap is
	// converted through the screen's colours, one of another colour space
	// to B_RGBA32). NULL for a NULL or non-square bitmap, or one whose
	// colour space cannot be converted.
	static	BIcon*				BuildFromBitmap(BBitmap* bitmap);
	// One packed vector representation of the whole stream in the default
	// slot.
	static	BIcon*				BuildFromData(BPositionIO& data);
	// One link to the named icon in the default slot.
	static	BIcon*				BuildAlias(const char* name);

	// count pieces, each as three further arguments: int32 size (or
	// kDefaultSize), int32 kind, the payload pointer. Bitmaps and vectors
	// are packed. A piece of another kind, or without a usable payload,
	// builds nothing; a later piece for a taken slot replaces the earlier.
	static	BIcon*				BuildIcon(uint32 count, ...);
	// The pieces of the arrays "i:size", "i:type" and "i:data" (pointers),
	// packed as "i:compress" says (true when absent). With "i:optimize"
	// (true when absent), an icon of bitmaps alone whose default picture
	// is of 128 pixels also gets drawn 32- and 64-pixel pictures.
	static	BIcon*				BuildIcon(const BMessage& message);
};

// The node's own "STD_ICON" icon (not its type's) drawn into a
// new size x size B_RGBA32 bitmap that the caller owns; NULL without an
// own icon, or with error set when the bitmap cannot be made or drawn.
BBitmap* GetTrackerIcon(BNode& node, uint32 size, status_t* error);

#endif

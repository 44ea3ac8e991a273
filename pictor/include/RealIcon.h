// The representations of an icon: a 32-bit picture, a legacy 8-bit
// picture, SVG text, or a link to another, named icon.
#ifndef _PICTOR_REAL_ICON_H
#define _PICTOR_REAL_ICON_H

#include <GraphicsDefs.h>
#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

class BBitmap;
class BIcon;
class BMallocIO;
class BNode;
class BPositionIO;

namespace BPrivate {

class RealIcon {
public:
								RealIcon(BIcon* owner);
	virtual						~RealIcon();

								RealIcon(const RealIcon&) = delete;
			RealIcon&			operator=(const RealIcon&) = delete;

	virtual	status_t			RenderBitmap(BBitmap* target) const = 0;
	virtual	status_t			Preload() const = 0;
	virtual	status_t			WriteTo(BNode& node, const char* prefix,
									const char* name) = 0;
	virtual	void				WriteHeader(BMallocIO& buffer, uint8 slot) = 0;
	virtual	void				RemoveAttrs() = 0;

			BIcon*				Owner() const { return fOwner; }

protected:
			BIcon*				fOwner;
};


// One square B_RGBA32 picture, stored zlib-packed or raw.
class BitmapRealIcon : public RealIcon {
public:
								BitmapRealIcon(BIcon* owner, uint32 size,
									bool packed);
								// Copies a square B_RGBA32 bitmap.
								BitmapRealIcon(BIcon* owner,
									const BBitmap* bitmap, bool packed);
	virtual						~BitmapRealIcon();

	// Reads the tail of a 'B' index record (packed byte, int32 size) and
	// moves the cursor past it; the caller checked that the bytes are there.
	static	BitmapRealIcon*		New(uint8** cursor, BIcon* owner);

	virtual	status_t			RenderBitmap(BBitmap* target) const;
	virtual	status_t			Preload() const;
	virtual	status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);
	virtual	void				WriteHeader(BMallocIO& buffer, uint8 slot);
	virtual	void				RemoveAttrs();

			uint32				Size() const { return fSize; }
			bool				IsPacked() const { return fPacked; }
			// Null until loaded.
			const uint8*		Bits() const { return fBits; }

private:
			uint32				fSize;
			bool				fPacked;
	mutable	uint8*				fBits;
};


// A legacy 16- or 32-pixel picture of indices into the system colour map.
class Bitmap8RealIcon : public RealIcon {
public:
								Bitmap8RealIcon(BIcon* owner, uint32 size);
								// Copies a square B_CMAP8 bitmap.
								Bitmap8RealIcon(BIcon* owner,
									const BBitmap* bitmap);
	virtual						~Bitmap8RealIcon();

	virtual	status_t			RenderBitmap(BBitmap* target) const;
	virtual	status_t			Preload() const;
	virtual	status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);
	virtual	void				WriteHeader(BMallocIO& buffer, uint8 slot);
	virtual	void				RemoveAttrs();

			uint32				Size() const { return fSize; }
			const uint8*		Bits() const { return fBits; }

private:
			uint32				fSize;
	mutable	uint8*				fBits;
};


// Another icon, found by name on the icon path; only its name is stored.
class LinkRealIcon : public RealIcon {
public:
	// The longest name whose record length fits its byte.
	static	const int32			kMaxNameLength = 254;

								LinkRealIcon(BIcon* owner, const char* name);
	virtual						~LinkRealIcon();

	// Reads the tail of an 'L' index record; null, with the cursor left
	// alone, when the target is not found. The caller checked that the
	// length byte and the name's bytes, with a NUL among them, are there.
	static	LinkRealIcon*		New(uint8** cursor, BIcon* owner);

	virtual	status_t			RenderBitmap(BBitmap* target) const;
	virtual	status_t			Preload() const;
	virtual	status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);
	virtual	void				WriteHeader(BMallocIO& buffer, uint8 slot);
	virtual	void				RemoveAttrs();

			BIcon*				Target() const { return fTarget; }
			const char*			LinkName() const { return fName.String(); }

private:
			BIcon*				fTarget;
			BString				fName;
};


// SVG text drawn at any size, stored zlib-packed or raw as P:V:N.
class VectorRealIcon : public RealIcon {
public:
								VectorRealIcon(BIcon* owner, bool packed);
								// Reads the whole stream now; a stream
								// whose reads end early gives the text read
								// up to there.
								VectorRealIcon(BIcon* owner,
									BPositionIO* source, bool packed);
	virtual						~VectorRealIcon();

	// Reads the tail of an 'S' index record (the packed byte) and moves the
	// cursor past it; the caller checked that the byte is there.
	static	VectorRealIcon*		New(uint8** cursor, BIcon* owner);

	virtual	status_t			RenderBitmap(BBitmap* target) const;
	virtual	status_t			Preload() const;
	virtual	status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);
	virtual	void				WriteHeader(BMallocIO& buffer, uint8 slot);
	virtual	void				RemoveAttrs();

			bool				IsPacked() const { return fPacked; }
			// Null until loaded.
			const char*			Text() const { return fText; }
			int32				Length() const { return fLength; }

private:
			bool				fPacked;
	mutable	char*				fText;
	mutable	int32				fLength;
};


// Legacy pictures and stretching.
void ConvertBitmap8bitTo32bit(uint8* source, int width, int height,
	int sourceBytesPerRow, uint8* target, int targetBytesPerRow);
void StretchBitmap32bit(uint8* source, uint32 size, uint32 sourceBytesPerRow,
	BBitmap* target);
void ConvertOldIcon(uint8* bits, BRect bounds, color_space space,
	BBitmap* target);
void ConvertOldIcon(BBitmap* source, BBitmap* target, bool deleteSource);

}	// namespace BPrivate

#endif

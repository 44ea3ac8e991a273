// SVG text, stored as P:V:N and drawn by the SVG renderer at any size.
#include <RealIcon.h>

#include <Icon.h>
#include <SVGRenderer.h>

#include "icon/IconAttributes.h"

#include <Bitmap.h>
#include <DataIO.h>

#include <new>
#include <string.h>


namespace BPrivate {

// Leaves the text unread; Preload() fetches it from the owner's node when it is first needed.
VectorRealIcon::VectorRealIcon(BIcon* owner, bool packed)
	:
	RealIcon(owner),
	fPacked(packed),
	fText(NULL),
	fLength(0)
{
}


// Takes the text from a stream instead of the node. When the stream cannot be measured or is too
// long, fText stays NULL and a later Preload() turns to the owner's node.
VectorRealIcon::VectorRealIcon(BIcon* owner, BPositionIO* source,
	bool packed)
	:
	RealIcon(owner),
	fPacked(packed),
	fText(NULL),
	fLength(0)
{
	if (source == NULL || source->Seek(0, SEEK_SET) < 0)
		return;
	off_t size = source->Seek(0, SEEK_END);
	if (size < 0 || (uint64)size > kMaxVectorTextLength)
		return;

	// Even an empty source gets a buffer, so fText is not NULL and Preload() counts the text as
	// loaded.
	char* text = new(std::nothrow) char[size > 0 ? (size_t)size : 1];
	if (text == NULL)
		return;
	// The text is exactly the bytes that came: a read that ends early or
	// fails ends it there.
	size_t length = 0;
	while (length < (size_t)size) {
		// A read may return fewer bytes than asked for, so the loop goes on from where the last
		// one ended.
		ssize_t bytesRead = source->ReadAt((off_t)length, text + length,
			(size_t)size - length);
		if (bytesRead <= 0)
			break;
		length += (size_t)bytesRead;
	}
	fText = text;
	fLength = (int32)length;
}


VectorRealIcon::~VectorRealIcon()
{
	delete[] fText;
}


// Reads the one byte that follows the slot and kind: 1 means packed, any other value raw. The
// caller must have checked that this byte is there. The text itself is not in the index.
VectorRealIcon*
VectorRealIcon::New(uint8** cursor, BIcon* owner)
{
	bool packed = (*cursor)[0] == 1;
	*cursor += 1;
	return new(std::nothrow) VectorRealIcon(owner, packed);
}


// Loads the text once and keeps it; later calls return at once. The owner's node must still be set
// for the first call, which is why a link preloads its target before it unsets the node.
status_t
VectorRealIcon::Preload() const
{
	if (fText != NULL)
		return B_OK;

	BNode& node = fOwner->SourceNode();
	BString attribute = AttributeName(fOwner->DataPrefix(), "V",
		fOwner->IconName());
	attr_info info;
	status_t status = node.GetAttrInfo(attribute.String(), &info);
	if (status != B_OK)
		return status;

	uint8* text;
	size_t length;
	if (fPacked) {
		uint8* packed;
		size_t packedLength;
		// This bound is for the stored bytes; Unpack() gets the limit for the text itself.
		status = ReadWholeAttribute(node, attribute.String(),
			(off_t)kMaxVectorTextLength + 4, &packed, &packedLength);
		if (status != B_OK)
			return status;
		status = Unpack(packed, packedLength, 0, kMaxVectorTextLength, &text,
			&length);
		delete[] packed;
		// Running out of memory is reported as such, while any other unpacking failure becomes
		// B_IO_ERROR.
		if (status == B_NO_MEMORY)
			return status;
		if (status != B_OK)
			return B_IO_ERROR;
	} else {
		status = ReadWholeAttribute(node, attribute.String(),
			(off_t)kMaxVectorTextLength, &text, &length);
		if (status != B_OK)
			return status;
	}
	// The object takes over the buffer, and its destructor frees it.
	fText = (char*)text;
	fLength = (int32)length;
	return B_OK;
}


status_t
VectorRealIcon::RenderBitmap(BBitmap* target) const
{
	uint32 width, height;
	status_t status = PrepareRendering(this, target, &width, &height);
	if (status != B_OK)
		return status;

	// Parsed anew for every drawing: nothing of a document outlives it.
	BMemoryIO stream(fText, (size_t)fLength);
	BSVGRenderer renderer;
	status = renderer.Load(stream);
	if (status != B_OK)
		return status;
	return renderer.Render(target, (float)width, (float)width);
}


status_t
VectorRealIcon::WriteTo(BNode& node, const char* prefix, const char* name)
{
	// The text may still be only on the source node, so it must be in memory before it can go to
	// another one.
	if (prefix == NULL || name == NULL || Preload() != B_OK)
		return B_ERROR;
	BString attribute = AttributeName(prefix, "V", name);
	return WritePackedOrRaw(node, attribute.String(), (const uint8*)fText,
		(size_t)fLength, fPacked);
}


void
VectorRealIcon::WriteHeader(BMallocIO& buffer, uint8 slot)
{
	// A packed text in slot 2 gives the bytes 2, 'S', 1. The index reader takes the first two and
	// New() the third.
	uint8 record[3] = { slot, 'S', (uint8)(fPacked ? 1 : 0) };
	buffer.Write(record, sizeof(record));
}


// Works on the owner's source node, prefix and name, not on those last given to WriteTo(). Text
// already loaded stays in memory.
void
VectorRealIcon::RemoveAttrs()
{
	BString attribute = AttributeName(fOwner->DataPrefix(), "V",
		fOwner->IconName());
	fOwner->SourceNode().RemoveAttr(attribute.String());
}

}	// namespace BPrivate

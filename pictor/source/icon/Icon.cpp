/*
 * Ties a node, an attribute prefix and a name to a map of representations, and passes drawing,
 * loading, storing and removal on to them. Construction allocates the map and, when given a node,
 * fills it from there; InitCheck reports how that went. Rendering asks the map for a
 * representation by pixel size and lets it draw. The map can be NULL after a failed allocation, so
 * methods test it before use.
 */
#include <Icon.h>
#include <RealIcon.h>

#include "icon/IconAttributes.h"
#include "icon/IconCallbacks.h"

#include <Bitmap.h>
#include <Messenger.h>

#include <math.h>
#include <new>


static const char* const kDefaultPrefix = "BEOS";


BIcon::BIcon()
	:
	fStatus(B_OK),
	fMap(NULL)
{
	_Init(NULL, NULL);
}


BIcon::BIcon(const BNode& node, const char* prefix, const char* name)
	:
	fStatus(B_OK),
	fNode(node),
	fMap(NULL)
{
	_Init(prefix, name);
	// Reading fills the map, so it is skipped when _Init could not allocate one.
	if (fStatus == B_OK)
		fStatus = BPrivate::ReadIconFromNode(this, node, fPrefix.String(),
			fName.String());
}


BIcon::~BIcon()
{
	delete fMap;
}


void
BIcon::_Init(const char* prefix, const char* name)
{
	fPrefix = prefix != NULL ? prefix : kDefaultPrefix;
	fName = name != NULL ? name : BPrivate::kDefaultIconName;
	fMap = new(std::nothrow) BPrivate::NearMap;
	if (fMap == NULL)
		fStatus = B_NO_MEMORY;
}


status_t
BIcon::InitCheck() const
{
	return fStatus;
}


static bool
pixel_size(const BBitmap* bitmap, int32* _width, int32* _height)
{
	// BRect edges are inclusive, hence the added 1: 0 to 31 gives 32 pixels. A fractional extent
	// is rounded up first, so 15.5 gives 17.
	BRect bounds = bitmap->Bounds();
	double width = ceil(bounds.right - bounds.left) + 1;
	double height = ceil(bounds.bottom - bounds.top) + 1;
	// Written as a negated test so that NaN, which fails every comparison, is refused too. The
	// upper bound also keeps the casts to int32 in range.
	if (!(width >= 1 && height >= 1 && width <= 65536 && height <= 65536))
		return false;
	*_width = (int32)width;
	*_height = (int32)height;
	return true;
}


status_t
BIcon::Render(BBitmap* target)
{
	if (target == NULL || !target->IsValid()
		|| target->ColorSpace() != B_RGBA32)
		return B_BAD_VALUE;
	int32 width;
	int32 height;
	if (!pixel_size(target, &width, &height) || width != height)
		return B_BAD_VALUE;
	if (fMap == NULL)
		return B_BAD_VALUE;

	BPrivate::RealIcon* icon = fMap->Get((uint32)width);
	if (icon == NULL)
		return B_BAD_VALUE;
	return icon->RenderBitmap(target);
}


status_t
BIcon::Preload(uint32 size)
{
	BPrivate::RealIcon* icon = fMap != NULL ? fMap->Get(size) : NULL;
	if (icon == NULL)
		return B_ERROR;
	return icon->Preload();
}


void
BIcon::PreloadAll()
{
	if (fMap != NULL)
		fMap->ForEach(PreloadThis);
}


status_t
BIcon::WriteTo(BNode& node, const char* prefix, const char* name)
{
	if (fMap == NULL)
		return B_NO_MEMORY;
	if (prefix == NULL)
		prefix = DataPrefix();
	if (name == NULL)
		name = IconName();

	// Storing a representation can clear its packed flag, which its header reports, so the map is
	// written after this pass.
	status_t status = fMap->ForEach(_SaveEach, node, prefix, name);
	if (status != B_OK)
		return status;
	return fMap->WriteTo(node, prefix, name);
}


void
BIcon::RemoveSelfFromNode()
{
	if (fMap != NULL)
		fMap->ForEach(_RemoveEachAttr);
	BString index = BPrivate::AttributeName(DataPrefix(), "D", IconName());
	fNode.RemoveAttr(index.String());
}


// Representations load from this node on demand, so it must keep referring to the source while any
// of them is still unloaded.
BNode&
BIcon::SourceNode()
{
	return fNode;
}


const char*
BIcon::DataPrefix() const
{
	return fPrefix.String() != NULL ? fPrefix.String() : "";
}


const char*
BIcon::IconName() const
{
	return fName.String() != NULL ? fName.String() : "";
}


bool
BIcon::HasLinks() const
{
	return false;
}


status_t
BIcon::StartWatching(BMessenger, BLooper*)
{
	return B_ERROR;
}


status_t
BIcon::StopWatching(BMessenger)
{
	return B_ERROR;
}

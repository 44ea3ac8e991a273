// A link to another icon by name; only the index record stores it.
#include <RealIcon.h>

#include <Icon.h>
#include <IconLoader.h>

#include "icon/IconAttributes.h"

#include <DataIO.h>
#include <Path.h>

#include <new>
#include <string.h>


namespace BPrivate {

LinkRealIcon::LinkRealIcon(BIcon* owner, const char* name)
	:
	RealIcon(owner),
	fTarget(NULL),
	fName(name)
{
	if (name == NULL)
		return;

	// The chain of the load (see LinkChain.h) ends loops and bounds the
	// work: the target's own reading refuses a node already being read.
	BPath path;
	if (BIconLoader::GetIconPath(name, path) != B_OK)
		return;
	BNode node(path.Path());
	if (node.InitCheck() != B_OK)
		return;

	BIconLoader loader(node, NULL);
	fTarget = loader.GetIcon(owner != NULL ? owner->IconName() : NULL, false);
	if (fTarget == NULL)
		return;
	fTarget->Acquire();
	// The target is read whole now and keeps no file open: a link held
	// for long, or many of them, would otherwise hold a file each.
	fTarget->PreloadAll();
	fTarget->SourceNode().Unset();
}


LinkRealIcon::~LinkRealIcon()
{
	if (fTarget != NULL)
		fTarget->Release();
}


LinkRealIcon*
LinkRealIcon::New(uint8** cursor, BIcon* owner)
{
	uint8 length = (*cursor)[0];
	const char* name = (const char*)*cursor + 1;
	LinkRealIcon* icon = new(std::nothrow) LinkRealIcon(owner, name);
	if (icon == NULL)
		return NULL;
	if (icon->fTarget == NULL) {
		delete icon;
		return NULL;
	}
	*cursor += 1 + length;
	return icon;
}


status_t
LinkRealIcon::RenderBitmap(BBitmap* target) const
{
	if (fTarget == NULL)
		return B_ERROR;
	return fTarget->Render(target);
}


status_t
LinkRealIcon::Preload() const
{
	return B_OK;
}


status_t
LinkRealIcon::WriteTo(BNode&, const char*, const char*)
{
	// Nothing to store, but a name too long for its length byte must not
	// reach the index.
	if (fName.Length() > kMaxNameLength)
		return B_BAD_VALUE;
	return B_OK;
}


void
LinkRealIcon::WriteHeader(BMallocIO& buffer, uint8 slot)
{
	int32 length = fName.Length();
	if (length > kMaxNameLength)
		return;
	uint8 header[3] = { slot, 'L', (uint8)(length + 1) };
	buffer.Write(header, sizeof(header));
	buffer.Write(length > 0 ? fName.String() : "", length + 1);
}


void
LinkRealIcon::RemoveAttrs()
{
}

}	// namespace BPrivate

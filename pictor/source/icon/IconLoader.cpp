// The icons of one node: reading, writing, removing, and the icon the
// desktop shows for it.
#include <IconLoader.h>

#include <Icon.h>

#include "icon/IconAttributes.h"

#include <Bitmap.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>

#include <new>
#include <string.h>


namespace BPrivate {

// May be NULL, so RenderTrackerIcon() tests it before calling. The call gets an emblem's name and
// its icon, if one was found.
EmblemLookupHook gEmblemLookupHook = NULL;

}	// namespace BPrivate


BIconLoader::BIconLoader(BNode& node, const char* prefix)
	:
	fNode(node),
	fPrefix(prefix != NULL ? prefix : "BEOS")
{
}


BIconLoader::~BIconLoader()
{
}


status_t
BIconLoader::InitCheck() const
{
	return fNode.InitCheck();
}


// Returns a new icon that the caller must dispose of, or NULL when it cannot be allocated or set
// up. A NULL name stands for the default one. The result of preloading is not looked at, so an
// icon may come back with pictures that could not be read.
BIcon*
BIconLoader::GetIcon(const char* name, bool preload) const
{
	BIcon* icon = new(std::nothrow) BIcon(fNode, fPrefix.String(),
		name != NULL ? name : BPrivate::kDefaultIconName);
	if (icon == NULL)
		return NULL;
	if (icon->InitCheck() != B_OK) {
		delete icon;
		return NULL;
	}
	if (preload)
		icon->PreloadAll();
	return icon;
}


status_t
BIconLoader::SetIcon(const BIcon* icon, const char* name)
{
	if (icon == NULL)
		return B_BAD_VALUE;
	// Writing stores data without changing the icon itself.
	return const_cast<BIcon*>(icon)->WriteTo(fNode, fPrefix.String(),
		name != NULL ? name : BPrivate::kDefaultIconName);
}


// The icon is built without preloading, as its pictures are not needed to remove them. An icon
// that cannot be set up gives B_ERROR and nothing is removed.
status_t
BIconLoader::RemoveIcon(const char* name)
{
	BIcon* icon = GetIcon(name, false);
	if (icon == NULL)
		return B_ERROR;
	icon->Acquire();
	icon->RemoveSelfFromNode();
	icon->Release();
	return B_OK;
}


// Looks only for the presence of the index or one of the two legacy attributes under the default
// name, without reading them. A damaged icon therefore still counts, and icons stored under other
// names do not.
bool
BIconLoader::HasIcons() const
{
	static const char* const kKinds[] = { "D", "M", "L" };
	for (const char* kind : kKinds) {
		BString attribute = BPrivate::AttributeName(fPrefix.String(), kind,
			BPrivate::kDefaultIconName);
		attr_info info;
		if (fNode.GetAttrInfo(attribute.String(), &info) == B_OK)
			return true;
	}
	return false;
}


// Tries three sources in order: the node's own icon, the icon of its MIME type, then the icon its
// preferred application has for that type. The preload flag reaches only the first; the MIME type
// icons come back without preloading.
BIcon*
BIconLoader::GetTrackerIcon(bool preload) const
{
	// An own icon decides, even when it cannot be read.
	if (HasIcons())
		return GetIcon(BPrivate::kDefaultIconName, preload);

	BNode node(fNode);
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
		return NULL;

	BMimeType mimeType(type);
	if (mimeType.IsValid()) {
		// A NULL name asks for the type's default icon. An invalid type, or one without an icon,
		// falls through to the preferred application.
		BIcon* icon = GetMimeTypeIcon(&mimeType, NULL);
		if (icon != NULL)
			return icon;
	}

	char signature[B_MIME_TYPE_LENGTH];
	if (info.GetPreferredApp(signature, B_OPEN) != B_OK)
		return NULL;
	BMimeType application(signature);
	if (!application.IsValid())
		return NULL;
	// The document's type serves as the icon name here: a "text/plain" node looks in its
	// application's database entry for an icon called "text/plain", not for the application's
	// default icon.
	return GetMimeTypeIcon(&application, type);
}


status_t
BIconLoader::RenderTrackerIcon(BBitmap* target, bool emblems) const
{
	BIcon* icon = GetTrackerIcon(false);
	if (icon == NULL)
		return B_ERROR;
	icon->Acquire();
	if (icon->Render(target) != B_OK) {
		icon->Release();
		return B_ERROR;
	}

	BMessage list;
	// The icon is already drawn, so an emblem list that cannot be read does not change the result.
	if (emblems && BPrivate::ReadEmblems(fNode, &list,
			BPrivate::kMaxEmblemLookups) == B_OK) {
		// The emblems' icons are found; they are not drawn over the icon.
		// Only the first few are: a node shows no more, and its list may
		// be long.
		const char* name;
		for (int32 i = 0; list.FindString("emblem:name", i, &name) == B_OK;
				i++) {
			// An installed MIME type gives its own icon; another name is looked up on the icon
			// path, so "important" becomes "emblems/important". The icon stays NULL when neither
			// finds one.
			BIcon* emblem = NULL;
			BMimeType type(name);
			if (type.IsValid() && type.IsInstalled())
				emblem = GetMimeTypeIcon(&type, NULL);
			else {
				BString path("emblems/");
				path << name;
				BIconLoader* loader = GetIconLoader(path.String());
				if (loader != NULL)
					emblem = loader->GetIcon(BPrivate::kDefaultIconName, false);
				delete loader;
			}
			// The hook is called for names without an icon too, with NULL. It must not keep the
			// pointer, because the icon is deleted right after the call.
			if (BPrivate::gEmblemLookupHook != NULL)
				BPrivate::gEmblemLookupHook(name, emblem);
			delete emblem;
		}
	}

	icon->Release();
	return B_OK;
}


// Matches whole names under the "BEOS" prefix only: "META:L:STD_ICON" gives false.
bool
BIconLoader::IsIconAttributeName(const char* name)
{
	if (name == NULL)
		return false;
	return strcmp(name, "BEOS:D:STD_ICON") == 0
		|| strcmp(name, "BEOS:L:STD_ICON") == 0
		|| strcmp(name, "BEOS:M:STD_ICON") == 0;
}


bool
BIconLoader::IsEmblemAttributeName(const char* name)
{
	return name != NULL && strcmp(name, "BEOS:EMBLEMS") == 0;
}

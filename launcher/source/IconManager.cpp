// System icons, applications' icons by signature, and redrawing icons.
#include "IconManager.h"

#include "IconRoster.h"

#include <AspectFit.h>

#include <Bitmap.h>
#include <Query.h>
#include <View.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <stdio.h>

#include <memory>

namespace {

// The position in this table is the code, so the order must match the enum in the header: index 6
// is "P_VOLUME", 9 is "P_CD_VOLUME", 16 is "P_DISKS_ICON". A name inserted in the middle would
// shift every later code.
const char* const kSystemIconNames[kSystemIconCount] = {
	"P_FOLDER",
	"P_BROKEN_SYMLINK",
	"P_UNKNOWN_FILE",
	"P_TRASH",
	"P_TRASH_FULL",
	"P_HOME_FOLDER",
	"P_VOLUME",
	"P_BOOT_VOLUME",
	"P_QUERY_FOLDER",
	"P_CD_VOLUME",
	"P_FLOPPY_VOLUME",
	"P_PREF_FOLDER",
	"P_APPS_FOLDER",
	"P_BEOS_FOLDER",
	"P_USER_FOLDER",
	"P_USER_ICON",
	"P_DISKS_ICON",
	"P_APP_ICON",
};


// The first entry of the volume whose "BEOS:APP_SIG" is the signature.
// The signature is pushed as a value: it never becomes predicate text.
bool
FindApplication(BQuery& query, const BVolume& volume, const char* signature,
	entry_ref* ref)
{
	// The query object is reused from volume to volume, and one that has been fetched takes no new
	// predicate until it is cleared. The pushes are in postfix order: attribute, value, operator.
	query.Clear();
	if (query.PushAttr("BEOS:APP_SIG") != B_OK
		|| query.PushString(signature) != B_OK
		|| query.PushOp(B_EQ) != B_OK
		|| query.SetVolume(&volume) != B_OK
		|| query.Fetch() != B_OK)
		return false;
	return query.GetNextRef(ref) == B_OK;
}

}	// namespace


const char*
SystemIconName(uint32 code)
{
	if (code >= kSystemIconCount)
		return NULL;
	return kSystemIconNames[code];
}


PIconManager::PIconManager()
{
}


BBitmap*
PIconManager::Icon(const char* name, bool isApplication, bool use32,
	uint32 size)
{
	if (!isApplication || name == NULL)
		return NULL;

	// The boot volume first, then the others in the roster's order (the
	// boot volume, asked already, is not walked twice).
	BQuery query;
	entry_ref ref;
	BVolumeRoster roster;
	BVolume boot;
	bool hasBoot = roster.GetBootVolume(&boot) == B_OK;
	bool found = hasBoot && FindApplication(query, boot, name, &ref);
	BVolume volume;
	while (!found && roster.GetNextVolume(&volume) == B_OK) {
		// Without a known boot volume nothing has been asked yet, so no volume may be skipped.
		if (!hasBoot || volume != boot)
			found = FindApplication(query, volume, name, &ref);
	}
	if (!found)
		return NULL;
	// The search ends with the first match; if that file has no icon, the answer is NULL and no
	// other volume is tried.
	return __priv__read__(&ref, use32, size, false);
}


BBitmap*
PIconManager::Icon(uint32 code, const char* name)
{
	if (name != NULL && name[0] != '\0')
		return PIconRoster::FindByType(name);
	const char* systemName = SystemIconName(code);
	if (systemName == NULL)
		return NULL;
	return PIconRoster::FindByType(systemName);
}


BBitmap*
PIconManager::Icon(entry_ref entry, bool use32, uint32 size)
{
	return __priv__read__(&entry, use32, size, false);
}


BBitmap*
PIconManager::Icon(BNode* node, bool use32, uint32 size)
{
	return __priv__read__(node, use32, size, false);
}


BRect
PIconManager::Aspect(BRect source, BRect target, bool center)
{
	return AspectFit(source, target, center);
}


BBitmap*
PIconManager::Size(BBitmap* icon, BRect target, bool deleteSource,
	bool keepAspect)
{
	if (target.right < target.left || target.bottom < target.top) {
		fprintf(stderr, "PIconManager :: THE HORROR!  Passed rect invalid!\n");
		return NULL;
	}
	// Moving the target to the origin makes it comparable with a bitmap's bounds: (10, 10, 41, 41)
	// becomes (0, 0, 31, 31), which a 32 x 32 icon already fits.
	target = BRect(0, 0, target.Width(), target.Height());
	if (icon == NULL)
		return NULL;
	// The source itself comes back here even with deleteSource set, so a caller must not delete it
	// separately from the result.
	if (icon->Bounds() == target)
		return icon;

	// The last argument lets the bitmap hold a child view, which the drawing below needs.
	std::unique_ptr<BBitmap> result(new BBitmap(target, B_RGBA32, true));
	if (!result->IsValid())
		return NULL;
	BView* view = new BView(target, "icon_draw_view", B_FOLLOW_NONE,
		B_WILL_DRAW);
	result->AddChild(view);
	if (!result->Lock()) {
		result->RemoveChild(view);
		delete view;
		return NULL;
	}

	// Fully transparent first, then the icon over it.
	view->SetHighColor(B_TRANSPARENT_COLOR);
	view->SetLowColor(B_TRANSPARENT_COLOR);
	view->FillRect(view->Bounds(), B_SOLID_HIGH);
	BRect destination = keepAspect
		? Aspect(icon->Bounds(), view->Bounds(), true) : view->Bounds();
	view->DrawBitmap(icon, icon->Bounds(), destination);
	// Drawing commands are buffered, so they must be carried out before the view is taken away and
	// the bitmap handed on.
	view->Sync();

	result->RemoveChild(view);
	delete view;
	result->Unlock();

	// Deleting comes last so that every failure above leaves the source with the caller, which
	// Resize in the icon finder relies on.
	if (deleteSource)
		delete icon;
	return result.release();
}

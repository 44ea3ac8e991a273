/*
 * Path lookups run through two parallel chains, PathLookup for decoded bitmaps and RawPathLookup
 * for icon file bytes, so a change to the order of sources in one needs a matching look at the
 * other. The overloads for an entry, a BPath or a code first reduce their argument to a path or a
 * system icon name. Those taking a BRect run the plain lookup and then pass its bitmap through
 * Resize or Resized. Icons arrive from the roster and the manager as raw pointers, and the result
 * structures take them over at once.
 */
#include "IconFinder.h"

#include "AttributeText.h"
#include "IconManager.h"
#include "IconRoster.h"

#include <DataDecoders.h>
#include <Node.h>
#include <Path.h>
#include <SymLink.h>
#include <Volume.h>

#include <string.h>

namespace {

const char* const kDisksIconName = "P_DISKS_ICON";
const char* const kBrokenSymlinkIconName = "P_BROKEN_SYMLINK";


const char*
Text(const char* text)
{
	return text != NULL ? text : "";
}


// The depth measure shared by KindCode and IsAFolder: "/boot" gives 1, "/boot/home" gives 2.
int32
CountSlashes(const BString& path)
{
	int32 count = 0;
	for (int32 i = 0; i < path.Length(); i++) {
		if (path[i] == '/')
			count++;
	}
	return count;
}


found_icon
Found(const BString& name, BBitmap* bitmap)
{
	found_icon result;
	// The name is filled in only together with a bitmap, so a miss leaves both members empty.
	if (bitmap != NULL) {
		result.name = name;
		result.bitmap.reset(bitmap);
	}
	return result;
}


// Takes over data, which must come from new uint8[], because the result frees it with delete[].
found_icon_data
FoundData(const BString& name, void* data, uint32 size)
{
	found_icon_data result;
	result.name = name;
	result.data.reset((uint8*)data);
	result.size = size;
	return result;
}


found_icon_data
NothingFound()
{
	found_icon_data result;
	// The structure gives size no initial value, so it has to be set here even for an empty
	// answer.
	result.size = 0;
	return result;
}


// The kind of the entry at path (a link at the end is not followed), as
// the system icon code that stands for it.
uint32
KindCode(const char* path, bool raw)
{
	// Since a link is judged as itself, a link to a folder is no directory here and gets the
	// unknown file code, as does a path that names nothing.
	BEntry entry(path, false);
	if (entry.InitCheck() != B_OK || !entry.IsDirectory())
		return kUnknownFileIconCode;
	// The volume the folder itself lies on: a mount point belongs to the
	// volume mounted there, not to the one holding its name.
	entry_ref ref;
	BVolume volume;
	if (entry.GetRef(&ref) != B_OK || entry.GetVolume(&volume) != B_OK
		|| volume.InitCheck() != B_OK)
		return kFolderIconCode;
	// "/boot" has one slash and counts as a mount point; "/boot/home" has two and goes on to the
	// folder codes below.
	bool mountPoint = CountSlashes(decode_ref(ref)) <= 1;
	if (mountPoint)
		return volume.IsReadOnly() ? kCDVolumeIconCode : kVolumeIconCode;
	// The byte lookup names every folder of a read-only volume after it.
	if (raw && volume.IsReadOnly())
		return kCDVolumeIconCode;
	return kFolderIconCode;
}


found_icon
PathLookup(const char* path)
{
	BString name(Text(path));

	// The roster resolves links before it looks, so the icon may be filed under the target's path
	// while the result still carries the path as it was passed in.
	BBitmap* bitmap = PIconRoster::FindByPath(name.String());
	if (bitmap != NULL)
		return Found(name, bitmap);

	bitmap = PIconManager::FileIcon(name.String());
	if (bitmap != NULL)
		return Found(name, bitmap);

	BNode node(name.String());
	BString type;
	// From here on the result is named after the attribute's text, not the path, which tells the
	// caller that the icon belongs to a whole type or application.
	if (ReadAttributeText(node, "BEOS:TYPE", &type)) {
		bitmap = PIconRoster::FindByType(type.String());
		if (bitmap != NULL)
			return Found(type, bitmap);
	}
	BString signature;
	if (ReadAttributeText(node, "BEOS:APP_SIG", &signature)) {
		bitmap = PIconRoster::FindBySig(signature.String());
		if (bitmap != NULL)
			return Found(signature, bitmap);
	}

	// Once the kind is chosen no other system icon stands in for it.
	uint32 code = KindCode(name.String(), false);
	// KindCode returns only codes that have a name, so SystemIconName cannot give NULL here. The
	// empty second argument makes the manager use the code: a folder at "/boot/home" gives code 0
	// and so the roster's "P_FOLDER" icon. If the roster lacks that key, the result is empty.
	return Found(SystemIconName(code), PIconManager::Icon(code, ""));
}


found_icon_data
RawPathLookup(const char* path)
{
	BString name(Text(path));
	void* data = NULL;
	uint32 size = 0;

	// Unlike the bitmap lookup, this one takes the path exactly as spelled, so a path that leads
	// through a link can hit in PathLookup and miss here.
	if (PIconRoster::FindByPath(name.String(), &data, &size))
		return FoundData(name, data, size);
	if (PIconManager::FileIcon(name.String(), &data, &size))
		return FoundData(name, data, size);

	BNode node(name.String());
	BString type;
	if (ReadAttributeText(node, "BEOS:TYPE", &type)
		&& PIconRoster::FindByType(type.String(), &data, &size))
		return FoundData(type, data, size);
	BString signature;
	if (ReadAttributeText(node, "BEOS:APP_SIG", &signature)
		&& PIconRoster::FindBySig(signature.String(), &data, &size))
		return FoundData(signature, data, size);

	// Passing true changes the answer for folders inside a read-only volume: one two levels down
	// is "P_CD_VOLUME" here but "P_FOLDER" in PathLookup.
	const char* kind = SystemIconName(KindCode(name.String(), true));
	if (PIconRoster::FindByType(kind, &data, &size))
		return FoundData(kind, data, size);
	return NothingFound();
}


// Redraws the bitmap to the target; an invalid target gives NULL.
void
Resize(std::unique_ptr<BBitmap>& bitmap, BRect target)
{
	// Ownership has to leave the unique_ptr before the call, because Size deletes the source
	// itself once it has redrawn it. If the size already fits, Size returns the same pointer and
	// the reset below takes it back. On NULL the source was not deleted, so that is done here.
	BBitmap* icon = bitmap.release();
	BBitmap* sized = PIconManager::Size(icon, target, true, true);
	if (sized == NULL)
		delete icon;
	bitmap.reset(sized);
}


BBitmap*
Resized(BBitmap* icon, BRect target)
{
	// A miss returns before the target is looked at, so Size does not report an invalid rectangle
	// for an icon that was never found.
	if (icon == NULL)
		return NULL;
	std::unique_ptr<BBitmap> bitmap(icon);
	Resize(bitmap, target);
	return bitmap.release();
}

}	// namespace


PIconFinder::PIconFinder()
{
}


found_icon
PIconFinder::FindTrackerIcon(const char* path)
{
	return PathLookup(path);
}


found_icon
PIconFinder::FindTrackerIcon(entry_ref* entry)
{
	if (entry == NULL)
		return found_icon();
	found_icon result;
	if (entry->name != NULL && strcmp(entry->name, ".") == 0) {
		// The name is set whether or not the roster has the icon, so this result can carry a name
		// with an empty bitmap. Callers must test the bitmap.
		result.name = kDisksIconName;
		result.bitmap.reset(FindTypeIcon(kDisksIconName));
		return result;
	}
	// This has to come before the path lookup, which has no broken link case and would end at the
	// unknown file icon.
	if (IsBrokeSymlink(entry)) {
		result.name = kBrokenSymlinkIconName;
		result.bitmap.reset(FindTypeIcon(kBrokenSymlinkIconName));
		return result;
	}
	return PathLookup(decode_ref(*entry).String());
}


found_icon
PIconFinder::FindTrackerIcon(BPath* path)
{
	return PathLookup(path != NULL ? path->Path() : NULL);
}


found_icon
PIconFinder::FindTrackerIcon(int32 code)
{
	found_icon result;
	result.name = "system_icon_id:";
	result.name << code;
	// A negative code wraps to a huge unsigned value that has no system name: -1 gives an empty
	// bitmap under the name "system_icon_id:-1".
	result.bitmap.reset(PIconManager::Icon((uint32)code, ""));
	return result;
}


found_icon
PIconFinder::FindTrackerIcon(BRect target, const char* path)
{
	found_icon result = FindTrackerIcon(path);
	// An invalid target empties the bitmap, but the name found stays in the result.
	Resize(result.bitmap, target);
	return result;
}


found_icon
PIconFinder::FindTrackerIcon(BRect target, entry_ref* entry)
{
	found_icon result = FindTrackerIcon(entry);
	// The "." and broken link cases give up after a single roster key, so the entry gets the full
	// path search as a second chance, and its name replaces the special one. For other entries
	// this repeats the search that just missed.
	if (!result.bitmap && entry != NULL)
		result = PathLookup(decode_ref(*entry).String());
	Resize(result.bitmap, target);
	return result;
}


found_icon
PIconFinder::FindTrackerIcon(BRect target, BPath* path)
{
	found_icon result = FindTrackerIcon(path);
	Resize(result.bitmap, target);
	return result;
}


found_icon
PIconFinder::FindTrackerIcon(BRect target, int32 code)
{
	found_icon result = FindTrackerIcon(code);
	Resize(result.bitmap, target);
	return result;
}


found_icon_data
PIconFinder::FindTrackerIcon(const char* path, bool)
{
	return RawPathLookup(path);
}


found_icon_data
PIconFinder::FindTrackerIcon(BPath* path, bool)
{
	return RawPathLookup(path != NULL ? path->Path() : NULL);
}


found_icon_data
PIconFinder::FindTrackerIcon(entry_ref* entry, bool)
{
	if (entry == NULL)
		return NothingFound();
	// There is no special case for "." or a broken link here; both go through the ordinary byte
	// lookup by path.
	BPath path(entry);
	return RawPathLookup(path.InitCheck() == B_OK ? path.Path() : "");
}


found_icon_data
PIconFinder::FindTrackerIcon(int32 code, bool)
{
	// Codes outside the table fall back to the unknown file icon, where the bitmap overload gives
	// nothing: 40 has no name, so "P_UNKNOWN_FILE" is looked up.
	const char* name = code >= 0 ? SystemIconName((uint32)code) : NULL;
	if (name == NULL)
		name = SystemIconName(kUnknownFileIconCode);
	void* data = NULL;
	uint32 size = 0;
	if (PIconRoster::FindByType(name, &data, &size))
		return FoundData(name, data, size);
	return NothingFound();
}


BBitmap*
PIconFinder::FindTypeIcon(const char* type)
{
	BBitmap* icon = PIconRoster::FindByType(type);
	if (icon == NULL)
		icon = PIconManager::Icon(type, false, true, 32);
	return icon;
}


BBitmap*
PIconFinder::FindAppIcon(const char* signature)
{
	BBitmap* icon = PIconRoster::FindBySig(signature);
	// A signature missing from the roster costs a live query over the volumes, after which the
	// application file's own icon is read.
	if (icon == NULL)
		icon = PIconManager::Icon(signature, true, true, 32);
	return icon;
}


BBitmap*
PIconFinder::FindPathIcon(const char* path)
{
	return PIconRoster::FindByPath(path);
}


BBitmap*
PIconFinder::FindPathIcon(entry_ref* entry)
{
	return PIconRoster::FindByPath(entry);
}


BBitmap*
PIconFinder::FindPathIcon(BPath* path)
{
	return FindPathIcon(path != NULL ? path->Path() : NULL);
}


BBitmap*
PIconFinder::FindTypeIcon(BRect target, const char* type)
{
	return Resized(FindTypeIcon(type), target);
}


BBitmap*
PIconFinder::FindAppIcon(BRect target, const char* signature)
{
	return Resized(FindAppIcon(signature), target);
}


BBitmap*
PIconFinder::FindPathIcon(BRect target, const char* path)
{
	return Resized(FindPathIcon(path), target);
}


BBitmap*
PIconFinder::FindPathIcon(BRect target, entry_ref* entry)
{
	return Resized(FindPathIcon(entry), target);
}


BBitmap*
PIconFinder::FindPathIcon(BRect target, BPath* path)
{
	return Resized(FindPathIcon(path), target);
}


bool
PIconFinder::FindPathIcon(const char* path, void** data, uint32* size)
{
	if (data == NULL || size == NULL)
		return false;
	// Locals shield the caller's variables, since the roster writes NULL and 0 when a key is found
	// but its file cannot be read.
	void* found = NULL;
	uint32 length = 0;
	if (!PIconRoster::FindByPath(Text(path), &found, &length))
		return false;
	*data = found;
	*size = length;
	return true;
}


bool
IsBrokeSymlink(entry_ref* entry)
{
	if (entry == NULL)
		return false;
	BSymLink link(entry);
	char text[1024];
	// The link's text is not used; reading it is only the test for whether the entry is a link at
	// all.
	ssize_t length = link.ReadLink(text, sizeof(text));
	// Not a link, or one whose text cannot be read: nothing known broken.
	if (length < 0)
		return false;
	// Followed from the link's own folder, through any chain of links; a
	// folder is as good a target as a file.
	BEntry target(entry, true);
	// A missing folder on the way shows up in InitCheck, while a missing last name may still
	// initialise and is caught by Exists.
	return target.InitCheck() != B_OK || !target.Exists();
}


bool
IsAFolder(entry_ref* entry)
{
	if (entry == NULL)
		return false;
	// Only the depth counts and the kind is not asked for: "/boot" gives false, while a folder or
	// a file at "/boot/home/notes" gives true.
	return CountSlashes(decode_ref(*entry)) > 1;
}

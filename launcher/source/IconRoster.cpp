/*
 * Looks up and registers icons in three on-disk rosters through one shared set of helpers, with a
 * RosterKind saying which files to use and how they differ. The public methods turn their argument
 * into a key, and FindBitmap, FindData or SetIcon then reads the roster and follows the key to an
 * icon file. Registering writes the icon file first and the roster second. As each change reads a
 * whole roster or log and writes it back, two writers at the same time can overwrite each other's
 * entry.
 */
#include "IconRoster.h"

#include "EntryPath.h"
#include "RosterFiles.h"

#include <Bitmap.h>
#include <File.h>
#include <FileOperations.h>
#include <Message.h>
#include <TranslationUtils.h>

namespace {

struct RosterKind {
	const char*	roster;
	const char*	iconFolder;
	// The first part of the log entry when the roster cannot be saved.
	const char*	saveError;
	// The type roster decodes through an entry_ref of its icon file.
	bool		decodesByRef;
	// The path writer names its roster, not the key, when it cannot open.
	bool		logsRosterPath;
};

const RosterKind kTypeRoster = { kTypeRosterPath, kTypeIconFolder,
	"Uknown error when saving to type roster: ", true, false };
const RosterKind kSigRoster = { kSigRosterPath, kSigIconFolder,
	"Uknown error when saving to sig roster: ", false, false };
const RosterKind kPathRoster = { kPathRosterPath, kPathIconFolder,
	"Uknown error when saving to path roster: ", false, true };


const char*
Text(const char* text)
{
	return text != NULL ? text : "";
}


// A path's key: the full path of what it names, links followed.
BString
ResolvedKey(const char* path)
{
	BEntry entry(Text(path), true);
	entry_ref ref;
	// A path that cannot be resolved gives an empty key.
	if (entry.InitCheck() != B_OK || entry.GetRef(&ref) != B_OK)
		return BString();
	return __de__ref__(ref);
}


BString
RefPath(entry_ref* ref)
{
	if (ref == NULL)
		return BString();
	return __de__ref__(*ref);
}


BBitmap*
FindBitmap(const RosterKind& kind, const char* key)
{
	BMessage roster;
	// The status is not checked because a roster that could not be read simply lacks the key, and
	// the search below then ends in NULL.
	ReadMessageFile(kind.roster, &roster);
	const char* iconPath;
	if (roster.FindString(key, &iconPath) != B_OK)
		return NULL;
	if (kind.decodesByRef) {
		BEntry entry(iconPath, false);
		entry_ref ref;
		if (entry.InitCheck() != B_OK || entry.GetRef(&ref) != B_OK)
			return NULL;
		return BTranslationUtils::GetBitmap(&ref);
	}
	return BTranslationUtils::GetBitmapFile(iconPath);
}


bool
FindData(const RosterKind& kind, const char* key, void** data, uint32* size)
{
	if (data == NULL || size == NULL)
		return false;
	BMessage roster;
	ReadMessageFile(kind.roster, &roster);
	const char* iconPath;
	if (roster.FindString(key, &iconPath) != B_OK)
		return false;

	// The file is read as it stands and not decoded, so a damaged picture still counts as found.
	raw_data raw = ReadFileRaw(iconPath);
	if (raw.data == NULL || raw.size == 0) {
		*data = NULL;
		*size = 0;
		return false;
	}
	*size = raw.size;
	*data = raw.data.release();
	// The array now belongs to the caller; release keeps raw from freeing it on the way out.
	return true;
}


// The icon as a PNG file at path, replacing any older one only once the
// new one is whole.
bool
SaveIcon(const char* path, BBitmap* icon)
{
	// Refused before ReplaceFile is called, so a NULL icon leaves an existing file at the path
	// alone.
	if (icon == NULL)
		return false;
	return ReplaceFile(path, [icon](BFile& file) {
		return SaveAsPNG(&file, icon) ? B_OK : B_ERROR;
	}) == B_OK;
}


status_t
SetIcon(const RosterKind& kind, const BString& key, BBitmap* icon)
{
	BString iconPath = __store__as__(kind.iconFolder, key.String());

	BMessage roster;
	status_t status = ReadMessageFile(kind.roster, &roster);
	// A roster that was ever created holds at least its marker field, so no names at all means it
	// is missing or unreadable. It is made and then read again, which loads the marker and gives
	// the status tested next.
	if (roster.CountNames(B_ANY_TYPE) == 0) {
		__create__roster__(kind.roster);
		status = ReadMessageFile(kind.roster, &roster);
	}
	if (status != B_OK) {
		__log__("File InitCheck failure when setting: ",
			kind.logsRosterPath ? BString(kind.roster) : key);
		return status;
	}

	// With the icon saved before the roster is touched, a failed save leaves the roster's old
	// entry in force.
	if (!SaveIcon(iconPath.String(), icon)) {
		__log__("PNG Save error at: ", iconPath);
		return B_FILE_ERROR;
	}

	// Adding to an existing key would append a second value, and the lookups, which take the
	// first, would go on finding the old path.
	if (roster.HasString(key.String()))
		status = roster.ReplaceString(key.String(), iconPath.String());
	else
		status = roster.AddString(key.String(), iconPath.String());
	if (status == B_OK)
		status = ReplaceWithMessage(kind.roster, roster);
	if (status != B_OK)
		__log__(kind.saveError, "Flatten failure");
	return status;
}

}	// namespace


PIconRoster::PIconRoster()
{
}


BBitmap*
PIconRoster::FindByType(const char* type)
{
	return FindBitmap(kTypeRoster, Text(type));
}


BBitmap*
PIconRoster::FindBySig(const char* signature)
{
	return FindBitmap(kSigRoster, Text(signature));
}


BBitmap*
PIconRoster::FindByPath(const char* path)
{
	return FindBitmap(kPathRoster, ResolvedKey(path).String());
}


BBitmap*
PIconRoster::FindByPath(entry_ref* ref)
{
	// The ref's path goes through the path overload, so a link is followed to its target after
	// all.
	return FindByPath(RefPath(ref).String());
}


bool
PIconRoster::FindByType(const char* type, void** data, uint32* size)
{
	return FindData(kTypeRoster, Text(type), data, size);
}


bool
PIconRoster::FindBySig(const char* signature, void** data, uint32* size)
{
	return FindData(kSigRoster, Text(signature), data, size);
}


bool
PIconRoster::FindByPath(const char* path, void** data, uint32* size)
{
	return FindData(kPathRoster, Text(path), data, size);
}


bool
PIconRoster::FindByPath(entry_ref* ref, void** data, uint32* size)
{
	// Here the ref's own path is the key, and a link is not followed.
	return FindByPath(RefPath(ref).String(), data, size);
}


status_t
PIconRoster::SetByType(const char* type, BBitmap* icon)
{
	return SetIcon(kTypeRoster, Text(type), icon);
}


status_t
PIconRoster::SetBySig(const char* signature, BBitmap* icon)
{
	return SetIcon(kSigRoster, Text(signature), icon);
}


status_t
PIconRoster::SetByPath(const char* path, BBitmap* icon)
{
	// The key is resolved just as in the bitmap lookup by path, so an icon set through a link is
	// found through its target as well.
	return SetIcon(kPathRoster, ResolvedKey(path), icon);
}


status_t
PIconRoster::SetByPath(entry_ref* ref, BBitmap* icon)
{
	return SetByPath(RefPath(ref).String(), icon);
}


void
__log__(BString first, BString second)
{
	BMessage log;
	ReadMessageFile(kIconRosterLogPath, &log);
	BString entry(first);
	entry << second;
	// Adding under the same field name appends, so earlier events stay in the log in order. If no
	// log could be read, a new one starts with this event.
	if (log.AddString(kIconEventField, entry.String()) == B_OK)
		ReplaceWithMessage(kIconRosterLogPath, log);
}


BString
__store__as__(const char* folder, const char* name)
{
	BString leaf(Text(name));
	// A "/" left in the name would point into a subfolder. "image/png" becomes "imagepng", joined
	// directly to the folder, which is why that must end in "/".
	leaf.RemoveSet("/:");
	BString path(Text(folder));
	path << leaf;
	return path;
}


void
__create__roster__(const char* path)
{
	if (path == NULL)
		return;
	BMessage roster;
	// The marker keeps a new roster from being empty, which SetIcon would take for a missing one.
	// Anything the file held before is replaced.
	if (roster.AddString(kIconRosterMarker, path) == B_OK)
		ReplaceWithMessage(path, roster);
}

// The icon roster: system-wide tables on disk that give an icon to a MIME
// type, an application signature or one path.
//
// Each roster is a flattened message whose string fields map a key to the
// full path of a PNG icon file kept in the roster's icon folder; the
// writers log their failures. Nothing is kept in memory: every call opens,
// reads and (for a writer) rewrites its files within the call. Bitmaps and
// byte arrays handed out are new and the caller's (byte arrays are freed
// with delete[]).
#ifndef _WQL_ICON_ROSTER_H
#define _WQL_ICON_ROSTER_H

#include <Entry.h>
#include <String.h>
#include <SupportDefs.h>

class BBitmap;

inline constexpr const char* kIconRosterFolder
	= "/boot/beos/etc/vornix/icon_roster/";
inline constexpr const char* kTypeRosterPath
	= "/boot/beos/etc/vornix/icon_roster/type_roster";
inline constexpr const char* kSigRosterPath
	= "/boot/beos/etc/vornix/icon_roster/appsig_roster";
inline constexpr const char* kPathRosterPath
	= "/boot/beos/etc/vornix/icon_roster/path_roster";
inline constexpr const char* kTypeIconFolder
	= "/boot/beos/etc/vornix/icon_roster/type_icons/";
inline constexpr const char* kSigIconFolder
	= "/boot/beos/etc/vornix/icon_roster/sig_icons/";
inline constexpr const char* kPathIconFolder
	= "/boot/beos/etc/vornix/icon_roster/path_icons/";
inline constexpr const char* kIconRosterLogPath
	= "/boot/beos/etc/vornix/icon_roster/log";

// Written into every roster when it is made; it holds the roster's path.
inline constexpr const char* kIconRosterMarker = "__vorn__qk__icon__roster__";
// The log's field, one entry per event.
inline constexpr const char* kIconEventField = "icon_event";

class PIconRoster {
public:
								PIconRoster();

	// Decoded icons, or NULL. A path is resolved first (links followed,
	// the target's full path is the key); a ref gives its own full path.
	static	BBitmap*			FindByType(const char* type);
	static	BBitmap*			FindBySig(const char* signature);
	static	BBitmap*			FindByPath(const char* path);
	static	BBitmap*			FindByPath(entry_ref* ref);

	// The icon file's bytes. True when the file was read and holds at
	// least one byte. A key that is not found leaves data and size alone;
	// a found key whose file cannot be read sets them to NULL and 0. Paths
	// are looked up as they are, not resolved.
	static	bool				FindByType(const char* type, void** data,
									uint32* size);
	static	bool				FindBySig(const char* signature, void** data,
									uint32* size);
	static	bool				FindByPath(const char* path, void** data,
									uint32* size);
	static	bool				FindByPath(entry_ref* ref, void** data,
									uint32* size);

	// Register an icon: it is written as a PNG icon file (named after the
	// key without its "/" and ":") and the roster records it. The icon
	// stays the caller's. A path is resolved as in FindByPath. Results:
	// the roster file's open status, B_FILE_ERROR when the icon cannot be
	// saved, or the status of writing the roster.
	static	status_t			SetByType(const char* type, BBitmap* icon);
	static	status_t			SetBySig(const char* signature,
									BBitmap* icon);
	static	status_t			SetByPath(const char* path, BBitmap* icon);
	static	status_t			SetByPath(entry_ref* ref, BBitmap* icon);
};

// Appends first followed by second to the log; failures are ignored.
void __log__(BString first, BString second);

// The icon file path for a key: folder (ending in "/") followed by the
// name without its "/" and ":" characters.
BString __store__as__(const char* folder, const char* name);

// Makes the roster at path anew, holding only the marker field.
void __create__roster__(const char* path);

#endif

// The system's list of sound events and the files they play. The list is
// a text file, "/boot/home/config/settings/Media/SoundEvents": one event a
// line, its name, a tab and the platform path of its file (empty for an
// event without a sound), in the order the events were added.
#ifndef _MEDIA_FILES_H
#define _MEDIA_FILES_H

#include <Entry.h>
#include <String.h>

#include <string>
#include <utility>
#include <vector>

class BMediaFiles {
public:
	static const char B_SOUNDS[];

								BMediaFiles();
	virtual						~BMediaFiles();

	virtual	status_t			RewindTypes();
	virtual	status_t			GetNextType(BString* _type);

	// The events of a type, in the list's order; GetNextRef() gives each
	// with its file (an empty ref when it has none) and
	// B_ENTRY_NOT_FOUND after the last.
	virtual	status_t			RewindRefs(const char* type);
	virtual	status_t			GetNextRef(BString* _item,
									entry_ref* _ref = NULL);

	virtual	status_t			GetRefFor(const char* type, const char* item,
									entry_ref* _ref);
	// Adds the event or changes its file (NULL: no file).
	virtual	status_t			SetRefFor(const char* type, const char* item,
									const entry_ref* ref);
	virtual	status_t			RemoveItem(const char* type, const char* item);

private:
			status_t			_Load(const char* type);

			std::vector<std::pair<std::string, std::string>> fItems;
			int32				fNextItem;
			int32				fNextType;
};

#endif

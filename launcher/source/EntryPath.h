// The path of an entry_ref, and a whole file read into memory: shared by
// the icon readers and the icon roster.
#ifndef _WQL_ENTRY_PATH_H
#define _WQL_ENTRY_PATH_H

#include <Entry.h>
#include <String.h>
#include <SupportDefs.h>

#include <memory>

struct raw_data {
	std::unique_ptr<uint8[]>	data;	// NULL when nothing was read
	uint32						size;
};

// The entry's own path (a link's, not its target's); empty when none can
// be made.
BString __de__ref__(entry_ref entry);

// The whole file at path, links followed; no data and size 0 when it
// cannot be opened, sized or read in full.
raw_data ReadFileRaw(BString path);

#endif

// Strings kept as resources of type 'CSTR', found by id.
#ifndef _RESOURCE_STRINGS_H
#define _RESOURCE_STRINGS_H

#include <SupportDefs.h>

#include <map>
#include <string>

class BResources;
class BString;
struct entry_ref;

class BResourceStrings {
public:
	// The running program's own strings.
								BResourceStrings();
	// The strings of another program file.
								BResourceStrings(const entry_ref& ref);
	virtual						~BResourceStrings();

								BResourceStrings(const BResourceStrings&) = delete;
			BResourceStrings&	operator=(const BResourceStrings&) = delete;

			status_t			InitCheck();
	// A new string the caller deletes, or NULL when there is none.
	virtual	BString*			NewString(int32 id);
	// NULL when there is no string of that id; valid while this lives.
	virtual	const char*			FindString(int32 id);

private:
			BResources*			fResources;
			bool				fOwnsResources;
			status_t			fInitStatus;
			std::map<int32, std::string> fTerminated;
};

#endif

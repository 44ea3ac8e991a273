// A file opened for attribute work, with what its volume supports. A
// symbolic link is taken as itself: its own attributes are used.
#ifndef _ATTR_FILE_H
#define _ATTR_FILE_H

#include <Entry.h>
#include <List.h>
#include <Message.h>
#include <String.h>
#include <Volume.h>

#include <deque>

class Attribute;

// Results beyond the platform's status codes.
enum {
	kAttrFileReadOnly = 1,		// the volume takes no changes
	kAttrFileNoAttributes = 2,	// the volume keeps no attributes
	kAttrFileNotFound = 3,		// the file does not exist
	kAttrFileNoMimeType = 4		// the file's type is not a MIME type
};

class AttrFile {
public:
								AttrFile(char* path);
								AttrFile(entry_ref ref);
								~AttrFile();

								AttrFile(const AttrFile&) = delete;
			AttrFile&			operator=(const AttrFile&) = delete;

			void				CollectVolumeInformation(long device);

	// The attribute read into a new Attribute (the caller's); the byte
	// count read, or a failure with out untouched.
			status_t			GetAttr(const char* name, Attribute** out);
	// Copies the attribute under the new name and removes the old one.
	// A rename that fails loses nothing: the old name keeps its value and
	// the new name what it held before.
			status_t			RenameAttr(const char* oldName,
									const char* newName);

	// A verbose listing of the attributes, sorting those the file's type
	// declares from the others; and a table of all of them.
			status_t			ReadAttributes(bool verbose);
			status_t			PrintAttributes();

			int32				status;
			BEntry				entry;
			BVolume				volume;
			bool				knowsAttributes;
			bool				isReadOnly;
			bool				knowsMime;
			bool				knowsQueries;
			char*				volumeName;
			BList*				mimeAttributes;
			BList*				extraAttributes;
			BMessage			mimeInfo;

private:
			void				_InitFromEntry();
			void				_EmptyLists();

			// Names of the listed attributes, which keep pointers to them.
			std::deque<BString>	fKeptNames;
};

// Checks that the file opened and that its volume keeps attributes, knows
// MIME types and queries, printing why not. 0 when it is usable, else the
// program's exit status.
int CheckAttrFile(const AttrFile& file);

#endif

// A platform path held as text.
//
// A path is kept as given unless it needs normalising (relative, ".",
// "..", repeated or trailing slashes) or normalising is asked for; then its
// folder part is resolved through the file system (links included) and
// must exist.
#ifndef _PATH_H
#define _PATH_H

#include <StorageDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

class BPath {
public:
								BPath();
								BPath(const BPath& path);
								BPath(const entry_ref* ref);
								BPath(const BEntry* entry);
								BPath(const char* dir, const char* leaf = NULL,
									bool normalize = false);
								BPath(const BDirectory* dir,
									const char* leaf = NULL,
									bool normalize = false);
	virtual						~BPath();

			status_t			InitCheck() const;

			// The ref's own path: a link is not followed.
			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path, const char* leaf = NULL,
									bool normalize = false);
			status_t			SetTo(const BDirectory* dir,
									const char* leaf = NULL,
									bool normalize = false);
			void				Unset();

			status_t			Append(const char* path,
									bool normalize = false);

			const char*			Path() const;
			const char*			Leaf() const;
			// B_ENTRY_NOT_FOUND for "/".
			status_t			GetParent(BPath* path) const;

			bool				operator==(const BPath& item) const;
			bool				operator==(const char* path) const;
			bool				operator!=(const BPath& item) const;
			bool				operator!=(const char* path) const;
			BPath&				operator=(const BPath& item);
			BPath&				operator=(const char* path);

private:
			status_t			_Set(const char* path);

			char*				fName;
			status_t			fStatus;
};

#endif

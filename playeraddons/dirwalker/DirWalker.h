// Lists the files below a starting point, depth first, following links,
// and hands them out one at a time. The list is made once, at
// construction.
#ifndef _DIR_WALKER_H
#define _DIR_WALKER_H

#include <Entry.h>
#include <List.h>

class DirWalker {
public:
	// With skipParenthesised, folders below the start whose names begin
	// with "(" or end with ")" are left out.
								DirWalker(const entry_ref& start, bool recurse,
									bool skipParenthesised);
								DirWalker(const char* path, bool recurse,
									bool skipParenthesised);
	virtual						~DirWalker();

			// B_ENTRY_NOT_FOUND (ref untouched) once every file was given.
			status_t			NextRef(entry_ref* ref);
			void				Rewind();

			status_t			AddEntries(const entry_ref* ref, bool top);
			bool				IsInDirList(const entry_ref* ref);

private:
								DirWalker(const DirWalker&) = delete;
			DirWalker&			operator=(const DirWalker&) = delete;

			void				_Build();
			bool				_IsWalked(const char* name) const;
	static	void				_Empty(BList& list);

			entry_ref			fRoot;
			BList				fFiles;
			BList				fVisitedFolders;
			int32				fIndex;
			bool				fRecurse;
			bool				fSkipParenthesised;
};

#endif

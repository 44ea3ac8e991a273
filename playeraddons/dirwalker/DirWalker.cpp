/*
 * Collects files into a list by walking folders recursively. The constructors settle the root and
 * run the whole walk, noting each folder entered in a second list; afterwards NextRef() and
 * Rewind() only move an index over the finished result. Both lists hold heap copies that the
 * walker owns and frees.
 */
#include "DirWalker.h"

#include <Directory.h>

#include <string.h>

#include <new>

DirWalker::DirWalker(const entry_ref& start, bool recurse,
	bool skipParenthesised)
	:
	fRoot(start),
	fFiles(20),
	fVisitedFolders(20),
	fIndex(0),
	fRecurse(recurse),
	fSkipParenthesised(skipParenthesised)
{
	_Build();
}


DirWalker::DirWalker(const char* path, bool recurse, bool skipParenthesised)
	:
	fFiles(20),
	fVisitedFolders(20),
	fIndex(0),
	fRecurse(recurse),
	fSkipParenthesised(skipParenthesised)
{
	// A path that cannot be resolved leaves an empty root: an empty list
	if (path != NULL)
		get_ref_for_path(path, &fRoot);
	_Build();
}


DirWalker::~DirWalker()
{
	_Empty(fFiles);
	_Empty(fVisitedFolders);
}


// A null ref still advances the index, so it skips one file.
status_t
DirWalker::NextRef(entry_ref* ref)
{
	entry_ref* next = static_cast<entry_ref*>(fFiles.ItemAt(fIndex));
	if (next == NULL)
		return B_ENTRY_NOT_FOUND;
	if (ref != NULL)
		*ref = *next;
	fIndex++;
	return B_OK;
}


void
DirWalker::Rewind()
{
	fIndex = 0;
}


status_t
DirWalker::AddEntries(const entry_ref* ref, bool top)
{
	// Links are resolved first, so the lists and the name test see the target, not the link.
	BEntry entry(ref, true);
	entry_ref resolved;
	if (entry.InitCheck() != B_OK || !entry.Exists()
		|| entry.GetRef(&resolved) != B_OK) {
		return -1;
	}

	if (entry.IsFile()) {
		entry_ref* copy = new(std::nothrow) entry_ref(resolved);
		if (copy == NULL || !fFiles.AddItem(copy)) {
			delete copy;
			return B_NO_MEMORY;
		}
		return B_OK;
	}

	if (!entry.IsDirectory())
		return B_OK;
	// The start is walked even without recursion and whatever its name.
	if (!top && !(fRecurse && _IsWalked(resolved.name)))
		return B_OK;
	// Every folder is walked once, so links cannot make the walk loop
	if (IsInDirList(&resolved))
		return B_OK;
	// Listed before its children are read, so a link from below back to this folder ends there.
	entry_ref* copy = new(std::nothrow) entry_ref(resolved);
	if (copy == NULL || !fVisitedFolders.AddItem(copy)) {
		delete copy;
		return B_NO_MEMORY;
	}

	BDirectory folder(&resolved);
	if (folder.InitCheck() != B_OK)
		return B_OK;
	// A child's status is dropped, so a dead link does not end the walk.
	entry_ref child;
	while (folder.GetNextRef(&child) == B_OK)
		AddEntries(&child, false);
	return B_OK;
}


bool
DirWalker::IsInDirList(const entry_ref* ref)
{
	for (int32 i = 0; i < fVisitedFolders.CountItems(); i++) {
		if (*static_cast<entry_ref*>(fVisitedFolders.ItemAt(i)) == *ref)
			return true;
	}
	return false;
}


void
DirWalker::_Build()
{
	_Empty(fFiles);
	_Empty(fVisitedFolders);
	if (fRoot.name != NULL)
		AddEntries(&fRoot, true);
	fIndex = 0;
}


bool
DirWalker::_IsWalked(const char* name) const
{
	if (!fSkipParenthesised || name == NULL)
		return true;
	size_t length = strlen(name);
	// Either end is enough: "(old" and "live)" are both left out.
	return !(length > 0 && (name[0] == '(' || name[length - 1] == ')'));
}


void
DirWalker::_Empty(BList& list)
{
	for (int32 i = 0; i < list.CountItems(); i++)
		delete static_cast<entry_ref*>(list.ItemAt(i));
	list.MakeEmpty();
}

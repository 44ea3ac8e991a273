// BList: a block-grown array of pointers.
#include <List.h>

#include <stdlib.h>
#include <string.h>


// Entries are kept packed at the front of one array, and additions, removals and assignment set
// its size through _Resize(). An addition grows the array before entries shift up, and a removal
// shifts them down before it shrinks, so no live entry ever lies outside the allocation. Lookup
// compares pointer values from the front. A block size below 1 becomes 1 because _Resize() divides
// by it.
BList::BList(int32 blockSize)
	:
	fItems(NULL),
	fCount(0),
	fAllocated(0),
	fBlockSize(blockSize > 0 ? blockSize : 1)
{
}


BList::BList(const BList& other)
	:
	BList(other.fBlockSize)
{
	*this = other;
}


BList::~BList()
{
	free(fItems);
}


BList&
BList::operator=(const BList& other)
{
	if (&other == this)
		return *this;
	fBlockSize = other.fBlockSize;
	if (!_Resize(other.fCount)) {
		// Better an empty list than a partial copy.
		MakeEmpty();
		return *this;
	}
	if (other.fCount > 0)
		memcpy(fItems, other.fItems, other.fCount * sizeof(void*));
	fCount = other.fCount;
	return *this;
}


bool
BList::AddItem(void* item)
{
	return AddItem(item, fCount);
}


bool
BList::AddItem(void* item, int32 index)
{
	// An index equal to fCount appends. The INT32_MAX test keeps fCount + 1 from overflowing.
	if (index < 0 || index > fCount || fCount == INT32_MAX)
		return false;
	if (!_Resize(fCount + 1))
		return false;
	// Inserting at 1 into three entries moves two of them, from slots 1 and 2 to 2 and 3.
	memmove(fItems + index + 1, fItems + index,
		(fCount - index) * sizeof(void*));
	fItems[index] = item;
	fCount++;
	return true;
}


bool
BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}


void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return NULL;
	void* item = fItems[index];
	memmove(fItems + index, fItems + index + 1,
		(fCount - index - 1) * sizeof(void*));
	fCount--;
	// The result can be ignored: if the smaller block cannot be had, the old one stays in use.
	_Resize(fCount);
	return item;
}


void
BList::MakeEmpty()
{
	fCount = 0;
	_Resize(0);
}


void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return NULL;
	return fItems[index];
}


void*
BList::FirstItem() const
{
	return ItemAt(0);
}


void*
BList::LastItem() const
{
	// For an empty list this asks for index -1, which ItemAt() answers with NULL.
	return ItemAt(fCount - 1);
}


bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}


int32
BList::IndexOf(void* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}


void
BList::SortItems(int (*compare)(const void*, const void*))
{
	if (compare != NULL && fCount > 1)
		qsort(fItems, fCount, sizeof(void*), compare);
}


void
BList::DoForEach(bool (*function)(void* item))
{
	if (function == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (function(fItems[i]))
			break;
	}
}


void
BList::DoForEach(bool (*function)(void* item, void* argument),
	void* argument)
{
	if (function == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (function(fItems[i], argument))
			break;
	}
}


// Makes room for "count" entries, in whole blocks, so that a block is
// released once no entry uses it. Shrinking never fails.
bool
BList::_Resize(int32 count)
{
	// Rounds up: with blocks of 20, 21 entries give (21 + 19) / 20 = 2 blocks, or 40 slots. The
	// sum is 64 bits wide so that large counts do not overflow.
	int64 blocks = (int64(count) + fBlockSize - 1) / fBlockSize;
	int64 wanted = blocks * fBlockSize;
	if (wanted == fAllocated)
		return true;
	if (wanted == 0) {
		free(fItems);
		fItems = NULL;
		fAllocated = 0;
		return true;
	}
	if (wanted > INT32_MAX)
		return count <= fAllocated;
	void** items = static_cast<void**>(
		realloc(fItems, size_t(wanted) * sizeof(void*)));
	// A failed realloc() leaves the old array intact, which is still enough if it already holds
	// "count" entries.
	if (items == NULL)
		return count <= fAllocated;
	fItems = items;
	fAllocated = int32(wanted);
	return true;
}

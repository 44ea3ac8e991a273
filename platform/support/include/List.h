// An ordered list of untyped pointers; the list never owns what they point
// to. Storage grows and shrinks in blocks of "blockSize" entries.
#ifndef _B_LIST_H
#define _B_LIST_H

#include <SupportDefs.h>

class BList {
public:
								BList(int32 blockSize = 20);
								BList(const BList& other);
	virtual						~BList();

			BList&				operator=(const BList& other);

			// False when the index lies outside [0, CountItems()] or
			// memory runs out.
			bool				AddItem(void* item);
			bool				AddItem(void* item, int32 index);

			// The first entry equal to "item"; false when there is none.
			bool				RemoveItem(void* item);
			// The removed entry, NULL when the index is out of range.
			void*				RemoveItem(int32 index);

			void				MakeEmpty();

			// NULL outside the list.
			void*				ItemAt(int32 index) const;
			void*				FirstItem() const;
			void*				LastItem() const;

			bool				HasItem(void* item) const;
			// -1 when absent.
			int32				IndexOf(void* item) const;
			int32				CountItems() const { return fCount; }
			bool				IsEmpty() const { return fCount == 0; }

			// "compare" gets pointers to two entries, as qsort() gives.
			void				SortItems(int (*compare)(const void*,
									const void*));

			// Calls "function" on each entry in order until it returns true.
			void				DoForEach(bool (*function)(void* item));
			void				DoForEach(bool (*function)(void* item,
									void* argument), void* argument);

private:
			bool				_Resize(int32 count);

private:
			void**				fItems;
			int32				fCount;
			int32				fAllocated;
			int32				fBlockSize;
};

#endif

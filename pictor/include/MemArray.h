// Growable arrays of plain records kept in a memory stream's buffer.
#ifndef _PICTOR_MEM_ARRAY_H
#define _PICTOR_MEM_ARRAY_H

#include <DataIO.h>
#include <Point.h>

template<typename T>
class BMemArray : public BMallocIO {
public:
								BMemArray() {}
	virtual						~BMemArray() {}

			// Whole records in the buffer.
			int32				CountItems() const
									{ return (int32)(BufferLength()
										/ sizeof(T)); }
			// New records are zero bytes.
			status_t			SetCount(int32 count)
									{ return SetSize((off_t)count
										* (off_t)sizeof(T)); }
			// Appends a record.
			status_t			AddItem(const T& item);

			// NULL while empty; valid until the size changes.
			T*					Items()
									{ return (T*)const_cast<void*>(
										Buffer()); }
			const T*			Items() const
									{ return (const T*)Buffer(); }

protected:
			// The allocation block for a buffer of this length: the
			// largest power of two within it (256 at least). Memory then
			// grows in steps as large as the buffer, each a new block
			// size only when the length doubles, so that a growing
			// buffer is copied a number of times that grows with the
			// logarithm of its length.
	static	size_t				GrowthBlockSize(size_t length)
									{
										size_t block = 256;
										while (block <= length / 2)
											block *= 2;
										return block;
									}
};


template<typename T>
status_t
BMemArray<T>::AddItem(const T& item)
{
	off_t end = (off_t)CountItems() * (off_t)sizeof(T);
	SetBlockSize(GrowthBlockSize((size_t)end));
	ssize_t written = WriteAt(end, &item, sizeof(T));
	if (written < 0)
		return (status_t)written;
	return written == (ssize_t)sizeof(T) ? B_OK : B_NO_MEMORY;
}


// Points (x then y, as floats).
class BPointArray : public BMemArray<BPoint> {
public:
								BPointArray();
								// Copies the source's whole points.
								BPointArray(const BPointArray& other);
	virtual						~BPointArray();

			BPointArray&		operator=(const BPointArray&) = delete;
};

#endif

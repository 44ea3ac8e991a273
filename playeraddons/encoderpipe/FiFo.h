// A fixed ring of elements between one writing and one reading thread.
// Two semaphores count the filled and the free places, so each side waits
// for a whole block at once and closing the ring wakes both.
#ifndef _AIRCODER_FIFO_H
#define _AIRCODER_FIFO_H

#include <OS.h>

#include <string.h>

#include <atomic>
#include <new>

template<typename T>
class FiFo {
public:
								FiFo(int32 size);
								~FiFo();

			// All or nothing: the count read or written, 0 once the ring is
			// closed (or the wait failed), -1 for a count above the size.
			int32				read(T* data, int32 count);
			int32				write(const T* data, int32 count);

			// Wakes every waiter; the ring stays closed from then on.
			void				close();

			int32				spaceleft();
			int32				spacetaken();
			// The fill as a fraction of the size, -1 once closed.
			float				fillpercentage();

			int32				size() const { return fSize; }

private:
								FiFo(const FiFo&) = delete;
			FiFo&				operator=(const FiFo&) = delete;

			void				_CopyIn(const T* data, int32 count);
			void				_CopyOut(T* data, int32 count);

			T*					fBuffer;
			int32				fSize;
			T*					fWriteCursor;
			T*					fReadCursor;
			sem_id				fReadSem;
			sem_id				fWriteSem;
			std::atomic<bool>	fClosed;
};


template<typename T>
FiFo<T>::FiFo(int32 size)
	:
	fBuffer(NULL),
	fSize(size > 0 ? size : 0),
	fReadSem(-1),
	fWriteSem(-1),
	fClosed(false)
{
	if (fSize > 0)
		fBuffer = new(std::nothrow) T[fSize];
	if (fBuffer == NULL)
		fSize = 0;
	fWriteCursor = fReadCursor = fBuffer;
	fReadSem = create_sem(0, "FiFo read");
	fWriteSem = create_sem(fSize, "FiFo write");
	if (fBuffer == NULL || fReadSem < 0 || fWriteSem < 0)
		close();
}


template<typename T>
FiFo<T>::~FiFo()
{
	close();
	delete[] fBuffer;
}


template<typename T>
int32
FiFo<T>::read(T* data, int32 count)
{
	if (count < 0 || count > fSize)
		return -1;
	if (count == 0 || fClosed)
		return 0;
	if (acquire_sem_etc(fReadSem, count, 0, 0) != B_OK)
		return 0;
	_CopyOut(data, count);
	if (release_sem_etc(fWriteSem, count, 0) != B_OK)
		return 0;
	return count;
}


template<typename T>
int32
FiFo<T>::write(const T* data, int32 count)
{
	if (count < 0 || count > fSize)
		return -1;
	if (count == 0 || fClosed)
		return 0;
	if (acquire_sem_etc(fWriteSem, count, 0, 0) != B_OK)
		return 0;
	_CopyIn(data, count);
	if (release_sem_etc(fReadSem, count, 0) != B_OK)
		return 0;
	return count;
}


template<typename T>
void
FiFo<T>::close()
{
	if (fClosed.exchange(true))
		return;
	if (fReadSem >= 0)
		delete_sem(fReadSem);
	if (fWriteSem >= 0)
		delete_sem(fWriteSem);
}


template<typename T>
int32
FiFo<T>::spaceleft()
{
	int32 count;
	if (fClosed || get_sem_count(fWriteSem, &count) != B_OK)
		return 0;
	return count > 0 ? count : 0;
}


template<typename T>
int32
FiFo<T>::spacetaken()
{
	int32 count;
	if (fClosed || get_sem_count(fWriteSem, &count) != B_OK)
		return 0;
	// A writer waiting for room shows as a negative count
	if (count < 0)
		count = 0;
	return fSize - count;
}


template<typename T>
float
FiFo<T>::fillpercentage()
{
	int32 count;
	if (fClosed || fSize == 0 || get_sem_count(fReadSem, &count) != B_OK)
		return -1;
	if (count < 0)
		count = 0;
	return (float)count / fSize;
}


template<typename T>
void
FiFo<T>::_CopyIn(const T* data, int32 count)
{
	int32 toEnd = fBuffer + fSize - fWriteCursor;
	int32 first = count < toEnd ? count : toEnd;
	memcpy(fWriteCursor, data, first * sizeof(T));
	memcpy(fBuffer, data + first, (count - first) * sizeof(T));
	fWriteCursor = count < toEnd ? fWriteCursor + count
		: fBuffer + (count - first);
}


template<typename T>
void
FiFo<T>::_CopyOut(T* data, int32 count)
{
	int32 toEnd = fBuffer + fSize - fReadCursor;
	int32 first = count < toEnd ? count : toEnd;
	memcpy(data, fReadCursor, first * sizeof(T));
	memcpy(data + first, fBuffer, (count - first) * sizeof(T));
	fReadCursor = count < toEnd ? fReadCursor + count
		: fBuffer + (count - first);
}

#endif

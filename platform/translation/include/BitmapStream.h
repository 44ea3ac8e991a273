// A bitmap seen as a 'bits' stream: reading gives the header and the
// pixels; writing a header makes a new bitmap that the following bytes
// fill. The stream owns its bitmap until DetachBitmap() hands it over.
#ifndef _BITMAP_STREAM_H
#define _BITMAP_STREAM_H

#include <DataIO.h>
#include <TranslatorFormats.h>

class BBitmap;

class BBitmapStream : public BPositionIO {
public:
								BBitmapStream(BBitmap* bitmap = NULL);
	virtual						~BBitmapStream();

	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size);
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);
	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;
	virtual	off_t				Size() const;
	virtual	status_t			SetSize(off_t size);

	// Gives the bitmap to the caller; afterwards the stream is empty.
			status_t			DetachBitmap(BBitmap** bitmap);

	// Private: a stream nothing was written to takes a bitmap that a
	// translator filled in place, as if its header and pixels had been
	// written (false, and the bitmap stays the caller's, otherwise).
			bool				_TakeFilledBitmap(BBitmap* bitmap);

private:
			void				_SetBitmap(BBitmap* bitmap);
			status_t			_HeaderComplete();

			BBitmap*			fBitmap;
			uint8				fHeader[B_TRANSLATOR_BITMAP_HEADER_SIZE];
			uint32				fHeaderValid;
			uint32				fRowBytes;
			off_t				fPosition;
			off_t				fSize;
			bool				fDetached;
};

#endif

// A piece of memory that carries one chunk of media from a producer to a
// consumer; it belongs to a buffer group and goes back there when recycled.
#ifndef _BUFFER_H
#define _BUFFER_H

#include <MediaDefs.h>

namespace BPrivate {
namespace media {
	class BufferPool;
}
}

class BBuffer {
public:
	enum {
		B_F1_BUFFER = 0x1,
		B_F2_BUFFER = 0x2,
		B_SMALL_BUFFER = 0x80000000
	};

			void*				Data();
			size_t				SizeAvailable();
			size_t				SizeUsed();
			void				SetSizeUsed(size_t used);
			uint32				Flags();

	// Hands the buffer back to its group for reuse.
			void				Recycle();
			buffer_clone_info	CloneInfo() const;

			media_buffer_id		ID();
			media_type			Type();
			media_header*		Header();
			media_audio_header*	AudioHeader();
			media_video_header*	VideoHeader();

			size_t				Size();

private:
	friend class BPrivate::media::BufferPool;

								BBuffer(BPrivate::media::BufferPool* pool,
									const buffer_clone_info& info,
									void* data);
								~BBuffer();
								BBuffer(const BBuffer&) = delete;
			BBuffer&			operator=(const BBuffer&) = delete;

			media_header		fHeader;
			BPrivate::media::BufferPool* fPool;
			void*				fData;
			size_t				fSize;
			area_id				fArea;
			size_t				fOffset;
			uint32				fFlags;
			media_buffer_id		fID;
};

#endif

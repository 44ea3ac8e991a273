// The buffers of one group and of every group that shares them: which are
// free, waiting for one, and getting them all back.
#ifndef _MEDIA_BUFFER_POOL_H
#define _MEDIA_BUFFER_POOL_H

#include <Buffer.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace BPrivate {
namespace media {

class BufferPool : public std::enable_shared_from_this<BufferPool> {
public:
								BufferPool();
								~BufferPool();

			status_t			AddBuffer(const buffer_clone_info& info,
									BBuffer** _buffer);
	// Memory of an area this pool made; deleted with the pool.
			void				AdoptArea(area_id area);

			BBuffer*			Request(size_t size, bigtime_t timeout,
									status_t* _error);
			status_t			Request(BBuffer* buffer, bigtime_t timeout);
			void				Recycle(BBuffer* buffer);

	// Waits until no buffer is out; B_TIMED_OUT when some stay out.
			status_t			Reclaim(bigtime_t timeout);
	// No buffer is handed out any more (its memory may go away).
			void				Close();

			int32				CountBuffers();
			status_t			GetBufferList(int32 count, BBuffer** _buffers);

	// The pool that holds the buffer of that id, if it still exists.
	static	std::shared_ptr<BufferPool> FindPoolOf(media_buffer_id id);

private:
			void				_HandOut(BBuffer* buffer);

			std::mutex			fLock;
			std::condition_variable fChanged;
			std::vector<BBuffer*> fBuffers;
			std::vector<bool>	fOut;
			int32				fOutCount;
			std::vector<area_id> fAreas;
			bool				fClosed;
	// While buffers are out the pool keeps itself, so a consumer can
	// still recycle after every group has gone.
			std::shared_ptr<BufferPool> fSelf;
};

}	// namespace media
}	// namespace BPrivate

#endif

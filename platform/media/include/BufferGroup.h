// A set of buffers handed out to a producer one at a time; a buffer comes
// back when its consumer recycles it.
#ifndef _BUFFER_GROUP_H
#define _BUFFER_GROUP_H

#include <MediaDefs.h>

#include <memory>

class BBuffer;

namespace BPrivate {
namespace media {
	class BufferPool;
	class NodeAccess;
}
}

class BBufferGroup {
public:
	// count buffers of size bytes in an area of their own.
								BBufferGroup(size_t size, int32 count = 3,
									uint32 placement = B_ANY_ADDRESS,
									uint32 lock = B_FULL_LOCK);
	// An empty group, filled with AddBuffer().
								BBufferGroup();
	// A group over buffers that exist already (by id).
								BBufferGroup(int32 count,
									const media_buffer_id* buffers);
	// Waits for the buffers handed out to come back before they go.
								~BBufferGroup();

			status_t			InitCheck();

	// Makes a buffer of memory in an area (cloned, not copied).
			status_t			AddBuffer(const buffer_clone_info& info,
									BBuffer** _buffer = NULL);

	// A free buffer of at least size bytes (0: any), waiting up to timeout;
	// NULL when none comes (RequestError() tells why).
			BBuffer*			RequestBuffer(size_t size,
									bigtime_t timeout = B_INFINITE_TIMEOUT);
			status_t			RequestBuffer(BBuffer* buffer,
									bigtime_t timeout = B_INFINITE_TIMEOUT);
			status_t			RequestError();

			status_t			CountBuffers(int32* _count);
			status_t			GetBufferList(int32 bufferCount,
									BBuffer** _buffers);
			status_t			WaitForBuffers();
			status_t			ReclaimAllBuffers();

private:
	friend class BPrivate::media::NodeAccess;

								BBufferGroup(
									std::shared_ptr<BPrivate::media::BufferPool>
										pool);
								BBufferGroup(const BBufferGroup&) = delete;
			BBufferGroup&		operator=(const BBufferGroup&) = delete;

			std::shared_ptr<BPrivate::media::BufferPool> fPool;
			status_t			fInitStatus;
			status_t			fRequestError;
			bool				fOwnsBuffers;
};

#endif

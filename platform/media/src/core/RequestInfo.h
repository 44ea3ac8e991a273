// Building the answers that producers send through RequestCompleted().
#ifndef _MEDIA_REQUEST_INFO_H
#define _MEDIA_REQUEST_INFO_H

#include <BufferProducer.h>
#include <MediaDefs.h>

namespace BPrivate {
namespace media {

media_request_info MakeRequestInfo(media_request_info::what_code what,
	int32 changeTag, status_t status, void* userData,
	const media_source& source, const media_destination& destination);

// Whether the producer has that output (asked on the producer's thread).
bool HasOutput(BBufferProducer* producer, const media_source& source);

}	// namespace media
}	// namespace BPrivate

#endif

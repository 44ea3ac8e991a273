// The producer side of the system's video nodes: a buffer producer whose
// one output is a VideoOutput. It lists that output, checks the formats
// proposed for it, takes the buffer groups a consumer lends, and keeps the
// connection and the output's switch; the node that derives from it makes
// the frames and tells what an open format is filled with.
#ifndef _MEDIA_VIDEO_PRODUCER_H
#define _MEDIA_VIDEO_PRODUCER_H

#include <BufferProducer.h>

#include "VideoOutput.h"

namespace BPrivate {
namespace media {

class VideoProducer : public BBufferProducer {
protected:
								VideoProducer(VideoOutput::Kind kind);
	virtual						~VideoProducer();

	// The size and rate that fill what a connection's format leaves open.
	virtual	VideoDefaults		OutputDefaults() const = 0;

	// BBufferProducer
	virtual	status_t			FormatProposal(const media_source& output,
									media_format* format);
	virtual	status_t			FormatChangeRequested(
									const media_source& source,
									const media_destination& destination,
									media_format* ioFormat,
									int32* _deprecated_);
	virtual	status_t			GetNextOutput(int32* cookie,
									media_output* _output);
	virtual	status_t			DisposeOutputCookie(int32 cookie);
	virtual	status_t			SetBufferGroup(const media_source& forSource,
									BBufferGroup* group);
	virtual	status_t			PrepareToConnect(const media_source& what,
									const media_destination& where,
									media_format* format,
									media_source* _source, char* _name);
	virtual	void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format,
									char* ioName);
	virtual	void				Disconnect(const media_source& what,
									const media_destination& where);
	virtual	void				EnableOutput(const media_source& what,
									bool enabled, int32* _deprecated_);

			VideoOutput			fOutput;
};

}	// namespace media
}	// namespace BPrivate

#endif

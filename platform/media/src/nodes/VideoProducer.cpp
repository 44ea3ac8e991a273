/*
 * Passes the calls a buffer producer must answer on to fOutput, which keeps the state of the one
 * output and decides most of the results. What is added here is small: NULL checks before a format
 * is proposed or a connection prepared, a refusal of format changes, and the derived node's
 * OutputDefaults(), asked for anew each time a connection is prepared.
 */
#include "VideoProducer.h"

#include "OneEntry.h"

namespace BPrivate {
namespace media {


// The same kind goes to the base class and to fOutput, so the media type announced agrees with the
// output; whatever isn't kRaw counts as encoded video.
VideoProducer::VideoProducer(VideoOutput::Kind kind)
	:
	BBufferProducer(kind == VideoOutput::kRaw ? B_MEDIA_RAW_VIDEO
		: B_MEDIA_ENCODED_VIDEO),
	fOutput(kind)
{
}


VideoProducer::~VideoProducer()
{
}


status_t
VideoProducer::FormatProposal(const media_source& output, media_format* format)
{
	if (format == NULL)
		return B_BAD_VALUE;
	return fOutput.Propose(output, format);
}


status_t
VideoProducer::FormatChangeRequested(const media_source&,
	const media_destination&, media_format*, int32*)
{
	// The format stays as connected.
	return B_MEDIA_BAD_FORMAT;
}


status_t
VideoProducer::GetNextOutput(int32* cookie, media_output* _output)
{
	return NextOfOne(cookie, _output, fOutput.Output());
}


status_t
VideoProducer::DisposeOutputCookie(int32)
{
	// The cookie is a plain number, so there is nothing to free.
	return B_OK;
}


status_t
VideoProducer::SetBufferGroup(const media_source& forSource,
	BBufferGroup* group)
{
	return fOutput.SetGroup(forSource, group);
}


status_t
VideoProducer::PrepareToConnect(const media_source& what,
	const media_destination& where, media_format* format,
	media_source* _source, char* _name)
{
	if (format == NULL || _source == NULL || _name == NULL)
		return B_BAD_VALUE;
	return fOutput.Prepare(what, where, format, _source, _name,
		OutputDefaults());
}


void
VideoProducer::Connect(status_t error, const media_source& source,
	const media_destination& destination, const media_format& format,
	char* ioName)
{
	fOutput.Connect(error, source, destination, format, ioName);
}


void
VideoProducer::Disconnect(const media_source& what,
	const media_destination& where)
{
	fOutput.Disconnect(what, where);
}


void
VideoProducer::EnableOutput(const media_source& what, bool enabled, int32*)
{
	fOutput.Enable(what, enabled);
}

}	// namespace media
}	// namespace BPrivate

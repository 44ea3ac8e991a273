/*
 * Keeps the state of a single output through its connection: a format is checked, completed and
 * reserved, then connected, and falls back to the open offer when the attempt fails or the
 * connection ends. Zero in a format field means open; checks let it pass and Prepare() fills it.
 * FrameSize() follows from the stored format and decides how large buffers must be, so the format
 * has to be stored before buffers are made or checked. Buffers come from the lent group if there
 * is one, otherwise from the output's own.
 */
#include "VideoOutput.h"

#include <Buffer.h>
#include <BufferGroup.h>

#include <vector>

#include "../core/Names.h"
#include "../video/Pixels.h"
#include "../video/RunLengthCodec.h"

namespace BPrivate {
namespace media {

namespace {

const int32 kOwnBufferCount = 3;
const uint32 kMaxSide = 4096;


// Refuses only values that are set and cannot be made; an open field passes. A width of 0 is
// accepted, 4097 is not.
status_t
check_raw(media_raw_video_format& raw)
{
	media_video_display_info& display = raw.display;
	if (display.format != B_NO_COLOR_SPACE && !IsVideoSpace(display.format))
		return B_MEDIA_BAD_FORMAT;
	if (display.line_width > kMaxSide || display.line_count > kMaxSide)
		return B_MEDIA_BAD_FORMAT;
	if (raw.field_rate < 0 || raw.field_rate > 240)
		return B_MEDIA_BAD_FORMAT;
	if (raw.interlace > 1 || (raw.orientation != 0
			&& raw.orientation != B_VIDEO_TOP_LEFT_RIGHT))
		return B_MEDIA_BAD_FORMAT;
	// The row length can be judged only when colour space and width are both known; otherwise
	// fill_raw() raises it if it is too short.
	if (display.format != B_NO_COLOR_SPACE && display.line_width != 0
		&& display.bytes_per_row != 0 && display.bytes_per_row
			< RowBytesFor(display.format, display.line_width))
		return B_MEDIA_BAD_FORMAT;
	return B_OK;
}


// The order matters: the row length needs the colour space and width, and the active lines need
// the line count.
void
fill_raw(media_raw_video_format& raw, const VideoDefaults& defaults,
	color_space space)
{
	media_video_display_info& display = raw.display;
	if (display.format == B_NO_COLOR_SPACE)
		display.format = space;
	if (display.line_width == 0)
		display.line_width = defaults.width;
	if (display.line_count == 0)
		display.line_count = defaults.height;
	uint32 minimum = RowBytesFor(display.format, display.line_width);
	// A longer row, such as one with padding, is kept.
	if (display.bytes_per_row < minimum)
		display.bytes_per_row = minimum;
	if (raw.field_rate == 0)
		raw.field_rate = defaults.rate;
	raw.interlace = 1;
	raw.orientation = B_VIDEO_TOP_LEFT_RIGHT;
	if (raw.pixel_width_aspect == 0)
		raw.pixel_width_aspect = 1;
	if (raw.pixel_height_aspect == 0)
		raw.pixel_height_aspect = 1;
	// With 240 lines, an open value or one of 240 and above becomes 239.
	if (raw.last_active == 0 || raw.last_active >= display.line_count)
		raw.last_active = display.line_count - 1;
	if (raw.first_active > raw.last_active)
		raw.first_active = 0;
}

}	// namespace


VideoOutput::VideoOutput(Kind kind)
	:
	fKind(kind),
	fPrepared(false),
	fEnabled(true),
	fOwnGroup(NULL),
	fLentGroup(NULL)
{
	// The offer names the type, and for encoded video also the encoding and colour space; size and
	// rate stay open.
	fOffered.type = kind == kRaw ? B_MEDIA_RAW_VIDEO : B_MEDIA_ENCODED_VIDEO;
	if (kind == kEncoded) {
		fOffered.u.encoded_video.encoding
			= (media_encoded_video_format::video_encoding)kRunLengthEncoding;
		fOffered.u.encoded_video.output.display.format = B_RGB32;
	}
}


VideoOutput::~VideoOutput()
{
	_DropGroups();
}


void
VideoOutput::Init(const media_node& node, const char* name)
{
	fOutput.node = node;
	// The node's single source has ID 0 on its port; Owns() compares against it.
	fOutput.source = media_source(node.port, 0);
	fOutput.destination = media_destination::null;
	fOutput.format = fOffered;
	CopyName(fOutput.name, name, sizeof(fOutput.name));
}


bool
VideoOutput::Owns(const media_source& source) const
{
	return source == fOutput.source;
}


bool
VideoOutput::IsConnected() const
{
	return fOutput.destination != media_destination::null;
}


uint32
VideoOutput::Width() const
{
	return fKind == kRaw ? fOutput.format.u.raw_video.display.line_width
		: fOutput.format.u.encoded_video.output.display.line_width;
}


uint32
VideoOutput::Height() const
{
	return fKind == kRaw ? fOutput.format.u.raw_video.display.line_count
		: fOutput.format.u.encoded_video.output.display.line_count;
}


float
VideoOutput::Rate() const
{
	return fKind == kRaw ? fOutput.format.u.raw_video.field_rate
		: fOutput.format.u.encoded_video.output.field_rate;
}


size_t
VideoOutput::FrameSize() const
{
	if (fKind == kRaw) {
		const media_video_display_info& display
			= fOutput.format.u.raw_video.display;
		// The cast comes first so that the product is formed in size_t. A row of 640 bytes and 240
		// lines give 153600 bytes.
		return (size_t)display.bytes_per_row * display.line_count;
	}
	// Prepare() sets this to the largest encoded size; the bytes really used are set on each
	// buffer.
	return fOutput.format.u.encoded_video.frame_size;
}


status_t
VideoOutput::Propose(const media_source& source, media_format* format) const
{
	// On success the format may still have open fields; only an open type or encoding is filled in
	// here.
	if (!Owns(source))
		return B_MEDIA_BAD_SOURCE;
	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = fOffered.type;
	if (format->type != fOffered.type)
		return B_MEDIA_BAD_FORMAT;
	if (fKind == kRaw)
		return check_raw(format->u.raw_video);

	media_encoded_video_format& encoded = format->u.encoded_video;
	if (encoded.encoding == media_encoded_video_format::B_ANY)
		encoded.encoding = fOffered.u.encoded_video.encoding;
	if ((uint32)encoded.encoding != kRunLengthEncoding)
		return B_MEDIA_BAD_FORMAT;
	if (encoded.output.display.format != B_NO_COLOR_SPACE
		&& encoded.output.display.format != B_RGB32)
		return B_MEDIA_BAD_FORMAT;
	return check_raw(encoded.output);
}


status_t
VideoOutput::Prepare(const media_source& source,
	const media_destination& destination, media_format* format,
	media_source* _source, char* _name, const VideoDefaults& defaults)
{
	if (!Owns(source))
		return B_MEDIA_BAD_SOURCE;
	// A reservation blocks others just as a connection does, until Connect() is called with either
	// outcome.
	if (IsConnected() || fPrepared)
		return B_MEDIA_ALREADY_CONNECTED;
	// Checked again, since the format may have been changed after it was proposed.
	status_t status = Propose(source, format);
	if (status != B_OK)
		return status;
	if (fKind == kRaw)
		fill_raw(format->u.raw_video, defaults, B_YCbCr422);
	else {
		media_encoded_video_format& encoded = format->u.encoded_video;
		fill_raw(encoded.output, defaults, B_RGB32);
		// Depends on the final size, so it must follow fill_raw().
		encoded.frame_size = MaxEncodedSize(
			encoded.output.display.line_width,
			encoded.output.display.line_count);
	}
	fPrepared = true;
	fOutput.format = *format;
	*_source = fOutput.source;
	CopyName(_name, fOutput.name, B_MEDIA_NAME_LENGTH);
	(void)destination;
	return B_OK;
}


void
VideoOutput::Connect(status_t error, const media_source& source,
	const media_destination& destination, const media_format& format,
	char* ioName)
{
	if (!Owns(source))
		return;
	// The reservation ends on failure too, or the output could not be prepared again.
	fPrepared = false;
	if (error != B_OK) {
		fOutput.format = fOffered;
		return;
	}
	fOutput.destination = destination;
	fOutput.format = format;
	fEnabled = true;
	if (ioName != NULL)
		CopyName(ioName, fOutput.name, B_MEDIA_NAME_LENGTH);
	delete fOwnGroup;
	// FrameSize() reads the format stored just above. With all three buffers out, RequestBuffer()
	// waits for one to return.
	fOwnGroup = new BBufferGroup(FrameSize(), kOwnBufferCount);
	if (fOwnGroup->InitCheck() != B_OK) {
		delete fOwnGroup;
		// The connection stands without a group of its own; unless one is lent, RequestBuffer()
		// gives NULL and frames are dropped.
		fOwnGroup = NULL;
	}
}


bool
VideoOutput::Disconnect(const media_source& source,
	const media_destination& destination)
{
	// A false result means that nothing was changed.
	if (!Owns(source) || destination != fOutput.destination)
		return false;
	fOutput.destination = media_destination::null;
	fOutput.format = fOffered;
	_DropGroups();
	return true;
}


// On success the output owns the group and deletes it when it is replaced or the connection ends.
// On an error the group is not taken and the earlier one stays in use.
status_t
VideoOutput::SetGroup(const media_source& source, BBufferGroup* group)
{
	if (!Owns(source))
		return B_MEDIA_BAD_SOURCE;
	if (group != NULL && (IsConnected() || fPrepared)) {
		// Every buffer must hold a whole frame (known once prepared).
		int32 count = 0;
		if (group->CountBuffers(&count) != B_OK || count <= 0)
			return B_MEDIA_BAD_BUFFER;
		std::vector<BBuffer*> buffers(count);
		group->GetBufferList(count, buffers.data());
		for (BBuffer* buffer : buffers) {
			if (buffer->SizeAvailable() < FrameSize())
				return B_MEDIA_BAD_BUFFER;
		}
	}
	delete fLentGroup;
	fLentGroup = group;
	return B_OK;
}


// Leaves the connection as it is; the nodes check the switch before making a frame. Connect()
// turns it on again.
void
VideoOutput::Enable(const media_source& source, bool enabled)
{
	if (Owns(source))
		fEnabled = enabled;
}


BBuffer*
VideoOutput::RequestBuffer(bigtime_t timeout)
{
	BBufferGroup* group = fLentGroup != NULL ? fLentGroup : fOwnGroup;
	if (group == NULL || !IsConnected())
		return NULL;
	return group->RequestBuffer(FrameSize(), timeout);
}


// Clears the pointers as well, because the destructor calls this again after a disconnect.
void
VideoOutput::_DropGroups()
{
	delete fLentGroup;
	fLentGroup = NULL;
	delete fOwnGroup;
	fOwnGroup = NULL;
}

}	// namespace media
}	// namespace BPrivate

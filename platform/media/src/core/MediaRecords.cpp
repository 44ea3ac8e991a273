// Construction, comparison and matching of the media kit's records.
#include <MediaDefs.h>

#include <string.h>


// The null records carry -1 in their ids and ports. An output whose destination equals
// media_destination::null is not connected, which is how GetLatency skips it.
const media_node media_node::null;
const media_source media_source::null;
const media_destination media_destination::null;

// Every field open: zero throughout.
const media_raw_audio_format media_raw_audio_format::wildcard = {};
// A zero field is open to agrees() and is filled in by fill(), so a wildcard accepts any format of
// its type.
const media_multi_audio_format media_multi_audio_format::wildcard = {};
const media_video_display_info media_video_display_info::wildcard = {};
const media_raw_video_format media_raw_video_format::wildcard = {};
const media_encoded_audio_format media_encoded_audio_format::wildcard = {};
const media_encoded_video_format media_encoded_video_format::wildcard = {};
const media_multistream_format media_multistream_format::wildcard = {};


// -1 stands for no node, matching the id a BMediaNode has before it is registered.
media_node::media_node()
	:
	node(-1),
	port(-1),
	kind(0),
	_reserved_{}
{
}


media_node::media_node(media_node_id node, port_id port, uint32 kind)
	:
	node(node),
	port(port),
	kind(kind),
	_reserved_{}
{
}


media_destination::media_destination()
	:
	port(-1),
	id(-1),
	_reserved_{}
{
}


media_destination::media_destination(port_id port, int32 id)
	:
	port(port),
	id(id),
	_reserved_{}
{
}


media_source::media_source()
	:
	port(-1),
	id(-1),
	_reserved_{}
{
}


media_source::media_source(port_id port, int32 id)
	:
	port(port),
	id(id),
	_reserved_{}
{
}


bool
operator==(const media_node& a, const media_node& b)
{
	return a.node == b.node && a.port == b.port && a.kind == b.kind;
}


bool
operator!=(const media_node& a, const media_node& b)
{
	return !(a == b);
}


// Orders by node id alone, while equality also looks at port and kind. Two records with the same
// id but different ports are unequal, yet neither is less, so a sorted set would treat them as
// one.
bool
operator<(const media_node& a, const media_node& b)
{
	return a.node < b.node;
}


bool
operator==(const media_destination& a, const media_destination& b)
{
	return a.port == b.port && a.id == b.id;
}


bool
operator!=(const media_destination& a, const media_destination& b)
{
	return !(a == b);
}


// Orders by port first and by id within a port: (3, 9) comes before (4, 1), which comes before (4,
// 2).
bool
operator<(const media_destination& a, const media_destination& b)
{
	return a.port < b.port || (a.port == b.port && a.id < b.id);
}


bool
operator==(const media_source& a, const media_source& b)
{
	return a.port == b.port && a.id == b.id;
}


bool
operator!=(const media_source& a, const media_source& b)
{
	return !(a == b);
}


bool
operator<(const media_source& a, const media_source& b)
{
	return a.port < b.port || (a.port == b.port && a.id < b.id);
}


// #pragma mark - media_format


media_format::media_format()
{
	// Clears padding and the whole union as well, because operator== compares raw bytes for types
	// that have no comparison of their own.
	memset((void*)this, 0, sizeof(*this));
}


media_format::media_format(const media_format& other)
{
	// Copies all bytes, so the union comes across whichever of its members is in use.
	memcpy((void*)this, (const void*)&other, sizeof(*this));
}


media_format&
media_format::operator=(const media_format& other)
{
	// memcpy must not be given overlapping memory, so assigning a format to itself is skipped.
	if (this != &other)
		memcpy((void*)this, (const void*)&other, sizeof(*this));
	return *this;
}


bool
media_format::IsVideo() const
{
	return type == B_MEDIA_RAW_VIDEO || type == B_MEDIA_ENCODED_VIDEO;
}


bool
media_format::IsAudio() const
{
	return type == B_MEDIA_RAW_AUDIO || type == B_MEDIA_ENCODED_AUDIO;
}


// 0 for raw formats and for types not listed here, which have no encoding.
uint32
media_format::Encoding() const
{
	if (type == B_MEDIA_ENCODED_VIDEO)
		return u.encoded_video.encoding;
	if (type == B_MEDIA_ENCODED_AUDIO)
		return u.encoded_audio.encoding;
	if (type == B_MEDIA_MULTISTREAM)
		return u.multistream.format;
	return 0;
}


namespace {

// A field agrees when either side leaves it open or both are equal.
template<typename T>
bool
agrees(T a, T b)
{
	// For a frame rate, 0 and 48000 agree, 48000 and 48000 agree, but 44100 and 48000 do not.
	return a == 0 || b == 0 || a == b;
}


// Changes only an open field: 0 filled from 48000 becomes 48000, while 44100 stays 44100.
template<typename T>
void
fill(T& field, T from)
{
	if (field == 0)
		field = from;
}


bool
display_agrees(const media_video_display_info& a,
	const media_video_display_info& b)
{
	return agrees((uint32)a.format, (uint32)b.format)
		&& agrees(a.line_width, b.line_width)
		&& agrees(a.line_count, b.line_count)
		&& agrees(a.bytes_per_row, b.bytes_per_row)
		&& agrees(a.pixel_offset, b.pixel_offset)
		&& agrees(a.line_offset, b.line_offset)
		&& agrees(a.flags, b.flags);
}


// One field that both sides set differently is enough to refuse. A field rate of 25 agrees with an
// open one, but display widths of 640 and 720 make the formats disagree.
bool
raw_video_agrees(const media_raw_video_format& a,
	const media_raw_video_format& b)
{
	return agrees(a.field_rate, b.field_rate)
		&& agrees(a.interlace, b.interlace)
		&& agrees(a.first_active, b.first_active)
		&& agrees(a.last_active, b.last_active)
		&& agrees(a.orientation, b.orientation)
		&& agrees(a.pixel_width_aspect, b.pixel_width_aspect)
		&& agrees(a.pixel_height_aspect, b.pixel_height_aspect)
		&& display_agrees(a.display, b.display);
}


bool
raw_audio_agrees(const media_raw_audio_format& a,
	const media_raw_audio_format& b)
{
	return agrees(a.frame_rate, b.frame_rate)
		&& agrees(a.channel_count, b.channel_count)
		&& agrees(a.format, b.format)
		&& agrees(a.byte_order, b.byte_order)
		&& agrees(a.buffer_size, b.buffer_size);
}


void
fill_display(media_video_display_info& a, const media_video_display_info& b)
{
	// B_NO_COLOR_SPACE is this field's open value, the 0 that display_agrees looks for.
	if (a.format == B_NO_COLOR_SPACE)
		a.format = b.format;
	fill(a.line_width, b.line_width);
	fill(a.line_count, b.line_count);
	fill(a.bytes_per_row, b.bytes_per_row);
	fill(a.pixel_offset, b.pixel_offset);
	fill(a.line_offset, b.line_offset);
	fill(a.flags, b.flags);
}


void
fill_raw_video(media_raw_video_format& a, const media_raw_video_format& b)
{
	fill(a.field_rate, b.field_rate);
	fill(a.interlace, b.interlace);
	fill(a.first_active, b.first_active);
	fill(a.last_active, b.last_active);
	fill(a.orientation, b.orientation);
	fill(a.pixel_width_aspect, b.pixel_width_aspect);
	fill(a.pixel_height_aspect, b.pixel_height_aspect);
	fill_display(a.display, b.display);
}


// Does not check whether the two formats agree. An open frame rate with 2 channels, filled from
// 44100 with 1 channel, becomes 44100 with 2 channels.
void
fill_raw_audio(media_raw_audio_format& a, const media_raw_audio_format& b)
{
	fill(a.frame_rate, b.frame_rate);
	fill(a.channel_count, b.channel_count);
	fill(a.format, b.format);
	fill(a.byte_order, b.byte_order);
	fill(a.buffer_size, b.buffer_size);
}

}	// namespace


// NULL matches nothing, not even a wildcard.
bool
media_format::Matches(const media_format* other) const
{
	return other != NULL && format_is_compatible(*this, *other);
}


// Closes the open fields of this format with values from the other, which is left unchanged.
// Fields already set are kept even where the two differ, so the result is sure to suit both only
// if they matched beforehand.
void
media_format::SpecializeTo(const media_format* other)
{
	if (other == NULL)
		return;
	// A format of unknown type takes over the other's type first, so that the fields of that type
	// can then be filled.
	if (type == B_MEDIA_UNKNOWN_TYPE)
		type = other->type;
	// The types share the memory of one union; filling across different types would mix unrelated
	// fields.
	if (type != other->type)
		return;
	switch (type) {
		case B_MEDIA_RAW_VIDEO:
			fill_raw_video(u.raw_video, other->u.raw_video);
			break;
		case B_MEDIA_RAW_AUDIO:
			fill_raw_audio(u.raw_audio, other->u.raw_audio);
			break;
		case B_MEDIA_ENCODED_VIDEO:
			fill_raw_video(u.encoded_video.output,
				other->u.encoded_video.output);
			fill(u.encoded_video.avg_bit_rate,
				other->u.encoded_video.avg_bit_rate);
			fill(u.encoded_video.max_bit_rate,
				other->u.encoded_video.max_bit_rate);
			if (u.encoded_video.encoding == 0)
				u.encoded_video.encoding = other->u.encoded_video.encoding;
			fill(u.encoded_video.frame_size,
				other->u.encoded_video.frame_size);
			break;
		case B_MEDIA_ENCODED_AUDIO:
			fill_raw_audio(u.encoded_audio.output,
				other->u.encoded_audio.output);
			if (u.encoded_audio.encoding == 0)
				u.encoded_audio.encoding = other->u.encoded_audio.encoding;
			fill(u.encoded_audio.bit_rate, other->u.encoded_audio.bit_rate);
			fill(u.encoded_audio.frame_size,
				other->u.encoded_audio.frame_size);
			break;
		default:
			break;
	}
}


// Tells whether two formats could describe the same stream, with open fields accepting anything.
// The order of the arguments does not matter. Agreement does not carry over: an open frame rate
// agrees with both 44100 and 48000, which do not agree with each other.
bool
format_is_compatible(const media_format& a, const media_format& b)
{
	// An unknown type is open like a zero field, so it is compatible with everything and the union
	// is not looked at.
	if (a.type == B_MEDIA_UNKNOWN_TYPE || b.type == B_MEDIA_UNKNOWN_TYPE)
		return true;
	if (a.type != b.type)
		return false;
	switch (a.type) {
		case B_MEDIA_RAW_VIDEO:
			return raw_video_agrees(a.u.raw_video, b.u.raw_video);
		case B_MEDIA_RAW_AUDIO:
			return raw_audio_agrees(a.u.raw_audio, b.u.raw_audio);
		case B_MEDIA_ENCODED_VIDEO:
		{
			const media_encoded_video_format& x = a.u.encoded_video;
			const media_encoded_video_format& y = b.u.encoded_video;
			// The history fields take no part here, though operator== does compare them.
			return agrees((uint32)x.encoding, (uint32)y.encoding)
				&& agrees(x.avg_bit_rate, y.avg_bit_rate)
				&& agrees(x.max_bit_rate, y.max_bit_rate)
				&& agrees(x.frame_size, y.frame_size)
				&& raw_video_agrees(x.output, y.output);
		}
		case B_MEDIA_ENCODED_AUDIO:
		{
			const media_encoded_audio_format& x = a.u.encoded_audio;
			const media_encoded_audio_format& y = b.u.encoded_audio;
			return agrees((uint32)x.encoding, (uint32)y.encoding)
				&& agrees(x.bit_rate, y.bit_rate)
				&& agrees(x.frame_size, y.frame_size)
				&& raw_audio_agrees(x.output, y.output);
		}
		// Only the stream format decides; differing bit rates, chunk sizes or flags do not stop a
		// match.
		case B_MEDIA_MULTISTREAM:
			return agrees(a.u.multistream.format, b.u.multistream.format);
		default:
			// For the remaining types, having the same type is enough.
			return true;
	}
}


// #pragma mark - Equality


bool
operator==(const media_raw_audio_format& a, const media_raw_audio_format& b)
{
	// Equality is strict, unlike agrees(): an open field equals only another open one. A wildcard
	// is thus compatible with a 44100 format but not equal to it.
	return a.frame_rate == b.frame_rate && a.channel_count == b.channel_count
		&& a.format == b.format && a.byte_order == b.byte_order
		&& a.buffer_size == b.buffer_size;
}


bool
operator==(const media_multi_audio_info& a, const media_multi_audio_info& b)
{
	return a.channel_mask == b.channel_mask && a.valid_bits == b.valid_bits
		&& a.matrix_mask == b.matrix_mask;
}


bool
operator==(const media_multi_audio_format& a,
	const media_multi_audio_format& b)
{
	// The casts pick the comparisons of the two base records; without them this operator would
	// call itself.
	return (const media_raw_audio_format&)a == (const media_raw_audio_format&)b
		&& (const media_multi_audio_info&)a
			== (const media_multi_audio_info&)b;
}


bool
operator==(const media_video_display_info& a,
	const media_video_display_info& b)
{
	return a.format == b.format && a.line_width == b.line_width
		&& a.line_count == b.line_count && a.bytes_per_row == b.bytes_per_row
		&& a.pixel_offset == b.pixel_offset && a.line_offset == b.line_offset
		&& a.flags == b.flags;
}


bool
operator==(const media_raw_video_format& a, const media_raw_video_format& b)
{
	return a.field_rate == b.field_rate && a.interlace == b.interlace
		&& a.first_active == b.first_active && a.last_active == b.last_active
		&& a.orientation == b.orientation
		&& a.pixel_width_aspect == b.pixel_width_aspect
		&& a.pixel_height_aspect == b.pixel_height_aspect
		&& a.display == b.display;
}


bool
operator==(const media_encoded_audio_format& a,
	const media_encoded_audio_format& b)
{
	return a.output == b.output && a.encoding == b.encoding
		&& a.bit_rate == b.bit_rate && a.frame_size == b.frame_size
		&& a.multi_info == b.multi_info;
}


bool
operator==(const media_encoded_video_format& a,
	const media_encoded_video_format& b)
{
	return a.output == b.output && a.avg_bit_rate == b.avg_bit_rate
		&& a.max_bit_rate == b.max_bit_rate && a.encoding == b.encoding
		&& a.frame_size == b.frame_size
		&& a.forward_history == b.forward_history
		&& a.backward_history == b.backward_history;
}


// Compares every rate, size and flag, where format_is_compatible looks at the format alone.
bool
operator==(const media_multistream_format& a, const media_multistream_format& b)
{
	return a.avg_bit_rate == b.avg_bit_rate && a.max_bit_rate == b.max_bit_rate
		&& a.avg_chunk_size == b.avg_chunk_size
		&& a.max_chunk_size == b.max_chunk_size && a.flags == b.flags
		&& a.format == b.format;
}


bool
operator==(const media_format& a, const media_format& b)
{
	// Must come first, since the type tells which member of the union can be read.
	if (a.type != b.type)
		return false;
	switch (a.type) {
		case B_MEDIA_RAW_AUDIO:
			return a.u.raw_audio == b.u.raw_audio;
		case B_MEDIA_RAW_VIDEO:
			return a.u.raw_video == b.u.raw_video;
		case B_MEDIA_ENCODED_AUDIO:
			return a.u.encoded_audio == b.u.encoded_audio;
		case B_MEDIA_ENCODED_VIDEO:
			return a.u.encoded_video == b.u.encoded_video;
		case B_MEDIA_MULTISTREAM:
			return a.u.multistream == b.u.multistream;
		default:
			// There is no field comparison for these types, so the whole union is compared byte by
			// byte. Two freshly constructed formats are equal because the constructor zeroes
			// everything.
			return memcmp(&a.u, &b.u, sizeof(a.u)) == 0;
	}
}


// #pragma mark - Other records


media_input::media_input()
	:
	name{},
	_reserved_{}
{
}


// Members with constructors of their own set themselves up, so a new output starts with the null
// destination and counts as not connected.
media_output::media_output()
	:
	name{},
	_reserved_{}
{
}


live_node_info::live_node_info()
	:
	hint_point(0, 0),
	name{},
	reserved{}
{
}


// -1 marks both ids as not set, as a new BMediaAddOn does with its own id.
dormant_node_info::dormant_node_info()
	:
	addon(-1),
	flavor_id(-1),
	name{},
	reserved{}
{
}


// The buffer and area ids start at 0 here, not at -1 as in the node, source and destination
// records.
buffer_clone_info::buffer_clone_info()
	:
	buffer(0),
	area(0),
	offset(0),
	size(0),
	flags(0),
	_reserved_{}
{
}


// A new field has to take its room from the reserved space; if the size changes, the build stops
// here instead of stored or sent records being misread.
static_assert(sizeof(dormant_node_info) == 200,
	"dormant_node_info is stored and sent as 200 bytes");

// The media kit's records and constants: nodes, connection end points,
// formats with their wildcards, buffers' headers and the roster's notices.
#ifndef _MEDIA_DEFS_H
#define _MEDIA_DEFS_H

#include <Errors.h>
#include <GraphicsDefs.h>
#include <OS.h>
#include <Point.h>
#include <SupportDefs.h>

#define B_MEDIA_NAME_LENGTH 64

typedef int32 media_node_id;
typedef int32 media_buffer_id;
typedef int32 media_addon_id;

enum media_type : int32 {
	B_MEDIA_NO_TYPE = -1,
	B_MEDIA_UNKNOWN_TYPE = 0,
	B_MEDIA_RAW_AUDIO = 1,
	B_MEDIA_RAW_VIDEO = 2,
	B_MEDIA_VBL = 3,
	B_MEDIA_TIMECODE = 4,
	B_MEDIA_MIDI = 5,
	B_MEDIA_TEXT = 6,
	B_MEDIA_HTML = 7,
	B_MEDIA_MULTISTREAM = 8,
	B_MEDIA_PARAMETERS = 9,
	B_MEDIA_ENCODED_AUDIO = 10,
	B_MEDIA_ENCODED_VIDEO = 11,
	B_MEDIA_PRIVATE = 90000,
	B_MEDIA_FIRST_USER_TYPE = 100000
};

// Kinds of node (bits of a uint64)
enum node_kind {
	B_BUFFER_PRODUCER = 0x1,
	B_BUFFER_CONSUMER = 0x2,
	B_TIME_SOURCE = 0x4,
	B_CONTROLLABLE = 0x8,
	B_FILE_INTERFACE = 0x10,
	B_ENTITY_INTERFACE = 0x20,
	B_PHYSICAL_INPUT = 0x10000,
	B_PHYSICAL_OUTPUT = 0x20000,
	B_SYSTEM_MIXER = 0x40000
};

// Flavour flags of dormant nodes
enum media_flavor_flags {
	B_FLAVOR_IS_GLOBAL = 0x100000,
	B_FLAVOR_IS_LOCAL = 0x200000
};

// Notices of the roster to its watchers
enum {
	B_MEDIA_WILDCARD = 'TRIW',
	B_MEDIA_NODE_CREATED = 'TRIA',
	B_MEDIA_NODE_DELETED,
	B_MEDIA_CONNECTION_MADE,
	B_MEDIA_CONNECTION_BROKEN,
	B_MEDIA_BUFFER_CREATED,
	B_MEDIA_BUFFER_DELETED,
	B_MEDIA_TRANSPORT_STATE,
	B_MEDIA_PARAMETER_CHANGED,
	B_MEDIA_FORMAT_CHANGED,
	B_MEDIA_WEB_CHANGED,
	B_MEDIA_DEFAULT_CHANGED,
	B_MEDIA_NEW_PARAMETER_VALUE,
	B_MEDIA_NODE_STOPPED,
	B_MEDIA_FLAVORS_CHANGED
};

// Transport states in B_MEDIA_TRANSPORT_STATE notices
enum {
	B_MEDIA_STOPPED = 1,
	B_MEDIA_STARTED,
	B_MEDIA_SEEKING
};

enum {
	B_VIDEO_TOP_LEFT_RIGHT = 1,
	B_VIDEO_BOTTOM_LEFT_RIGHT = 2
};

enum {
	B_MEDIA_BIG_ENDIAN = 1,
	B_MEDIA_LITTLE_ENDIAN = 2,
	B_MEDIA_HOST_ENDIAN = B_MEDIA_LITTLE_ENDIAN
};

// Fields of media_format::require_flags and deny_flags
enum {
	B_MEDIA_RETAINED_DATA = 0x1,
	B_MEDIA_MULTIPLE_BUFFERS = 0x2,
	B_MEDIA_CONTIGUOUS_BUFFER = 0x4,
	B_MEDIA_LINEAR_UPDATES = 0x8,
	B_MEDIA_MAUI_UNDEFINED_FLAGS = ~0xfu
};


// #pragma mark - Nodes and their end points

struct media_node {
	media_node();
	media_node(media_node_id node, port_id port, uint32 kind);

	media_node_id node;
	port_id port;
	uint32 kind;

	static const media_node null;

	uint32 _reserved_[3];
};

struct media_destination {
	media_destination();
	media_destination(port_id port, int32 id);

	port_id port;
	int32 id;

	static const media_destination null;

	uint32 _reserved_[2];
};

struct media_source {
	media_source();
	media_source(port_id port, int32 id);

	port_id port;
	int32 id;

	static const media_source null;

	uint32 _reserved_[2];
};

bool operator==(const media_node& a, const media_node& b);
bool operator!=(const media_node& a, const media_node& b);
bool operator<(const media_node& a, const media_node& b);
bool operator==(const media_destination& a, const media_destination& b);
bool operator!=(const media_destination& a, const media_destination& b);
bool operator<(const media_destination& a, const media_destination& b);
bool operator==(const media_source& a, const media_source& b);
bool operator!=(const media_source& a, const media_source& b);
bool operator<(const media_source& a, const media_source& b);


// #pragma mark - Formats

// Zero in any field of a format means "any value" (the wildcard).
struct media_raw_audio_format {
	enum {
		B_AUDIO_FLOAT = 0x24,
		B_AUDIO_INT = 0x4,
		B_AUDIO_SHORT = 0x2,
		B_AUDIO_UCHAR = 0x11,
		B_AUDIO_CHAR = 0x1,
		B_AUDIO_SIZE_MASK = 0xf
	};

	float frame_rate;
	uint32 channel_count;
	uint32 format;
	uint32 byte_order;
	size_t buffer_size;

	static const media_raw_audio_format wildcard;
};

struct media_multi_audio_info {
	uint32 channel_mask;
	int16 valid_bits;
	uint16 matrix_mask;

	uint32 _reserved_b[3];
};

struct media_multi_audio_format : public media_raw_audio_format,
	public media_multi_audio_info {
	static const media_multi_audio_format wildcard;
};

struct media_audio_header {
	int32 _reserved_[14];
};

struct media_video_display_info {
	color_space format;
	uint32 line_width;
	uint32 line_count;
	uint32 bytes_per_row;
	uint32 pixel_offset;
	uint32 line_offset;
	uint32 flags;

	uint32 _reserved_[3];

	static const media_video_display_info wildcard;
};

struct media_raw_video_format {
	float field_rate;
	uint32 interlace;
	uint32 first_active;
	uint32 last_active;
	uint32 orientation;
	uint16 pixel_width_aspect;
	uint16 pixel_height_aspect;
	media_video_display_info display;

	static const media_raw_video_format wildcard;
};

struct media_video_header {
	uint32 _reserved_[2];
	float field_gamma;
	uint32 field_sequence;
	uint16 field_number;
	uint16 pulldown_number;
	uint16 first_active_line;
	uint16 line_count;
};

struct media_encoded_audio_format {
	enum audio_encoding : uint32 {
		B_ANY = 0
	};

	media_raw_audio_format output;
	audio_encoding encoding;
	float bit_rate;
	size_t frame_size;
	media_multi_audio_info multi_info;

	uint32 _reserved_[3];

	static const media_encoded_audio_format wildcard;
};

struct media_encoded_video_format {
	enum video_encoding : uint32 {
		B_ANY = 0
	};

	media_raw_video_format output;
	float avg_bit_rate;
	float max_bit_rate;
	video_encoding encoding;
	size_t frame_size;
	int16 forward_history;
	int16 backward_history;

	uint32 _reserved_[3];

	static const media_encoded_video_format wildcard;
};

struct media_multistream_format {
	enum {
		B_ANY = 0
	};

	float avg_bit_rate;
	float max_bit_rate;
	uint32 avg_chunk_size;
	uint32 max_chunk_size;
	int32 flags;
	int32 format;

	uint32 _reserved_[2];

	static const media_multistream_format wildcard;
};

struct media_format {
	media_type type;
	type_code user_data_type;
	uchar user_data[48];
	uint32 _reserved_[3];
	uint16 require_flags;
	uint16 deny_flags;

	union {
		media_multi_audio_format raw_audio;
		media_raw_video_format raw_video;
		media_multistream_format multistream;
		media_encoded_audio_format encoded_audio;
		media_encoded_video_format encoded_video;
		char _reserved_[96];
	} u;

	// An empty format: the unknown type with every field open.
	media_format();
	media_format(const media_format& other);
	media_format& operator=(const media_format& other);

	bool IsVideo() const;
	bool IsAudio() const;
	uint32 Encoding() const;

	// True when every field set in both formats agrees.
	bool Matches(const media_format* other) const;
	// Fills the open fields of this format from the other one.
	void SpecializeTo(const media_format* other);
};

bool operator==(const media_raw_audio_format& a,
	const media_raw_audio_format& b);
bool operator==(const media_multi_audio_info& a,
	const media_multi_audio_info& b);
bool operator==(const media_multi_audio_format& a,
	const media_multi_audio_format& b);
bool operator==(const media_video_display_info& a,
	const media_video_display_info& b);
bool operator==(const media_raw_video_format& a,
	const media_raw_video_format& b);
bool operator==(const media_encoded_audio_format& a,
	const media_encoded_audio_format& b);
bool operator==(const media_encoded_video_format& a,
	const media_encoded_video_format& b);
bool operator==(const media_multistream_format& a,
	const media_multistream_format& b);
bool operator==(const media_format& a, const media_format& b);

// True when the two formats can describe the same data: the types agree
// (or one is open) and every field set in both is equal.
bool format_is_compatible(const media_format& a, const media_format& b);


// #pragma mark - Inputs, outputs and nodes' information

struct media_input {
	media_input();

	media_node node;
	media_source source;
	media_destination destination;
	media_format format;
	char name[B_MEDIA_NAME_LENGTH];

	uint32 _reserved_[4];
};

struct media_output {
	media_output();

	media_node node;
	media_source source;
	media_destination destination;
	media_format format;
	char name[B_MEDIA_NAME_LENGTH];

	uint32 _reserved_[4];
};

struct live_node_info {
	live_node_info();

	media_node node;
	BPoint hint_point;
	char name[B_MEDIA_NAME_LENGTH];
	char reserved[160];
};

// A node that an add-on can make (one flavour of it); 200 bytes, as stored
// in messages and settings.
struct dormant_node_info {
	dormant_node_info();

	media_addon_id addon;
	int32 flavor_id;
	char name[B_MEDIA_NAME_LENGTH];
	char reserved[128];
};

struct media_request_info {
	enum what_code {
		B_SET_VIDEO_CLIPPING_FOR = 1,
		B_REQUEST_FORMAT_CHANGE,
		B_SET_OUTPUT_ENABLED,
		B_SET_OUTPUT_BUFFERS_FOR,
		B_FORMAT_CHANGED = 4097
	};

	what_code what;
	int32 change_tag;
	status_t status;
	void* cookie;
	void* user_data;
	media_source source;
	media_destination destination;
	media_format format;

	uint32 _reserved_[32];
};

// Describes memory that becomes a buffer: size bytes at offset in an area.
struct buffer_clone_info {
	buffer_clone_info();

	media_buffer_id buffer;
	area_id area;
	size_t offset;
	size_t size;
	int32 flags;

	int32 _reserved_[4];
};

struct media_header {
	media_type type;
	media_buffer_id buffer;
	int32 destination;
	media_node_id time_source;
	uint32 _deprecated_;
	uint32 size_used;
	bigtime_t start_time;
	area_id owner_area;
	uint32 flags;

	uint32 _reserved_[13];

	union {
		media_audio_header raw_audio;
		media_video_header raw_video;
		char _reserved_[64];
	} u;
};

struct media_node_attribute {
	enum {
		B_R40_COMPILED = 1,
		B_USER_ATTRIBUTE_NAME = 0x1000000,
		B_FIRST_USER_ATTRIBUTE
	};

	uint32 what;
	uint32 flags;
	int64 data;
};

struct media_seek_tag {
	char data[16];
};

struct media_timed_event;


// #pragma mark - The media server

// Starts the media server; B_ALREADY_RUNNING when it runs.
status_t launch_media_server(uint32 flags = 0);

#endif

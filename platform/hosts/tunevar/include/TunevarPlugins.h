// The player's plug-in interface: what an add-on exports and the records
// and operation tables the player and its add-ons exchange. A null
// operation is not offered.
#ifndef _TUNEVAR_PLUGINS_H
#define _TUNEVAR_PLUGINS_H

#include <SupportDefs.h>

class BMessage;
class BView;
class TunevarBufferedReader;
class TunevarController;
struct entry_ref;

// Kinds of plug-in (plugin_descriptor::flags)
enum {
	PLUGIN_IS_INPUT		= 1,
	PLUGIN_IS_FILTER	= 2,
	PLUGIN_IS_VISUAL	= 4,
	PLUGIN_IS_INTERFACE	= 16
};

#define PLUGIN_DESCRIPTOR_MAGIC		'desc'
#define PLUGIN_DESCRIPTOR_VERSION	3
#define PLUGIN_FILTER_MAGIC			'filt'
#define PLUGIN_FILTER_VERSION		4
#define PLUGIN_VISUAL_MAGIC			'visu'
#define PLUGIN_VISUAL_VERSION		3
#define PLUGIN_INTERFACE_MAGIC		'face'
#define PLUGIN_INTERFACE_VERSION	4
#define PLUGIN_INPUT_MAGIC			'inpt'
#define PLUGIN_INPUT_VERSION		3

// The audio: 44.1 kHz stereo, int16 interleaved left/right; float buffers
// as two arrays, [0] left and [1] right, from -1 to 1.
#define TUNEVAR_SAMPLE_RATE			44100
#define TUNEVAR_CHANNELS			2

struct plugin_info {
	TunevarController*	controller;
	entry_ref*			ref;		// the add-on's own file
};

typedef void* (*plugin_instantiate_func)(void** cookie, const char* path,
	const char* header, uint32 size, plugin_info* info,
	TunevarBufferedReader* reader);

struct plugin_descriptor {
	uint32				desc_magic;		// PLUGIN_DESCRIPTOR_MAGIC
	uint32				desc_version;	// PLUGIN_DESCRIPTOR_VERSION
	const char*			id;
	uint32				version;		// 1
	uint32				flags;			// one PLUGIN_IS_* kind
	const char*			name;
	const char*			about_text;
	void				(*about)();
	BView*				(*configure)(BMessage* config);
	// The operation table of a new instance, or NULL when it cannot be
	// made (an input add-on that does not read the file).
	plugin_instantiate_func instantiate;
	void				(*destroy)(void* ops, void* cookie);
};

// A row of get_supported_types(); a row of NULLs ends the list.
struct supported_type {
	const char*			mime;
	const char*			long_name;
	const char*			short_name;
	const char*			extension1;
	const char*			extension2;
};

struct filter_info {
	float				speed;			// the playing speed factor
	int32				reserved0;
	float				elapsed;		// seconds into the song
	int32				reserved[5];
};

struct file_info {
	char				name[256];
	char				typedesc[256];
	char				mimetype[256];
	float				samplerate;
	float				bitrate;
	int32				channels;
	int32				granularity;
	int32				frames;
	int32				samplesize;
	int32				byteorder;
	int32				sampleformat;
	int32				flags;
	int32				reserved;
};

// Buffer operations answer 0, or -1 when the instance is done (its window
// or looper was closed): the player then stops using and destroys it.
struct filter_plugin_ops {
	uint32				ops_magic;		// PLUGIN_FILTER_MAGIC
	uint32				ops_version;	// PLUGIN_FILTER_VERSION
	void				(*file_change)(void* cookie, const char* name,
							const char* path);
	int32				(*filter)(void* cookie, int16* buffer, int32 frames,
							filter_info* info);
	BView*				(*configure)(void* cookie);
	void				(*set_config)(void* cookie, BMessage* config);
	void				(*get_config)(void* cookie, BMessage* config);
	int32				(*filter_float)(void* cookie, float** input,
							float** output, int32 frames, filter_info* info);
};

struct visual_plugin_ops {
	uint32				ops_magic;		// PLUGIN_VISUAL_MAGIC
	uint32				ops_version;	// PLUGIN_VISUAL_VERSION
	void				(*file_change)(void* cookie, const char* name,
							const char* path);
	int32				(*render)(void* cookie, int16* buffer, int32 frames,
							filter_info* info);
	BView*				(*configure)(void* cookie);
	void				(*set_config)(void* cookie, BMessage* config);
	void				(*get_config)(void* cookie, BMessage* config);
};

struct interface_plugin_ops {
	uint32				ops_magic;		// PLUGIN_INTERFACE_MAGIC
	uint32				ops_version;	// PLUGIN_INTERFACE_VERSION
	void				(*show)(void* cookie);
	void				(*hide)(void* cookie);
	void				(*set_config)(void* cookie, BMessage* config);
	void				(*get_config)(void* cookie, BMessage* config);
};

struct input_plugin_ops {
	uint32				ops_magic;		// PLUGIN_INPUT_MAGIC
	uint32				ops_version;	// PLUGIN_INPUT_VERSION
	// 0 when the file is open for reading, -1 otherwise
	int32				(*open)(void* cookie, const char* path,
							const char* header, uint32 size, BMessage* config,
							TunevarBufferedReader* reader);
	void*				reserved1;
	int32				(*info)(void* cookie, file_info* info);
	// Fills the buffer with interleaved stereo int16 frames; the count,
	// 0 at the end
	int32				(*read)(void* cookie, char* buffer, uint32 size);
	void*				reserved2[4];
	int32				(*seek)(void* cookie, uint32 frame);
	int32				(*position)(void* cookie);
	void*				reserved3;
};

extern "C" {
typedef plugin_descriptor** (*get_plugin_list_func)();
typedef supported_type* (*get_supported_types_func)();
}

#endif

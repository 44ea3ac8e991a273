// Programs and add-ons: starting programs, loading shared objects and
// looking up their symbols.
#ifndef _IMAGE_H
#define _IMAGE_H

#include <OS.h>

#include <limits.h>

typedef int32 image_id;

typedef enum {
	B_APP_IMAGE = 1,
	B_LIBRARY_IMAGE,
	B_ADD_ON_IMAGE,
	B_SYSTEM_IMAGE
} image_type;

typedef struct image_info {
	image_id id;
	image_type type;
	int32 sequence;
	int32 init_order;
	void (*init_routine)();
	void (*term_routine)();
	dev_t device;
	ino_t node;
	char name[PATH_MAX];
	void* text;
	void* data;
	int32 text_size;
	int32 data_size;
} image_info;

#define B_SYMBOL_TYPE_DATA 0x1
#define B_SYMBOL_TYPE_TEXT 0x2
#define B_SYMBOL_TYPE_ANY 0x5

#ifdef __cplusplus
extern "C" {
#endif

// Starts the program argv[0] (a platform path, or a name looked up in the
// system's command folders and then in PATH) with the arguments exactly as
// given, never through a shell. The program is held before it runs until
// resume_thread() on the returned id; wait_for_thread() gives its exit
// status. envp NULL passes the caller's environment.
thread_id load_image(int32 argc, const char** argv, const char** envp);

// Add-ons: shared objects loaded at run time (a platform path).
image_id load_add_on(const char* path);
status_t unload_add_on(image_id image);
status_t get_image_symbol(image_id image, const char* name, int32 symbolType,
	void** symbolLocation);

status_t _get_image_info(image_id image, image_info* info, size_t size);
status_t _get_next_image_info(team_id team, int32* cookie, image_info* info,
	size_t size);
#define get_image_info(image, info) \
	_get_image_info((image), (info), sizeof(*(info)))
#define get_next_image_info(team, cookie, info) \
	_get_next_image_info((team), (cookie), (info), sizeof(*(info)))

#ifdef __cplusplus
}
#endif

#endif

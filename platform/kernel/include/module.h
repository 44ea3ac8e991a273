// Kernel modules: named tables of functions, loaded on first use and
// unloaded after their last user put them back.
#ifndef _MODULE_H
#define _MODULE_H

#include <OS.h>

// Operations of std_ops
#define B_MODULE_INIT 1
#define B_MODULE_UNINIT 2

// Flags
#define B_KEEP_LOADED 0x00000001

typedef struct module_info {
	const char* name;
	uint32 flags;
	status_t (*std_ops)(int32 op, ...);
} module_info;

#ifdef __cplusplus
extern "C" {
#endif

status_t get_module(const char* path, module_info** info);
status_t put_module(const char* path);

#ifdef __cplusplus
}
#endif

#endif

// Settings files of drivers: "key [value]" lines in
// "/boot/home/config/settings/kernel/drivers/<name>", '#' starting a
// comment.
#ifndef _DRIVER_SETTINGS_H
#define _DRIVER_SETTINGS_H

#include <SupportDefs.h>

#ifdef __cplusplus
extern "C" {
#endif

// nullptr when the file does not exist or cannot be read.
void* load_driver_settings(const char* driverName);
status_t unload_driver_settings(void* handle);

// The value of the first line with this key: unknownValue when the key is
// absent (or its value is none of the known words), noArgValue when it has
// no value; "1", "true", "yes", "on", "enable", "enabled" are true, "0",
// "false", "no", "off", "disable", "disabled" false.
bool get_driver_boolean_parameter(void* handle, const char* key,
	bool unknownValue, bool noArgValue);
// The value as text; unknownValue when absent, noArgValue without a value.
const char* get_driver_parameter(void* handle, const char* key,
	const char* unknownValue, const char* noArgValue);

#ifdef __cplusplus
}
#endif

#endif

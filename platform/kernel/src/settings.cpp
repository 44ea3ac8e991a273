// Driver settings files in the root: "key [value]" lines.
#include "KernelCore.h"

#include <driver_settings.h>

#include <private/RootPath.h>

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace vxkernel;

namespace {

// Reads a driver's settings file into memory and answers lookups by key. load_driver_settings()
// parses the lines into a Settings object whose address is the handle; lookups and unloading check
// that handle against sOpen before they follow it. A handle is also noted in the current
// DriverContext, with sLock taken before the context's lock. Here hasValue tells a bare key from a
// key with a value.
struct Parameter {
	std::string key;
	std::string value;
	bool hasValue;
};

struct Settings {
	std::vector<Parameter> parameters;
};

std::mutex sLock;
std::vector<Settings*> sOpen;


// The first line with the key wins, and case counts. The result points into the Settings object,
// so it holds until the handle is unloaded.
const Parameter*
Find(void* handle, const char* key)
{
	if (handle == nullptr || key == nullptr)
		return nullptr;
	std::lock_guard<std::mutex> locker(sLock);
	if (std::find(sOpen.begin(), sOpen.end(), handle) == sOpen.end()) {
		ReportViolation("driver settings handle %p used after unloading",
			handle);
		return nullptr;
	}
	for (const Parameter& parameter : ((Settings*)handle)->parameters) {
		if (parameter.key == key)
			return &parameter;
	}
	return nullptr;
}

}	// namespace


namespace vxkernel {

bool
SettingsHandleValid(void* handle)
{
	std::lock_guard<std::mutex> locker(sLock);
	return std::find(sOpen.begin(), sOpen.end(), handle) != sOpen.end();
}

}


void*
load_driver_settings(const char* driverName)
{
	// A name with a slash could lead out of the drivers directory.
	if (driverName == nullptr || driverName[0] == '\0'
		|| strchr(driverName, '/') != nullptr)
		return nullptr;
	std::string platformPath = "/boot/home/config/settings/kernel/drivers/";
	platformPath += driverName;
	std::string path;
	if (BPrivate::ToHostPath(platformPath.c_str(), path) != B_OK)
		return nullptr;
	std::ifstream file(path);
	if (!file)
		return nullptr;

	Settings* settings = new(std::nothrow) Settings;
	if (settings == nullptr)
		return nullptr;
	std::string line;
	while (std::getline(file, line)) {
		// Cut before splitting, so "speed 3 # fast" gives key "speed" and value "3".
		size_t comment = line.find('#');
		if (comment != std::string::npos)
			line.erase(comment);
		std::istringstream words(line);
		Parameter parameter;
		// Blank lines and lines with just a comment have no key.
		if (!(words >> parameter.key))
			continue;
		// One word is kept as the value: "mode fast slow" gives "fast".
		parameter.hasValue = (bool)(words >> parameter.value);
		settings->parameters.push_back(parameter);
	}

	std::lock_guard<std::mutex> locker(sLock);
	sOpen.push_back(settings);
	if (DriverContext* context = CurrentDriverContext()) {
		std::lock_guard<std::mutex> contextLocker(context->lock);
		context->settingsOpen.push_back(settings);
	}
	return settings;
}


status_t
unload_driver_settings(void* handle)
{
	std::lock_guard<std::mutex> locker(sLock);
	// A handle unloaded before is no longer listed, so a second unload fails here and deletes
	// nothing.
	auto found = std::find(sOpen.begin(), sOpen.end(), handle);
	if (found == sOpen.end())
		return B_BAD_VALUE;
	sOpen.erase(found);
	delete (Settings*)handle;
	if (DriverContext* context = CurrentDriverContext()) {
		std::lock_guard<std::mutex> contextLocker(context->lock);
		std::erase(context->settingsOpen, handle);
	}
	return B_OK;
}


// unknownValue answers for a missing key, noArgValue for a key without a value.
bool
get_driver_boolean_parameter(void* handle, const char* key, bool unknownValue,
	bool noArgValue)
{
	const Parameter* parameter = Find(handle, key);
	if (parameter == nullptr)
		return unknownValue;
	if (!parameter->hasValue)
		return noArgValue;
	static const char* const kTrue[] = {"1", "true", "yes", "on", "enable",
		"enabled"};
	static const char* const kFalse[] = {"0", "false", "no", "off", "disable",
		"disabled"};
	for (const char* word : kTrue) {
		// Values match in any case, unlike keys.
		if (strcasecmp(parameter->value.c_str(), word) == 0)
			return true;
	}
	for (const char* word : kFalse) {
		if (strcasecmp(parameter->value.c_str(), word) == 0)
			return false;
	}
	// A word from neither list, such as "maybe", counts as if the key were missing.
	return unknownValue;
}


const char*
get_driver_parameter(void* handle, const char* key, const char* unknownValue,
	const char* noArgValue)
{
	const Parameter* parameter = Find(handle, key);
	if (parameter == nullptr)
		return unknownValue;
	// The string belongs to the handle; a caller that needs it after unloading has to copy it.
	return parameter->hasValue ? parameter->value.c_str() : noArgValue;
}

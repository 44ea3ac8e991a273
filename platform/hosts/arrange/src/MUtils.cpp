#include <MUtils.h>

#include <dlfcn.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Where the functions of the platform's libraries are here: the C
// library holds the kernel calls and the network stack, the kits are
// libraries of their own.
struct LibraryPlace {
	const char* name;
	std::vector<const char*> files;
};

const LibraryPlace kPlaces[] = {
	{ "root", { "libvx_os.so", "libc.so.6", "libm.so.6" } },
	{ "socket", { "libc.so.6" } },
	{ "bind", { "libc.so.6" } },
	{ "net", { "libc.so.6" } },
	{ "be", { "libvx_support.so", "libvx_app.so", "libvx_storage.so",
		"libvx_interface.so" } },
	{ "media", { "libvx_media.so" } },
	{ "translation", { "libvx_translation.so" } },
	{ "device", { "libvx_device.so" } },
	{ "netapi", { "libvx_network.so" } },
};


std::vector<std::string>
FilesFor(const char* library)
{
	std::string name = library;
	// "libsocket.so" names the same library as "socket"
	if (name.compare(0, 3, "lib") == 0 && name.size() > 6
		&& name.compare(name.size() - 3, 3, ".so") == 0)
		name = name.substr(3, name.size() - 6);
	for (const LibraryPlace& place : kPlaces) {
		if (name == place.name)
			return std::vector<std::string>(place.files.begin(),
				place.files.end());
	}
	if (strstr(library, ".so") != NULL)
		return { library };
	return { "lib" + name + ".so" };
}

}	// namespace


void*
MUtils::Function(const char* symbol, const char* library)
{
	if (symbol == NULL || library == NULL || library[0] == '\0'
		|| strchr(library, '/') != NULL)
		return NULL;
	for (const std::string& file : FilesFor(library)) {
		// Only a library that is already there: nothing new is loaded
		void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
		if (handle == NULL)
			continue;
		dlerror();
		void* address = dlsym(handle, symbol);
		dlclose(handle);
		if (address != NULL)
			return address;
	}
	return NULL;
}

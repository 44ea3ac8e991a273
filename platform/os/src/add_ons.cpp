// Add-ons and the team's images over the dynamic loader.
#include <image.h>

#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ThreadRegistry.h"

using namespace BPrivate;

namespace {

struct AddOn {
	void* handle;
	ElfW(Addr) base;
};

struct ImageTable {
	// Recursive: an add-on's initialisation may load another add-on
	std::recursive_mutex lock;
	std::map<image_id, AddOn> addOns;
	// Ids of the other images, by their load base, kept stable
	std::map<ElfW(Addr), image_id> imageIDs;
	// Add-ons are loaded by a descriptor opened beneath the root, as
	// "/proc/self/fd/N", the name the loader then keeps for them: the
	// descriptor stays open, by the add-on's load base, for as long as the
	// add-on is loaded, so that no other file comes by that name.
	std::map<ElfW(Addr), int> nameHolders;
	image_id nextID = 1;
};


ImageTable&
Table()
{
	static ImageTable* table = new ImageTable;
	return *table;
}


// What dlopen()'s failure means in status codes.
status_t
load_error()
{
	const char* message = dlerror();
	if (message != nullptr) {
		if (strstr(message, "undefined symbol") != nullptr)
			return B_MISSING_SYMBOL;
		if (strstr(message, "cannot open shared object file") != nullptr)
			return B_MISSING_LIBRARY;
	}
	return B_NOT_AN_EXECUTABLE;
}


int
find_base(struct dl_phdr_info* object, size_t, void* data)
{
	return object->dlpi_addr == *static_cast<ElfW(Addr)*>(data) ? 1 : 0;
}


struct Segments {
	ElfW(Addr) textAddress = 0;
	size_t textSize = 0;
	ElfW(Addr) dataAddress = 0;
	size_t dataSize = 0;
};


Segments
segments_of(const struct dl_phdr_info* object)
{
	Segments segments;
	for (int i = 0; i < object->dlpi_phnum; i++) {
		const ElfW(Phdr)& header = object->dlpi_phdr[i];
		if (header.p_type != PT_LOAD)
			continue;
		if ((header.p_flags & PF_X) != 0 && segments.textSize == 0) {
			segments.textAddress = object->dlpi_addr + header.p_vaddr;
			segments.textSize = header.p_memsz;
		} else if ((header.p_flags & PF_W) != 0 && segments.dataSize == 0) {
			segments.dataAddress = object->dlpi_addr + header.p_vaddr;
			segments.dataSize = header.p_memsz;
		}
	}
	return segments;
}


struct Search {
	// In: the index wanted, or the id wanted (index < 0)
	int32 index;
	image_id id;
	// Out
	bool found = false;
	int32 position = 0;
	image_info* info;
};


// With the table's lock held.
image_id
id_for_base(ImageTable& table, ElfW(Addr) base)
{
	for (const auto& [id, addOn] : table.addOns) {
		if (addOn.base == base)
			return id;
	}
	auto found = table.imageIDs.find(base);
	if (found != table.imageIDs.end())
		return found->second;
	image_id id = table.nextID++;
	table.imageIDs[base] = id;
	return id;
}


int
visit_object(struct dl_phdr_info* object, size_t, void* data)
{
	Search& search = *static_cast<Search*>(data);
	ImageTable& table = Table();
	int32 position = search.position++;
	image_id id = id_for_base(table, object->dlpi_addr);
	if (search.index >= 0 ? position != search.index : id != search.id)
		return 0;

	image_info* info = search.info;
	memset(info, 0, sizeof(*info));
	info->id = id;
	info->sequence = position;
	info->init_order = position;

	bool isAddOn = table.addOns.count(id) != 0;
	const char* name = object->dlpi_name;
	std::string executable;
	if (position == 0 && (name == nullptr || name[0] == '\0')) {
		info->type = B_APP_IMAGE;
		char path[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		if (length > 0) {
			path[length] = '\0';
			executable = path;
		}
		name = executable.c_str();
	} else if (isAddOn)
		info->type = B_ADD_ON_IMAGE;
	else if (strncmp(name, "linux-vdso", 10) == 0 || name[0] == '\0')
		info->type = B_SYSTEM_IMAGE;
	else
		info->type = B_LIBRARY_IMAGE;

	// Files inside the system root are named by their platform paths
	std::string platformPath;
	if (name[0] == '/' && ToPlatformPath(name, platformPath) == B_OK)
		name = platformPath.c_str();
	size_t length = strnlen(name, sizeof(info->name) - 1);
	memcpy(info->name, name, length);
	info->name[length] = '\0';

	struct stat file;
	if (object->dlpi_name != nullptr && object->dlpi_name[0] == '/'
		&& stat(object->dlpi_name, &file) == 0) {
		info->device = file.st_dev;
		info->node = file.st_ino;
	} else if (!executable.empty() && stat(executable.c_str(), &file) == 0) {
		info->device = file.st_dev;
		info->node = file.st_ino;
	}

	Segments segments = segments_of(object);
	info->text = (void*)segments.textAddress;
	info->text_size = (int32)segments.textSize;
	info->data = (void*)segments.dataAddress;
	info->data_size = (int32)segments.dataSize;
	search.found = true;
	return 1;
}

}	// namespace


image_id
load_add_on(const char* path)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;

	// A relative path starts at the current folder, inside the root, as
	// for any file; a bare name is a file there too, never a library
	// looked up in the loader's search path.
	std::string hostPath;
	status_t status = ToHostPath(path, hostPath);
	if (status != B_OK)
		return status;
	FileDescriptor file(RootOpen(hostPath, O_RDONLY | O_NONBLOCK));
	if (!file.IsValid())
		return __vx_status_from_errno(errno);
	struct stat info;
	if (fstat(file.Get(), &info) != 0)
		return __vx_status_from_errno(errno);
	if (!S_ISREG(info.st_mode))
		return S_ISDIR(info.st_mode) ? B_IS_A_DIRECTORY : B_NOT_AN_EXECUTABLE;
	const std::string byDescriptor = "/proc/self/fd/"
		+ std::to_string(file.Get());

	CancelGuard cancelGuard;
	ImageTable& table = Table();
	std::lock_guard<std::recursive_mutex> locker(table.lock);
	void* handle = dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (handle == nullptr)
		return load_error();

	struct link_map* map = nullptr;
	if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
		dlclose(handle);
		return B_ERROR;
	}
	// Loaded before by another name, it keeps that one.
	if (map->l_name != nullptr && byDescriptor == map->l_name)
		table.nameHolders[map->l_addr] = file.Release();
	table.imageIDs.erase(map->l_addr);
	image_id id = table.nextID++;
	table.addOns[id] = AddOn{handle, map->l_addr};
	return id;
}


status_t
unload_add_on(image_id id)
{
	CancelGuard cancelGuard;
	ImageTable& table = Table();
	std::lock_guard<std::recursive_mutex> locker(table.lock);
	auto found = table.addOns.find(id);
	if (found == table.addOns.end())
		return B_BAD_IMAGE_ID;
	void* handle = found->second.handle;
	ElfW(Addr) base = found->second.base;
	table.addOns.erase(found);
	if (dlclose(handle) != 0)
		return B_ERROR;
	auto holder = table.nameHolders.find(base);
	if (holder != table.nameHolders.end()
		&& dl_iterate_phdr(find_base, &base) == 0) {
		close(holder->second);
		table.nameHolders.erase(holder);
	}
	return B_OK;
}


status_t
get_image_symbol(image_id id, const char* name, int32 symbolType,
	void** symbolLocation)
{
	if (name == nullptr || symbolLocation == nullptr)
		return B_BAD_VALUE;

	ImageTable& table = Table();
	std::lock_guard<std::recursive_mutex> locker(table.lock);
	auto found = table.addOns.find(id);
	if (found == table.addOns.end())
		return B_BAD_IMAGE_ID;

	dlerror();
	void* symbol = dlsym(found->second.handle, name);
	if (symbol == nullptr || dlerror() != nullptr)
		return B_ENTRY_NOT_FOUND;

	// Only the image's own symbols, not those of the libraries it uses
	Dl_info owner;
	struct link_map* ownerMap = nullptr;
	if (dladdr1(symbol, &owner, (void**)&ownerMap, RTLD_DL_LINKMAP) != 0
		&& ownerMap != nullptr && ownerMap->l_addr != found->second.base)
		return B_ENTRY_NOT_FOUND;

	if (symbolType == B_SYMBOL_TYPE_TEXT || symbolType == B_SYMBOL_TYPE_DATA) {
		Dl_info where;
		const ElfW(Sym)* entry = nullptr;
		if (dladdr1(symbol, &where, (void**)&entry, RTLD_DL_SYMENT) != 0
			&& entry != nullptr) {
			int type = ELF64_ST_TYPE(entry->st_info);
			bool isCode = type == STT_FUNC || type == STT_GNU_IFUNC;
			if ((symbolType == B_SYMBOL_TYPE_TEXT) != isCode)
				return B_ENTRY_NOT_FOUND;
		}
	}
	*symbolLocation = symbol;
	return B_OK;
}


status_t
_get_image_info(image_id id, image_info* info, size_t size)
{
	if (info == nullptr || size != sizeof(image_info))
		return B_BAD_VALUE;
	ImageTable& table = Table();
	std::lock_guard<std::recursive_mutex> locker(table.lock);
	Search search;
	search.index = -1;
	search.id = id;
	search.info = info;
	dl_iterate_phdr(visit_object, &search);
	return search.found ? (status_t)B_OK : (status_t)B_BAD_IMAGE_ID;
}


status_t
_get_next_image_info(team_id team, int32* cookie, image_info* info,
	size_t size)
{
	if (cookie == nullptr || info == nullptr || size != sizeof(image_info)
		|| *cookie < 0)
		return B_BAD_VALUE;
	if (team != 0 && team != getpid())
		return B_BAD_TEAM_ID;

	ImageTable& table = Table();
	std::lock_guard<std::recursive_mutex> locker(table.lock);
	Search search;
	search.index = *cookie;
	search.id = -1;
	search.info = info;
	dl_iterate_phdr(visit_object, &search);
	if (!search.found)
		return B_BAD_VALUE;
	(*cookie)++;
	return B_OK;
}

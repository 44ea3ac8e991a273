// Loading drivers, publishing their devices and calling their hooks with
// the kernel's rules: free only after every call on the cookie returned,
// and a driver unloaded only once all its devices are freed.
#include <harness/DriverHost.h>

#include "KernelCore.h"

#include <KernelExport.h>
#include <driver_settings.h>
#include <module.h>

#include <private/KernelChecks.h>
#include <private/RootPath.h>

#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace vxkernel {

// Each driver image gets one record of its entry points, its context and a count of its files not
// yet freed. Load() opens the image, checks its symbols and version, runs its init functions and
// publishes its names in a table shared by the program; Device::Open() looks a name up there, asks
// the driver for its hooks and wraps the cookie in an OpenFile. Calls into driver entry points and
// hooks go through CallDriver(), which sets the context to which new areas and semaphores are
// charged. Unload() undoes this in reverse and is refused while the count is above zero.
struct Driver::Data {
	~Data();

	void* image = nullptr;
	// The loaded segments span codeStart up to, but not including, codeEnd; both stay null when
	// the extent cannot be found.
	const char* codeStart = nullptr;
	const char* codeEnd = nullptr;
	DriverContext context;
	// Count of locked ranges before the image was opened. The count is not kept per driver, so the
	// check at unload is a comparison with this value.
	size_t lockedBefore = 0;
	std::vector<module_info*> exportedModules;
	// Raised before the open hook runs and lowered when that hook fails or after the free step. A
	// closed device with a read still running therefore still counts.
	std::atomic<int32> openFiles{0};

	status_t (*initHardware)() = nullptr;
	status_t (*initDriver)() = nullptr;
	void (*uninitDriver)() = nullptr;
	const char** (*publishDevices)() = nullptr;
	device_hooks* (*findDevice)(const char*) = nullptr;
};

// State of one open, guarded by its lock from inFlight down. It moves one way: closed, then
// freeing, then freed. The hooks belong to the driver, so they must not be used once freed is set
// and the image may go.
struct OpenFile {
	Driver* driver;
	Driver::Data* data;
	std::string name;
	device_hooks* hooks;
	void* cookie = nullptr;

	std::mutex lock;
	// Hook calls now running on the cookie, the close hook included; the free hook waits for zero.
	int32 inFlight = 0;
	bool closed = false;
	bool freeing = false;
	bool freed = false;
};

namespace {

struct Publication {
	std::mutex lock;
	std::map<std::string, Driver*> devices;
};


Publication&
ThePublication()
{
	// Never deleted, so code that runs while the program exits still finds it.
	static Publication* publication = new Publication;
	return *publication;
}


std::string
HostPathOf(const std::string& name)
{
	std::string path;
	if (BPrivate::ToHostPath(("/dev/" + name).c_str(), path) != B_OK)
		return "";
	return path;
}


// The extent of the loaded image that holds address.
void
ImageExtent(void* handle, const char** start, const char** end)
{
	struct link_map* map = nullptr;
	if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
		return;
	struct Search {
		ElfW(Addr) base;
		const char* start;
		const char* end;
	} search = {map->l_addr, nullptr, nullptr};
	dl_iterate_phdr([](struct dl_phdr_info* info, size_t, void* data) {
		Search* search = (Search*)data;
		// The load address identifies the image among those the process has loaded; returning 0
		// goes on to the next one.
		if (info->dlpi_addr != search->base)
			return 0;
		for (int i = 0; i < info->dlpi_phnum; i++) {
			const ElfW(Phdr)& header = info->dlpi_phdr[i];
			if (header.p_type != PT_LOAD)
				continue;
			// Segment addresses are relative to the load address: one at 0x1000 with size 0x2000
			// covers base + 0x1000 up to base + 0x3000. The memory size is used, not the file
			// size, so zero-filled data is included.
			const char* from = (const char*)(info->dlpi_addr + header.p_vaddr);
			const char* to = from + header.p_memsz;
			if (search->start == nullptr || from < search->start)
				search->start = from;
			if (search->end == nullptr || to > search->end)
				search->end = to;
		}
		// A nonzero value ends the walk, since the image was found.
		return 1;
	}, &search);
	*start = search.start;
	*end = search.end;
}


// Runs a call into the driver's code as the kernel does: in the driver's
// context, checking that it gives the processor back as it got it.
template<typename Function>
auto
CallDriver(Driver::Data* data, const char* what, Function function)
{
	DriverContextScope scope(&data->context);
	CpuState before = Cpu();
	// The check sits in a destructor so that one template serves functions with and without a
	// result. Being declared after the scope, it is destroyed first and runs while the driver's
	// context is still current.
	struct Check {
		const char* what;
		CpuState before;
		~Check() { CheckCpuAfter(what, before); }
	} check = {what, before};
	return function();
}


// Who made each area and semaphore that a driver's code made and did not
// delete yet. Areas and semaphores made by anyone else (the kernel side,
// the chip models, other drivers) are no driver's leftovers.
struct Makers {
	std::mutex lock;
	std::map<area_id, DriverContext*> areas;
	std::map<sem_id, DriverContext*> semaphores;

	// Area and semaphore ids are both int32, so one map type serves for either kind. The caller
	// must hold the lock for as long as it uses the reference.
	std::map<int32, DriverContext*>& Of(BPrivate::KernelObject kind)
	{
		return kind == BPrivate::kKernelArea ? areas : semaphores;
	}
};


Makers&
TheMakers()
{
	static Makers* makers = new Makers;
	return *makers;
}


// Takes the areas or semaphores that context made out of the record.
std::vector<int32>
TakeMadeBy(BPrivate::KernelObject kind, DriverContext* context)
{
	Makers& makers = TheMakers();
	std::lock_guard<std::mutex> locker(makers.lock);
	std::map<int32, DriverContext*>& made = makers.Of(kind);
	std::vector<int32> ids;
	// erase() returns the next entry, so the walk goes on correctly after a removal.
	for (auto i = made.begin(); i != made.end();) {
		if (i->second == context) {
			ids.push_back(i->first);
			i = made.erase(i);
		} else
			i++;
	}
	return ids;
}


// Reports (and clears away) what the driver left behind.
void
CheckLeftovers(const std::string& path, Driver::Data* data)
{
	const char* name = strrchr(path.c_str(), '/');
	name = name != nullptr ? name + 1 : path.c_str();

	std::map<std::string, int32> modules;
	std::vector<void*> settings;
	{
		// The records are swapped out under the lock and worked through after its release, so the
		// calls that give modules and settings back do not run with it held.
		std::lock_guard<std::mutex> locker(data->context.lock);
		modules.swap(data->context.modulesHeld);
		settings.swap(data->context.settingsOpen);
	}
	for (auto& [module, count] : modules) {
		if (count <= 0)
			continue;
		ReportViolation("driver %s unloaded holding module %s (%d time(s))",
			name, module.c_str(), (int)count);
		// One put for each get still outstanding: a count of 2 gives two calls.
		while (count-- > 0)
			put_module(module.c_str());
	}
	if (int32 devices = DeleteGamePortDevicesOf(&data->context)) {
		ReportViolation("driver %s unloaded leaving %d game port device(s)",
			name, (int)devices);
	}
	for (void* handle : settings) {
		ReportViolation("driver %s unloaded with a settings file open", name);
		unload_driver_settings(handle);
	}
	for (area_id area : TakeMadeBy(BPrivate::kKernelArea, &data->context)) {
		// An id that no longer names an area is skipped without a report.
		area_info info;
		if (get_area_info(area, &info) != B_OK)
			continue;
		ReportViolation("driver %s unloaded leaving area \"%s\"", name,
			info.name);
		delete_area(area);
	}
	for (sem_id semaphore
			: TakeMadeBy(BPrivate::kKernelSemaphore, &data->context)) {
		ReportViolation("driver %s unloaded leaving semaphore %d", name,
			(int)semaphore);
		delete_sem(semaphore);
	}
	// Handlers are matched by the address of their code, so this has to happen while the image is
	// still mapped.
	int32 handlers = RemoveHandlersWithin(data->codeStart, data->codeEnd);
	if (handlers > 0) {
		ReportViolation("driver %s unloaded leaving %d interrupt handler(s) "
			"installed", name, (int)handlers);
	}
	if (LockedRangeCount() > data->lockedBefore) {
		ReportViolation("driver %s unloaded leaving memory locked", name);
	}
}

}	// namespace


void
RecordMaker(BPrivate::KernelObject kind, int32 id)
{
	// Objects made while no driver context is current stay out of the record and are never
	// reported as leftovers.
	DriverContext* context = CurrentDriverContext();
	if (context == nullptr)
		return;
	Makers& makers = TheMakers();
	std::lock_guard<std::mutex> locker(makers.lock);
	makers.Of(kind)[id] = context;
}


void
ForgetMaker(BPrivate::KernelObject kind, int32 id)
{
	Makers& makers = TheMakers();
	std::lock_guard<std::mutex> locker(makers.lock);
	// Erasing an id that was not recorded does nothing, so this may be called for objects of any
	// maker.
	makers.Of(kind).erase(id);
}


Driver::Data::~Data()
{
	// Nothing made later at this context's address is taken for its
	TakeMadeBy(BPrivate::kKernelArea, &context);
	TakeMadeBy(BPrivate::kKernelSemaphore, &context);
}


void
PublishDevice(const std::string& name, Driver* driver)
{
	Publication& publication = ThePublication();
	{
		std::lock_guard<std::mutex> locker(publication.lock);
		// The latest driver to publish a name takes it over. The earlier one no longer owns the
		// entry, and unpublishing it leaves the name alone.
		publication.devices[name] = driver;
	}
	// An entry in the root's device folder, so that the name is listed: the
	// socket through which the other programs of the root reach the device
	std::string path = HostPathOf(name);
	// Without a host path the device can still be opened by name in this program, but it gets no
	// entry in the folder.
	if (path.empty())
		return;
	std::error_code error;
	std::filesystem::create_directories(
		std::filesystem::path(path).parent_path(), error);
	ServeDevice(name, path);
	// When no socket could be made, an empty file keeps the name listed. The link itself is
	// examined, not its target, so a dangling link also counts as present.
	if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
		std::ofstream(path).close();
}


void
UnpublishDevices(Driver* driver)
{
	Publication& publication = ThePublication();
	std::vector<std::string> names;
	{
		// Names are collected first because stopping a listener joins its thread and removing
		// files takes time; lookups need not wait for either.
		std::lock_guard<std::mutex> locker(publication.lock);
		for (auto i = publication.devices.begin();
				i != publication.devices.end();) {
			if (i->second == driver) {
				names.push_back(i->first);
				i = publication.devices.erase(i);
			} else
				i++;
		}
	}
	std::string top = HostPathOf("");
	for (const std::string& name : names) {
		StopServingDevice(name);
		std::string path = HostPathOf(name);
		if (path.empty())
			continue;
		std::error_code error;
		std::filesystem::remove(path, error);
		// Folders the names made, when empty now
		std::filesystem::path folder = std::filesystem::path(path).parent_path();
		// Climbs while the folder is longer than the device folder's own path and empty. For
		// "audio/old/x" it tries "audio/old", then "audio", then stops. An error makes is_empty()
		// false, which ends the loop too.
		while (!top.empty() && folder.string().size() > top.size()
			&& std::filesystem::is_empty(folder, error)) {
			std::filesystem::remove(folder, error);
			folder = folder.parent_path();
		}
	}
}


// The table does not own the driver, so the pointer is good just as long as its owner keeps it.
Driver*
DriverForDevice(const std::string& name)
{
	Publication& publication = ThePublication();
	std::lock_guard<std::mutex> locker(publication.lock);
	auto found = publication.devices.find(name);
	return found != publication.devices.end() ? found->second : nullptr;
}


std::vector<std::string>
AllPublishedDevices()
{
	Publication& publication = ThePublication();
	std::lock_guard<std::mutex> locker(publication.lock);
	std::vector<std::string> names;
	for (const auto& entry : publication.devices)
		names.push_back(entry.first);
	return names;
}


// #pragma mark - Driver


Driver::Driver()
	:
	fData(std::make_unique<Data>())
{
}


Driver::~Driver()
{
	// A load that failed has already cleared the image, so nothing is unloaded a second time.
	if (fData->image != nullptr && Unload() != B_OK) {
		ReportViolation("driver %s destroyed with devices still open",
			fPath.c_str());
	}
}


// Steps run from the cheapest check to the most visible effect: symbols, version, init_hardware,
// init_driver, modules, names. The caller's pointer is set only on success.
status_t
Driver::Load(const char* path, std::unique_ptr<Driver>* driver)
{
	if (path == nullptr || driver == nullptr)
		return B_BAD_VALUE;
	if (CurrentMachine() == nullptr)
		return B_NO_INIT;

	std::unique_ptr<Driver> loaded(new Driver);
	loaded->fPath = path;
	Data* data = loaded->fData.get();
	// Taken before dlopen(), which may already run constructors of the driver.
	data->lockedBefore = LockedRangeCount();

	// Unresolved symbols fail here instead of at a later call, and the image's own symbols stay
	// local, because every driver exports the same names.
	data->image = dlopen(path, RTLD_NOW | RTLD_LOCAL);
	if (data->image == nullptr) {
		fprintf(stderr, "cannot load driver %s: %s\n", path, dlerror());
		return B_BAD_IMAGE_ID;
	}
	data->context.image = data->image;
	ImageExtent(data->image, &data->codeStart, &data->codeEnd);

	int32* version = (int32*)dlsym(data->image, "api_version");
	data->initHardware = (status_t (*)())dlsym(data->image, "init_hardware");
	data->initDriver = (status_t (*)())dlsym(data->image, "init_driver");
	data->uninitDriver = (void (*)())dlsym(data->image, "uninit_driver");
	data->publishDevices = (const char** (*)())dlsym(data->image,
		"publish_devices");
	data->findDevice = (device_hooks* (*)(const char*))dlsym(data->image,
		"find_device");
	// For failures after the image is open. Leftovers are handled before dlclose(), and
	// uninit_driver is not called, even when init_driver was the step that failed.
	auto fail = [&](status_t status) {
		CheckLeftovers(loaded->fPath, data);
		dlclose(data->image);
		data->image = nullptr;
		return status;
	};
	if (version == nullptr || data->initDriver == nullptr
		|| data->publishDevices == nullptr || data->findDevice == nullptr)
		return fail(B_MISSING_SYMBOL);
	if (*version != B_CUR_DRIVER_API_VERSION)
		return fail(B_BAD_VALUE);

	// This entry point is optional; when present, a status other than B_OK ends the load before
	// init_driver.
	if (data->initHardware != nullptr) {
		status_t status = CallDriver(data, "init_hardware",
			[&] { return data->initHardware(); });
		if (status != B_OK)
			return fail(status);
	}
	status_t status = CallDriver(data, "init_driver",
		[&] { return data->initDriver(); });
	if (status != B_OK)
		return fail(status);

	// An optional table ended by a null pointer. The entries live in the image, so Unload() must
	// unregister them before closing it.
	if (module_info** modules = (module_info**)dlsym(data->image, "modules")) {
		for (; *modules != nullptr; modules++) {
			CurrentMachine()->RegisterModule(*modules);
			data->exportedModules.push_back(*modules);
		}
	}
	loaded->Republish();
	*driver = std::move(loaded);
	return B_OK;
}


void
Driver::Republish()
{
	// Old names go first, so one the driver no longer lists disappears. Files already open keep
	// working, as they hold the hooks themselves.
	UnpublishDevices(this);
	fDevices.clear();
	const char** names = CallDriver(fData.get(), "publish_devices",
		[&] { return fData->publishDevices(); });
	for (; names != nullptr && *names != nullptr; names++) {
		fDevices.push_back(*names);
		PublishDevice(*names, this);
	}
}


status_t
Driver::Unload()
{
	Data* data = fData.get();
	if (data->image == nullptr)
		return B_NO_INIT;
	// Refused before anything is changed, so the driver stays published and usable and the caller
	// may try again.
	if (data->openFiles.load() > 0)
		return B_BUSY;

	// Names go first so that lookups stop finding the driver. uninit_driver comes before the
	// leftover check, since what it releases is not left behind, and the image closes last because
	// the steps before it still use its code and data.
	UnpublishDevices(this);
	fDevices.clear();
	for (module_info* module : data->exportedModules)
		CurrentMachine()->UnregisterModule(module);
	data->exportedModules.clear();
	if (data->uninitDriver != nullptr)
		CallDriver(data, "uninit_driver", [&] { data->uninitDriver(); });
	CheckLeftovers(fPath, data);
	dlclose(data->image);
	data->image = nullptr;
	return B_OK;
}


void*
Driver::Symbol(const char* name) const
{
	return fData->image != nullptr ? dlsym(fData->image, name) : nullptr;
}


// #pragma mark - Device


namespace {

// With the file's lock held: free the cookie once closed and idle.
void
FreeWhenIdle(OpenFile& file, std::unique_lock<std::mutex>& locker)
{
	if (!file.closed || file.inFlight > 0 || file.freeing || file.freed)
		return;
	// Set before the lock is dropped for the hook, so another thread that arrives meanwhile
	// returns above and the cookie is freed once.
	file.freeing = true;
	locker.unlock();
	if (file.hooks->free != nullptr) {
		CallDriver(file.data, "free hook",
			[&] { return file.hooks->free(file.cookie); });
	}
	locker.lock();
	file.freed = true;
	// Comes last, after the hook has returned: from here on Unload() may close the image.
	file.data->openFiles--;
}


template<typename Function>
status_t
CallHook(OpenFile& file, const char* what, Function function)
{
	{
		// The closed test and the count share one hold of the lock, so a close cannot slip between
		// them and free the cookie under this call.
		std::lock_guard<std::mutex> locker(file.lock);
		if (file.closed)
			return B_FILE_ERROR;
		file.inFlight++;
	}
	// The hook runs without the file's lock, so calls on one cookie may overlap and Close() can
	// get in while a read blocks.
	status_t status = CallDriver(file.data, what, function);
	std::unique_lock<std::mutex> locker(file.lock);
	file.inFlight--;
	FreeWhenIdle(file, locker);
	return status;
}

}	// namespace


Device::Device(std::shared_ptr<OpenFile> file)
	:
	fFile(file)
{
}


Device::~Device()
{
	if (!Closed())
		Close();
}


status_t
Device::Open(const char* path, uint32 flags, std::unique_ptr<Device>* device)
{
	if (path == nullptr || device == nullptr || strncmp(path, "/dev/", 5) != 0)
		return B_BAD_VALUE;
	// Skips the five characters of "/dev/": "/dev/audio/old/x" becomes "audio/old/x", the form in
	// which names are published.
	std::string name = path + 5;
	Driver* driver = DriverForDevice(name);
	if (driver == nullptr)
		return B_ENTRY_NOT_FOUND;
	Driver::Data* data = driver->fData.get();

	device_hooks* hooks = CallDriver(data, "find_device",
		[&] { return data->findDevice(name.c_str()); });
	if (hooks == nullptr || hooks->open == nullptr)
		return B_ENTRY_NOT_FOUND;

	auto file = std::make_shared<OpenFile>();
	file->driver = driver;
	file->data = data;
	file->name = name;
	file->hooks = hooks;
	// Counted before the hook runs, so an Unload() during a slow open gets B_BUSY.
	data->openFiles++;
	status_t status = CallDriver(data, "open hook",
		[&] { return hooks->open(file->name.c_str(), flags, &file->cookie); });
	// A failed open leaves no file: neither the close hook nor the free hook is called for its
	// cookie.
	if (status != B_OK) {
		data->openFiles--;
		return status;
	}
	device->reset(new Device(file));
	return B_OK;
}


status_t
Device::Read(off_t position, void* buffer, size_t* length)
{
	OpenFile& file = *fFile;
	// Tested before the closed state, so a driver without this hook gives B_NOT_ALLOWED even on a
	// closed device.
	if (file.hooks->read == nullptr)
		return B_NOT_ALLOWED;
	return CallHook(file, "read hook",
		[&] { return file.hooks->read(file.cookie, position, buffer, length); });
}


status_t
Device::Write(off_t position, const void* buffer, size_t* length)
{
	OpenFile& file = *fFile;
	if (file.hooks->write == nullptr)
		return B_NOT_ALLOWED;
	return CallHook(file, "write hook", [&] {
		return file.hooks->write(file.cookie, position, buffer, length);
	});
}


status_t
Device::Control(uint32 op, void* argument, size_t length)
{
	OpenFile& file = *fFile;
	if (file.hooks->control == nullptr)
		return B_DEV_INVALID_IOCTL;
	return CallHook(file, "control hook", [&] {
		return file.hooks->control(file.cookie, op, argument, length);
	});
}


status_t
Device::Close()
{
	OpenFile& file = *fFile;
	{
		std::lock_guard<std::mutex> locker(file.lock);
		if (file.closed)
			return B_FILE_ERROR;
		// From here new calls get B_FILE_ERROR while running ones finish. Close() counts itself as
		// well, so a call that ends during the close hook cannot free the cookie. With one read
		// running the count goes from 1 to 2, back to 1 after the close hook, and the read frees
		// the cookie on bringing it to 0.
		file.closed = true;
		file.inFlight++;
	}
	status_t status = B_OK;
	if (file.hooks->close != nullptr) {
		status = CallDriver(file.data, "close hook",
			[&] { return file.hooks->close(file.cookie); });
	}
	std::unique_lock<std::mutex> locker(file.lock);
	file.inFlight--;
	FreeWhenIdle(file, locker);
	return status;
}


bool
Device::Closed() const
{
	std::lock_guard<std::mutex> locker(fFile->lock);
	return fFile->closed;
}


// Can still be false after Close() returned, while another call is running; the last one out frees
// the cookie.
bool
Device::Freed() const
{
	std::lock_guard<std::mutex> locker(fFile->lock);
	return fFile->freed;
}

}	// namespace vxkernel

// Memory as devices see it: 32-bit bus addresses of locked memory (one
// run for a contiguous area, scattered pages otherwise), the mapping of
// devices' memory ranges, and the register accessors the models observe.
#include "KernelCore.h"

#include <KernelExport.h>
#include <mmio.h>

#include <harness/ChipModel.h>

#include <string.h>
#include <sys/mman.h>

#include <shared_mutex>

using namespace vxkernel;

namespace {

// Gives drivers simulated 32-bit bus addresses for their locked memory and passes register
// accesses to the device models. get_memory_map() turns host memory into bus runs taken from two
// free lists, and BusAccess() walks the same runs back from a bus address to host bytes.
// map_physical_memory() makes an area over a model's memory range; the mmio accessors look their
// address up among these mappings and reach shared device memory or the model's handlers. One
// Memory object holds this state: `lock` guards the runs and locked ranges, `mappingLock` the
// mappings. ForgetArea() removes an area from both.
const uint32 kLowStart = 0x00100000;
const uint32 kLowEnd = 0x01000000;		// below 16 MB
const uint32 kHighStart = 0x01000000;
const uint32 kHighEnd = 0xe0000000;

// Keyed in `runs` by its first bus address. Just `size` bytes translate to host memory, while
// `reserved` is what goes back to the free list, so an access into the gap after a lone page
// matches no run.
struct BusRun {
	uint32 size;
	char* host;
	area_id area;		// -1: pages locked with lock_memory()
	uint32 reserved;	// bus bytes taken, with the gap after a lone page
};

// Whole pages, as PagesOf() rounds them. There is one entry per lock_memory() call, so a range
// locked twice needs two unlocks.
struct LockedRange {
	char* start;
	size_t size;
};

// Where a host range lies within a device's BAR. An accessor gets its register offset as (address
// - host) + barOffset.
struct Mapping {
	char* host;
	size_t size;
	area_id area;
	PciModel* model;
	int bar;
	uint32 barOffset;
};

struct Memory {
	std::mutex lock;
	// Free bus ranges by start
	std::map<uint32, uint32> freeLow;
	std::map<uint32, uint32> freeHigh;
	std::map<uint32, BusRun> runs;
	// Bus starts in the order of the area's memory; get_memory_map() counts offsets through them
	// in this order.
	std::map<area_id, std::vector<uint32>> areaRuns;
	std::map<char*, uint32> lockedPages;	// host page -> bus page
	std::vector<LockedRange> locked;

	// Shared by the accessors, exclusive while a mapping is added or removed.
	std::shared_mutex mappingLock;
	std::map<char*, Mapping> mappings;

	Memory()
	{
		freeLow[kLowStart] = kLowEnd - kLowStart;
		freeHigh[kHighStart] = kHighEnd - kHighStart;
	}
};


Memory&
TheMemory()
{
	// The object is not destroyed at exit, so its locks and maps stay usable while static
	// destructors run.
	static Memory* memory = new Memory;
	return *memory;
}


// With the lock held. 0 when the range is used up.
uint32
AllocateBus(std::map<uint32, uint32>& free, uint32 size)
{
	// First fit, lowest address first. Taking 0x2000 from a free range of 0x5000 at 0x01000000
	// returns 0x01000000 and leaves 0x3000 at 0x01002000.
	for (auto i = free.begin(); i != free.end(); i++) {
		if (i->second < size)
			continue;
		// Copied out first, since the erase below invalidates the iterator.
		uint32 start = i->first;
		uint32 left = i->second - size;
		free.erase(i);
		if (left > 0)
			free[start + size] = left;
		return start;
	}
	// Neither range begins at 0, so this cannot be mistaken for an address.
	return 0;
}


// With the lock held. Joins the returned range with its free neighbours, without which contiguous
// areas would soon find no range large enough.
void
FreeBus(uint32 start, uint32 size)
{
	Memory& memory = TheMemory();
	// The start alone tells which list it came from. The two lists meet at 16 MB but are separate
	// maps, so ranges do not merge across that line.
	auto& free = start < kLowEnd ? memory.freeLow : memory.freeHigh;
	// The following range is merged first, so that the previous one then takes in the enlarged
	// size. With 0x2000 free at 0x01000000 and 0x1000 free at 0x01004000, freeing 0x2000 at
	// 0x01002000 leaves one range of 0x5000.
	auto next = free.lower_bound(start);
	if (next != free.end() && start + size == next->first) {
		size += next->second;
		next = free.erase(next);
	}
	if (next != free.begin()) {
		auto previous = std::prev(next);
		if (previous->first + previous->second == start) {
			previous->second += size;
			return;
		}
	}
	free[start] = size;
}


// With the lock held. The caller removes the start from areaRuns or lockedPages itself; an unknown
// start is ignored.
void
DropRun(uint32 start)
{
	Memory& memory = TheMemory();
	auto found = memory.runs.find(start);
	if (found == memory.runs.end())
		return;
	FreeBus(start, found->second.reserved);
	memory.runs.erase(found);
}


// With the lock held: the bus runs of an area, made on first use.
const std::vector<uint32>*
RunsOfArea(const area_info& info)
{
	Memory& memory = TheMemory();
	// Runs made earlier are reused, so an area keeps its bus addresses between calls. The returned
	// pointer is into the map and holds until ForgetArea() erases the entry.
	auto found = memory.areaRuns.find(info.area);
	if (found != memory.areaRuns.end())
		return &found->second;

	std::vector<uint32> starts;
	if (info.lock == B_CONTIGUOUS || info.lock == B_LOMEM) {
		uint32 start = AllocateBus(info.lock == B_LOMEM ? memory.freeLow
			: memory.freeHigh, info.size);
		if (start == 0)
			return nullptr;
		memory.runs[start] = {(uint32)info.size, (char*)info.address, info.area,
			(uint32)info.size};
		starts.push_back(start);
	} else {
		// Scattered pages, a page apart, so that no driver takes them for
		// one run
		for (size_t offset = 0; offset < info.size; offset += B_PAGE_SIZE) {
			// Two pages are taken but one is registered. From an untouched list with 4 KB pages
			// the starts are 0x01000000, 0x01002000, 0x01004000 and so on.
			uint32 start = AllocateBus(memory.freeHigh, 2 * B_PAGE_SIZE);
			if (start == 0) {
				// All or nothing: the pages made so far go back, and with no areaRuns entry yet a
				// later call starts afresh.
				for (uint32 made : starts)
					DropRun(made);
				return nullptr;
			}
			memory.runs[start] = {B_PAGE_SIZE, (char*)info.address + offset,
				info.area, 2 * B_PAGE_SIZE};
			starts.push_back(start);
		}
	}
	return &(memory.areaRuns[info.area] = starts);
}


// With the lock held. One locked range has to cover the whole span; adjoining ranges are not added
// up.
bool
IsLocked(const char* start, size_t size)
{
	for (const LockedRange& range : TheMemory().locked) {
		if (start >= range.start && start + size <= range.start + range.size)
			return true;
	}
	return false;
}


// With the lock held: the bus page of a locked page.
uint32
BusOfLockedPage(char* page)
{
	Memory& memory = TheMemory();
	auto found = memory.lockedPages.find(page);
	if (found != memory.lockedPages.end())
		return found->second;
	uint32 start = AllocateBus(memory.freeHigh, 2 * B_PAGE_SIZE);
	if (start == 0)
		return 0;
	// The area of -1 makes BusAccess() skip its check that the area still exists.
	memory.runs[start] = {B_PAGE_SIZE, page, -1, 2 * B_PAGE_SIZE};
	memory.lockedPages[page] = start;
	return start;
}


// Rounds down by clearing the low bits, which relies on B_PAGE_SIZE being a power of two.
char*
PageOf(const void* address)
{
	return (char*)((uintptr_t)address & ~(uintptr_t)(B_PAGE_SIZE - 1));
}


// Mapping of an address; false when none.
bool
FindMapping(const volatile void* address, size_t size, Mapping* mapping)
{
	Memory& memory = TheMemory();
	std::shared_lock<std::shared_mutex> locker(memory.mappingLock);
	char* at = (char*)const_cast<void*>(address);
	// upper_bound() finds the first mapping that starts after the address, so the one before it is
	// the sole candidate.
	auto found = memory.mappings.upper_bound(at);
	if (found == memory.mappings.begin())
		return false;
	found--;
	// The whole access has to fit, not just its first byte.
	if (at + size > found->second.host + found->second.size)
		return false;
	*mapping = found->second;
	return true;
}


// Whether an access, given by its offset in the BAR, lies wholly in the window of the device's own
// memory. There the host pages are real and can be touched without asking the model.
bool
InDeviceMemory(const Mapping& mapping, uint32 offset, int size)
{
	PciModel* model = mapping.model;
	if (model->_DeviceMemoryBar() != mapping.bar || model->DeviceMemory() == nullptr)
		return false;
	uint32 start = model->_DeviceMemoryOffset();
	return offset >= start
		&& offset + size <= start + model->_DeviceMemoryWindow();
}


template<typename Type>
Type
Read(const volatile void* address)
{
	Mapping mapping;
	if (!FindMapping(address, sizeof(Type), &mapping)) {
		ReportViolation("register read of %p outside every mapped device "
			"range", const_cast<void*>(address));
		// All ones in the width asked, as a bus gives when nothing answers.
		return (Type)~0;
	}
	// Reported, but still carried out below.
	if ((uintptr_t)address % sizeof(Type) != 0) {
		ReportViolation("%d-byte register read at %p: misaligned",
			(int)sizeof(Type), const_cast<void*>(address));
	}
	// With a mapping that begins 0x1000 into the BAR, a read at host + 0x10 has offset 0x1010.
	uint32 offset = (char*)const_cast<void*>(address) - mapping.host
		+ mapping.barOffset;
	if (InDeviceMemory(mapping, offset, sizeof(Type)))
		return *(const volatile Type*)address;
	// Register handlers of a model run one at a time; the device memory path above does not take
	// this lock.
	std::lock_guard<std::recursive_mutex> locker(mapping.model->Lock());
	return (Type)mapping.model->ReadMemory(mapping.bar, offset, sizeof(Type));
}


// Goes the same way as Read(): a write outside the mappings is reported and dropped, a misaligned
// one is reported and carried out.
template<typename Type>
void
Write(volatile void* address, Type value)
{
	Mapping mapping;
	if (!FindMapping(address, sizeof(Type), &mapping)) {
		ReportViolation("register write of %p outside every mapped device "
			"range", const_cast<void*>(address));
		return;
	}
	if ((uintptr_t)address % sizeof(Type) != 0) {
		ReportViolation("%d-byte register write at %p: misaligned",
			(int)sizeof(Type), const_cast<void*>(address));
	}
	uint32 offset = (char*)const_cast<void*>(address) - mapping.host
		+ mapping.barOffset;
	if (InDeviceMemory(mapping, offset, sizeof(Type))) {
		*(volatile Type*)address = value;
		return;
	}
	std::lock_guard<std::recursive_mutex> locker(mapping.model->Lock());
	mapping.model->WriteMemory(mapping.bar, offset, sizeof(Type), value);
}

}	// namespace


namespace vxkernel {

void
ForgetArea(area_id area)
{
	Memory& memory = TheMemory();
	{
		std::lock_guard<std::mutex> locker(memory.lock);
		auto found = memory.areaRuns.find(area);
		if (found != memory.areaRuns.end()) {
			// DropRun() leaves areaRuns alone, so this list stays intact while it is walked.
			for (uint32 start : found->second)
				DropRun(start);
			memory.areaRuns.erase(found);
		}
	}
	std::unique_lock<std::shared_mutex> locker(memory.mappingLock);
	std::erase_if(memory.mappings,
		[&](const auto& entry) { return entry.second.area == area; });
}


// Copies between a device's buffer and the memory behind a bus address; `write` is the device's
// view, so true changes host memory. A transfer may cross adjoining runs. If it meets an address
// without a run, it fails there and the bytes before that stay copied.
status_t
BusAccess(const char* who, uint32 busAddress, void* buffer, size_t size,
	bool write)
{
	Memory& memory = TheMemory();
	// Held over the whole copy, so that no run is dropped halfway.
	std::lock_guard<std::mutex> locker(memory.lock);
	char* data = (char*)buffer;
	uint32 at = busAddress;
	size_t left = size;
	while (left > 0) {
		auto found = memory.runs.upper_bound(at);
		bool valid = found != memory.runs.begin();
		if (valid) {
			found--;
			valid = at < found->first + found->second.size;
		}
		if (valid && found->second.area >= 0) {
			// An area that went away takes its bus addresses with it
			valid = area_for(found->second.host) == found->second.area;
		}
		if (!valid) {
			ReportViolation("%s: DMA %s bus address 0x%08x, where no locked "
				"memory is", who, write ? "to" : "from", (unsigned)at);
			return B_BAD_ADDRESS;
		}
		size_t offset = at - found->first;
		// For 0x200 bytes at 0x01000f00 in a lone 4 KB page, the first chunk is 0x100; the next
		// address, 0x01001000, is in the gap and the call fails.
		size_t chunk = std::min<size_t>(left, found->second.size - offset);
		if (write)
			memcpy(found->second.host + offset, data, chunk);
		else
			memcpy(data, found->second.host + offset, chunk);
		data += chunk;
		at += chunk;
		left -= chunk;
	}
	return B_OK;
}


size_t
LockedRangeCount()
{
	Memory& memory = TheMemory();
	std::lock_guard<std::mutex> locker(memory.lock);
	return memory.locked.size();
}


area_id
MapDeviceRange(const char* name, uint32 busAddress, size_t size,
	void** address)
{
	// The model whose memory range holds the whole request
	PciModel* model = nullptr;
	int bar = -1;
	for (int index = 0; model == nullptr; index++) {
		PciModel* candidate = PciDevice(index);
		if (candidate == nullptr)
			break;
		for (int i = 0; i < 6; i++) {
			uint32 base = candidate->BarAddress(i);
			uint32 length = candidate->BarSize(i);
			// The sums are 64 bits wide: a range of 0x1000 at 0xfffff000 would end at 0 in 32 bits
			// and fail the test.
			if (length != 0 && candidate->BarKindOf(i) == kMemoryBar
				&& busAddress >= base
				&& (uint64)busAddress + size <= (uint64)base + length) {
				model = candidate;
				bar = i;
				break;
			}
		}
	}
	if (model == nullptr)
		return B_BAD_ADDRESS;

	void* host = nullptr;
	area_id area = create_area(name, &host, B_ANY_ADDRESS, size, B_NO_LOCK,
		B_READ_AREA | B_WRITE_AREA);
	if (area < 0)
		return area;
	// Registers fault when touched directly: they are reached through
	// the accessors only
	mprotect(host, size, PROT_NONE);
	uint32 barOffset = busAddress - model->BarAddress(bar);
	if (model->_DeviceMemoryFd() >= 0 && model->_DeviceMemoryBar() == bar) {
		uint32 memorySize = model->DeviceMemorySize();
		uint32 first = model->_DeviceMemoryOffset();
		uint32 last = first + model->_DeviceMemoryWindow();
		// The device's memory repeats through its window, so each copy maps the same file again.
		// Take memory of 0x10000, a window from 0, and a request for 0x10000 at barOffset 0x18000:
		// the second copy supplies 0x18000 to 0x20000 from file offset 0x8000, the third 0x20000
		// to 0x28000 from file offset 0.
		for (uint32 copy = first; copy < last; copy += memorySize) {
			uint32 from = std::max(copy, barOffset);
			uint32 to = std::min<uint64>(copy + memorySize,
				(uint64)barOffset + size);
			if (from >= to)
				continue;
			// MAP_FIXED replaces the inaccessible pages in place, so the area keeps its address.
			void* at = mmap((char*)host + (from - barOffset), to - from,
				PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
				model->_DeviceMemoryFd(), from - copy);
			if (at == MAP_FAILED) {
				delete_area(area);
				return B_NO_MEMORY;
			}
		}
	}
	Memory& memory = TheMemory();
	{
		// Entered last, so an accessor cannot find a range whose pages are still being set up.
		std::unique_lock<std::shared_mutex> locker(memory.mappingLock);
		memory.mappings[(char*)host] = {(char*)host, size, area, model, bar,
			barOffset};
	}
	*address = host;
	return area;
}

}	// namespace vxkernel


// #pragma mark - Kernel calls


// The whole pages that hold numBytes at address.
static LockedRange
PagesOf(void* address, size_t numBytes)
{
	char* start = PageOf(address);
	// The last byte decides the last page: 0x20 bytes at 0x1ff0 give 0x1000 to 0x3000. A size of 0
	// would break this, so callers refuse it first.
	char* end = PageOf((char*)address + numBytes - 1) + B_PAGE_SIZE;
	return {start, (size_t)(end - start)};
}


// Just records the pages; bus addresses are given out when get_memory_map() first asks for them.
status_t
lock_memory(void* address, size_t numBytes, uint32 flags)
{
	(void)flags;
	if (address == nullptr || numBytes == 0)
		return B_BAD_VALUE;
	Memory& memory = TheMemory();
	std::lock_guard<std::mutex> locker(memory.lock);
	memory.locked.push_back(PagesOf(address, numBytes));
	return B_OK;
}


// The range has to round to the same pages as an earlier lock_memory() call. One such entry is
// removed per call.
status_t
unlock_memory(void* address, size_t numBytes, uint32 flags)
{
	(void)flags;
	if (address == nullptr || numBytes == 0)
		return B_BAD_VALUE;
	LockedRange pages = PagesOf(address, numBytes);
	char* start = pages.start;
	char* end = pages.start + pages.size;
	Memory& memory = TheMemory();
	std::lock_guard<std::mutex> locker(memory.lock);
	auto found = std::find_if(memory.locked.begin(), memory.locked.end(),
		[&](const LockedRange& range) {
			return range.start == start && range.size == pages.size;
		});
	if (found == memory.locked.end()) {
		ReportViolation("unlock_memory of %p (%zu bytes), which is not locked",
			address, numBytes);
		return B_BAD_VALUE;
	}
	// Has to go before the loop, or the range would still count as covering its own pages.
	memory.locked.erase(found);
	// Pages no other lock covers lose their bus addresses
	for (char* page = start; page < end; page += B_PAGE_SIZE) {
		if (IsLocked(page, B_PAGE_SIZE))
			continue;
		auto pageFound = memory.lockedPages.find(page);
		if (pageFound != memory.lockedPages.end()) {
			DropRun(pageFound->second);
			memory.lockedPages.erase(pageFound);
		}
	}
	return B_OK;
}


status_t
get_memory_map(const void* address, ulong numBytes, physical_entry* table,
	long numEntries)
{
	if (address == nullptr || numBytes == 0 || table == nullptr
		|| numEntries <= 0)
		return B_BAD_VALUE;
	if (CallFails(Machine::kGetMemoryMap))
		return B_NO_MEMORY;

	const char* start = (const char*)address;
	std::vector<physical_entry> entries;
	// Joins a chunk to the previous entry when their bus addresses adjoin.
	auto add = [&](uint32 bus, size_t size) {
		if (!entries.empty()
			&& entries.back().address + entries.back().size == bus)
			entries.back().size += size;
		else
			entries.push_back({bus, size});
	};

	area_info info;
	area_id area = area_for(const_cast<void*>(address));
	bool inArea = area >= 0 && get_area_info(area, &info) == B_OK;
	Memory& memory = TheMemory();
	std::lock_guard<std::mutex> locker(memory.lock);
	// An area created with its memory locked needs no lock_memory(); other memory does.
	if (inArea && info.lock != B_NO_LOCK && info.lock != B_LAZY_LOCK) {
		if (start + numBytes > (char*)info.address + info.size)
			return B_BAD_VALUE;
		const std::vector<uint32>* runs = RunsOfArea(info);
		if (runs == nullptr)
			return B_NO_MEMORY;
		size_t offset = start - (char*)info.address;
		size_t left = numBytes;
		for (uint32 run : *runs) {
			const BusRun& busRun = memory.runs[run];
			// Skips runs before the address. At offset 0x2100 in scattered 4 KB pages, two runs
			// are passed and the third is used from 0x100; later runs start at 0.
			if (offset >= busRun.size) {
				offset -= busRun.size;
				continue;
			}
			size_t chunk = std::min<size_t>(left, busRun.size - offset);
			add(run + offset, chunk);
			left -= chunk;
			offset = 0;
			if (left == 0)
				break;
		}
	} else {
		if (!IsLocked(start, numBytes)) {
			ReportViolation("get_memory_map of %p (%lu bytes), which is not "
				"locked", address, numBytes);
			return B_BAD_VALUE;
		}
		const char* at = start;
		size_t left = numBytes;
		while (left > 0) {
			char* page = PageOf(at);
			uint32 bus = BusOfLockedPage(page);
			if (bus == 0)
				return B_NO_MEMORY;
			size_t offset = at - page;
			size_t chunk = std::min<size_t>(left, B_PAGE_SIZE - offset);
			add(bus + offset, chunk);
			at += chunk;
			left -= chunk;
		}
	}

	// Entries beyond the table are cut off without an error. The zero entry that ends the list is
	// written just when there is room for it.
	long count = std::min<long>(numEntries, entries.size());
	for (long i = 0; i < count; i++)
		table[i] = entries[i];
	if (count < numEntries)
		table[count] = {0, 0};
	return B_OK;
}


area_id
map_physical_memory(const char* name, void* physicalAddress, size_t numBytes,
	uint32 addressSpec, uint32 protection, void** virtualAddress)
{
	(void)protection;
	// The pointer carries a bus address, not a host one, so it has to fit in 32 bits.
	if (virtualAddress == nullptr || numBytes == 0
		|| (uintptr_t)physicalAddress % B_PAGE_SIZE != 0
		|| numBytes % B_PAGE_SIZE != 0
		|| (uintptr_t)physicalAddress > 0xffffffffu)
		return B_BAD_VALUE;
	if (addressSpec != B_ANY_KERNEL_ADDRESS && addressSpec != B_ANY_ADDRESS)
		return B_BAD_VALUE;
	if (CallFails(Machine::kMapPhysicalMemory))
		return B_NO_MEMORY;
	return MapDeviceRange(name, (uint32)(uintptr_t)physicalAddress, numBytes,
		virtualAddress);
}


uint8
mmio_read8(const volatile void* address)
{
	return Read<uint8>(address);
}


uint16
mmio_read16(const volatile void* address)
{
	return Read<uint16>(address);
}


uint32
mmio_read32(const volatile void* address)
{
	return Read<uint32>(address);
}


void
mmio_write8(volatile void* address, uint8 value)
{
	Write<uint8>(address, value);
}


void
mmio_write16(volatile void* address, uint16 value)
{
	Write<uint16>(address, value);
}


void
mmio_write32(volatile void* address, uint32 value)
{
	Write<uint32>(address, value);
}

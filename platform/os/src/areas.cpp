// Areas of the team: named, page-aligned anonymous memory that stays where
// it was made.
#include <OS.h>

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include <private/KernelChecks.h>

#include "ThreadRegistry.h"

using namespace BPrivate;

namespace {

// Each area is one anonymous mmap() mapping, recorded in a table under an id that is never looked
// up without the table's mutex. create_area() maps first and records after; resize_area() and
// delete_area() change the mapping and its record together under the lock. Lookups by name or
// address walk the table in id order. The hooks that may block or hear of changes are called with
// the mutex free, since it is not recursive and a hook that asks about areas would deadlock.
struct Area {
	area_id id;
	char name[B_OS_NAME_LENGTH];
	char* address;
	size_t size;
	uint32 lock;
	uint32 protection;
};

// The mutex guards both the map and nextID.
struct AreaTable {
	std::mutex lock;
	std::map<area_id, Area> areas;
	area_id nextID = 1;
};


// Allocated once and never freed, so areas still work while static objects are destroyed at exit.
AreaTable&
Areas()
{
	static AreaTable* table = new AreaTable;
	return *table;
}


// With neither bit set the result is PROT_NONE: the range is reserved, but touching it faults.
int
protection_flags(uint32 protection)
{
	int flags = PROT_NONE;
	if ((protection & B_READ_AREA) != 0)
		flags |= PROT_READ;
	if ((protection & B_WRITE_AREA) != 0)
		flags |= PROT_WRITE;
	return flags;
}


// Making, resizing and deleting areas may wait for memory: not for
// interrupt handlers or code that holds interrupts off.
void
MayBlock(const char* call)
{
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		if (checks->mayBlock != nullptr)
			checks->mayBlock(call);
	}
}


void
AreaChanged(area_id id)
{
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		if (checks->areaChanged != nullptr)
			checks->areaChanged(id);
	}
}


}	// namespace


area_id
create_area(const char* name, void** startAddress, uint32 addressSpec,
	size_t size, uint32 lock, uint32 protection)
{
	MayBlock("create_area");
	// Sizes are never rounded up: one that is not a whole number of pages is refused, as are
	// protection bits other than read and write.
	if (startAddress == nullptr || size == 0 || size % B_PAGE_SIZE != 0
		|| lock > B_LOMEM || (protection & ~(B_READ_AREA | B_WRITE_AREA)) != 0)
		return B_BAD_VALUE;

	int flags = MAP_PRIVATE | MAP_ANONYMOUS;
	// Locked areas are backed by memory from the start
	if (lock != B_NO_LOCK && lock != B_LAZY_LOCK)
		flags |= MAP_POPULATE;

	// A null hint leaves the choice of address to the kernel.
	void* hint = nullptr;
	switch (addressSpec) {
		case B_ANY_ADDRESS:
		case B_ANY_KERNEL_ADDRESS:
			break;
		case B_EXACT_ADDRESS:
			if ((uintptr_t)*startAddress % B_PAGE_SIZE != 0)
				return B_BAD_VALUE;
			hint = *startAddress;
			flags |= MAP_FIXED_NOREPLACE;
			break;
		// The address is a lower bound here; mmap() takes it only as a hint, so the result is
		// checked below.
		case B_BASE_ADDRESS:
			hint = *startAddress;
			break;
		default:
			return B_BAD_VALUE;
	}

	void* address = mmap(hint, size, protection_flags(protection), flags, -1,
		0);
	if (address == MAP_FAILED)
		return errno == EEXIST ? B_BAD_VALUE : B_NO_MEMORY;
	// A kernel that does not know MAP_FIXED_NOREPLACE treats the address as a mere hint and may
	// map elsewhere. Such a mapping is given back.
	if ((addressSpec == B_EXACT_ADDRESS && address != hint)
		|| (addressSpec == B_BASE_ADDRESS && address < hint)) {
		munmap(address, size);
		return B_NO_MEMORY;
	}

	Area area;
	{
		AreaTable& table = Areas();
		std::lock_guard<std::mutex> locker(table.lock);
		if (table.nextID < 0) {
			munmap(address, size);
			return B_NO_MEMORY;
		}
		area.id = table.nextID++;
		CopyThreadName(area.name, name != nullptr ? name : "unnamed area");
		area.address = (char*)address;
		area.size = size;
		area.lock = lock;
		area.protection = protection;
		// Inserting may run out of memory; without a record nothing could ever unmap the range, so
		// it is unmapped here.
		try {
			table.areas[area.id] = area;
		} catch (...) {
			munmap(address, size);
			return B_NO_MEMORY;
		}
	}
	TellMadeOrDeleted(kKernelArea, area.id, true);
	*startAddress = address;
	return area.id;
}


status_t
delete_area(area_id id)
{
	MayBlock("delete_area");
	{
		AreaTable& table = Areas();
		std::lock_guard<std::mutex> locker(table.lock);
		auto found = table.areas.find(id);
		if (found == table.areas.end())
			return B_BAD_VALUE;
		// Unmapped before the lock is released: a new area given the same addresses can be
		// recorded only after this entry is gone, so records do not overlap.
		munmap(found->second.address, found->second.size);
		table.areas.erase(found);
	}
	AreaChanged(id);
	TellMadeOrDeleted(kKernelArea, id, false);
	return B_OK;
}


// Names need not be unique: the lowest id with a match wins. Characters from B_OS_NAME_LENGTH - 1
// on are not compared.
area_id
find_area(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	AreaTable& table = Areas();
	std::lock_guard<std::mutex> locker(table.lock);
	for (const auto& [id, area] : table.areas) {
		if (strncmp(area.name, name, B_OS_NAME_LENGTH - 1) == 0)
			return id;
	}
	return B_NAME_NOT_FOUND;
}


area_id
area_for(void* address)
{
	AreaTable& table = Areas();
	std::lock_guard<std::mutex> locker(table.lock);
	for (const auto& [id, area] : table.areas) {
		// The end is exclusive, so an address just past one area can belong to its neighbour.
		if ((char*)address >= area.address
			&& (char*)address < area.address + area.size)
			return id;
	}
	return B_ERROR;
}


static status_t resize_area_locked(area_id id, size_t newSize);


// The work is in a separate function so that its lock is released before the hook runs. An
// unchanged size also counts as success and calls the hook.
status_t
resize_area(area_id id, size_t newSize)
{
	MayBlock("resize_area");
	status_t status = resize_area_locked(id, newSize);
	if (status == B_OK)
		AreaChanged(id);
	return status;
}


static status_t
resize_area_locked(area_id id, size_t newSize)
{
	if (newSize == 0 || newSize % B_PAGE_SIZE != 0)
		return B_BAD_VALUE;
	AreaTable& table = Areas();
	std::lock_guard<std::mutex> locker(table.lock);
	auto found = table.areas.find(id);
	if (found == table.areas.end())
		return B_BAD_VALUE;
	Area& area = found->second;
	if (newSize == area.size)
		return B_OK;
	if (newSize < area.size) {
		// Shrinking gives back the tail: from four pages to one, the three pages starting at
		// address + one page go.
		if (munmap(area.address + newSize, area.size - newSize) != 0)
			return __vx_status_from_errno(errno);
		area.size = newSize;
		return B_OK;
	}
	// An area never moves: grow in place or not at all
	void* grown = mmap(area.address + area.size, newSize - area.size,
		protection_flags(area.protection), MAP_PRIVATE | MAP_ANONYMOUS
			| MAP_FIXED_NOREPLACE
			| (area.lock != B_NO_LOCK && area.lock != B_LAZY_LOCK
				? MAP_POPULATE : 0),
		-1, 0);
	if (grown == MAP_FAILED || grown != area.address + area.size) {
		if (grown != MAP_FAILED)
			munmap(grown, newSize - area.size);
		return B_NO_MEMORY;
	}
	// The new pages directly follow the old ones with the same protection, so one address and size
	// still describe the whole area.
	area.size = newSize;
	return B_OK;
}


status_t
_get_area_info(area_id id, area_info* info, size_t size)
{
	// The size tells whether the caller was built with the same area_info layout.
	if (info == nullptr || size != sizeof(area_info))
		return B_BAD_VALUE;
	AreaTable& table = Areas();
	std::lock_guard<std::mutex> locker(table.lock);
	auto found = table.areas.find(id);
	if (found == table.areas.end())
		return B_BAD_VALUE;
	const Area& area = found->second;
	memset(info, 0, sizeof(*info));
	info->area = area.id;
	memcpy(info->name, area.name, sizeof(info->name));
	info->size = area.size;
	info->lock = area.lock;
	info->protection = area.protection;
	info->team = getpid();
	info->address = area.address;
	unsigned char residency[64];
	// Pages present in memory, counted in chunks to keep the vector small
	size_t pages = area.size / B_PAGE_SIZE;
	size_t present = 0;
	// One byte per page, 64 pages a round: an area of 100 pages takes rounds of 64 and 36. If
	// mincore() fails, the pages counted so far stand.
	for (size_t first = 0; first < pages; first += sizeof(residency)) {
		size_t count = std::min(pages - first, sizeof(residency));
		if (mincore(area.address + first * B_PAGE_SIZE, count * B_PAGE_SIZE,
				residency) != 0)
			break;
		for (size_t i = 0; i < count; i++)
			present += residency[i] & 1;
	}
	// Capped, as the field has only 32 bits.
	info->ram_size = (uint32)std::min<size_t>(present * B_PAGE_SIZE, UINT32_MAX);
	return B_OK;
}


// A snapshot in ascending id order; areas may come and go once the lock is released.
std::vector<area_id>
BPrivate::LiveAreas()
{
	AreaTable& table = Areas();
	std::lock_guard<std::mutex> locker(table.lock);
	std::vector<area_id> ids;
	for (const auto& entry : table.areas)
		ids.push_back(entry.first);
	return ids;
}

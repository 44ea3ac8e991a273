// State of the kernel side shared by its parts: the current machine, the
// calling thread's processor state, the debug log and the rule reports.
#ifndef _VX_KERNEL_CORE_H
#define _VX_KERNEL_CORE_H

#include <harness/Machine.h>

#include <private/KernelChecks.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vxkernel {

class PciModel;

// What the calling thread looks like to the kernel: its processor's
// interrupt state, whether it runs an interrupt handler, the spinlocks it
// holds.
struct CpuState {
	bool interruptsOff = false;
	bool inInterrupt = false;
	int32 spinlocksHeld = 0;
};

CpuState& Cpu();

// A breach of the kernel's rules, formatted as printf() does.
void ReportViolation(const char* format, ...)
	__attribute__((format(printf, 1, 2)));

// Checks that a hook or handler gave the processor back as it got it;
// resets the state and reports otherwise. what names the call.
void CheckCpuAfter(const char* what, const CpuState& before);

// The current machine; nullptr when none exists.
Machine* CurrentMachine();

// True when this call is to fail (Machine::FailNextCalls()).
bool CallFails(Machine::FailingCall call);

// PCI and ISA port access and configuration space, routed to models.
uint32 IoRead(int port, int size);
void IoWrite(int port, int size, uint32 value);
uint8 IsaRead(int port);
void IsaWrite(int port, uint8 value);
PciModel* PciDevice(int index);
PciModel* PciDeviceAt(int bus, int device, int function);

// Modules held per driver, for the check at unload: the image whose code
// runs (set while the kernel calls into a driver).
struct DriverContext;
DriverContext*& CurrentDriverContext();
struct DriverContext {
	void* image = nullptr;
	std::map<std::string, int32> modulesHeld;
	std::vector<void*> settingsOpen;
	std::mutex lock;
};

class DriverContextScope {
public:
	DriverContextScope(DriverContext* context)
		:
		fPrevious(CurrentDriverContext())
	{
		CurrentDriverContext() = context;
	}
	~DriverContextScope() { CurrentDriverContext() = fPrevious; }

private:
	DriverContext* fPrevious;
};

// Areas and semaphores by the driver whose code made them (the driver
// context of the thread that made them), for the check at unload.
void RecordMaker(BPrivate::KernelObject kind, int32 id);
void ForgetMaker(BPrivate::KernelObject kind, int32 id);

// Memory: forgets the bus addresses and mappings of an area that went.
void ForgetArea(area_id area);
// Mapping of a model's memory range (map_physical_memory() and the
// graphics-card host).
area_id MapDeviceRange(const char* name, uint32 busAddress, size_t size,
	void** address);
// DMA: copies between buffer and the memory at a bus address; write
// means toward memory. B_BAD_ADDRESS (reported) when no locked memory is
// there.
status_t BusAccess(const char* who, uint32 busAddress, void* buffer,
	size_t size, bool write);
// Ranges locked with lock_memory(), for the unload check.
size_t LockedRangeCount();

// Interrupt handlers of code in [start, end), removed and counted.
int32 RemoveHandlersWithin(const void* start, const void* end);
void SetLineLevel(int line, const void* source, bool asserted);
void ShutDownInterrupts();

// Game port devices a driver made and did not delete: deleted, counted.
int32 DeleteGamePortDevicesOf(DriverContext* context);

// Driver settings handles still open
bool SettingsHandleValid(void* handle);

// Calls made for a program elsewhere: the driver reaches that caller's
// memory only as the copy at buffer, so user_memcpy() refuses any range
// that is not in it while the object lives (on this thread).
class CallerBufferScope {
public:
	CallerBufferScope(void* buffer, size_t length);
	~CallerBufferScope();

private:
	const char* fPreviousStart;
	const char* fPreviousEnd;
	bool fPreviousActive;
};

// Serving a published device to the other programs of the root: a socket
// at its Linux path (hostPath), taken away again; and all of it, with the
// opens other programs still hold closed.
void ServeDevice(const std::string& name, const std::string& hostPath);
void StopServingDevice(const std::string& name);
void StopDeviceService();

// Devices published by drivers, by name relative to "/dev".
class Driver;
void PublishDevice(const std::string& name, Driver* driver);
void UnpublishDevices(Driver* driver);
Driver* DriverForDevice(const std::string& name);
std::vector<std::string> AllPublishedDevices();

}

#endif

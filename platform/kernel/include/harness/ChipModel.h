// The model of a PCI chip: configuration space with base registers, an
// interrupt line, register callbacks for its I/O and memory ranges, memory
// of its own (a frame buffer) shown in a memory range, DMA through bus
// addresses, and a thread of its own that runs at a steady pace.
//
// Every callback and every tick runs with the model's lock held, so a model
// needs no locking of its own between them.
#ifndef _VX_KERNEL_CHIP_MODEL_H
#define _VX_KERNEL_CHIP_MODEL_H

#include <SupportDefs.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <condition_variable>

namespace vxkernel {

class Machine;

enum BarKind {
	kIoBar,
	kMemoryBar
};

class PciModel {
public:
	PciModel(const char* name, uint16 vendor, uint16 device,
		uint8 revision = 0, uint32 classCode = 0);
	virtual ~PciModel();

	PciModel(const PciModel&) = delete;
	PciModel& operator=(const PciModel&) = delete;

	const char* Name() const { return fName.c_str(); }

	// Set up before the model is plugged in. Sizes are powers of two (I/O
	// ranges at least 4, memory ranges at least 4096 bytes).
	void SetBar(int index, BarKind kind, uint32 size);
	void SetSubsystem(uint16 vendor, uint16 device);
	// size bytes of the device's own memory, shown in memory range bar
	// from offset on, repeated over window bytes (aliasing): accesses
	// there reach the memory directly, not the callbacks.
	void AddDeviceMemory(int bar, uint32 offset, uint32 window, size_t size);
	uint8* DeviceMemory() const { return fDeviceMemory; }
	size_t DeviceMemorySize() const { return fDeviceMemorySize; }

	// Where the machine put the model
	uint32 BarAddress(int index) const;
	uint32 BarSize(int index) const;
	BarKind BarKindOf(int index) const { return fBars[index].kind; }
	int InterruptLine() const { return fInterruptLine; }
	int Slot() const { return fSlot; }

	// Configuration space. The standard header (vendor, device, class,
	// base registers, interrupt line) is kept by the model; the command
	// register, the interrupt line register and bytes from 0x40 on are
	// writable and stored. Chips with registers of their own in
	// configuration space override these (and may call them).
	virtual uint32 ReadConfig(uint8 offset, uint8 size);
	virtual void WriteConfig(uint8 offset, uint8 size, uint32 value);
	uint16 Command() const;
	bool BusMaster() const;

	// Registers: offset within the range. Unknown registers read all ones.
	virtual uint32 ReadIo(int bar, uint32 offset, int size);
	virtual void WriteIo(int bar, uint32 offset, int size, uint32 value);
	virtual uint32 ReadMemory(int bar, uint32 offset, int size);
	virtual void WriteMemory(int bar, uint32 offset, int size, uint32 value);

	// The device's level on its interrupt line (level-triggered: it stays
	// asserted until the device lowers it).
	void SetInterrupt(bool asserted);
	bool InterruptAsserted() const { return fInterruptAsserted; }

	// DMA at bus addresses the driver handed over. Fails with B_NOT_ALLOWED
	// while bus mastering is off and with B_BAD_ADDRESS for memory that is
	// not locked at that bus address; both are reported as violations.
	status_t DmaRead(uint32 busAddress, void* buffer, size_t size);
	status_t DmaWrite(uint32 busAddress, const void* buffer, size_t size);

	// An access the chip refuses (or takes wrongly) because the driver made
	// it before the chip was ready, without the wait or hand-shake the chip
	// asks for: reported as a breach, like DMA with bus mastering off.
	void ReportEarlyAccess(const char* what);

	// The model's thread: tick(now) every period microseconds (now is
	// system_time()), with the lock held. A late thread is not made to
	// catch up tick by tick: a tick computes what is due from now.
	void StartThread(const char* name, bigtime_t period,
		std::function<void(bigtime_t now)> tick);
	void StopThread();

	std::recursive_mutex& Lock() { return fLock; }

	// Called by the machine
	void _Plug(Machine* machine, int slot, int interruptLine,
		uint32 (&addresses)[6]);

private:
	struct Bar {
		BarKind kind = kIoBar;
		uint32 size = 0;
		uint32 address = 0;
	};

	std::string fName;
	std::recursive_mutex fLock;
	uint8 fConfig[256] = {};
	Bar fBars[6];
	int fSlot = -1;
	int fInterruptLine = -1;
	bool fInterruptAsserted = false;

	int fDeviceMemoryFd = -1;
	uint8* fDeviceMemory = nullptr;
	size_t fDeviceMemorySize = 0;
	int fDeviceMemoryBar = -1;
	uint32 fDeviceMemoryOffset = 0;
	uint32 fDeviceMemoryWindow = 0;

	std::thread fThread;
	std::mutex fThreadLock;
	std::condition_variable fThreadWake;
	bool fThreadQuit = false;

public:
	// For the machine's mapping of memory ranges
	int _DeviceMemoryFd() const { return fDeviceMemoryFd; }
	int _DeviceMemoryBar() const { return fDeviceMemoryBar; }
	uint32 _DeviceMemoryOffset() const { return fDeviceMemoryOffset; }
	uint32 _DeviceMemoryWindow() const { return fDeviceMemoryWindow; }
};

}

#endif

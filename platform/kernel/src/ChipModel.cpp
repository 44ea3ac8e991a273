// The chip-model base: configuration space, ranges, interrupt level, DMA
// and the model's paced thread.
#include <harness/ChipModel.h>

#include "KernelCore.h"

#include <OS.h>

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vxkernel {

// Fields wider than a byte are stored low byte first, as ReadConfig() puts them together again:
// vendor 0x1234 becomes 0x34 at 0x00 and 0x12 at 0x01.
PciModel::PciModel(const char* name, uint16 vendor, uint16 device,
	uint8 revision, uint32 classCode)
	:
	fName(name)
{
	fConfig[0x00] = vendor & 0xff;
	fConfig[0x01] = vendor >> 8;
	fConfig[0x02] = device & 0xff;
	fConfig[0x03] = device >> 8;
	fConfig[0x08] = revision;
	fConfig[0x09] = classCode & 0xff;
	fConfig[0x0a] = (classCode >> 8) & 0xff;
	fConfig[0x0b] = (classCode >> 16) & 0xff;
	fConfig[0x3d] = 1;	// INTA
}


PciModel::~PciModel()
{
	// The thread goes first because its tick may still use the memory released below. A derived
	// model's own members are already destroyed here, so a model whose tick uses them must call
	// StopThread() in its own destructor.
	StopThread();
	if (fInterruptAsserted)
		SetLineLevel(fInterruptLine, this, false);
	if (fDeviceMemory != nullptr)
		munmap(fDeviceMemory, fDeviceMemorySize);
	if (fDeviceMemoryFd >= 0)
		close(fDeviceMemoryFd);
}


void
PciModel::SetBar(int index, BarKind kind, uint32 size)
{
	if (index < 0 || index >= 6)
		return;
	fBars[index].kind = kind;
	fBars[index].size = size;
}


void
PciModel::SetSubsystem(uint16 vendor, uint16 device)
{
	fConfig[0x2c] = vendor & 0xff;
	fConfig[0x2d] = vendor >> 8;
	fConfig[0x2e] = device & 0xff;
	fConfig[0x2f] = device >> 8;
}


void
PciModel::AddDeviceMemory(int bar, uint32 offset, uint32 window, size_t size)
{
	// Only the first successful call takes effect, and the size must be whole pages. Every failure
	// returns silently with fDeviceMemory still unset.
	if (fDeviceMemoryFd >= 0 || size == 0 || size % B_PAGE_SIZE != 0)
		return;
	fDeviceMemoryFd = memfd_create(fName.c_str(), MFD_CLOEXEC);
	if (fDeviceMemoryFd < 0)
		return;
	if (ftruncate(fDeviceMemoryFd, size) != 0) {
		close(fDeviceMemoryFd);
		fDeviceMemoryFd = -1;
		return;
	}
	void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED,
		fDeviceMemoryFd, 0);
	if (memory == MAP_FAILED) {
		close(fDeviceMemoryFd);
		fDeviceMemoryFd = -1;
		return;
	}
	fDeviceMemory = (uint8*)memory;
	fDeviceMemorySize = size;
	fDeviceMemoryBar = bar;
	fDeviceMemoryOffset = offset;
	// The window is never smaller than the memory behind it.
	fDeviceMemoryWindow = window < size ? size : window;
}


uint32
PciModel::BarAddress(int index) const
{
	return index >= 0 && index < 6 ? fBars[index].address : 0;
}


uint32
PciModel::BarSize(int index) const
{
	return index >= 0 && index < 6 ? fBars[index].size : 0;
}


void
PciModel::_Plug(Machine* machine, int slot, int interruptLine,
	uint32 (&addresses)[6])
{
	(void)machine;
	fSlot = slot;
	fInterruptLine = interruptLine;
	fConfig[0x3c] = (uint8)interruptLine;
	for (int i = 0; i < 6; i++) {
		fBars[i].address = addresses[i];
		// Bit 0 marks an I/O range in the register only: port base 0xe000 reads back as 0xe001,
		// while BarAddress() still gives 0xe000.
		uint32 value = addresses[i] | (fBars[i].kind == kIoBar && fBars[i].size
			? 1 : 0);
		memcpy(fConfig + 0x10 + 4 * i, &value, 4);
	}
	// I/O and memory decoding on, as the firmware leaves a device
	fConfig[0x04] |= 0x03;
}


uint32
PciModel::ReadConfig(uint8 offset, uint8 size)
{
	uint32 value = 0;
	// Bytes past the end of the 256 read as zero: four bytes at 0xfe give two real ones in the low
	// half.
	for (int i = 0; i < size && offset + i < 256; i++)
		value |= (uint32)fConfig[offset + i] << (8 * i);
	return value;
}


void
PciModel::WriteConfig(uint8 offset, uint8 size, uint32 value)
{
	for (int i = 0; i < size && offset + i < 256; i++) {
		int at = offset + i;
		uint8 byte = (value >> (8 * i)) & 0xff;
		// Writes elsewhere are dropped byte by byte, so the IDs and range addresses stay as set.
		// Writing 0x3c changes the byte read back, not fInterruptLine.
		if (at == 0x04 || at == 0x05 || at == 0x0c || at == 0x0d
			|| at == 0x3c || at >= 0x40)
			fConfig[at] = byte;
	}
}


uint16
PciModel::Command() const
{
	return fConfig[0x04] | (fConfig[0x05] << 8);
}


bool
PciModel::BusMaster() const
{
	return (Command() & 0x4) != 0;
}


uint32
PciModel::ReadIo(int, uint32, int)
{
	return 0xffffffff;
}


void
PciModel::WriteIo(int, uint32, int, uint32)
{
}


uint32
PciModel::ReadMemory(int, uint32, int)
{
	return 0xffffffff;
}


void
PciModel::WriteMemory(int, uint32, int, uint32)
{
}


void
PciModel::SetInterrupt(bool asserted)
{
	// Only changes of level are passed on, so a model may repeat the same state freely.
	if (asserted == fInterruptAsserted)
		return;
	fInterruptAsserted = asserted;
	SetLineLevel(fInterruptLine, this, asserted);
}


void
PciModel::ReportEarlyAccess(const char* what)
{
	ReportViolation("%s: %s", Name(), what);
}


status_t
PciModel::DmaRead(uint32 busAddress, void* buffer, size_t size)
{
	// Checked on every transfer, so a driver clearing the bit stops DMA at once; no data moves
	// then.
	if (!BusMaster()) {
		ReportViolation("%s: DMA with bus mastering off", Name());
		return B_NOT_ALLOWED;
	}
	return BusAccess(Name(), busAddress, buffer, size, false);
}


status_t
PciModel::DmaWrite(uint32 busAddress, const void* buffer, size_t size)
{
	if (!BusMaster()) {
		ReportViolation("%s: DMA with bus mastering off", Name());
		return B_NOT_ALLOWED;
	}
	return BusAccess(Name(), busAddress, const_cast<void*>(buffer), size,
		true);
}


void
PciModel::StartThread(const char* name, bigtime_t period,
	std::function<void(bigtime_t now)> tick)
{
	// Assigning to a std::thread that is still joinable would end the program. StopThread() also
	// leaves fThreadQuit set, hence the reset below.
	StopThread();
	{
		std::lock_guard<std::mutex> locker(fThreadLock);
		fThreadQuit = false;
	}
	std::string threadName = name;
	fThread = std::thread([this, threadName, period, tick] {
		// Linux refuses thread names longer than 15 characters.
		pthread_setname_np(pthread_self(), threadName.substr(0, 15).c_str());
		bigtime_t next = system_time();
		std::unique_lock<std::mutex> locker(fThreadLock);
		while (!fThreadQuit) {
			next += period;
			bigtime_t now = system_time();
			// Behind by more than a period: start again from now
			if (next < now - period)
				next = now;
			// With a period of 10000 and next at 50000, a tick at 55000 runs at once and keeps the
			// schedule; at 65000 the schedule restarts from there.
			fThreadWake.wait_for(locker,
				std::chrono::microseconds(std::max<bigtime_t>(next - now, 0)),
				[&] { return fThreadQuit; });
			if (fThreadQuit)
				break;
			// Released during the tick so that StopThread() can set the flag without waiting for
			// the model's work.
			locker.unlock();
			{
				std::lock_guard<std::recursive_mutex> modelLocker(fLock);
				tick(system_time());
			}
			locker.lock();
		}
	});
}


void
PciModel::StopThread()
{
	{
		// Set under the lock, so the change cannot fall between the thread's check of the flag and
		// its wait, which would lose the wake-up.
		std::lock_guard<std::mutex> locker(fThreadLock);
		fThreadQuit = true;
	}
	fThreadWake.notify_all();
	// Waits for a running tick, which needs fLock: a caller holding fLock would deadlock here.
	if (fThread.joinable())
		fThread.join();
}

}	// namespace vxkernel

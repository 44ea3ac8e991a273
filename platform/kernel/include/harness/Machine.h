// The machine that drivers run on in user space: PCI slots holding chip
// models, legacy ports, interrupt lines, the bus addresses of memory, the
// kernel's modules, its debug output and the rules of the kernel, whose
// breaches are reported here instead of crashing the machine.
#ifndef _VX_KERNEL_MACHINE_H
#define _VX_KERNEL_MACHINE_H

#include <module.h>

#include <mutex>
#include <string>
#include <vector>

namespace vxkernel {

class PciModel;

// A model that decodes legacy (ISA) I/O ports.
class IsaPortHandler {
public:
	virtual ~IsaPortHandler() = default;
	virtual uint8 ReadIsaPort(int port) = 0;
	virtual void WriteIsaPort(int port, uint8 value) = 0;
};

class Machine {
public:
	// The machine becomes the current one: every kernel call made by
	// drivers goes to it. One machine at a time; it must outlive every
	// driver loaded on it.
	Machine();
	~Machine();

	Machine(const Machine&) = delete;
	Machine& operator=(const Machine&) = delete;

	static Machine* Current();

	// Plugs a model into the next PCI slot (bus 0, device = slot number,
	// function 0): get_nth_pci_info() lists devices in this order. Its I/O
	// ranges get port numbers from 0xe000 up, its memory ranges bus
	// addresses from 0xf0000000 up, and it is given the interrupt line
	// (several models may share one). I/O and memory decoding are on, as
	// the firmware leaves them; bus mastering is off. The model must
	// outlive the machine's use of it.
	void AddPciDevice(PciModel* model, int interruptLine);

	// Legacy ports a model decodes: count ports from first.
	void ClaimIsaPorts(int first, int count, IsaPortHandler* handler);
	void ReleaseIsaPorts(IsaPortHandler* handler);

	// spin() waits this part of the time asked (1: real time). Busy waits
	// of drivers are then short in tests whose models answer at once.
	void SetSpinScale(double scale);
	double SpinScale() const;

	// Modules: get_module() fails for a hidden one, as for a missing one.
	void HideModule(const char* name, bool hidden = true);
	// A module of a test or of a driver; it stays the caller's.
	void RegisterModule(module_info* module);
	void UnregisterModule(module_info* module);
	// Users of a module (get_module() calls not yet put back).
	int32 ModuleUsers(const char* name) const;

	// Everything printed with dprintf(), one entry per line.
	std::vector<std::string> DebugOutput() const;
	// Waits until a line containing text has been printed, up to timeout
	// microseconds.
	bool WaitForDebugOutput(const std::string& text, bigtime_t timeout) const;
	void ClearDebugOutput();

	// Breaches of the kernel's rules: spinlocks with interrupts enabled,
	// waits in interrupt handlers, hooks returning with interrupts off,
	// interrupt storms, DMA without bus mastering, leftovers at unload...
	std::vector<std::string> Violations() const;
	bool WaitForViolation(const std::string& text, bigtime_t timeout) const;
	void ClearViolations();

	// Interrupt lines: handlers installed, and whether the line was shut
	// off after a storm or after nobody handled it.
	int32 InterruptHandlerCount(int line) const;
	bool InterruptLineDisabled(int line) const;
	// Passes of the handlers run on a line, and those a handler claimed.
	uint64 InterruptPasses(int line) const;
	uint64 HandledInterruptPasses(int line) const;

	// Kernel calls made to fail, for drivers' failure paths: the next
	// count calls fail as they do on the platform when out of resources
	// (map_physical_memory and get_memory_map with B_NO_MEMORY,
	// install_io_interrupt_handler with B_ERROR).
	enum FailingCall {
		kMapPhysicalMemory,
		kGetMemoryMap,
		kInstallInterruptHandler,
		kFailingCallCount
	};
	void FailNextCalls(FailingCall call, int32 count = 1);

	// Device names published by the loaded drivers, relative to "/dev".
	std::vector<std::string> PublishedDevices() const;
};

}

#endif

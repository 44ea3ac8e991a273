// The machine: its PCI slots and legacy ports, the debug log and the rule
// reports, and the modules the kernel knows.
#include "KernelCore.h"

#include <harness/ChipModel.h>

#include <KernelExport.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>

namespace vxkernel {

namespace {

// Covers the ports from first up to, but not including, first + count: first 0x200 with count 8
// ends at 0x207. The handler is not owned.
struct IsaClaim {
	int first;
	int count;
	IsaPortHandler* handler;
};

// The info pointer is borrowed from whoever registered the module. The count of users decides when
// std_ops is called to set the module up and to take it down.
struct ModuleEntry {
	module_info* info = nullptr;
	int32 users = 0;
};

// Has its own lock, so a violation can be reported while State::lock is held. The one condition
// variable serves waiters for both debug lines and violations, hence notify_all() wherever
// something is added.
struct Log {
	mutable std::mutex lock;
	mutable std::condition_variable changed;
	std::vector<std::string> lines;
	// Text since the last newline, kept until a later dprintf() completes the line.
	std::string partial;
	std::vector<std::string> violations;
};

// The lock is recursive because module code runs with it held: a std_ops called from get_module()
// may itself get another module on the same thread.
struct State {
	std::recursive_mutex lock;
	Machine* machine = nullptr;
	double spinScale = 1.0;
	std::vector<PciModel*> pci;
	std::vector<IsaClaim> isa;
	uint32 nextIoPort = 0xe000;
	uint32 nextMemory = 0xf0000000;
	std::map<std::string, ModuleEntry> modules;
	std::vector<std::string> hidden;
	int32 failures[Machine::kFailingCallCount] = {};
	Log log;
};


State&
TheState()
{
	// Never deleted, so it stays usable for threads and static destructors that still run while
	// the process exits.
	static State* state = new State;
	return *state;
}


// The caller holds log.lock through locker, and lines must be a list guarded by that lock. The
// wait releases it while sleeping and holds it again for each search. Text that is already there
// returns true at once, a part of a line is enough to match, and false means the timeout in
// microseconds ran out.
bool
WaitForLine(const std::vector<std::string>& lines, std::unique_lock<std::mutex>& locker,
	const std::string& text, bigtime_t timeout)
{
	auto found = [&] {
		return std::any_of(lines.begin(), lines.end(),
			[&](const std::string& line) {
				return line.find(text) != std::string::npos;
			});
	};
	return TheState().log.changed.wait_for(locker,
		std::chrono::microseconds(timeout), found);
}

}	// namespace


void RegisterBuiltinModules();


CpuState&
Cpu()
{
	static thread_local CpuState state;
	return state;
}


DriverContext*&
CurrentDriverContext()
{
	static thread_local DriverContext* context = nullptr;
	return context;
}


void
ReportViolation(const char* format, ...)
{
	// Longer messages are cut to 1023 characters.
	char text[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	fprintf(stderr, "kernel rule broken: %s\n", text);
	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	log.violations.push_back(text);
	log.changed.notify_all();
}


void
CheckCpuAfter(const char* what, const CpuState& before)
{
	CpuState& cpu = Cpu();
	// The difference is reported, not the total: 1 held before and 2 after gives 1, and a hook
	// that released a lock its caller held gives -1.
	if (cpu.spinlocksHeld != before.spinlocksHeld) {
		ReportViolation("%s returned holding %d spinlock(s)", what,
			cpu.spinlocksHeld - before.spinlocksHeld);
	}
	if (cpu.interruptsOff != before.interruptsOff) {
		ReportViolation("%s returned with interrupts %s", what,
			cpu.interruptsOff ? "disabled" : "enabled");
	}
	// Restoring the state keeps one faulty call from being reported again for the calls after it.
	// inInterrupt is put back too, without a report.
	cpu = before;
}


Machine*
CurrentMachine()
{
	return TheState().machine;
}


bool
CallFails(Machine::FailingCall call)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	// Uses up one planned failure per call: with a count of 2, the next two calls return true and
	// the third false.
	if (state.failures[call] <= 0)
		return false;
	state.failures[call]--;
	return true;
}


// #pragma mark - Machine


Machine::Machine()
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	if (state.machine != nullptr)
		debugger("vxkernel::Machine: only one machine at a time");
	state.machine = this;
	state.spinScale = 1.0;
	state.pci.clear();
	state.isa.clear();
	state.nextIoPort = 0xe000;
	state.nextMemory = 0xf0000000;
	state.hidden.clear();
	for (int32& failures : state.failures)
		failures = 0;
	state.modules.clear();
	{
		// The log lock is taken inside the state lock, as also happens when a violation is
		// reported from module code. Taking them the other way round elsewhere could deadlock.
		std::lock_guard<std::mutex> logLocker(state.log.lock);
		state.log.lines.clear();
		state.log.partial.clear();
		state.log.violations.clear();
	}
	// Has to follow the clearing of the module table, which would otherwise drop the entries
	// again.
	RegisterBuiltinModules();
}


Machine::~Machine()
{
	// Both calls come before the state is locked and while the machine is still the current one,
	// so what they stop can still use it until then.
	StopDeviceService();
	ShutDownInterrupts();
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	state.pci.clear();
	state.isa.clear();
	state.modules.clear();
	state.machine = nullptr;
}


Machine*
Machine::Current()
{
	return CurrentMachine();
}


void
Machine::AddPciDevice(PciModel* model, int interruptLine)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	uint32 addresses[6] = {};
	for (int i = 0; i < 6; i++) {
		uint32 size = model->BarSize(i);
		if (size == 0)
			continue;
		if (model->BarKindOf(i) == kIoBar) {
			// Small ranges are widened to 4 ports or to a whole page, so two memory ranges never
			// share a page.
			size = std::max<uint32>(size, 4);
			// Rounds up to a multiple of size, which works for powers of two only. With the next
			// port at 0xe004 and a size of 0x20, the range starts at 0xe020 and the next free port
			// becomes 0xe040.
			state.nextIoPort = (state.nextIoPort + size - 1) & ~(size - 1);
			addresses[i] = state.nextIoPort;
			state.nextIoPort += size;
		} else {
			size = std::max<uint32>(size, B_PAGE_SIZE);
			state.nextMemory = (state.nextMemory + size - 1) & ~(size - 1);
			addresses[i] = state.nextMemory;
			state.nextMemory += size;
		}
	}
	// The slot number is the list's size before the model is appended, and so the index under
	// which PciDevice() finds it. The list only borrows the model.
	model->_Plug(this, (int)state.pci.size(), interruptLine, addresses);
	state.pci.push_back(model);
}


void
Machine::ClaimIsaPorts(int first, int count, IsaPortHandler* handler)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	state.isa.push_back({first, count, handler});
}


void
Machine::ReleaseIsaPorts(IsaPortHandler* handler)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	std::erase_if(state.isa,
		[&](const IsaClaim& claim) { return claim.handler == handler; });
}


void
Machine::SetSpinScale(double scale)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	state.spinScale = scale < 0 ? 0 : scale;
}


double
Machine::SpinScale() const
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	return state.spinScale;
}


void
Machine::FailNextCalls(FailingCall call, int32 count)
{
	if (call < 0 || call >= kFailingCallCount)
		return;
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	// Replaces what was left of an earlier count instead of adding to it; 0 ends the failures.
	state.failures[call] = count;
}


void
Machine::HideModule(const char* name, bool hidden)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	// Removing the name first keeps it in the list at most once and is all that unhiding needs.
	// Hiding affects get_module() only, so present users can still put the module back.
	std::erase(state.hidden, std::string(name));
	if (hidden)
		state.hidden.push_back(name);
}


void
Machine::RegisterModule(module_info* module)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	// A module registered under a name already in use replaces the earlier one and starts with no
	// users.
	ModuleEntry& entry = state.modules[module->name];
	entry.info = module;
	entry.users = 0;
}


void
Machine::UnregisterModule(module_info* module)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	auto found = state.modules.find(module->name);
	// The pointer is compared as well, so a module that has since been replaced under its name
	// cannot remove its successor.
	if (found == state.modules.end() || found->second.info != module)
		return;
	if (found->second.users > 0) {
		ReportViolation("module %s taken away with %d user(s)", module->name,
			(int)found->second.users);
	}
	state.modules.erase(found);
}


int32
Machine::ModuleUsers(const char* name) const
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	auto found = state.modules.find(name);
	return found == state.modules.end() ? 0 : found->second.users;
}


std::vector<std::string>
Machine::DebugOutput() const
{
	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	return log.lines;
}


bool
Machine::WaitForDebugOutput(const std::string& text, bigtime_t timeout) const
{
	Log& log = TheState().log;
	std::unique_lock<std::mutex> locker(log.lock);
	return WaitForLine(log.lines, locker, text, timeout);
}


void
Machine::ClearDebugOutput()
{
	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	log.lines.clear();
}


std::vector<std::string>
Machine::Violations() const
{
	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	return log.violations;
}


bool
Machine::WaitForViolation(const std::string& text, bigtime_t timeout) const
{
	Log& log = TheState().log;
	std::unique_lock<std::mutex> locker(log.lock);
	return WaitForLine(log.violations, locker, text, timeout);
}


void
Machine::ClearViolations()
{
	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	log.violations.clear();
}


std::vector<std::string>
Machine::PublishedDevices() const
{
	return AllPublishedDevices();
}


// #pragma mark - Ports and configuration space


PciModel*
PciDevice(int index)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	if (index < 0 || index >= (int)state.pci.size())
		return nullptr;
	return state.pci[index];
}


PciModel*
PciDeviceAt(int bus, int device, int function)
{
	// All cards sit on bus 0 with a single function, so the device number is simply the slot
	// index.
	if (bus != 0 || function != 0)
		return nullptr;
	return PciDevice(device);
}


static PciModel*
ModelForPort(int port, int size, int* bar, uint32* offset)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	for (PciModel* model : state.pci) {
		// Bit 0 of the PCI command register enables I/O decoding; until it is set, the card's
		// ports do not answer.
		if ((model->Command() & 0x1) == 0)
			continue;
		for (int i = 0; i < 6; i++) {
			uint32 base = model->BarAddress(i);
			uint32 length = model->BarSize(i);
			if (length == 0 || model->BarKindOf(i) != kIoBar)
				continue;
			// The whole access has to fit into the range. With base 0xe000 and length 0x20, a
			// 4-byte access at 0xe01c matches, but one at 0xe01e does not.
			if ((uint32)port >= base && (uint32)port + size <= base + length) {
				*bar = i;
				*offset = port - base;
				return model;
			}
		}
	}
	return nullptr;
}


static IsaPortHandler*
IsaHandlerFor(int port)
{
	State& state = TheState();
	std::lock_guard<std::recursive_mutex> locker(state.lock);
	for (const IsaClaim& claim : state.isa) {
		if (port >= claim.first && port < claim.first + claim.count)
			return claim.handler;
	}
	return nullptr;
}


uint32
IoRead(int port, int size)
{
	// A misaligned access is reported but still carried out.
	if (port % size != 0)
		ReportViolation("%d-byte read of I/O port 0x%x: misaligned", size, port);
	int bar;
	uint32 offset;
	if (PciModel* model = ModelForPort(port, size, &bar, &offset)) {
		std::lock_guard<std::recursive_mutex> locker(model->Lock());
		uint32 value = model->ReadIo(bar, offset, size);
		// Cuts the value to the access size, 0xffff for two bytes. Four bytes are handled apart
		// because shifting a 32-bit value by 32 is undefined.
		return size == 4 ? value : value & ((1u << (size * 8)) - 1);
	}
	// Only single bytes fall through to the legacy ports. Wider reads that no card answers give
	// all ones, as an empty bus does.
	if (size == 1)
		return IsaRead(port);
	return size == 4 ? 0xffffffff : (1u << (size * 8)) - 1;
}


void
IoWrite(int port, int size, uint32 value)
{
	if (port % size != 0)
		ReportViolation("%d-byte write of I/O port 0x%x: misaligned", size, port);
	int bar;
	uint32 offset;
	if (size != 4)
		value &= (1u << (size * 8)) - 1;
	if (PciModel* model = ModelForPort(port, size, &bar, &offset)) {
		std::lock_guard<std::recursive_mutex> locker(model->Lock());
		model->WriteIo(bar, offset, size, value);
		return;
	}
	// A wider write that no card takes is dropped silently.
	if (size == 1)
		IsaWrite(port, (uint8)value);
}


uint8
IsaRead(int port)
{
	if (IsaPortHandler* handler = IsaHandlerFor(port))
		return handler->ReadIsaPort(port);
	return 0xff;
}


void
IsaWrite(int port, uint8 value)
{
	if (IsaPortHandler* handler = IsaHandlerFor(port))
		handler->WriteIsaPort(port, value);
}

}	// namespace vxkernel


using namespace vxkernel;


// #pragma mark - Kernel calls


void
dprintf(const char* format, ...)
{
	char buffer[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	if (getenv("VORNIX_KERNEL_DEBUG") != nullptr)
		fputs(buffer, stderr);

	Log& log = TheState().log;
	std::lock_guard<std::mutex> locker(log.lock);
	// Lines may arrive in pieces: "a" followed by "b\nc" stores the line "ab" and leaves "c" in
	// partial, where DebugOutput() does not show it yet.
	log.partial += buffer;
	size_t end;
	while ((end = log.partial.find('\n')) != std::string::npos) {
		log.lines.push_back(log.partial.substr(0, end));
		log.partial.erase(0, end + 1);
	}
	log.changed.notify_all();
}


status_t
get_module(const char* path, module_info** info)
{
	if (path == nullptr || info == nullptr)
		return B_BAD_VALUE;
	State& state = TheState();
	std::unique_lock<std::recursive_mutex> locker(state.lock);
	auto found = state.modules.find(path);
	if (found == state.modules.end()
		|| std::find(state.hidden.begin(), state.hidden.end(), path)
			!= state.hidden.end())
		return B_ENTRY_NOT_FOUND;
	ModuleEntry& entry = found->second;
	// Only the first user triggers the initialization. If it fails, the count stays at 0 and *info
	// is untouched, so the next call tries again.
	if (entry.users == 0 && entry.info->std_ops != nullptr) {
		status_t status = entry.info->std_ops(B_MODULE_INIT);
		if (status != B_OK)
			return status;
	}
	entry.users++;
	*info = entry.info;
	// Also counted for the driver whose code is running on this thread, if any, to find modules it
	// still holds at unload.
	if (DriverContext* context = CurrentDriverContext()) {
		std::lock_guard<std::mutex> contextLocker(context->lock);
		context->modulesHeld[path]++;
	}
	return B_OK;
}


status_t
put_module(const char* path)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	State& state = TheState();
	std::unique_lock<std::recursive_mutex> locker(state.lock);
	auto found = state.modules.find(path);
	if (found == state.modules.end() || found->second.users == 0) {
		ReportViolation("put_module(\"%s\") of a module not taken", path);
		return B_BAD_VALUE;
	}
	ModuleEntry& entry = found->second;
	// The last user's release takes the module down, but its entry stays, so a later get_module()
	// initializes it anew.
	if (--entry.users == 0 && entry.info->std_ops != nullptr)
		entry.info->std_ops(B_MODULE_UNINIT);
	if (DriverContext* context = CurrentDriverContext()) {
		std::lock_guard<std::mutex> contextLocker(context->lock);
		// Entries that reach zero are removed, so a module put back as often as it was taken
		// leaves no trace in the driver's map.
		if (--context->modulesHeld[path] == 0)
			context->modulesHeld.erase(path);
	}
	return B_OK;
}

// Interrupt lines: level-triggered and shared. While any device holds its
// line asserted, the line's thread runs every handler installed on it, with
// interrupts disabled, again and again. A line that nobody handles, or
// that stays asserted through pass after pass, is shut off and reported.
#include "KernelCore.h"

#include <KernelExport.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>

using namespace vxkernel;

namespace {

// Passes in a row that no handler claimed before the line is shut off
const int32 kUnhandledLimit = 1000;
// Passes in a row during which the line never went low
const int32 kStormLimit = 20000;

// Function and data together identify an entry. The same pair may be installed twice; it then runs
// twice a pass, and each removal takes off one.
struct Handler {
	interrupt_handler function;
	void* data;
};

// Everything here is guarded by Lines::lock. The one condition variable serves both the line's
// thread, waiting for work, and callers waiting for a pass to end, hence notify_all throughout.
struct Line {
	int number = 0;
	std::vector<Handler> handlers;
	// A set, so a source that asserts twice still needs only one release. The line is low when the
	// set is empty.
	std::set<const void*> asserting;
	uint64 lowCount = 0;		// times the line went low
	uint64 passes = 0;
	uint64 handledPasses = 0;
	bool disabled = false;
	// True while handlers run without the lock. Whoever removes handlers must wait for it to
	// clear.
	bool running = false;
	std::thread::id runner;
	bool quit = false;
	std::condition_variable changed;
	std::thread thread;
};

struct Lines {
	std::mutex lock;
	std::map<int, std::unique_ptr<Line>> lines;
};


Lines&
TheLines()
{
	// Never deleted, so no destructor at exit can pull the lock away from a line thread still
	// running.
	static Lines* lines = new Lines;
	return *lines;
}


// Call with the lock held. Creates the line on first use.
Line&
LineFor(int number)
{
	std::unique_ptr<Line>& line = TheLines().lines[number];
	if (!line) {
		line = std::make_unique<Line>();
		line->number = number;
	}
	return *line;
}


// The body of a line's thread. It holds the lock except while handlers run, and ends only when
// quit is set.
void
RunLine(Line* line)
{
	Lines& lines = TheLines();
	std::unique_lock<std::mutex> locker(lines.lock);
	int32 unhandledPasses = 0;
	int32 assertedPasses = 0;
	uint64 lowCount = line->lowCount;
	while (true) {
		// This is what makes the line level-triggered: if it is still asserted after a pass, the
		// condition already holds and the next pass starts at once.
		line->changed.wait(locker, [&] {
			return line->quit || (!line->asserting.empty() && !line->disabled
				&& !line->handlers.empty());
		});
		if (line->quit)
			break;

		// The handlers run from a copy with the lock released, because a handler that quiets its
		// device may lead to SetLineLevel, which takes the same lock.
		std::vector<Handler> handlers = line->handlers;
		line->running = true;
		line->runner = std::this_thread::get_id();
		locker.unlock();

		bool handled = false;
		for (const Handler& handler : handlers) {
			CpuState& cpu = Cpu();
			CpuState before = cpu;
			cpu.interruptsOff = true;
			cpu.inInterrupt = true;
			int32 result = handler.function(handler.data);
			cpu.inInterrupt = false;
			// A handler must return with interrupts still off and with as many spinlocks held as
			// on entry.
			CpuState expected = before;
			expected.interruptsOff = true;
			if (cpu.spinlocksHeld != expected.spinlocksHeld
				|| !cpu.interruptsOff) {
				char what[64];
				snprintf(what, sizeof(what), "interrupt handler of line %d",
					line->number);
				cpu.inInterrupt = false;
				CheckCpuAfter(what, expected);
			}
			// Restores the state even after a violation, so one handler's mistake is not blamed on
			// the next.
			cpu = before;
			// One claim is enough for the pass, but the remaining handlers still run, as several
			// devices may share the line.
			if (result != B_UNHANDLED_INTERRUPT)
				handled = true;
			if (result < B_UNHANDLED_INTERRUPT || result > B_INVOKE_SCHEDULER) {
				ReportViolation("interrupt handler of line %d returned %d",
					line->number, (int)result);
			}
		}

		locker.lock();
		line->running = false;
		line->passes++;
		if (handled)
			line->handledPasses++;
		// Wakes those waiting for running to clear before they remove a handler.
		line->changed.notify_all();
		unhandledPasses = handled ? 0 : unhandledPasses + 1;
		// Compares a count rather than the present level, so a line that went low and was asserted
		// again during the pass still counts as having dropped.
		if (line->lowCount != lowCount) {
			lowCount = line->lowCount;
			assertedPasses = 0;
		} else
			assertedPasses++;

		// A single claimed pass restarts this count; 999 unclaimed passes and one claimed leave
		// the line on.
		if (unhandledPasses >= kUnhandledLimit) {
			line->disabled = true;
			unhandledPasses = 0;
			ReportViolation("interrupt line %d asserted and no handler "
				"handled it in %d passes: line disabled", line->number,
				(int)kUnhandledLimit);
		} else if (assertedPasses >= kStormLimit) {
			// Reached when handlers keep claiming the interrupt but the line never drops, which
			// the unhandled count cannot catch.
			line->disabled = true;
			assertedPasses = 0;
			ReportViolation("interrupt storm on line %d: still asserted "
				"after %d handled passes: line disabled", line->number,
				(int)kStormLimit);
		}
	}
}


// With the lock held: a new set of handlers gives a shut line a new chance.
void
HandlersChanged(Line& line)
{
	line.disabled = false;
	// The thread starts with the first handler and then stays, sleeping while the list is empty,
	// until ShutDownInterrupts.
	if (!line.handlers.empty() && !line.thread.joinable())
		line.thread = std::thread(RunLine, &line);
	line.changed.notify_all();
}

}	// namespace


namespace vxkernel {

// Works before any handler is installed: the line is created and the assertion kept, so a handler
// added later is run for it.
void
SetLineLevel(int number, const void* source, bool asserted)
{
	if (number < 0)
		return;
	Lines& lines = TheLines();
	std::lock_guard<std::mutex> locker(lines.lock);
	Line& line = LineFor(number);
	bool wasAsserted = !line.asserting.empty();
	if (asserted)
		line.asserting.insert(source);
	else
		line.asserting.erase(source);
	// Only the last source to let go brings the line low. With two asserting, the first release
	// changes nothing and the second adds one.
	if (wasAsserted && line.asserting.empty())
		line.lowCount++;
	line.changed.notify_all();
}


// Removes every handler whose code lies from start up to but not including end, and returns how
// many. Since each line's pass is waited out first, this must not be called from a handler.
int32
RemoveHandlersWithin(const void* start, const void* end)
{
	Lines& lines = TheLines();
	std::unique_lock<std::mutex> locker(lines.lock);
	int32 removed = 0;
	for (auto& [number, line] : lines.lines) {
		// Waiting lets go of the lock, and a new line may be added meanwhile; inserting into a
		// std::map leaves this iteration valid.
		line->changed.wait(locker, [&] { return !line->running; });
		removed += std::erase_if(line->handlers, [&](const Handler& handler) {
			return (const void*)handler.function >= start
				&& (const void*)handler.function < end;
		});
		HandlersChanged(*line);
	}
	return removed;
}


void
ShutDownInterrupts()
{
	Lines& lines = TheLines();
	std::vector<std::thread> threads;
	{
		std::lock_guard<std::mutex> locker(lines.lock);
		for (auto& [number, line] : lines.lines) {
			line->quit = true;
			line->changed.notify_all();
			if (line->thread.joinable())
				threads.push_back(std::move(line->thread));
		}
	}
	// Joined without the lock, which each thread needs in order to wake and see quit. The lines
	// are cleared only afterwards, because the threads hold plain pointers to them.
	for (std::thread& thread : threads)
		thread.join();
	std::lock_guard<std::mutex> locker(lines.lock);
	lines.lines.clear();
}


namespace {

// What get() gives for the line, or none when the line is unknown.
template<typename Type, typename Getter>
Type
LineValue(int number, Type none, Getter get)
{
	Lines& lines = TheLines();
	std::lock_guard<std::mutex> locker(lines.lock);
	// Uses find rather than LineFor, so that asking about a line does not create it.
	auto found = lines.lines.find(number);
	return found == lines.lines.end() ? none : get(*found->second);
}

}	// namespace


int32
Machine::InterruptHandlerCount(int number) const
{
	return LineValue<int32>(number, 0,
		[](const Line& line) { return (int32)line.handlers.size(); });
}


uint64
Machine::InterruptPasses(int number) const
{
	return LineValue<uint64>(number, 0,
		[](const Line& line) { return line.passes; });
}


uint64
Machine::HandledInterruptPasses(int number) const
{
	return LineValue<uint64>(number, 0,
		[](const Line& line) { return line.handledPasses; });
}


bool
Machine::InterruptLineDisabled(int number) const
{
	return LineValue<bool>(number, false,
		[](const Line& line) { return line.disabled; });
}

}	// namespace vxkernel


status_t
install_io_interrupt_handler(long number, interrupt_handler handler,
	void* data, uint32 flags)
{
	(void)flags;
	if (handler == nullptr || number < 0 || number > 255)
		return B_BAD_VALUE;
	if (CurrentMachine() == nullptr
		|| CallFails(Machine::kInstallInterruptHandler))
		return B_ERROR;
	Lines& lines = TheLines();
	std::lock_guard<std::mutex> locker(lines.lock);
	Line& line = LineFor(number);
	// If the line is already asserted, the handler can run before the caller sees B_OK, so its
	// data must be ready beforehand.
	line.handlers.push_back({handler, data});
	HandlersChanged(line);
	return B_OK;
}


status_t
remove_io_interrupt_handler(long number, interrupt_handler handler,
	void* data)
{
	Lines& lines = TheLines();
	std::unique_lock<std::mutex> locker(lines.lock);
	auto found = lines.lines.find(number);
	if (found == lines.lines.end())
		return B_BAD_VALUE;
	Line& line = *found->second;
	// Must come before the wait below, where a handler would wait for its own return forever.
	if (line.running && line.runner == std::this_thread::get_id()) {
		ReportViolation("remove_io_interrupt_handler called from an interrupt "
			"handler of the same line");
		return B_NOT_ALLOWED;
	}
	// Not before the handler has returned
	line.changed.wait(locker, [&] { return !line.running; });
	// Searched only after the wait, which releases the lock and so lets the list change.
	auto handlerFound = std::find_if(line.handlers.begin(), line.handlers.end(),
		[&](const Handler& entry) {
			return entry.function == handler && entry.data == data;
		});
	if (handlerFound == line.handlers.end())
		return B_BAD_VALUE;
	line.handlers.erase(handlerFound);
	HandlersChanged(line);
	return B_OK;
}

// System information from the kernel's counters, the descriptor limit and
// the debugger stop.
#include <OS.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Busy time per processor and the boot time, from /proc/stat.
status_t
read_processor_times(system_info* info)
{
	FILE* file = fopen("/proc/stat", "re");
	if (file == nullptr)
		return __vx_status_from_errno(errno);

	// The counters in /proc/stat are in clock ticks; without this rate they could not be turned
	// into microseconds.
	long ticksPerSecond = sysconf(_SC_CLK_TCK);
	if (ticksPerSecond <= 0)
		ticksPerSecond = 100;

	char line[512];
	while (fgets(line, sizeof(line), file) != nullptr) {
		// The digit test skips the leading "cpu " line, which sums up all processors and would
		// otherwise count as one more.
		if (strncmp(line, "cpu", 3) == 0 && line[3] >= '0' && line[3] <= '9') {
			unsigned long long user = 0, nice = 0, system = 0, idle = 0,
				ioWait = 0, irq = 0, softIrq = 0, steal = 0;
			int cpu;
			// Five conversions are the processor number and the first four counters. Later ones
			// may be missing and then stay zero.
			if (sscanf(line, "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu",
					&cpu, &user, &nice, &system, &idle, &ioWait, &irq, &softIrq,
					&steal) < 5) {
				continue;
			}
			if (info->cpu_count >= B_MAX_CPU_COUNT)
				continue;
			// Idle and I/O wait are left out, since the processor does no work in either.
			unsigned long long busy = user + nice + system + irq + softIrq
				+ steal;
			// Multiplied before dividing to keep the fraction: 250 ticks at 100 per second give
			// 2500000 microseconds. Entries are filled in the order read, so the index need not
			// equal the processor number.
			info->cpu_infos[info->cpu_count++].active_time
				= (bigtime_t)(busy * 1000000ULL / ticksPerSecond);
		} else if (strncmp(line, "btime ", 6) == 0)
			info->boot_time = strtoll(line + 6, nullptr, 10) * 1000000LL;
	}
	fclose(file);
	return info->cpu_count > 0 ? B_OK : B_ERROR;
}


int64
read_clock_speed()
{
	FILE* file = fopen("/proc/cpuinfo", "re");
	if (file == nullptr)
		return 0;
	char line[512];
	double megahertz = 0;
	while (fgets(line, sizeof(line), file) != nullptr) {
		// Only the first such line is used. Where the kernel prints none, the speed stays 0;
		// "2400.000" becomes 2400000000.
		if (strncmp(line, "cpu MHz", 7) == 0) {
			const char* colon = strchr(line, ':');
			if (colon != nullptr)
				megahertz = strtod(colon + 1, nullptr);
			break;
		}
	}
	fclose(file);
	return (int64)(megahertz * 1000000);
}


// The machine id words: the host's machine id, which never spells the
// platform's own hardware.
void
read_machine_id(machine_id id)
{
	id[0] = id[1] = 0;
	FILE* file = fopen("/etc/machine-id", "re");
	if (file == nullptr)
		return;
	char text[17] = {};
	// The first 16 hex digits make two 32-bit words: "0123456789abcdef" gives 0x01234567 and
	// 0x89abcdef. With fewer characters both words stay zero.
	if (fread(text, 1, 16, file) == 16) {
		char half[9] = {};
		memcpy(half, text, 8);
		id[0] = (int32)strtoul(half, nullptr, 16);
		memcpy(half, text + 8, 8);
		id[1] = (int32)strtoul(half, nullptr, 16);
	}
	fclose(file);
}

}	// namespace


status_t
_get_system_info(system_info* info, size_t size)
{
	// The size shows whether the caller was built with the same structure layout; a mismatch is
	// refused before anything is written.
	if (info == nullptr || size != sizeof(system_info))
		return B_BAD_VALUE;

	memset(info, 0, sizeof(*info));
	status_t status = read_processor_times(info);
	if (status != B_OK)
		return status;

	read_machine_id(info->id);
	info->cpu_clock_speed = read_clock_speed();
	long pages = sysconf(_SC_PHYS_PAGES);
	long freePages = sysconf(_SC_AVPHYS_PAGES);
	long pageSize = sysconf(_SC_PAGESIZE);
	// sysconf() returns -1 for a value it cannot give; the fields then keep the zero from the
	// memset().
	if (pages > 0 && pageSize > 0) {
		// Counted in the platform's pages
		info->max_pages = (int64)pages * pageSize / B_PAGE_SIZE;
		if (freePages >= 0 && freePages <= pages)
			info->used_pages = (int64)(pages - freePages) * pageSize / B_PAGE_SIZE;
	}
	struct utsname names;
	if (uname(&names) == 0)
		snprintf(info->kernel_name, sizeof(info->kernel_name), "%.31s", names.sysname);
	return B_OK;
}


int
_kset_fd_limit_(int limit)
{
	if (limit < 0)
		return B_BAD_VALUE;
	struct rlimit limits;
	if (getrlimit(RLIMIT_NOFILE, &limits) != 0)
		return __vx_status_from_errno(errno);
	// A limit already as high stays: the call exists to raise it
	if (limits.rlim_cur == RLIM_INFINITY || limits.rlim_cur >= (rlim_t)limit)
		return B_OK;
	// Only the soft limit is raised. With a soft limit of 1024 and a hard one of 4096, asking for
	// 2048 works and asking for 8192 gives B_NOT_ALLOWED.
	limits.rlim_cur = limit;
	if (limits.rlim_max != RLIM_INFINITY && limits.rlim_cur > limits.rlim_max)
		return B_NOT_ALLOWED;
	if (setrlimit(RLIMIT_NOFILE, &limits) != 0)
		return __vx_status_from_errno(errno);
	return B_OK;
}


void
debugger(const char* message)
{
	fprintf(stderr, "debugger(): %s\n", message != nullptr ? message : "");
	fflush(stderr);
	// Does not return: abort() ends the process with SIGABRT, which a debugger attached to it can
	// catch.
	abort();
}

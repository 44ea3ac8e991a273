// The kernel kit: threads, semaphores, time, atomics, areas and system
// information, over Linux processes and pthreads.
#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#include <signal.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#define B_OS_NAME_LENGTH 32
#define B_PAGE_SIZE 4096
#define B_INFINITE_TIMEOUT (9223372036854775807LL)

typedef int32 area_id;
typedef int32 port_id;
typedef int32 sem_id;
typedef int32 team_id;
typedef int32 thread_id;


// #pragma mark - Areas

typedef struct area_info {
	area_id area;
	char name[B_OS_NAME_LENGTH];
	size_t size;
	uint32 lock;
	uint32 protection;
	team_id team;
	uint32 ram_size;
	uint32 copy_count;
	uint32 in_count;
	uint32 out_count;
	void* address;
} area_info;

// Address specifications
#define B_ANY_ADDRESS 0
#define B_EXACT_ADDRESS 1
#define B_BASE_ADDRESS 2
#define B_CLONE_ADDRESS 3
#define B_ANY_KERNEL_ADDRESS 4

// Locking
#define B_NO_LOCK 0
#define B_LAZY_LOCK 1
#define B_FULL_LOCK 2
#define B_CONTIGUOUS 3
#define B_LOMEM 4

// Protection
#define B_READ_AREA 1
#define B_WRITE_AREA 2


// #pragma mark - Semaphores

// Flags of acquire_sem_etc() and release_sem_etc()
enum {
	B_CAN_INTERRUPT = 1,
	B_DO_NOT_RESCHEDULE = 2,
	B_CHECK_PERMISSION = 4,
	B_TIMEOUT = 8,
	B_RELATIVE_TIMEOUT = 8,
	B_ABSOLUTE_TIMEOUT = 16
};


// #pragma mark - Threads and teams

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

#define B_IDLE_PRIORITY 0
#define B_LOWEST_ACTIVE_PRIORITY 1
#define B_LOW_PRIORITY 5
#define B_NORMAL_PRIORITY 10
#define B_DISPLAY_PRIORITY 15
#define B_URGENT_DISPLAY_PRIORITY 20
#define B_REAL_TIME_DISPLAY_PRIORITY 100
#define B_URGENT_PRIORITY 110
#define B_REAL_TIME_PRIORITY 120
#define B_FIRST_REAL_TIME_PRIORITY B_REAL_TIME_DISPLAY_PRIORITY

#define B_SYSTEM_TEAM 2

#define B_SYSTEM_TIMEBASE 0

typedef struct thread_info {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

typedef int32 (*thread_func)(void* data);


// #pragma mark - System information

#define B_MAX_CPU_COUNT 64

typedef int32 machine_id[2];

typedef struct cpu_info {
	bigtime_t active_time;
} cpu_info;

typedef struct system_info {
	machine_id id;
	bigtime_t boot_time;
	int32 cpu_count;
	int64 cpu_clock_speed;
	cpu_info cpu_infos[B_MAX_CPU_COUNT];
	int64 max_pages;
	int64 used_pages;
	char kernel_name[B_OS_NAME_LENGTH];
} system_info;


#ifdef __cplusplus
extern "C" {
#endif

// Areas: page-aligned anonymous memory of this team, known by id and name.
area_id create_area(const char* name, void** startAddress, uint32 addressSpec,
	size_t size, uint32 lock, uint32 protection);
status_t delete_area(area_id area);
area_id find_area(const char* name);
area_id area_for(void* address);
status_t resize_area(area_id area, size_t newSize);
status_t _get_area_info(area_id area, area_info* info, size_t size);
#define get_area_info(area, info) _get_area_info((area), (info), sizeof(*(info)))

// Semaphores: counting, FIFO, with atomic multi-unit acquires.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags,
	bigtime_t timeout);
status_t release_sem(sem_id sem);
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
status_t get_sem_count(sem_id sem, int32* threadCount);
status_t set_sem_owner(sem_id sem, team_id team);

// Threads. spawn_thread() leaves the thread suspended until resume_thread().
//
// kill_thread() ends a thread at a point where it holds none of the kit's
// own locks: when the thread is blocked in (or next enters) one of the
// kit's waits (acquire_sem_etc, snooze, snooze_until, receive_data,
// send_data, wait_for_thread, suspend), or in a pthread cancellation point
// of the C library (read, write, sleep, poll, ...). The thread's stack is
// unwound (C++ destructors run) and its exit value is B_INTERRUPTED. A
// thread that computes without reaching such a point, or that has disabled
// cancellation, is not stopped until it reaches one; code that swallows the
// unwinding with catch (...) without rethrowing ends the program. Semaphore
// units the thread holds stay taken, as on the platform. Killing the team's
// main thread is refused (B_NOT_ALLOWED): ending it would end the program.
// kill_thread() on a program from load_image() ends the program (SIGKILL).
//
// suspend_thread() holds the caller itself, a thread not yet resumed, or a
// thread asleep in one of the kit's waits (it stays asleep until resumed,
// with the wait's outcome kept); a thread running its own code cannot be
// stopped from outside and gives B_BAD_THREAD_STATE.
thread_id spawn_thread(thread_func function, const char* name, int32 priority,
	void* data);
status_t resume_thread(thread_id thread);
status_t suspend_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* exitValue);
void exit_thread(status_t exitValue) __attribute__((noreturn));
status_t kill_thread(thread_id thread);
status_t on_exit_thread(void (*callback)(void*), void* data);
thread_id find_thread(const char* name);
status_t rename_thread(thread_id thread, const char* newName);
status_t set_thread_priority(thread_id thread, int32 newPriority);
status_t _get_thread_info(thread_id thread, thread_info* info, size_t size);
#define get_thread_info(thread, info) \
	_get_thread_info((thread), (info), sizeof(*(info)))
status_t send_signal(thread_id thread, uint32 signal);
bigtime_t estimate_max_scheduling_latency(thread_id thread
#ifdef __cplusplus
	= -1
#endif
	);

// Thread data: one pending datum per thread.
status_t send_data(thread_id thread, int32 code, const void* buffer,
	size_t bufferSize);
int32 receive_data(thread_id* sender, void* buffer, size_t bufferSize);
bool has_data(thread_id thread);

// Time
bigtime_t system_time(void);
status_t snooze(bigtime_t amount);
status_t snooze_until(bigtime_t time, int timeBase);
uint32 real_time_clock(void);
bigtime_t real_time_clock_usecs(void);

// Atomics: each returns the value before the operation.
int32 atomic_set(vint32* value, int32 newValue);
int32 atomic_add(vint32* value, int32 addValue);
int32 atomic_and(vint32* value, int32 andValue);
int32 atomic_or(vint32* value, int32 orValue);
int32 atomic_get(vint32* value);
int64 atomic_set64(vint64* value, int64 newValue);
int64 atomic_add64(vint64* value, int64 addValue);
int64 atomic_and64(vint64* value, int64 andValue);
int64 atomic_or64(vint64* value, int64 orValue);
int64 atomic_get64(vint64* value);

// System information
status_t _get_system_info(system_info* info, size_t size);
#define get_system_info(info) _get_system_info((info), sizeof(*(info)))
int _kset_fd_limit_(int limit);

// Stops the program on a programming error, with the message on stderr.
void debugger(const char* message);

#ifdef __cplusplus
}
#endif

#endif

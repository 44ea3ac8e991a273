// Hooks through which the kernel side for drivers watches the kernel kit:
// calls that may wait (forbidden in interrupt handlers and with interrupts
// disabled), semaphore releases (which must not reschedule there), areas
// that go away or change size (their bus addresses go with them), and the
// ids of what is alive, and areas and semaphores as they are made and
// deleted, for the check that an unloaded driver freed what it made.
#ifndef _VX_KERNEL_CHECKS_H
#define _VX_KERNEL_CHECKS_H

#include <OS.h>

#include <vector>

namespace BPrivate {

enum KernelObject {
	kKernelArea,
	kKernelSemaphore
};

struct KernelCallChecks {
	// A call that may put the caller to sleep, named ("acquire_sem_etc").
	void (*mayBlock)(const char* call);
	// release_sem_etc with these flags.
	void (*releasing)(uint32 flags);
	// An area was deleted or resized; its memory may move or be gone.
	void (*areaChanged)(area_id area);
	// An area or a semaphore was made by the calling thread, or deleted.
	void (*made)(KernelObject kind, int32 id);
	void (*deleted)(KernelObject kind, int32 id);
};

// Installs the hooks (nullptr: none). The record must outlive its use.
void SetKernelCallChecks(const KernelCallChecks* checks);
const KernelCallChecks* CurrentKernelCallChecks();
// Calls the made or deleted hook, when one is installed.
void TellMadeOrDeleted(KernelObject kind, int32 id, bool made);

std::vector<area_id> LiveAreas();
std::vector<sem_id> LiveSemaphores();

}

#endif

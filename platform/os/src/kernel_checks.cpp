// The hooks of private/KernelChecks.h.
#include <private/KernelChecks.h>

#include <atomic>

namespace BPrivate {

// Holds the installed hooks in one atomic pointer, null for none, which TellMadeOrDeleted() loads
// once per call.
static std::atomic<const KernelCallChecks*> sChecks{nullptr};


void
SetKernelCallChecks(const KernelCallChecks* checks)
{
	// Only the pointer is kept: the structure must outlive its use.
	sChecks.store(checks);
}


const KernelCallChecks*
CurrentKernelCallChecks()
{
	return sChecks.load(std::memory_order_acquire);
}


void
TellMadeOrDeleted(KernelObject kind, int32 id, bool made)
{
	if (const KernelCallChecks* checks = CurrentKernelCallChecks()) {
		void (*hook)(KernelObject, int32) = made ? checks->made
			: checks->deleted;
		if (hook != nullptr)
			hook(kind, id);
	}
}

}

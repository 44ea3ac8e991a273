// The hooks of private/KernelChecks.h.
#include <private/KernelChecks.h>

#include <atomic>

namespace BPrivate {

static std::atomic<const KernelCallChecks*> sChecks{nullptr};


void
SetKernelCallChecks(const KernelCallChecks* checks)
{
	sChecks.store(checks);
}


const KernelCallChecks*
CurrentKernelCallChecks()
{
	return sChecks.load(std::memory_order_acquire);
}

}

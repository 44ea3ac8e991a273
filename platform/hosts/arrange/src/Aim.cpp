/*
 * Retargets an invoker, but only once the handler has a looper and is not yet its target.
 */
#include "Aim.h"

#include <Handler.h>
#include <Invoker.h>

namespace BPrivate {
namespace arrange {


void
AimAt(BInvoker* invoker, BHandler* handler)
{
	if (invoker == NULL || handler == NULL || handler->Looper() == NULL)
		return;
	if (invoker->Target(NULL) == handler)
		return;
	invoker->SetTarget(handler);
}

}	// namespace arrange
}	// namespace BPrivate

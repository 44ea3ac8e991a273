// The overlay engine is not ours: the media kit, which builds after this
// kit, hands it over through these hooks when it loads.
#include <private/OverlayHooks.h>

#include <atomic>

#include "display/Display.h"

namespace BPrivate {

namespace {

std::atomic<const OverlayHooks*> sHooks(NULL);

}


void
set_overlay_hooks(const OverlayHooks* hooks)
{
	sHooks = hooks;
}


const OverlayHooks*
overlay_hooks()
{
	return sHooks;
}


void
overlay_changed(area_id area)
{
	// A producer may run in a program that shows nothing: no display is
	// made for it.
	if (Display* display = Display::IfMade())
		display->OverlayChanged(area);
}

}

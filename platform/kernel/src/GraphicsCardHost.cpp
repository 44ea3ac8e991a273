// Driving a graphics-card add-on as the display server does.
#include <harness/GraphicsCardHost.h>

#include "KernelCore.h"

#include <harness/ChipModel.h>

#include <dlfcn.h>
#include <stdio.h>

namespace vxkernel {

// Teardown runs in the reverse order of setup: the add-on gets its close call while its code is
// still loaded, then the image goes, then the area over the card's memory. Each step tests its own
// field, so Load() can drop a half-built object on any error return.
GraphicsCardHost::~GraphicsCardHost()
{
	if (fOpen)
		Close();
	if (fImage != nullptr)
		dlclose(fImage);
	if (fArea >= 0)
		delete_area(fArea);
}


status_t
GraphicsCardHost::Load(const char* path, PciModel* card,
	std::unique_ptr<GraphicsCardHost>* host)
{
	if (path == nullptr || card == nullptr || host == nullptr)
		return B_BAD_VALUE;
	if (CurrentMachine() == nullptr || card->Slot() < 0)
		return B_NO_INIT;
	// The first memory BAR with a size is used as the card's memory. If BAR 0 is an I/O range and
	// BAR 1 a memory range, bar ends as 1; a card without a memory BAR is refused.
	int bar = -1;
	for (int i = 0; i < 6 && bar < 0; i++) {
		if (card->BarSize(i) != 0 && card->BarKindOf(i) == kMemoryBar)
			bar = i;
	}
	if (bar < 0)
		return B_BAD_VALUE;

	// From here on an error return destroys the object and so undoes the steps already done. The
	// caller's *host is written only after all of them succeeded.
	std::unique_ptr<GraphicsCardHost> loaded(new GraphicsCardHost);
	loaded->fCard = card;
	loaded->fArea = MapDeviceRange("graphics card memory",
		card->BarAddress(bar), card->BarSize(bar), &loaded->fScreenBase);
	if (loaded->fArea < 0)
		return loaded->fArea;
	// RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call.
	// RTLD_LOCAL keeps the add-on's symbols from resolving references in objects loaded later.
	loaded->fImage = dlopen(path, RTLD_NOW | RTLD_LOCAL);
	if (loaded->fImage == nullptr) {
		fprintf(stderr, "cannot load graphics card add-on %s: %s\n", path,
			dlerror());
		return B_BAD_IMAGE_ID;
	}
	loaded->fEntry = (int32 (*)(uint32, void*))dlsym(loaded->fImage,
		"control_graphics_card");
	if (loaded->fEntry == nullptr)
		return B_MISSING_SYMBOL;
	*host = std::move(loaded);
	return B_OK;
}


int32
GraphicsCardHost::Control(uint32 code, void* record)
{
	// This must be a copy: Cpu() returns a reference to the live state, which the add-on's code
	// can change during the call.
	CpuState before = Cpu();
	int32 result = fEntry(code, record);
	CheckCpuAfter("control_graphics_card", before);
	return result;
}


int32
GraphicsCardHost::Open()
{
	graphics_card_spec spec = {};
	spec.screen_base = fScreenBase;
	spec.io_base = nullptr;
	{
		// The card is locked for the two ID reads only and released before the add-on is called.
		std::lock_guard<std::recursive_mutex> locker(fCard->Lock());
		spec.vendor_id = fCard->ReadConfig(0x00, 2);
		spec.device_id = fCard->ReadConfig(0x02, 2);
	}
	int32 result = Control(B_OPEN_GRAPHICS_CARD, &spec);
	if (result != 0)
		return result;
	// Set before the hooks are asked for, so that if that second call fails, the card still counts
	// as open and Close() or the destructor closes it.
	fOpen = true;
	return Control(B_GET_GRAPHICS_CARD_HOOKS, fHooks);
}


int32
GraphicsCardHost::Close()
{
	if (!fOpen)
		return -1;
	// Cleared before the call, so a close that fails is not repeated by the destructor.
	fOpen = false;
	return Control(B_CLOSE_GRAPHICS_CARD, nullptr);
}


graphics_card_hook
GraphicsCardHost::Hook(int slot) const
{
	return slot >= 0 && slot < B_HOOK_COUNT ? fHooks[slot] : nullptr;
}


namespace {

// HookType is named by the caller and gives the slot's real signature, while the argument types
// are deduced. An empty slot yields -2 without a call; otherwise the hook's own result is passed
// on after the processor state was checked.
template<typename HookType, typename... Arguments>
int32
CallHook(graphics_card_hook hook, Arguments... arguments)
{
	if (hook == nullptr)
		return -2;
	CpuState before = Cpu();
	int32 result = ((HookType)hook)(arguments...);
	CheckCpuAfter("graphics card hook", before);
	return result;
}

}	// namespace


int32
GraphicsCardHost::DefineCursor(uchar* xorMask, uchar* andMask, int32 width,
	int32 height, int32 hotX, int32 hotY)
{
	return CallHook<define_cursor_hook>(fHooks[B_HOOK_DEFINE_CURSOR], xorMask,
		andMask, width, height, hotX, hotY);
}


int32
GraphicsCardHost::MoveCursor(int32 x, int32 y)
{
	return CallHook<move_cursor_hook>(fHooks[B_HOOK_MOVE_CURSOR], x, y);
}


int32
GraphicsCardHost::ShowCursor(bool on)
{
	return CallHook<show_cursor_hook>(fHooks[B_HOOK_SHOW_CURSOR], on);
}


int32
GraphicsCardHost::FillRect8(int32 left, int32 top, int32 right, int32 bottom,
	uint8 index)
{
	return CallHook<fill_rect_8_hook>(fHooks[B_HOOK_FILL_RECT_8], left, top,
		right, bottom, index);
}


int32
GraphicsCardHost::FillRect16(int32 left, int32 top, int32 right,
	int32 bottom, uint16 color)
{
	return CallHook<fill_rect_16_hook>(fHooks[B_HOOK_FILL_RECT_16], left, top,
		right, bottom, color);
}


int32
GraphicsCardHost::FillRect32(int32 left, int32 top, int32 right,
	int32 bottom, uint32 color)
{
	return CallHook<fill_rect_32_hook>(fHooks[B_HOOK_FILL_RECT_32], left, top,
		right, bottom, color);
}


int32
GraphicsCardHost::Blit(int32 sourceX, int32 sourceY, int32 destinationX,
	int32 destinationY, int32 width, int32 height)
{
	return CallHook<blit_hook>(fHooks[B_HOOK_BLIT], sourceX, sourceY,
		destinationX, destinationY, width, height);
}


int32
GraphicsCardHost::InvertRect(int32 left, int32 top, int32 right,
	int32 bottom)
{
	return CallHook<invert_rect_hook>(fHooks[B_HOOK_INVERT_RECT], left, top,
		right, bottom);
}


void*
GraphicsCardHost::Symbol(const char* name) const
{
	return fImage != nullptr ? dlsym(fImage, name) : nullptr;
}

}	// namespace vxkernel

// The add-on's entry: opening the card, its information, screen spaces and
// refresh rates, indexed colours, clones and the engine lock.
#include "ttaccel.h"

#include <stdio.h>
#include <string.h>

// Answers the control codes sent to the add-on, keeping the card's whole state in the one global
// record below. Opening identifies the board, fills the record and creates the engine lock, so it
// has to come before the other requests; a clone instead receives a copy of an opened card's
// record. The lock's counter and semaphore stay outside the record, so each loaded image has its
// own.
card_record ci;

namespace {

vint32 ge_lock;
sem_id ge_sem = -1;
uint32 saved_space = 0;

const uint16 kVendor = 0x10e0;
const uint16 kDevice = 0x9128;


int32
OpenGraphicsCard(const graphics_card_spec* spec)
{
	// Checked before anything is written, so a refused card leaves the record and the lock
	// untouched.
	if (spec->vendor_id != kVendor || spec->device_id != kDevice)
		return -1;
	memset(&ci, 0, sizeof(ci));
	ci.screenBase = (uint8*)spec->screen_base;
	ci.frameBufferBase = ci.screenBase;
	ci.registerBase = ci.screenBase + TT_REGISTER_OFFSET;
	// Makes the first cursor definition load the cursor colours too.
	ci.cursorColorsPending = 1;
	ci.cursorVisible = 0;
	if (!init_locks())
		return -1;

	// Taken only after init_locks() has succeeded, since a contended lock needs the semaphore.
	EngineLocker locker;
	SetupCosmoCB(&ci.cosmo, ci.screenBase);
	SetupIrazuCB(&ci.dac.irazu, ci.screenBase);
	// The DAC tells the boards apart: 0x30 in indexed register 1 means a TT2, and any other value
	// is treated as a TT8.
	if (GetIrazuRegIndexed(&ci.dac.irazu, 1) == 0x30) {
		ci.boardKind = kBoardTT2;
		SetMinIrazu(&ci.dac.irazu);
		TT2_SetupHardwareCursor(&ci.dac.irazu);
	} else {
		SetupZeleaCB(&ci.dac.zelea, ci.screenBase);
		ci.boardKind = kBoardTT8;
		SetMinZelea(&ci.dac.zelea);
		TT8_SetupHardwareCursor(&ci.dac.zelea);
	}
	SetMinCosmo();
	if (ci.cosmo.flagB) {
		if (ci.boardKind == kBoardTT8) {
			SetZeleaClock(&ci.dac.zelea, kZeleaMemoryClock, 0xfe, 0x3e, 0xb1,
				0);
		} else
			SetIrazuRegIndexed(&ci.dac.irazu, 0x16, 0x5c);
	}
	ci.videoMemory = GetVramSize();
	// Zero means that no mode is set, which GetGraphicsCardInfo() tests.
	ci.screenSpace = 0;
	return 0;
}


void
GetGraphicsCardInfo(graphics_card_info* info)
{
	info->version = 2;
	info->id = 0;
	info->flags = B_FRAME_BUFFER_CONTROL | B_PARALLEL_BUFFER_ACCESS;
	if (ci.screenSpace != 0) {
		info->frame_buffer = ci.frameBufferBase;
		// A depth kept as 16 in the record is reported as 15; other depths pass unchanged.
		info->bits_per_pixel = ci.frameBuffer.bits_per_pixel == 16
			? 15 : ci.frameBuffer.bits_per_pixel;
		info->bytes_per_row = ci.frameBuffer.bytes_per_row;
		info->width = ci.frameBuffer.display_width;
		info->height = ci.frameBuffer.display_height;
	} else {
		info->frame_buffer = (void*)2;
		info->bits_per_pixel = 2;
		info->bytes_per_row = 2;
		info->width = 2;
		info->height = 2;
	}
	memcpy(info->rgba_order, ci.cosmo.machineKind ? "argb" : "bgra", 4);
}


void
SetIndexedColor(const indexed_color* color)
{
	// At other depths the colour is ignored, yet the caller still gets 0.
	if (ci.frameBuffer.bits_per_pixel != 8)
		return;
	EngineLocker locker;
	SetClut(ci.dac.irazu.registers, color->index, color->color.red,
		color->color.green, color->color.blue);
}


uint32
GetScreenSpaces()
{
	if (saved_space != 0)
		return saved_space;
	uint32 spaces = ci.videoMemory <= 2 * 1024 * 1024 ? 0x9c8c1f : 0xfe9c1f;
	// A TT8 with more than 4 MB reports 0xfe9c1f | 0x6000 = 0xfefc1f.
	if (ci.boardKind == kBoardTT8 && ci.videoMemory > 4 * 1024 * 1024)
		spaces |= 0x6000;
	return spaces;
}


void
GetRefreshRates(refresh_rate_info* rates)
{
	// Before any mode is set the rates are those of the smallest mode
	uint32 pixelsPerFrame = ci.pixelsPerFrame != 0 ? ci.pixelsPerFrame
		: 100 * 8 * 525;
	rates->min = 55.0f;
	// The fallback of 420000 also prevents a division by zero and gives a maximum of about 523.8.
	rates->max = 2.2e8f / pixelsPerFrame;
	rates->current = ci.refreshRate;
}


void
UnsupportedCall(const char* name)
{
	printf("ttaccel: %s is not supported\n", name);
}

}	// namespace


bool
init_locks()
{
	if (ge_sem == -1) {
		ge_sem = create_sem(0, "IXMicro ge sem");
		if (ge_sem < 0) {
			// Back to -1, so that a later call tries again instead of taking the error code for a
			// semaphore.
			ge_sem = -1;
			return false;
		}
		ge_lock = 0;
	}
	return true;
}


void
lock_ge()
{
	// The counter holds the owner plus the waiters. The first caller sees 0 and enters without
	// touching the semaphore; a second sees 1 and blocks until unlock_ge(), which then sees 2,
	// releases it.
	if (atomic_add(&ge_lock, 1) > 0)
		acquire_sem(ge_sem);
}


void
unlock_ge()
{
	if (atomic_add(&ge_lock, -1) > 1)
		release_sem(ge_sem);
}


void
dispose_locks()
{
	if (ge_sem >= 0)
		delete_sem(ge_sem);
	// Lets the next init_locks() create a new semaphore and reset the counter.
	ge_sem = -1;
}


extern "C" int32
control_graphics_card(uint32 code, void* record)
{
	switch (code) {
		case B_OPEN_GRAPHICS_CARD:
			return OpenGraphicsCard((const graphics_card_spec*)record);
		case B_CLOSE_GRAPHICS_CARD:
			dispose_locks();
			return 0;
		case B_GET_GRAPHICS_CARD_INFO:
			GetGraphicsCardInfo((graphics_card_info*)record);
			return 0;
		case B_GET_GRAPHICS_CARD_HOOKS:
			FillHooks((graphics_card_hook*)record);
			return 0;
		case B_SET_INDEXED_COLOR:
			SetIndexedColor((const indexed_color*)record);
			return 0;
		case B_GET_SCREEN_SPACES:
			((graphics_card_config*)record)->space = GetScreenSpaces();
			return 0;
		case B_CONFIG_GRAPHICS_CARD:
			return ConfigGraphicsCard((const graphics_card_config*)record);
		case B_GET_REFRESH_RATES:
			GetRefreshRates((refresh_rate_info*)record);
			return 0;
		case B_SET_SCREEN_GAMMA:
			UnsupportedCall("SET_SCREEN_GAMMA");
			return -1;
		case B_GET_INFO_FOR_CLONE_SIZE:
			// The size of the record itself, whatever the pointer size
			*(int32*)record = sizeof(ci);
			return 0;
		case B_GET_INFO_FOR_CLONE:
			memcpy(record, &ci, sizeof(ci));
			return 0;
		case B_SET_CLONED_GRAPHICS_CARD:
			// Replaces the whole record without probing or setting up the hardware again; only the
			// lock remains to be created.
			memcpy(&ci, record, sizeof(ci));
			return init_locks() ? 0 : -1;
		case B_CLOSE_CLONED_GRAPHICS_CARD:
			dispose_locks();
			return 0;
		case B_PROPOSE_FRAME_BUFFER:
			return ProposeFrameBuffer((frame_buffer_info*)record);
		case B_SET_FRAME_BUFFER:
			return SetFrameBuffer((const frame_buffer_info*)record);
		case B_SET_DISPLAY_AREA:
			return SetDisplayArea((const frame_buffer_info*)record);
		case B_MOVE_DISPLAY_AREA:
			return MoveDisplayArea((const frame_buffer_info*)record);
	}
	// Codes not listed above end here as failures.
	return -1;
}

// Driving a graphics-card add-on as the display server does: the add-on
// gets the card's first memory range mapped as its screen base and is
// called through control_graphics_card() and the hooks it hands out.
#ifndef _VX_KERNEL_GRAPHICS_CARD_HOST_H
#define _VX_KERNEL_GRAPHICS_CARD_HOST_H

#include <GraphicsCard.h>
#include <OS.h>

#include <memory>
#include <string>

namespace vxkernel {

class PciModel;

class GraphicsCardHost {
public:
	~GraphicsCardHost();	// closes the card when open, unloads

	// Loads the add-on at path for the card model (plugged into the
	// current machine) and maps the card's first memory range.
	static status_t Load(const char* path, PciModel* card,
		std::unique_ptr<GraphicsCardHost>* host);

	int32 Control(uint32 code, void* record);

	// Operation 0 with the card's vendor, device and screen base; on
	// success the hooks (operation 3) are fetched.
	int32 Open();
	int32 Close();

	void* ScreenBase() const { return fScreenBase; }
	graphics_card_hook Hook(int slot) const;

	// The hooks by slot; -2 when the add-on left the slot empty.
	int32 DefineCursor(uchar* xorMask, uchar* andMask, int32 width,
		int32 height, int32 hotX, int32 hotY);
	int32 MoveCursor(int32 x, int32 y);
	int32 ShowCursor(bool on);
	int32 FillRect8(int32 left, int32 top, int32 right, int32 bottom,
		uint8 index);
	int32 FillRect16(int32 left, int32 top, int32 right, int32 bottom,
		uint16 color);
	int32 FillRect32(int32 left, int32 top, int32 right, int32 bottom,
		uint32 color);
	int32 Blit(int32 sourceX, int32 sourceY, int32 destinationX,
		int32 destinationY, int32 width, int32 height);
	int32 InvertRect(int32 left, int32 top, int32 right, int32 bottom);

	void* Symbol(const char* name) const;

private:
	GraphicsCardHost() = default;

	void* fImage = nullptr;
	int32 (*fEntry)(uint32, void*) = nullptr;
	PciModel* fCard = nullptr;
	area_id fArea = -1;
	void* fScreenBase = nullptr;
	bool fOpen = false;
	graphics_card_hook fHooks[B_HOOK_COUNT] = {};
};

}

#endif

// The screen and the global calls about workspaces, keyboard and pointer.
#include <Screen.h>

#include <InterfaceDefs.h>
#include <OS.h>

#include "display/Display.h"
#include "engine/PixelFormats.h"

using BPrivate::Display;

BScreen::BScreen(screen_id id)
	:
	fID(id)
{
}


// The window is not looked at; it is always the main screen.
BScreen::BScreen(BWindow*)
	:
	fID(B_MAIN_SCREEN_ID)
{
}


BScreen::~BScreen()
{
}


// Only the main screen's id is valid. Other ids can still be held, but Frame() and ColorSpace()
// then give empty answers.
bool
BScreen::IsValid()
{
	return fID.id == B_MAIN_SCREEN_ID.id;
}


// There is no further screen to step to.
status_t
BScreen::SetToNext()
{
	return B_ERROR;
}


color_space
BScreen::ColorSpace()
{
	return IsValid() ? B_RGB32 : B_NO_COLOR_SPACE;
}


BRect
BScreen::Frame()
{
	return IsValid() ? Display::Get()->Frame() : BRect();
}


screen_id
BScreen::ID()
{
	return fID;
}


status_t
BScreen::WaitForRetrace()
{
	return WaitForRetrace(B_INFINITE_TIMEOUT);
}


// Sleeps for one frame, 1000000 / 60 = 16666 microseconds, whatever timeout is passed.
status_t
BScreen::WaitForRetrace(bigtime_t)
{
	// A 60 Hz screen.
	snooze(1000000 / 60);
	return B_OK;
}


uint8
BScreen::IndexForColor(rgb_color color)
{
	// Colors less than half opaque map to the transparent index, as does the transparent color
	// itself; the rest go to the palette lookup.
	if (color.alpha < 128 || color == B_TRANSPARENT_32_BIT)
		return B_TRANSPARENT_MAGIC_CMAP8;
	return BPrivate::IndexForColor(color);
}


uint8
BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	return IndexForColor(make_color(red, green, blue, alpha));
}


rgb_color
BScreen::ColorForIndex(uint8 index)
{
	// The color table has 256 entries, so every uint8 is a valid index.
	return system_colors()->color_list[index];
}


uint8
BScreen::InvertIndex(uint8 index)
{
	return system_colors()->inversion_map[index];
}


const color_map*
BScreen::ColorMap()
{
	return system_colors();
}


rgb_color
BScreen::DesktopColor()
{
	return Display::Get()->DesktopColor(current_workspace());
}


rgb_color
BScreen::DesktopColor(uint32 workspace)
{
	return Display::Get()->DesktopColor((int32)workspace);
}


void
BScreen::SetDesktopColor(rgb_color color, bool makeDefault)
{
	// current_workspace() counts from 0, like the workspace argument of the other overload.
	SetDesktopColor(color, (uint32)current_workspace(), makeDefault);
}


void
BScreen::SetDesktopColor(rgb_color color, uint32 workspace, bool)
{
	// Workspaces are numbered 0 to 31 and others are ignored. As the argument is unsigned, a
	// negative number turns into a large one and is dropped too. The default flag has no effect.
	if (workspace < 32)
		Display::Get()->SetDesktopColor(color, (int32)workspace);
}


int32
count_workspaces()
{
	return Display::Get()->CountWorkspaces();
}


void
set_workspace_count(int32 count)
{
	Display::Get()->SetWorkspaceCount(count);
}


int32
current_workspace()
{
	return Display::Get()->CurrentWorkspace();
}


void
activate_workspace(int32 workspace)
{
	Display::Get()->ActivateWorkspace(workspace);
}


uint32
modifiers()
{
	return Display::Get()->Modifiers();
}


status_t
get_key_info(key_info* info)
{
	// Checked here, before the display fills in the structure.
	if (info == NULL)
		return B_BAD_VALUE;
	Display::Get()->GetKeyInfo(info);
	return B_OK;
}


void
set_keyboard_locks(uint32 modifiers)
{
	Display::Get()->SetKeyboardLocks(modifiers);
}


status_t
get_mouse(BPoint* where, uint32* buttons)
{
	// Both pointers go to the display as they are, and the result is B_OK in every case.
	Display::Get()->GetPointer(where, buttons);
	return B_OK;
}

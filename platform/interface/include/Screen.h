// The screen: its frame, colour space and colour map, and the desktop
// colour of each workspace.
#ifndef _SCREEN_H
#define _SCREEN_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BWindow;

class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	bool IsValid();
	status_t SetToNext();

	color_space ColorSpace();
	// Inclusive: a full-screen window runs to its right and bottom.
	BRect Frame();
	screen_id ID();

	status_t WaitForRetrace();
	status_t WaitForRetrace(bigtime_t timeout);

	uint8 IndexForColor(rgb_color color);
	uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ColorForIndex(uint8 index);
	uint8 InvertIndex(uint8 index);
	const color_map* ColorMap();

	rgb_color DesktopColor();
	rgb_color DesktopColor(uint32 workspace);
	void SetDesktopColor(rgb_color color, bool makeDefault = true);
	void SetDesktopColor(rgb_color color, uint32 workspace,
		bool makeDefault = true);

private:
	screen_id fID;
};

#endif

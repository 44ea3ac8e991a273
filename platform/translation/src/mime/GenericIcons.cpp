/*
 * Paints the generic icons as colour map indices, one byte a pixel, in rows without padding.
 * DrawGenericIcon() lays shapes over one another in coordinates of a 32 x 32 grid, so later calls
 * cover earlier ones. All shapes end in IconCanvas::_Set(), which clips and scales to the real
 * size. Whatever no shape touches stays transparent.
 */
#include "GenericIcons.h"

#include <GraphicsDefs.h>

namespace BPrivate {

namespace {

// Drawing on a 32 x 32 grid; at 16 pixels each grid cell pair becomes one
// pixel, so the shapes keep their proportions.
class IconCanvas {
public:
	IconCanvas(icon_size size)
		:
		fSize(size),
		fPixels((size_t)size * size, B_TRANSPARENT_MAGIC_CMAP8)
	{
	}

	void FillRect(int left, int top, int right, int bottom, uint8 color)
	{
		// Right and bottom are inclusive, so equal edges still paint one cell; the line helpers
		// rely on that.
		for (int y = top; y <= bottom; y++) {
			for (int x = left; x <= right; x++)
				_Set(x, y, color);
		}
	}

	void StrokeRect(int left, int top, int right, int bottom, uint8 color)
	{
		HorizontalLine(left, right, top, color);
		HorizontalLine(left, right, bottom, color);
		VerticalLine(left, top, bottom, color);
		VerticalLine(right, top, bottom, color);
	}

	void HorizontalLine(int left, int right, int y, uint8 color)
	{
		FillRect(left, y, right, y, color);
	}

	void VerticalLine(int x, int top, int bottom, uint8 color)
	{
		FillRect(x, top, x, bottom, color);
	}

	// A diamond around (centerX, centerY) with the given half width.
	void FillDiamond(int centerX, int centerY, int radius, uint8 fill,
		uint8 edge)
	{
		for (int dy = -radius; dy <= radius; dy++) {
			// With radius 13 the top row has half width 0, a single cell, and the middle row has
			// 13, which is 27 cells.
			int half = radius - (dy < 0 ? -dy : dy);
			FillRect(centerX - half, centerY + dy, centerX + half,
				centerY + dy, fill);
			_Set(centerX - half, centerY + dy, edge);
			_Set(centerX + half, centerY + dy, edge);
		}
	}

	std::vector<uint8>& Pixels() { return fPixels; }

private:
	void _Set(int x, int y, uint8 color)
	{
		if (x < 0 || y < 0 || x > 31 || y > 31)
			return;
		// At size 16 the scale is 2, so cell (19, 8) lands on pixel (9, 4), index 4 * 16 + 9 = 73.
		// Four cells share that pixel and the last one written wins.
		int scale = 32 / fSize;
		fPixels[(y / scale) * fSize + x / scale] = color;
	}

	int					fSize;
	std::vector<uint8>	fPixels;
};


uint8
ColorIndex(uint8 red, uint8 green, uint8 blue)
{
	const color_map* map = system_colors();
	// The map is indexed by 5 bits a channel: 255, 203, 0 becomes 31, 25, 0 and so 31744 + 800 =
	// 32544.
	return map->index_map[((red >> 3) << 10) | ((green >> 3) << 5)
		| (blue >> 3)];
}

}


std::vector<uint8>
DrawGenericIcon(generic_icon which, icon_size size)
{
	// Leaves just 16 and 32 as sizes, which keeps the scale in _Set() at 2 or 1.
	if (size != B_MINI_ICON)
		size = B_LARGE_ICON;
	IconCanvas canvas(size);
	uint8 black = ColorIndex(0, 0, 0);
	uint8 white = ColorIndex(255, 255, 255);
	uint8 gray = ColorIndex(152, 152, 152);
	uint8 darkGray = ColorIndex(96, 96, 96);

	switch (which) {
		case kGenericFileIcon:
			// A page whose top right corner is folded over.
			canvas.FillRect(6, 2, 25, 29, white);
			canvas.StrokeRect(6, 2, 25, 29, black);
			for (int y = 2; y <= 8; y++) {
				for (int x = 19; x <= 25; x++) {
					int across = x - 19;
					int down = y - 2;
					// Cell (25, 2) has across 6 and down 0 and is cut away; (19, 2) lies on the
					// black diagonal; (20, 5) has 1 and 3 and becomes the gray flap.
					if (across > down)
						canvas.FillRect(x, y, x, y, B_TRANSPARENT_MAGIC_CMAP8);
					else if (across == down || x == 19 || y == 8)
						canvas.FillRect(x, y, x, y, black);
					else
						canvas.FillRect(x, y, x, y, gray);
				}
			}
			for (int y = 13; y <= 25; y += 4)
				canvas.HorizontalLine(10, 21, y, gray);
			break;

		case kGenericFolderIcon:
		{
			uint8 yellow = ColorIndex(255, 203, 0);
			uint8 darkYellow = ColorIndex(203, 152, 0);
			canvas.FillRect(3, 7, 13, 10, darkYellow);
			canvas.StrokeRect(3, 7, 13, 10, black);
			canvas.FillRect(3, 10, 28, 26, yellow);
			canvas.StrokeRect(3, 10, 28, 26, black);
			canvas.HorizontalLine(4, 27, 13, darkYellow);
			break;
		}

		case kGenericVolumeIcon:
		{
			uint8 green = ColorIndex(0, 203, 0);
			canvas.FillRect(2, 10, 29, 23, gray);
			canvas.StrokeRect(2, 10, 29, 23, black);
			canvas.HorizontalLine(3, 28, 19, darkGray);
			canvas.FillRect(22, 20, 26, 22, green);
			canvas.FillRect(5, 13, 20, 15, darkGray);
			break;
		}

		case kGenericApplicationIcon:
		{
			uint8 blue = ColorIndex(51, 102, 203);
			uint8 lightBlue = ColorIndex(152, 203, 255);
			canvas.FillDiamond(15, 15, 13, blue, black);
			canvas.FillDiamond(15, 15, 6, lightBlue, black);
			break;
		}
	}
	// Pixels() gives a reference into the local canvas; returning by value copies the bytes before
	// the canvas goes.
	return canvas.Pixels();
}

}

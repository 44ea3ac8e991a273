/*
 * Paints a small television into an off-screen bitmap and turns such a bitmap into palette
 * indexes. DrawAppIcon() attaches a temporary view to the bitmap, lets Draw() paint through it and
 * hands the finished bitmap to the caller, who owns it. IconToCMAP8() then reads the pixels, and
 * where nothing was painted the cleared alpha becomes the transparent index.
 */
#include "AppIconArt.h"

#include <Bitmap.h>
#include <Screen.h>
#include <View.h>

#include <string.h>

namespace {

const rgb_color kCase = { 92, 64, 44, 255 };
const rgb_color kCaseLight = { 150, 112, 80, 255 };
const rgb_color kInk = { 24, 20, 18, 255 };
const rgb_color kKnob = { 210, 196, 160, 255 };
const rgb_color kBars[] = {
	{ 235, 235, 235, 255 }, { 235, 235, 16, 255 }, { 16, 235, 235, 255 },
	{ 16, 235, 16, 255 }, { 235, 16, 235, 255 }, { 235, 16, 16, 255 },
	{ 16, 16, 235, 255 }
};


void
Draw(BView* view, float s)
{
	// Everything on a grid of 32, scaled to the icon's size.
	auto at = [s](float x, float y) { return BPoint(x * s / 32, y * s / 32); };
	// A BRect includes its right and bottom edges, hence the - 1: at size 32, box(4, 12, 24, 27)
	// covers columns 4 to 23 and rows 12 to 26, which is 20 x 15 pixels.
	auto box = [s](float l, float t, float r, float b) {
		return BRect(l * s / 32, t * s / 32, r * s / 32 - 1, b * s / 32 - 1);
	};

	view->SetHighColor(kInk);
	view->StrokeLine(at(16, 9), at(9, 1));
	view->StrokeLine(at(16, 9), at(23, 2));

	view->SetHighColor(kInk);
	view->FillRoundRect(box(1, 8, 31, 30), s / 8, s / 8);
	view->SetHighColor(kCase);
	view->FillRoundRect(box(2, 9, 30, 29), s / 10, s / 10);
	view->SetHighColor(kCaseLight);
	view->FillRect(box(3, 10, 29, 11));

	// The screen shows the bars.
	BRect screen = box(4, 12, 24, 27);
	view->SetHighColor(kInk);
	view->FillRect(screen);
	screen.InsetBy(1, 1);
	int32 count = (int32)(sizeof(kBars) / sizeof(kBars[0]));
	// Width() is right minus left, one less than the pixels covered. At size 32 the inset screen
	// runs from 5 to 22, so 18 pixels are shared by 7 bars, about 2.57 each.
	float width = (screen.Width() + 1) / count;
	for (int32 i = 0; i < count; i++) {
		BRect bar(screen.left + i * width, screen.top,
			screen.left + (i + 1) * width - 1, screen.bottom);
		view->SetHighColor(kBars[i]);
		view->FillRect(bar);
	}

	view->SetHighColor(kKnob);
	view->FillEllipse(box(25, 13, 29, 17));
	view->FillEllipse(box(25, 20, 29, 24));
}

}	// namespace


BBitmap*
DrawAppIcon(int32 size)
{
	if (size <= 0)
		return NULL;
	BRect bounds(0, 0, size - 1, size - 1);
	BBitmap* icon = new BBitmap(bounds, B_RGBA32, true);
	if (icon->InitCheck() != B_OK) {
		delete icon;
		return NULL;
	}
	memset(icon->Bits(), 0, icon->BitsLength());

	BView* view = new BView(bounds, "icon", B_FOLLOW_NONE, B_WILL_DRAW);
	icon->AddChild(view);
	icon->Lock();
	Draw(view, size);
	// Waits until the drawing has been carried out; before that the bitmap's bits may lack part of
	// the picture.
	view->Sync();
	icon->Unlock();
	icon->RemoveChild(view);
	delete view;
	return icon;
}


std::vector<uint8>
IconToCMAP8(const BBitmap* icon)
{
	std::vector<uint8> indexes;
	if (icon == NULL || icon->ColorSpace() != B_RGBA32)
		return indexes;
	BRect bounds = icon->Bounds();
	int32 width = (int32)bounds.Width() + 1;
	int32 height = (int32)bounds.Height() + 1;
	BScreen screen(B_MAIN_SCREEN_ID);
	const uint8* bits = (const uint8*)icon->Bits();
	for (int32 y = 0; y < height; y++) {
		// Rows are stepped by BytesPerRow(), as they may be padded beyond width * 4.
		const uint8* row = bits + y * icon->BytesPerRow();
		for (int32 x = 0; x < width; x++) {
			const uint8* pixel = row + x * 4;
			// Bytes B, G, R, A.
			if (pixel[3] < 128)
				indexes.push_back(B_TRANSPARENT_MAGIC_CMAP8);
			else {
				uint8 index = screen.IndexForColor(pixel[2], pixel[1],
					pixel[0]);
				// The transparent index is no colour of the picture.
				if (index == B_TRANSPARENT_MAGIC_CMAP8)
					index = screen.IndexForColor(pixel[2] ^ 1, pixel[1],
						pixel[0]);
				indexes.push_back(index);
			}
		}
	}
	return indexes;
}

#include "PictureUtils.h"

#include <Bitmap.h>
#include <Picture.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>

int32 PPictureUtils::fSlop = 3;
bool PPictureUtils::fReverse = true;

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };
const rgb_color kOpaqueBlack = { 0, 0, 0, 255 };

}


bool
LazyCompare(rgb_color a, rgb_color b)
{
	bool same = a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
	if (!same) {
		int32 slop = PPictureUtils::fSlop;
		same = abs((int32)a.red - (int32)b.red) <= slop
			&& abs((int32)a.green - (int32)b.green) <= slop
			&& abs((int32)a.blue - (int32)b.blue) <= slop;
	}
	return same ? !PPictureUtils::fReverse : PPictureUtils::fReverse;
}


PPictureUtils::PPictureUtils()
	:
	fTransparent(kMagenta),
	fBitmap(NULL)
{
	fSlop = 3;
	fReverse = true;
}


void
PPictureUtils::SetBitmap(BBitmap* bitmap)
{
	fBitmap = bitmap;
}


void
PPictureUtils::SetTransparentMask(rgb_color color)
{
	fTransparent = color;
}


rgb_color
PPictureUtils::TransparentMask() const
{
	return fTransparent;
}


void
PPictureUtils::SetSlop(int32 slop)
{
	fSlop = slop;
}


int32
PPictureUtils::Slop() const
{
	return fSlop;
}


void
PPictureUtils::SetStrength(bool reverse)
{
	fReverse = reverse;
}


rgb_color
PPictureUtils::ColorAt(BPoint point) const
{
	rgb_color color = kOpaqueBlack;
	if (fBitmap == NULL || !fBitmap->Bounds().Contains(point)
		|| point.x < 0 || point.y < 0) {
		return color;
	}
	uint64 x = (uint64)point.x;
	uint64 y = (uint64)point.y;
	const uint8* row = (const uint8*)fBitmap->Bits()
		+ y * (uint64)fBitmap->BytesPerRow();

	switch (fBitmap->ColorSpace()) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB24:
		{
			uint64 size = fBitmap->ColorSpace() == B_RGB24 ? 3 : 4;
			const uint8* p = row + x * size;
			color.red = p[2];
			color.green = p[1];
			color.blue = p[0];
			break;
		}
		case B_RGB16:
		{
			const uint8* p = row + x * 2;
			color.red = p[1] & 0xF8;
			color.green = (uint8)((p[1] << 5) | ((p[0] & 0xE0) >> 3));
			color.blue = (uint8)(p[0] << 3);
			break;
		}
		case B_RGB15:
		case B_RGBA15:
		{
			const uint8* p = row + x * 2;
			color.red = (uint8)((p[1] & 0x7C) << 1);
			color.green = (uint8)((p[1] << 6) | ((p[0] & 0xE0) >> 2));
			color.blue = (uint8)(p[0] << 3);
			break;
		}
		case B_GRAY8:
		{
			uint8 gray = row[x];
			color.red = color.green = color.blue = gray;
			break;
		}
		case B_CMAP8:
		{
			BScreen screen(B_MAIN_SCREEN_ID);
			color = screen.ColorForIndex(row[x]);
			break;
		}
		default:
			printf("PPictureUtils\tERR:\tUknown ColorSpace of Bitmap\n");
			return fTransparent;
	}
	return color;
}


BPicture*
PPictureUtils::MakePicture()
{
	if (fBitmap == NULL) {
		fprintf(stderr, "PPictureUtils :: MakePicture : Bitmap is NULL\n");
		return NULL;
	}

	BRect bounds = fBitmap->Bounds();
	BPicture* picture = new BPicture;
	BWindow* window = new BWindow(BRect(0, 0, 1, 1), "", (window_type)0, 0);
	BView* view = new BView(bounds, "dummy", 0, B_WILL_DRAW);
	window->AddChild(view);

	window->Lock();
	view->BeginPicture(picture);
	int32 width = (int32)bounds.Width();
	int32 height = (int32)bounds.Height();
	for (int32 y = 0; y <= height; y++) {
		for (int32 x = 0; x <= width; x++) {
			rgb_color pixel = ColorAt(BPoint(x, y));
			if (!LazyCompare(pixel, fTransparent))
				view->StrokeLine(BPoint(x, y), BPoint(x, y), B_SOLID_HIGH);
		}
	}
	view->Sync();
	view->EndPicture();

	if (fReverse) {
		// The marked pixels are the transparent ones: cut them out of a
		// fill of the whole view.
		view->ClipToInversePicture(picture, B_ORIGIN, true);
		view->BeginPicture(picture);
		view->FillRect(view->Bounds(), B_SOLID_HIGH);
		view->EndPicture();
	}

	view->RemoveSelf();
	delete view;
	window->Quit();

	printf("return picture\n");
	return picture;
}

/*
 * Turns a bitmap into a BPicture by recording a one-pixel line for each pixel that LazyCompare()
 * rejects. SetBitmap() has to come before MakePicture(), which reads pixels through ColorAt(). The
 * static slop and strength flag steer the comparison, and the flag also decides whether the
 * recording is used directly or inverted.
 */
#include "PictureUtils.h"

#include <PixelReader.h>

#include <Bitmap.h>
#include <Picture.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>

int32 PPictureUtils::fSlop = 3;
bool PPictureUtils::fReverse = true;

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };

}


bool
LazyCompare(rgb_color a, rgb_color b)
{
	bool same = a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
	// Alpha is ignored here: with slop 3, (252, 3, 255) matches magenta (255, 0, 255), while (251,
	// 3, 255) differs by 4 in red and does not.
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
	rgb_color color;
	if (!U::ReadPixel(point, fBitmap, &color)) {
		printf("PPictureUtils\tERR:\tUknown ColorSpace of Bitmap\n");
		// An unreadable pixel counts as transparent, so it stays out of the shape.
		return fTransparent;
	}
	// Only the palette gives alpha here; a pixel's own alpha byte is not
	// part of its shape.
	if (fBitmap != NULL && fBitmap->ColorSpace() != B_CMAP8)
		color.alpha = 255;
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
	// Width() and Height() are one less than the pixel counts, hence the inclusive loops: bounds
	// of 0 to 159 give 160 columns.
	for (int32 y = 0; y <= height; y++) {
		for (int32 x = 0; x <= width; x++) {
			rgb_color pixel = ColorAt(BPoint(x, y));
			if (!LazyCompare(pixel, fTransparent))
				view->StrokeLine(BPoint(x, y), BPoint(x, y), B_SOLID_HIGH);
		}
	}
	view->Sync();
	view->EndPicture();

	// With the flag clear, the strokes already cover the pixels to keep.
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
	// Quit() needs the lock taken above and deletes the window, so no Unlock() follows.
	window->Quit();

	printf("return picture\n");
	return picture;
}

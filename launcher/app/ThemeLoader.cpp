/*
 * Cuts pieces out of one theme image and draws nine of them, the middle ones stretched, into a new
 * off-screen bitmap; sides 3 and 5 reuse the layouts of 2 and 4 and then flip the pixels. The same
 * object records a BPicture in a helper view, made either from the bitmap's non-transparent pixels
 * or from rounded rectangles. The setters just store values, so image, side and size have to be in
 * place before GenerateBitmap() runs. The transparent colour links both halves: the horizontal
 * layout is filled with it first, and the picture later treats what still shows it as a hole.
 */
#include "ThemeLoader.h"

#include "Utilities.h"

#include <Bitmap.h>
#include <Entry.h>
#include <Picture.h>
#include <TranslationUtils.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

// 2 picks the horizontal layout as drawn and 3 the same one flipped; 4 and 5 do likewise with the
// vertical layout.
const uint32 kDefaultSide = 2;
const int32 kDefaultSlop = 3;
const rgb_color kDefaultTransColor = { 255, 0, 255, 255 };
const BRect kDefaultSize(-1, -1, -1, -1);
// Shows only where the vertical pieces leave a gap.
const rgb_color kVerticalFill = { 255, 100, 100, 255 };


// The formats ColorAt() passes on to the pixel reader. It answers for any other format itself,
// without touching the pixels.
bool
IsReadSpace(color_space space)
{
	switch (space) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB24:
		case B_RGB16:
		case B_RGB15:
		case B_RGBA15:
		case B_GRAY8:
		case B_CMAP8:
			return true;
		default:
			return false;
	}
}


// One piece to draw: an index into kAtlas and the rectangle it fills in the view, with inclusive
// edges as in BRect.
struct Step {
	int32	piece;
	float	left;
	float	top;
	float	right;
	float	bottom;
};

}	// namespace


// The order is fixed by the piece numbers in _Compose(): 0 to 8 serve the horizontal layout, 9 to
// 17 the vertical one. Edges are inclusive, so the left end (9, 49, 28, 181) is 20 columns by 133
// rows.
const BRect ThemeLoader::kAtlas[ThemeLoader::kPieceCount] = {
	BRect(29, 49, 143, 181),	// horizontal: centre
	BRect(9, 49, 28, 181),		// left end
	BRect(144, 49, 163, 181),	// right end
	BRect(28, 26, 271, 41),		// bottom edge
	BRect(8, 26, 27, 41),		// bottom-left corner
	BRect(272, 26, 291, 41),	// bottom-right corner
	BRect(28, 7, 271, 22),		// top edge
	BRect(8, 7, 27, 22),		// top-left corner
	BRect(272, 7, 291, 22),		// top-right corner
	BRect(10, 328, 141, 343),	// vertical: middle column, bottom end
	BRect(10, 204, 141, 327),	// middle column, centre
	BRect(10, 188, 141, 203),	// middle column, top end
	BRect(257, 312, 272, 331),	// left column, bottom
	BRect(277, 312, 292, 331),	// right column, bottom
	BRect(257, 68, 272, 311),	// left column, centre
	BRect(277, 68, 292, 311),	// right column, centre
	BRect(257, 48, 272, 67),	// left column, top
	BRect(277, 48, 292, 67),	// right column, top
};


// With slop 3, (252, 3, 255) still matches (255, 0, 255), while (251, 0, 255) does not. The exact
// test comes first, so identical colours match even with a negative slop.
bool
LazyCompare(int32 slop, rgb_color a, rgb_color b)
{
	if (a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha) {
		return true;
	}
	return abs((int32)a.red - (int32)b.red) <= slop
		&& abs((int32)a.green - (int32)b.green) <= slop
		&& abs((int32)a.blue - (int32)b.blue) <= slop;
}


ThemeLoader::ThemeLoader()
	:
	fSide(kDefaultSide),
	fTransSlop(kDefaultSlop),
	fTransColor(kDefaultTransColor),
	fSourceImage(NULL),
	fSize(kDefaultSize),
	fRecordingWindow(NULL),
	fRecordingView(NULL)
{
}


ThemeLoader::~ThemeLoader()
{
	// The image is owned here. The recording view is not deleted, since the window it was added to
	// deletes its children.
	delete fSourceImage;
}


void
ThemeLoader::SetSide(uint32 side)
{
	fSide = side;
}


void
ThemeLoader::SetSize(BRect size)
{
	fSize = size;
}


void
ThemeLoader::SetTransMask(rgb_color color)
{
	fTransColor = color;
}


void
ThemeLoader::SetTransSlop(int32 slop)
{
	fTransSlop = slop;
}


void
ThemeLoader::SetImage(BBitmap* image)
{
	// Handing in the image already held must not delete it, or the pointer stored afterwards would
	// dangle.
	if (image == fSourceImage)
		return;
	delete fSourceImage;
	fSourceImage = image;
}


void
ThemeLoader::SetImage(const char* path)
{
	// The old image goes first, so a failed load leaves no image and GenerateBitmap() then returns
	// NULL.
	delete fSourceImage;
	fSourceImage = NULL;
	entry_ref ref;
	if (path == NULL || get_ref_for_path(path, &ref) != B_OK) {
		DPrint("ThemeLoader: no image at %s\n", path != NULL ? path : "");
		return;
	}
	fSourceImage = BTranslationUtils::GetBitmap(&ref);
}


void
ThemeLoader::Free()
{
	// The recording window and view are left alone, so later pictures are still recorded in the
	// same view.
	delete fSourceImage;
	fSourceImage = NULL;
	fSide = kDefaultSide;
	fTransSlop = kDefaultSlop;
	fTransColor = kDefaultTransColor;
	fSize = kDefaultSize;
}


BBitmap*
ThemeLoader::GenerateBitmap()
{
	if (fSourceImage == NULL) {
		DPrint("ThemeLoader: no theme image\n");
		return NULL;
	}
	// The last argument lets the bitmap accept a child view to draw through. Until release() at
	// the end, an early return deletes the bitmap.
	std::unique_ptr<BBitmap> bitmap(new BBitmap(fSize, B_RGBA32, true));
	if (bitmap->InitCheck() != B_OK || !bitmap->IsValid()) {
		DPrint("ThemeLoader: no bitmap for the size\n");
		return NULL;
	}
	BView* view = new BView(bitmap->Bounds(), "draw_view", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	bitmap->AddChild(view);
	if (!bitmap->Lock()) {
		bitmap->RemoveChild(view);
		delete view;
		return NULL;
	}

	// Width() and Height() are one less than the pixel counts: bounds from 0 to 99 give 99, hence
	// the + 1 for rows and columns below.
	float width = bitmap->Bounds().Width();
	float height = bitmap->Bounds().Height();
	_Compose(view, width, height);
	// Drawing is carried out by the app_server. Without waiting for it, the mirroring below could
	// copy pixels that are not drawn yet.
	view->Sync();

	bool mirrored = true;
	if (fSide == 3 || fSide == 5) {
		// The top and right bars are the bottom and left bars mirrored.
		std::unique_ptr<BBitmap> copy(new BBitmap(bitmap.get()));
		// Flipping in place would overwrite pixels still to be read, so a copy is the source.
		// Equal lengths let one row size serve both buffers.
		if (copy->InitCheck() != B_OK || copy->BitsLength()
				!= bitmap->BitsLength()) {
			mirrored = false;
		} else {
			const uint8* from = (const uint8*)copy->Bits();
			uint8* to = (uint8*)bitmap->Bits();
			int32 bytesPerRow = bitmap->BytesPerRow();
			int32 rows = (int32)height + 1;
			int32 columns = (int32)width + 1;
			for (int32 y = 0; y < rows; y++) {
				for (int32 x = 0; x < columns; x++) {
					// With 100 columns and side 5, x = 0 reads column 99 and x = 99 reads column
					// 0; side 3 does the same with rows.
					int32 sourceX = fSide == 5 ? columns - 1 - x : x;
					int32 sourceY = fSide == 3 ? rows - 1 - y : y;
					memcpy(to + y * bytesPerRow + x * 4,
						from + sourceY * bytesPerRow + sourceX * 4, 4);
				}
			}
		}
	}

	// A failed copy also passes through here, which is why it sets a flag instead of returning:
	// the view must be detached under the lock and deleted in both cases.
	bitmap->RemoveChild(view);
	bitmap->Unlock();
	delete view;
	if (!mirrored) {
		DPrint("ThemeLoader: no copy to mirror\n");
		return NULL;
	}
	return bitmap.release();
}


void
ThemeLoader::_Compose(BView* view, float W, float H)
{
	// Where each piece goes; the ends and edges keep their size, the
	// middles are scaled.
	static const int32 kHorizontalSteps = 9;
	// For W = 299 the ends cover columns 0 to 19 and 280 to 299, and the middles 19 to 280. The
	// middles are drawn last, so they win on the shared columns 19 and 280.
	const Step horizontal[kHorizontalSteps] = {
		{ 7, 0, 0, 19, 15 },
		{ 1, 0, 16, 19, H - 15 },
		{ 4, 0, H - 14, 19, H + 1 },
		{ 8, W - 19, 0, W, 15 },
		{ 2, W - 19, 16, W, H - 15 },
		{ 5, W - 19, H - 14, W, H + 1 },
		{ 6, 19, 0, W - 19, 15 },
		{ 0, 19, 16, W - 19, H - 15 },
		{ 3, 19, H - 14, W - 19, H + 1 },
	};
	// Nine entries as well, because the loop below uses the same count for either table. For H =
	// 299 the left column splits into rows 0 to 19, 20 to 280 and 281 to 299.
	const Step vertical[kHorizontalSteps] = {
		{ 16, 0, 0, 15, 19 },
		{ 14, 0, 20, 15, H - 19 },
		{ 12, 0, H - 18, 15, H },
		{ 11, 16, 0, W - 15, 15 },
		{ 10, 16, 16, W - 15, H - 16 },
		{ 9, 16, H - 15, W - 15, H },
		{ 17, W - 14, 0, W + 1, 19 },
		{ 15, W - 14, 20, W + 1, H - 19 },
		{ 13, W - 14, H - 18, W + 1, H + 1 },
	};

	const Step* steps;
	view->SetDrawingMode(B_OP_COPY);
	if (fSide == 2 || fSide == 3) {
		// What no piece covers keeps this colour, so GeneratePicture() later cuts it out of the
		// shape.
		view->SetHighColor(fTransColor);
		steps = horizontal;
	} else if (fSide == 4 || fSide == 5) {
		view->SetHighColor(kVerticalFill);
		steps = vertical;
	} else
		return;

	view->FillRect(view->Bounds());
	for (int32 i = 0; i < kHorizontalSteps; i++) {
		BRect destination(steps[i].left, steps[i].top, steps[i].right,
			steps[i].bottom);
		// A short bar turns the middles inside out: W = 30 gives a left edge of 19 and a right
		// edge of 11. Such a piece is skipped.
		if (!destination.IsValid())
			continue;
		view->DrawBitmap(fSourceImage, kAtlas[steps[i].piece], destination);
	}
}


BPicture*
ThemeLoader::GeneratePicture(BView* view, BBitmap* bitmap, BRect* rects,
	int32 count, float xRadius, float yRadius)
{
	if (view == NULL || view->Window() == NULL)
		return NULL;
	BWindow* window = view->Window();
	// The helper view is kept for as long as callers pass views of the same window; another window
	// gets a helper of its own.
	if (window != fRecordingWindow || fRecordingView == NULL) {
		if (!window->Lock())
			return NULL;
		fRecordingWindow = window;
		// It follows the window's size, so filling its bounds later covers the window as it is
		// then, not as it was here.
		fRecordingView = new BView(window->Bounds(), "", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		window->AddChild(fRecordingView);
		window->Unlock();
	}
	if (!fRecordingWindow->Lock())
		return NULL;

	BPicture* result = new BPicture;
	if (bitmap != NULL) {
		// Each transparent pixel is marked; the shape is everything else.
		BPicture marks;
		fRecordingView->BeginPicture(&marks);
		fRecordingView->SetHighColor(0, 0, 0);
		float w = bitmap->Bounds().Width();
		float h = bitmap->Bounds().Height();
		// The loops run past the bitmap: a height of 99 gives y up to 103. ColorAt() returns black
		// out there, which the default transparent colour does not match, so nothing is marked.
		for (float y = 0; y < h + 5; y++) {
			for (float x = 0; x < w + 5; x++) {
				BPoint point(x, y);
				if (LazyCompare(fTransSlop, fTransColor, ColorAt(bitmap, point)))
					fRecordingView->StrokeLine(point, point, B_SOLID_HIGH);
			}
		}
		fRecordingView->EndPicture();

		// The clip lives in a state of its own, so that the next shape is
		// not cut by this one's holes.
		fRecordingView->PushState();
		fRecordingView->ClipToInversePicture(&marks, B_ORIGIN, true);
		fRecordingView->BeginPicture(result);
		fRecordingView->FillRect(fRecordingView->Bounds(), B_SOLID_HIGH);
		fRecordingView->EndPicture();
		fRecordingView->PopState();
	} else {
		// Without rectangles the result is an empty picture, not NULL.
		fRecordingView->BeginPicture(result);
		if (rects != NULL) {
			for (int32 i = 0; i < count; i++) {
				fRecordingView->FillRoundRect(rects[i], xRadius, yRadius,
					B_SOLID_HIGH);
			}
		}
		fRecordingView->EndPicture();
	}
	fRecordingWindow->Unlock();
	return result;
}


rgb_color
ThemeLoader::ColorAt(BBitmap* bitmap, BPoint point)
{
	static const rgb_color kBlack = { 0, 0, 0, 255 };
	// The bounds are tested before any pixel is read, since GeneratePicture() asks for points
	// outside the bitmap.
	if (bitmap == NULL || !bitmap->Bounds().Contains(point))
		return kBlack;
	if (!IsReadSpace(bitmap->ColorSpace())) {
		printf("PPictureUtils\tERR:\tUknown ColorSpace of Bitmap\n");
		return fTransColor;
	}
	return U::ColorAt(point, bitmap);
}

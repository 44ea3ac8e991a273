#include "DesktopView.h"

#include <Bitmap.h>
#include <InterfaceDefs.h>

#include <math.h>


DesktopView::DesktopView(BRect frame)
	:
	BView(frame, "desktop", B_FOLLOW_ALL, B_WILL_DRAW),
	fColor(ui_color(B_DESKTOP_COLOR)),
	fMode(kBackgroundCentered)
{
	// Draw() paints every pixel itself.
	SetViewColor(B_TRANSPARENT_COLOR);
}


DesktopView::~DesktopView()
{
}


void
DesktopView::SetBackground(rgb_color color, BBitmap* picture,
	const BackgroundInfo& info)
{
	fColor = color;
	fPicture.reset(picture);
	fMode = info.mode;
	fOffset = info.offset;
	Invalidate();
}


void
DesktopView::Draw(BRect updateRect)
{
	SetDrawingMode(B_OP_COPY);
	SetHighColor(fColor);
	FillRect(updateRect);
	if (fPicture != NULL)
		_DrawPicture();
}


void
DesktopView::_DrawPicture()
{
	// Transparent parts of a picture with transparency show the colour.
	SetDrawingMode(fPicture->ColorSpace() == B_RGBA32 ? B_OP_ALPHA
		: B_OP_COPY);
	BRect bounds = Bounds();
	BRect picture = fPicture->Bounds();
	float width = picture.Width() + 1;
	float height = picture.Height() + 1;

	switch (fMode) {
		case kBackgroundAtOffset:
			DrawBitmap(fPicture.get(), bounds.LeftTop() + fOffset);
			break;

		case kBackgroundScaled:
			DrawBitmap(fPicture.get(), picture, bounds);
			break;

		case kBackgroundTiled:
			for (float y = bounds.top; y <= bounds.bottom; y += height) {
				for (float x = bounds.left; x <= bounds.right; x += width)
					DrawBitmap(fPicture.get(), BPoint(x, y));
			}
			break;

		case kBackgroundCentered:
		default:
			DrawBitmap(fPicture.get(), BPoint(
				floorf(bounds.left + (bounds.Width() + 1 - width) / 2),
				floorf(bounds.top + (bounds.Height() + 1 - height) / 2)));
			break;
	}
	SetDrawingMode(B_OP_COPY);
}

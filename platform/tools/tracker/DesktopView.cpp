/*
 * Draws the desktop back to front: the colour, then the picture, then an icon with its label for
 * each entry. SetBackground() and SetEntries() just store what they are given and invalidate the
 * view, and Draw() later paints from that stored state. An entry's place in the list fixes its
 * place in the column, which IconFrame() works out from the view's bounds.
 */
#include "DesktopView.h"

#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <String.h>

#include <math.h>

namespace {

// The icons' column along the right edge of the screen.
const float kIconSize = 32;
const float kCellWidth = 72;
const float kCellHeight = 60;
const float kMargin = 10;

const rgb_color kOutline = { 40, 40, 40, 255 };
const rgb_color kFolder = { 250, 204, 90, 255 };
const rgb_color kFolderTab = { 226, 172, 50, 255 };
const rgb_color kPage = { 255, 255, 255, 255 };
const rgb_color kFold = { 200, 200, 200, 255 };
const rgb_color kCan = { 176, 182, 190, 255 };

}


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
	// The view owns the picture from here on, and the one it held before is deleted.
	fPicture.reset(picture);
	fMode = info.mode;
	fOffset = info.offset;
	Invalidate();
}


void
DesktopView::SetEntries(const std::vector<FolderEntry>& entries)
{
	fEntries = entries;
	Invalidate();
}


BRect
DesktopView::IconFrame(int32 index) const
{
	BRect bounds = Bounds();
	// Centres the icon in its cell, counting pixels inclusively. With bounds.right at 1023 the
	// cell covers 942 to 1013, and the inset of (72 - 32) / 2 = 20 puts the icon at 962 to 993.
	// Index 2 starts 10 + 2 * 60 = 130 below the top.
	float left = bounds.right - kMargin - kCellWidth + 1
		+ floorf((kCellWidth - kIconSize) / 2);
	float top = bounds.top + kMargin + index * kCellHeight;
	return BRect(left, top, left + kIconSize - 1, top + kIconSize - 1);
}


void
DesktopView::Draw(BRect updateRect)
{
	SetDrawingMode(B_OP_COPY);
	SetHighColor(fColor);
	FillRect(updateRect);
	if (fPicture != NULL)
		_DrawPicture();
	for (size_t i = 0; i < fEntries.size(); i++)
		_DrawEntry((int32)i, fEntries[i]);
}


void
DesktopView::_DrawEntry(int32 index, const FolderEntry& entry)
{
	BRect icon = IconFrame(index);
	SetDrawingMode(B_OP_COPY);
	if (entry.folder && entry.name == "Trash") {
		// A can with a lid.
		BRect can(icon.left + 7, icon.top + 8, icon.right - 7, icon.bottom);
		SetHighColor(kCan);
		FillRect(can);
		SetHighColor(kOutline);
		StrokeRect(can);
		// With the icon's left at 0 the can spans 7 to 24, so the ribs fall at 12 and 17.
		for (float x = can.left + 5; x < can.right - 2; x += 5)
			StrokeLine(BPoint(x, can.top + 4), BPoint(x, can.bottom - 3));
		BRect lid(icon.left + 4, icon.top + 4, icon.right - 4, icon.top + 7);
		SetHighColor(kCan);
		FillRect(lid);
		SetHighColor(kOutline);
		StrokeRect(lid);
	} else if (entry.folder) {
		BRect tab(icon.left + 1, icon.top + 5, icon.left + 13, icon.top + 9);
		BRect body(icon.left + 1, icon.top + 9, icon.right - 1, icon.bottom - 3);
		SetHighColor(kFolderTab);
		FillRect(tab);
		SetHighColor(kFolder);
		FillRect(body);
		SetHighColor(kOutline);
		StrokeRect(tab);
		StrokeRect(body);
	} else {
		// A page with its corner folded.
		BRect page(icon.left + 6, icon.top + 1, icon.right - 6, icon.bottom - 1);
		SetHighColor(kPage);
		FillRect(page);
		SetHighColor(kFold);
		FillTriangle(BPoint(page.right - 7, page.top),
			BPoint(page.right, page.top + 7), BPoint(page.right - 7, page.top + 7));
		SetHighColor(kOutline);
		StrokeRect(page);
		StrokeLine(BPoint(page.right - 7, page.top),
			BPoint(page.right - 7, page.top + 7));
		StrokeLine(BPoint(page.right - 7, page.top + 7),
			BPoint(page.right, page.top + 7));
	}

	// The name under the icon, light or dark against the desktop.
	BFont font(be_plain_font);
	// Set on the view as well, since StringWidth() and DrawString() use the view's font while the
	// truncation uses this one.
	SetFont(&font);
	BString name(entry.name.c_str());
	font.TruncateString(&name, B_TRUNCATE_MIDDLE, kCellWidth - 4);
	float width = StringWidth(name.String());
	font_height height;
	font.GetHeight(&height);
	float baseline = icon.bottom + 4 + ceilf(height.ascent);
	// The weights add up to 1000, so the result stays within 0 to 255. A colour of 51, 102, 152
	// gives 92451 / 1000 = 92, below 128, and gets a white label.
	int32 brightness = (fColor.red * 299 + fColor.green * 587
		+ fColor.blue * 114) / 1000;
	SetHighColor(brightness < 128 ? make_color(255, 255, 255)
		: make_color(0, 0, 0));
	SetLowColor(fColor);
	// Leaves the pixels around the letters alone, so the picture still shows behind the name.
	SetDrawingMode(B_OP_OVER);
	DrawString(name.String(), BPoint(floorf(icon.left + kIconSize / 2
		- width / 2), baseline));
	SetDrawingMode(B_OP_COPY);
}


void
DesktopView::_DrawPicture()
{
	// Transparent parts of a picture with transparency show the colour.
	SetDrawingMode(fPicture->ColorSpace() == B_RGBA32 ? B_OP_ALPHA
		: B_OP_COPY);
	BRect bounds = Bounds();
	BRect picture = fPicture->Bounds();
	// A BRect's width is right minus left, one less than the pixels it covers: a picture 64 pixels
	// wide has a Width() of 63.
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
			// In a view 1024 pixels wide, a picture of 800 starts at 112, and one of 1100 starts
			// at -38 and loses both sides. Rounding down keeps the start on a whole pixel.
			DrawBitmap(fPicture.get(), BPoint(
				floorf(bounds.left + (bounds.Width() + 1 - width) / 2),
				floorf(bounds.top + (bounds.Height() + 1 - height) / 2)));
			break;
	}
	SetDrawingMode(B_OP_COPY);
}

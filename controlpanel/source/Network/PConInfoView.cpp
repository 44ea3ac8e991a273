/*
 * Turns one interface's record into a picture that the view shows as its bitmap. PNetworkPrefs
 * calls Refresh() on each pulse; it takes the numbers from the owner's PNetworkInfo, hands them
 * back through SetInfoFor() and draws them with fOffscreenView, _DrawStatistics() adding the
 * table. That drawing view lives inside fOffscreen and outlasts it: it must be taken out before a
 * bitmap is deleted and put back before the next drawing. The free functions at the end format
 * byte counts and time spans.
 */
#include "PConInfoView.h"

#include "PNetworkPrefs.h"

#include <DataDecoders.h>
#include <clsClockTime.h>

#include <Bitmap.h>
#include <Box.h>
#include <Font.h>
#include <InterfaceDefs.h>

#include <string.h>


static const char* const kNoDevice = "Non-Operational Device";
// A little lighter than the value panel's outline.
static const float kValuePanelTint = 1.05f;
static const uint8 kBackgroundAlpha = 70;

static const float kLabelX = 25;
static const float kValueX = 80;


PConInfoView::PConInfoView(BRect frame, BBitmap* background,
	PNetworkPrefs* owner)
	:
	BView(frame, "", 0, B_WILL_DRAW),
	fSystemIndex(-1),
	fOwner(owner),
	fOffscreen(NULL),
	fBackground(background),
	fOffscreenView(NULL),
	fSourceRect(0, 0, -1, -1),
	fOnline(new clsClockTime())
{
	// The last argument makes a bitmap that accepts child views; fOffscreenView can draw only
	// while it is in such a bitmap.
	fOffscreen = new BBitmap(Bounds(), B_RGB32, true);
	fOffscreenView = new BView(Bounds(), "", 0, B_WILL_DRAW);
	fOffscreen->AddChild(fOffscreenView);
}


PConInfoView::~PConInfoView()
{
	// The picture's view goes with the picture when it is in it.
	if (fOffscreen->CountChildren() == 0)
		delete fOffscreenView;
	delete fOffscreen;
	delete fOnline;
}


void
PConInfoView::AttachedToWindow()
{
	// Runs again at each move to another parent, so the colours follow the place where the box now
	// sits.
	rgb_color color = Parent() != NULL ? Parent()->ViewColor()
		: ui_color(B_PANEL_BACKGROUND_COLOR);
	// Over the side bar's picture the box is a light veil, in a box view
	// it is the box's own colour.
	if (fBackground != NULL && dynamic_cast<BBox*>(Parent()) == NULL) {
		color.alpha = kBackgroundAlpha;
		rgb_color veil = { 0, 0, 0, kBackgroundAlpha };
		SetHighColor(veil);
	}
	SetViewColor(color);
	SetLowColor(color);

	// Taken out of the picture when the box last left a window.
	if (fOffscreen->CountChildren() == 0)
		fOffscreen->AddChild(fOffscreenView);
}


void
PConInfoView::DetachedFromWindow()
{
	// A bitmap with views has a window of its own behind it, which must be locked before its views
	// are touched.
	if (fOffscreen->Lock()) {
		fOffscreen->RemoveChild(fOffscreenView);
		fOffscreen->Unlock();
	}
}


void
PConInfoView::SetFrame(BRect frame)
{
	ResizeTo(frame.Width(), frame.Height());
	MoveTo(frame.LeftTop());

	// Deleting a bitmap deletes the views in it. Taking the view out first keeps fOffscreenView
	// valid for the new bitmap.
	if (fOffscreen->CountChildren() > 0)
		fOffscreen->RemoveChild(fOffscreenView);
	delete fOffscreen;
	fOffscreen = new BBitmap(Bounds(), B_RGB32, true);
	fOffscreenView->ResizeTo(frame.Width(), frame.Height());
	fOffscreen->AddChild(fOffscreenView);
}


void
PConInfoView::Refresh()
{
	if (Window() == NULL || IsHidden())
		return;

	BRect frame = Frame();
	BRect parentFrame = Parent() != NULL ? Parent()->Frame() : BRect();
	// Adds the parent's offset to find the part of the background under the box: a box at (160,
	// 20) in a panel at (100, 0) takes the picture from (260, 20).
	fSourceRect.left = frame.left + parentFrame.left;
	fSourceRect.top = frame.top + parentFrame.top;
	fSourceRect.right = fSourceRect.left + Bounds().Width();
	fSourceRect.bottom = fSourceRect.top + Bounds().Height();

	PNetworkInfo* info = fOwner != NULL ? fOwner->NetInfo() : NULL;
	// With no interface the numbers are zeroed, so ShownDevice() does not go on reporting the
	// interface shown before.
	if (fSystemIndex < 0 || info == NULL) {
		fDevice.name = kNoDevice;
		fDevice.info.sent = 0;
		fDevice.info.rcvd = 0;
		fDevice.info.collisions = 0;
		fDevice.info.errors = 0;
		memset(fDevice.info.address, 0, sizeof(fDevice.info.address));
	} else {
		// The order counts: the first assignment replaces the whole record, info included, and the
		// second then puts the current statistics in.
		fDevice = info->Device(fSystemIndex);
		fDevice.info = info->ConnectionInfo(fSystemIndex);
	}
	// Writes the numbers into the panel's own records, which its list and address fields are
	// compared with.
	if (fOwner != NULL)
		fOwner->SetInfoFor(fSystemIndex, fDevice.info);

	if (!fOffscreen->Lock())
		return;
	fOffscreenView->SetDrawingMode(B_OP_ALPHA);
	BRect bounds = fOffscreenView->Bounds();
	if (dynamic_cast<BBox*>(Parent()) != NULL || fBackground == NULL) {
		fOffscreenView->SetHighColor(ViewColor());
		fOffscreenView->FillRect(bounds);
	} else
		fOffscreenView->DrawBitmap(fBackground, fSourceRect, bounds);

	// The title, with a one-pixel shadow to the lower right.
	fOffscreenView->SetFont(be_bold_font);
	fOffscreenView->SetHighColor(tint_color(ViewColor(), B_DARKEN_1_TINT));
	fOffscreenView->DrawString(fDevice.name.String(), BPoint(6, 21));
	rgb_color black = { 0, 0, 0, 255 };
	fOffscreenView->SetHighColor(black);
	fOffscreenView->DrawString(fDevice.name.String(), BPoint(5, 20));
	fOffscreenView->SetFont(be_plain_font);

	if (fSystemIndex >= 0)
		_DrawStatistics();

	fOffscreenView->Flush();
	// Sync() waits until the drawing has been carried out, so that the bitmap is complete before
	// it becomes the view's picture.
	fOffscreenView->Sync();
	fOffscreen->Unlock();
	SetViewBitmap(fOffscreen, B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
	Invalidate();
}


// Expects fOffscreen to be locked by the caller, as Refresh() does, and fDevice to be filled.
void
PConInfoView::_DrawStatistics()
{
	BView* view = fOffscreenView;
	BRect bounds = view->Bounds();
	rgb_color color = ViewColor();

	BRect labels(18, 25, 75, bounds.bottom - 7);
	view->SetHighColor(tint_color(color, B_DARKEN_1_TINT));
	view->FillRoundRect(labels, 3, 3);
	view->SetHighColor(tint_color(color, B_DARKEN_2_TINT));
	view->StrokeRoundRect(labels, 3, 3);

	BRect values(77, 25, bounds.right, bounds.bottom - 7);
	view->SetHighColor(tint_color(color, kValuePanelTint));
	view->FillRoundRect(values, 3, 3);
	view->SetHighColor(tint_color(color, B_DARKEN_1_TINT));
	view->StrokeRoundRect(values, 3, 3);

	rgb_color black = { 0, 0, 0, 255 };
	view->SetHighColor(black);
	// online_time is on the system_time() scale, in microseconds. A start at 5,000,000 and a clock
	// at 65,000,000 give 60,000,000, shown as "1 min, 0 secs".
	fOnline->BigTime = system_time() - fDevice.info.online_time;
	BString collisions;
	collisions << (uint32)fDevice.info.collisions;
	BString errors;
	errors << (uint32)fDevice.info.errors;
	struct {
		const char*	label;
		BString		value;
	} lines[] = {
		{ "Online:     ", online_text(fOnline->BigTime) },
		{ "Address:  ", ConvertIPToString(fDevice.info.address) },
		{ "Data Sent: ", reduce_number(fDevice.info.sent) },
		{ "Received:  ", reduce_number(fDevice.info.rcvd) },
		{ "Collisions: ", collisions },
		{ "Errors: ", errors },
	};
	// Six lines, 15 apart, put the last baseline at 110; a box 120 high has its panels end at 113.
	float baseline = 35;
	for (const auto& line : lines) {
		view->DrawString(line.label, BPoint(kLabelX, baseline));
		view->DrawString(line.value.String(), BPoint(kValueX, baseline));
		baseline += 15;
	}
}


BString
reduce_number(int64 bytes)
{
	// Kilobytes are counted in 32 bits: 4 TiB and more wrap.
	uint32 kilo = (uint32)(bytes / 1024);
	// 1,074,791,425 bytes make 1,049,601 KB with 1 byte left. That is 1 GB; 1,049,601 / 1024 =
	// 1025, less 1024, leaves 1 MB; and 1,049,601 - 1025 * 1024 leaves 1 KB.
	int64 rest = bytes - (int64)kilo * 1024;
	uint32 giga = kilo / 1048576;
	uint32 mega = kilo / 1024 - giga * 1024;
	uint32 kiloPart = kilo - (kilo / 1024) * 1024;

	BString text;
	if (giga != 0)
		text << giga << " GB, ";
	if (mega != 0)
		text << mega << " MB, ";
	text << kiloPart << " KB, " << rest << " B";
	return text;
}


BString
online_text(bigtime_t span)
{
	clsClockTime time(span);
	int32 days = (int32)time.DaysTotal();
	int32 hoursTotal = (int32)time.HoursTotal();
	int32 minutesTotal = (int32)time.MinutesTotal();
	int32 secondsTotal = (int32)time.SecondsTotal();
	// The totals each cover the whole span, so the larger unit is taken off. For 93,784 seconds
	// they are 1, 26, 1563 and 93,784, which gives 1 day, 2 hours, 3 minutes and 4 seconds.
	int32 hours = hoursTotal - 24 * days;
	int32 minutes = minutesTotal - 60 * hoursTotal;
	int32 seconds = secondsTotal - 60 * minutesTotal;

	BString text;
	if (days > 0)
		text << days << (days == 1 ? " day, " : " days, ");
	if (hours > 0)
		text << hours << (hours == 1 ? " hr, " : " hrs, ");
	if (minutes > 0)
		text << minutes << (minutes == 1 ? " min, " : " mins, ");
	text << seconds << (seconds == 1 ? " sec" : " secs");
	return text;
}


bool
good(BBitmap* picture)
{
	return picture != NULL;
}

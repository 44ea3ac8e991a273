#include "PUserList.h"

#include <Bitmap.h>
#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <TranslationUtils.h>
#include <UserManager.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "PUserPrefs.h"
#include "UserData.h"


static const float kFirstCell = 10;
static const float kCellStep = 78;
static const float kCellWidth = 68;
static const float kPictureSide = 64;
// A name is cut to its cell.
static const float kNameWidth = 66;


BBitmap*
get_user_bitmap(const char* name)
{
	// The name comes from the user database: it must not lead out of the
	// users' folders.
	BString folder = UserFolder(name);
	if (folder.Length() > 0) {
		folder << "/UserIcon";
		BBitmap* picture = BTranslationUtils::GetBitmapFile(folder.String());
		if (picture != NULL && picture->IsValid())
			return picture;
		delete picture;
	}
	BBitmap* picture = BTranslationUtils::GetBitmap('PNG ', "UserIcon");
	if (picture != NULL && picture->IsValid())
		return picture;
	delete picture;
	return new BBitmap(BRect(0, 0, kPictureSide - 1, kPictureSide - 1),
		B_RGBA32);
}


PUserList::PUserList(BRect frame, const BMessage* users, BBitmap* background)
	:
	LBitmapView(frame, "", 0, NULL, NULL, NULL),
	fScrollView(NULL),
	fBackground(background)
{
	if (users != NULL) {
		for (int32 i = 0, count = ::CountUsers(*users); i < count; i++) {
			const char* name = NULL;
			users->FindString(L_MUS_USER_NAME, i, &name);
			fNames.push_back(name);
		}
	}
}


PUserList::~PUserList()
{
	// The images go with the strip; nothing may show them afterwards.
	ClearViewBitmap();
}


void
PUserList::MessageReceived(BMessage*)
{
	// The strip takes no messages; none is passed on.
}


void
PUserList::AttachedToWindow()
{
	Update(NULL);
}


void
PUserList::Draw(BRect update)
{
	// Drawn here rather than as the view bitmap, which stays where the
	// view is and would not scroll with the cells.
	if (fStrip != NULL) {
		SetDrawingMode(B_OP_COPY);
		DrawBitmap(fStrip.get(), BPoint(0, 0));
	}
	LBitmapView::Draw(update);
}


void
PUserList::TargetedByScrollView(BScrollView* view)
{
	fScrollView = view;
}


void
PUserList::Show()
{
	BView::Show();
	Invalidate();
}


void
PUserList::ButtonPressed(int32 index, const char*)
{
	// The cell's own name: a button that outlived a rebuild answers with
	// the user now drawn under it, or not at all.
	const char* name = UserAt(index);
	if (name == NULL || Parent() == NULL)
		return;
	PUserPrefs* panel = dynamic_cast<PUserPrefs*>(Parent()->Parent());
	if (panel != NULL)
		panel->UserSelected(name);
}


const char*
PUserList::UserAt(int32 index) const
{
	if (index < 0 || index >= CountUsers())
		return NULL;
	return fNames[index].String();
}


BRect
PUserList::PositionFor(int32 index)
{
	float left = kFirstCell + kCellStep * index;
	return BRect(left, 8, left + kCellWidth, 81);
}


void
PUserList::Update(const BMessage* users)
{
	if (users != NULL) {
		fNames.clear();
		for (int32 i = 0, count = ::CountUsers(*users); i < count; i++) {
			const char* name = NULL;
			users->FindString(L_MUS_USER_NAME, i, &name);
			fNames.push_back(name);
		}
	}

	GenerateBitmap();
	if (fStrip != NULL && fPressed != NULL) {
		ChangeImages(fStrip.get(), fPressed.get(), NULL);
		ClearViewBitmap();
		ConfigureScroll();
	}
	Invalidate();
}


void
PUserList::GenerateBitmap()
{
	int32 count = CountUsers();
	// Wide enough for every user, never narrower than the strip.
	BRect own = Bounds().OffsetToCopy(0, 0);
	BRect bounds(0, 0, std::max(own.right, kCellStep * count + kFirstCell - 1),
		own.bottom);

	std::unique_ptr<BBitmap> strip(new BBitmap(bounds, B_RGBA32, true));
	std::unique_ptr<BBitmap> pressed(new BBitmap(bounds, B_RGBA32, true));
	if (!strip->IsValid() || !pressed->IsValid())
		return;

	BView* drawView = new BView(bounds, NULL, 0, B_WILL_DRAW);
	strip->AddChild(drawView);
	strip->Lock();
	drawView->SetDrawingMode(B_OP_ALPHA);
	drawView->SetHighColor(ViewColor());
	drawView->FillRect(bounds);
	if (fBackground != NULL && fScrollView != NULL) {
		// The panel's picture under the scroll view, repeated along a
		// strip wider than the view.
		BRect under = fScrollView->Frame();
		for (float left = 0; left <= bounds.right; left += own.Width() + 1) {
			drawView->DrawBitmap(fBackground, under,
				BRect(left, 0, left + own.Width(), own.bottom));
		}
	}

	drawView->SetHighColor(0, 0, 0, 255);
	for (int32 k = 0; k < count; k++) {
		BRect cell = PositionFor(k);
		std::unique_ptr<BBitmap> picture(get_user_bitmap(fNames[k].String()));
		// Only the picture's top left 64 by 64 pixels are shown.
		BRect source(0, 0, kPictureSide - 1, kPictureSide - 1);
		source = source & picture->Bounds();
		drawView->DrawBitmap(picture.get(), source,
			BRect(cell.left, 8, cell.left + source.Width(),
				8 + source.Height()));
		BString name(fNames[k]);
		drawView->TruncateString(&name, B_TRUNCATE_END, kNameWidth);
		drawView->MovePenTo(cell.left + 2, 76);
		drawView->DrawString(name.String());

		// Buttons are never removed: those of an earlier rebuild take the
		// new cells, and the ones left over an empty frame.
		if (k < CountButtons())
			ModifyButton(k, cell, fNames[k].String());
		else
			AddButton(cell, fNames[k].String());
	}
	for (int32 k = count; k < CountButtons(); k++)
		ModifyButton(k, BRect(), NULL);
	drawView->Sync();
	strip->RemoveChild(drawView);
	strip->Unlock();

	// Pressed: every pixel averaged with black.
	pressed->AddChild(drawView);
	pressed->Lock();
	drawView->SetDrawingMode(B_OP_COPY);
	drawView->DrawBitmap(strip.get(), BPoint(0, 0));
	drawView->SetHighColor(0, 0, 0, 255);
	drawView->SetDrawingMode(B_OP_BLEND);
	drawView->FillRect(bounds);
	drawView->Sync();
	pressed->RemoveChild(drawView);
	pressed->Unlock();
	delete drawView;

	fStrip = std::move(strip);
	fPressed = std::move(pressed);
}


void
PUserList::ConfigureScroll()
{
	if (fScrollView == NULL || fStrip == NULL)
		return;
	BScrollBar* bar = fScrollView->ScrollBar(B_HORIZONTAL);
	if (bar == NULL)
		return;
	float width = floorf(Bounds().Width());
	float total = kCellStep * CountUsers() - 10;
	float range = std::max(0.0f, fStrip->Bounds().right - width);
	bar->SetRange(0, range);
	bar->SetProportion(total > 0 ? std::min(1.0f, width / total) : 1.0f);
	bar->SetSteps(39, 78);
	if (range == 0)
		ScrollTo(0, 0);
}


bool
rfilter::Filter(const entry_ref*, BNode*, struct stat*, const char* mimeType)
{
	if (mimeType == NULL)
		return false;
	static const char* const kKept[] = { "application/x-vnd.Be-directory", "",
		"application/x-vnd.Be-root", "application/x-vnd.Be-symlink",
		"application/x-vnd.Be-volume" };
	for (const char* kept : kKept) {
		if (strcmp(mimeType, kept) == 0)
			return true;
	}
	return strncmp(mimeType, "image/", 6) == 0;
}

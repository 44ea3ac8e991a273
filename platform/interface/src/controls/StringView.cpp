/*
 * Shows one line of text, placed by its alignment and centred in height. The view owns fText, a
 * strdup copy or NULL for no text, which SetText swaps and the destructor frees. Archive and the
 * archive constructor are a pair: the fields the first adds are looked up by the same names in the
 * second.
 */
#include <StringView.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>

#include "controls/ControlLook.h"

using namespace BPrivate;


BStringView::BStringView(BRect frame, const char* name, const char* text,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fText(text != NULL ? strdup(text) : NULL),
	fAlignment(B_ALIGN_LEFT)
{
}


namespace {

BRect
ArchivedFrame(BMessage* archive)
{
	BRect frame(0, 0, 0, 0);
	if (archive != NULL)
		archive->FindRect("_frame", &frame);
	return frame;
}


// The string belongs to the archive, so whoever keeps it must copy it.
const char*
ArchivedString(BMessage* archive, const char* field)
{
	const char* value = NULL;
	if (archive != NULL)
		archive->FindString(field, &value);
	return value;
}


// A missing field or a NULL archive gives the fallback. The base class takes these values before
// the constructor's body can run, so the lookups are functions.
uint32
ArchivedInt(BMessage* archive, const char* field, uint32 fallback)
{
	int32 value;
	if (archive != NULL && archive->FindInt32(field, &value) == B_OK)
		return (uint32)value;
	return fallback;
}

}


BStringView::BStringView(BMessage* archive)
	:
	BView(ArchivedFrame(archive), ArchivedString(archive, "_name"),
		ArchivedInt(archive, "_resize_mode", B_FOLLOW_LEFT | B_FOLLOW_TOP),
		ArchivedInt(archive, "_flags", B_WILL_DRAW)),
	fText(NULL),
	fAlignment((alignment)ArchivedInt(archive, "_align", B_ALIGN_LEFT))
{
	const char* text = ArchivedString(archive, "_text");
	fText = text != NULL ? strdup(text) : NULL;
}


BArchivable*
BStringView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStringView"))
		return NULL;
	return new BStringView(archive);
}


status_t
BStringView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddRect("_frame", Frame());
	if (status == B_OK)
		status = archive->AddInt32("_resize_mode", (int32)ResizingMode());
	if (status == B_OK)
		status = archive->AddInt32("_flags", (int32)Flags());
	// No field is added for NULL, so that a view without text comes back without text.
	if (status == B_OK && fText != NULL)
		status = archive->AddString("_text", fText);
	if (status == B_OK)
		status = archive->AddInt32("_align", (int32)fAlignment);
	return status;
}


BStringView::~BStringView()
{
	free(fText);
}


void
BStringView::AttachedToWindow()
{
	// It shows on the panel it sits on.
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	} else {
		SetViewColor(PanelColor());
		SetLowColor(PanelColor());
	}
	BView::AttachedToWindow();
}


void
BStringView::Draw(BRect)
{
	if (fText == NULL)
		return;
	BRect bounds = Bounds();
	float width = StringWidth(fText);
	// With 100 pixels and a 40-pixel text, centring gives (100 - 40) / 2 = 30. A text wider than
	// the view gets a negative offset and is cut at both ends; aligned right, it loses its
	// beginning.
	float x = bounds.left;
	if (fAlignment == B_ALIGN_RIGHT)
		x = bounds.right - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = floorf(bounds.left + (bounds.Width() + 1 - width) / 2);
	DrawString(fText, BPoint(x, CenteredBaseline(this, bounds)));
}


void
BStringView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fText != NULL ? ceilf(StringWidth(fText)) : 0;
	if (height != NULL)
		*height = FontLineHeight(this);
}


void
BStringView::SetText(const char* text)
{
	// An equal text needs no redraw. This also covers a caller that passes back the pointer from
	// Text(), which the free below would destroy.
	if ((text == NULL && fText == NULL)
		|| (text != NULL && fText != NULL && strcmp(text, fText) == 0))
		return;
	free(fText);
	fText = text != NULL ? strdup(text) : NULL;
	Invalidate();
}


const char*
BStringView::Text() const
{
	return fText;
}


void
BStringView::SetAlignment(alignment flag)
{
	fAlignment = flag;
	Invalidate();
}


alignment
BStringView::Alignment() const
{
	return fAlignment;
}

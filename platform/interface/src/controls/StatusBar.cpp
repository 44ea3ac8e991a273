/*
 * A progress display: one text line above a bar filled in proportion to fCurrent / fMax. Changes
 * arrive by direct calls or as update and reset messages, which MessageReceived unpacks into
 * Update and Reset. Update adds to the current value and hands on to SetTo, where the value is
 * clamped and the texts replaced. Draw then works from the stored state alone.
 */
#include <StatusBar.h>

#include <math.h>

#include <Message.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

const rgb_color kDefaultBarColor = {50, 150, 255, 255};
const float kDefaultBarHeight = 16;

}


BStatusBar::BStatusBar(BRect frame, const char* name, const char* label,
	const char* trailingLabel)
	:
	BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	fLabel(label != NULL ? label : ""),
	fTrailingLabel(trailingLabel != NULL ? trailingLabel : ""),
	fMax(100),
	fCurrent(0),
	fBarHeight(kDefaultBarHeight),
	fBarColor(kDefaultBarColor)
{
}


BStatusBar::~BStatusBar()
{
}


void
BStatusBar::AttachedToWindow()
{
	// The low colour follows the parent's, since text is blended against it and Draw takes its
	// tints from it.
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	BView::AttachedToWindow();
}


float
BStatusBar::_BarTop() const
{
	return Bounds().top + FontLineHeight(const_cast<BStatusBar*>(this)) + 2;
}


void
BStatusBar::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = LowColor();
	font_height height;
	GetFontHeight(&height);
	float baseline = bounds.top + ceilf(height.ascent);

	// Label and text on the left, trailing text and label on the right.
	std::string left = fLabel + fText;
	std::string right = fTrailingText + fTrailingLabel;
	if (!left.empty())
		DrawString(left.c_str(), BPoint(bounds.left, baseline));
	if (!right.empty()) {
		DrawString(right.c_str(),
			BPoint(bounds.right - StringWidth(right.c_str()), baseline));
	}

	BRect bar(bounds.left, _BarTop(), bounds.right,
		_BarTop() + fBarHeight - 1);
	// In a view too short for the full bar height the bar ends at the view's edge.
	if (bar.bottom > bounds.bottom)
		bar.bottom = bounds.bottom;
	StrokeSunkenFrame(this, bar, base);
	BRect inside = bar.InsetByCopy(2, 2);
	PushState();
	SetHighColor(tint_color(base, B_LIGHTEN_1_TINT));
	FillRect(inside);
	// fMax is a divisor below, so it must be above zero.
	if (fMax > 0 && fCurrent > 0) {
		BRect filled = inside;
		// Width() + 1 is the number of pixels. Inside 0 to 99 with 25 of 100 done, the right edge
		// is 100 * 25 / 100 - 1 = 24, which fills 25 pixels. A share that rounds to no pixel puts
		// the edge left of the start and fills nothing.
		filled.right = inside.left
			+ roundf((inside.Width() + 1) * fCurrent / fMax) - 1;
		if (filled.right >= filled.left) {
			SetHighColor(fBarColor);
			FillRect(filled);
		}
	}
	PopState();
}


void
BStatusBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_UPDATE_STATUS_BAR:
		{
			// Fields may be missing: a delta of 0 keeps the value, and NULL keeps the text.
			float delta = 0;
			const char* text = NULL;
			const char* trailing = NULL;
			message->FindFloat("delta", &delta);
			message->FindString("text", &text);
			message->FindString("trailing_text", &trailing);
			Update(delta, text, trailing);
			break;
		}
		case B_RESET_STATUS_BAR:
		{
			const char* label = NULL;
			const char* trailing = NULL;
			message->FindString("label", &label);
			message->FindString("trailing_label", &trailing);
			Reset(label, trailing);
			break;
		}
		default:
			BView::MessageReceived(message);
	}
}


void
BStatusBar::GetPreferredSize(float* width, float* height)
{
	if (width != NULL) {
		std::string all = fLabel + fText + fTrailingText + fTrailingLabel;
		*width = ceilf(StringWidth(all.c_str())) + 20;
	}
	if (height != NULL)
		*height = FontLineHeight(this) + 2 + fBarHeight - 1;
}


void
BStatusBar::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}


rgb_color
BStatusBar::BarColor() const
{
	return fBarColor;
}


void
BStatusBar::SetBarHeight(float height)
{
	fBarHeight = height;
	Invalidate();
}


float
BStatusBar::BarHeight() const
{
	return fBarHeight;
}


void
BStatusBar::SetText(const char* text)
{
	fText = text != NULL ? text : "";
	Invalidate();
}


void
BStatusBar::SetTrailingText(const char* text)
{
	fTrailingText = text != NULL ? text : "";
	Invalidate();
}


void
BStatusBar::SetMaxValue(float max)
{
	fMax = max;
	// Lowering the maximum pulls the value down with it, as when 80 of 100 becomes 50 of 50.
	if (fCurrent > fMax)
		fCurrent = fMax;
	Invalidate();
}


void
BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
	SetTo(fCurrent + delta, text, trailingText);
}


void
BStatusBar::SetTo(float value, const char* text, const char* trailingText)
{
	if (value > fMax)
		value = fMax;
	if (value < 0)
		value = 0;
	fCurrent = value;
	// NULL leaves a text as it is here, while SetText, SetTrailingText and Reset take NULL as
	// empty.
	if (text != NULL)
		fText = text;
	if (trailingText != NULL)
		fTrailingText = trailingText;
	Invalidate();
}


void
BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	fLabel = label != NULL ? label : "";
	fTrailingLabel = trailingLabel != NULL ? trailingLabel : "";
	fText.clear();
	fTrailingText.clear();
	fCurrent = 0;
	// A maximum set by SetMaxValue is lost too; set it again after a reset.
	fMax = 100;
	Invalidate();
}


float
BStatusBar::CurrentValue() const
{
	return fCurrent;
}


float
BStatusBar::MaxValue() const
{
	return fMax;
}


const char*
BStatusBar::Text() const
{
	return fText.c_str();
}


const char*
BStatusBar::TrailingText() const
{
	return fTrailingText.c_str();
}


const char*
BStatusBar::Label() const
{
	return fLabel.c_str();
}


const char*
BStatusBar::TrailingLabel() const
{
	return fTrailingLabel.c_str();
}

/*
 * A slider turns horizontal positions into whole values between fMin and fMax and back. BarFrame
 * and ThumbFrame work out the geometry anew at each call from the bounds, label, style and hash
 * marks, so drawing and mouse handling agree. Mouse input runs from ValueForPoint through
 * _SetValueFromUser, which reports a change as a modification, and ends with Invoke on release.
 * Keys change the value and invoke at once. SetValue clamps whatever it is given.
 */
#include <Slider.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <Window.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

const float kHashMarkSpace = 6;
const float kLabelGap = 2;

// The copy comes from strdup, so its owner must release it with free; NULL stays NULL and means no
// label.
char*
CopyOrNull(const char* text)
{
	return text != NULL ? strdup(text) : NULL;
}

}


BSlider::BSlider(BRect frame, const char* name, const char* label,
	BMessage* message, int32 minValue, int32 maxValue, thumb_style thumbType,
	uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fMin(minValue),
	fMax(maxValue > minValue ? maxValue : minValue),
	fKeyIncrement(1),
	fHashCount(0),
	fHashMarks(B_HASH_MARKS_NONE),
	fStyle(thumbType),
	fBarColor(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR),
		B_DARKEN_4_TINT)),
	fFillColor(ui_color(B_CONTROL_HIGHLIGHT_COLOR)),
	fUseFill(false),
	fBarThickness(6),
	fMinLabel(NULL),
	fMaxLabel(NULL)
{
	// The value starts at the lower limit, since a range such as 10 to 20 does not contain zero.
	SetValueNoUpdate(fMin);
}


BSlider::~BSlider()
{
	free(fMinLabel);
	free(fMaxLabel);
}


float
BSlider::_LabelHeight() const
{
	return FontLineHeight(const_cast<BSlider*>(this));
}


float
BSlider::_ThumbWidth() const
{
	return fStyle == B_BLOCK_THUMB ? 17 : 13;
}


float
BSlider::_ThumbHeight() const
{
	return fStyle == B_BLOCK_THUMB ? 16 : 14;
}


// From the top come the label, the upper hash marks, then the bar. At each side half a thumb plus
// one pixel stays free, so the thumb fits at both limits: with bounds from 0 to 200 and the
// 17-pixel block, half is 8 and the bar runs from 9 to 191.
BRect
BSlider::BarFrame() const
{
	BRect bounds = Bounds();
	float top = bounds.top;
	if (Label() != NULL)
		top += _LabelHeight() + kLabelGap;
	if (fHashMarks & B_HASH_MARKS_TOP)
		top += kHashMarkSpace;
	float thumbTop = top;
	float barTop;
	// The block thumb is taller than the default bar, so the bar is centred on it: (16 - 6) / 2
	// puts it 5 pixels down.
	if (fStyle == B_BLOCK_THUMB)
		barTop = thumbTop + floorf((_ThumbHeight() - fBarThickness) / 2);
	else
		barTop = thumbTop;
	float half = floorf(_ThumbWidth() / 2);
	return BRect(bounds.left + 1 + half, barTop, bounds.right - 1 - half,
		barTop + fBarThickness - 1);
}


float
BSlider::_XForValue(int32 value) const
{
	BRect bar = BarFrame();
	if (fMax == fMin)
		return bar.left;
	// With a bar from 9 to 191 and limits 0 and 100, the value 50 lands on 9 + 182 * 50 / 100 =
	// 100.
	return roundf(bar.left + bar.Width() * (float)(value - fMin)
		/ (float)(fMax - fMin));
}


BRect
BSlider::ThumbFrame() const
{
	BRect bar = BarFrame();
	float x = _XForValue(Value());
	float half = floorf(_ThumbWidth() / 2);
	float top;
	// This undoes the offset BarFrame added, so the two must change together.
	if (fStyle == B_BLOCK_THUMB)
		top = bar.top - floorf((_ThumbHeight() - fBarThickness) / 2);
	else
		top = bar.top + 2;
	return BRect(x - half, top, x + half, top + _ThumbHeight() - 1);
}


void
BSlider::Draw(BRect)
{
	rgb_color base = LowColor();
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);

	if (Label() != NULL) {
		DrawLabel(this, Label(), BPoint(bounds.left, bounds.top
			+ ceilf(height.ascent)), LabelColor(this, IsEnabled()));
	}

	BRect bar = BarFrame();
	BRect thumb = ThumbFrame();

	// The bar, sunk into the panel; the part below the value filled.
	PushState();
	BRect inside = bar.InsetByCopy(1, 1);
	SetHighColor(IsEnabled() ? fBarColor : tint_color(base, B_DARKEN_1_TINT));
	FillRect(inside);
	if (fUseFill && IsEnabled()) {
		BRect filled = inside;
		// At the minimum this is bar.left, one pixel before the inside, and nothing is filled. At
		// the maximum it is bar.right, one pixel past the inside, which the bevel drawn next goes
		// over.
		filled.right = _XForValue(Value());
		if (filled.right >= filled.left) {
			SetHighColor(fFillColor);
			FillRect(filled);
		}
	}
	StrokeBevel(this, bar, tint_color(base, B_DARKEN_2_TINT),
		tint_color(base, B_LIGHTEN_MAX_TINT));

	// Hash marks across the bar's length.
	if (fHashCount > 1 && fHashMarks != B_HASH_MARKS_NONE) {
		SetHighColor(tint_color(base, B_DARKEN_3_TINT));
		for (int32 i = 0; i < fHashCount; i++) {
			// The marks split the bar into one gap fewer than there are marks, so a count of 1 is
			// kept out above. Five marks on a bar from 9 to 191 stand at 9, 55, 100, 146 and 191.
			float x = roundf(bar.left + bar.Width() * i / (fHashCount - 1));
			if (fHashMarks & B_HASH_MARKS_TOP) {
				float top = (fStyle == B_BLOCK_THUMB ? thumb.top : bar.top)
					- kHashMarkSpace;
				StrokeLine(BPoint(x, top + 1), BPoint(x, top + 4));
			}
			if (fHashMarks & B_HASH_MARKS_BOTTOM) {
				float top = thumb.bottom + 2;
				StrokeLine(BPoint(x, top), BPoint(x, top + 3));
			}
		}
	}

	// The thumb.
	if (fStyle == B_BLOCK_THUMB) {
		DrawRaisedFace(this, thumb, base, false, IsEnabled());
		SetHighColor(tint_color(base, B_DARKEN_2_TINT));
		float middle = floorf((thumb.left + thumb.right) / 2);
		StrokeLine(BPoint(middle, thumb.top + 3),
			BPoint(middle, thumb.bottom - 3));
		if (ShowsFocus())
			StrokeFocusFrame(this, thumb.InsetByCopy(2, 2));
	} else {
		BPoint tip((thumb.left + thumb.right) / 2, thumb.top);
		BPoint left(thumb.left, thumb.bottom);
		BPoint right(thumb.right, thumb.bottom);
		SetHighColor(IsEnabled() ? tint_color(base, B_LIGHTEN_1_TINT)
			: tint_color(base, B_LIGHTEN_2_TINT));
		FillTriangle(tip, left, right);
		SetHighColor(ShowsFocus() ? NavigationColor()
			: tint_color(base, B_DARKEN_4_TINT));
		StrokeTriangle(tip, left, right);
	}
	PopState();

	// Limit labels under the bar, at its ends.
	float labelsTop = thumb.bottom + 2;
	if (fHashMarks & B_HASH_MARKS_BOTTOM)
		labelsTop += kHashMarkSpace;
	// A slider shorter than it would like keeps its labels whole: they
	// stand on its bottom line then.
	float baseline = std::min(labelsTop + ceilf(height.ascent),
		bounds.bottom - ceilf(height.descent));
	rgb_color color = LabelColor(this, IsEnabled());
	if (fMinLabel != NULL)
		DrawLabel(this, fMinLabel, BPoint(bounds.left, baseline), color);
	if (fMaxLabel != NULL) {
		DrawLabel(this, fMaxLabel,
			BPoint(bounds.right - StringWidth(fMaxLabel), baseline), color);
	}
}


void
BSlider::GetPreferredSize(float* width, float* height)
{
	float labels = 0;
	if (fMinLabel != NULL)
		labels += StringWidth(fMinLabel);
	if (fMaxLabel != NULL)
		labels += StringWidth(fMaxLabel);
	float labelWidth = Label() != NULL ? StringWidth(Label()) : 0;
	if (width != NULL) {
		float minimum = labels + 20 > labelWidth ? labels + 20 : labelWidth;
		*width = ceilf(minimum > 100 ? minimum : 100);
	}
	if (height != NULL) {
		float total = 0;
		if (Label() != NULL)
			total += _LabelHeight() + kLabelGap;
		if (fHashMarks & B_HASH_MARKS_TOP)
			total += kHashMarkSpace;
		// The triangle hangs 2 pixels below the bar's top, which adds to its height. A block
		// slider with no labels or marks comes to 16 + 2 - 1 = 17.
		total += _ThumbHeight() + (fStyle == B_BLOCK_THUMB ? 0 : 2) + 2;
		if (fHashMarks & B_HASH_MARKS_BOTTOM)
			total += kHashMarkSpace;
		if (fMinLabel != NULL || fMaxLabel != NULL)
			total += _LabelHeight();
		*height = total - 1;
	}
}


void
BSlider::FrameResized(float width, float height)
{
	Invalidate();
	BControl::FrameResized(width, height);
}


// The inverse of _XForValue: on a bar from 9 to 191 with limits 0 and 100, x = 100 gives 91 / 182
// = 0.5 and so 50. Points beyond the ends give the limits.
int32
BSlider::ValueForPoint(BPoint point) const
{
	BRect bar = BarFrame();
	if (bar.Width() <= 0)
		return fMin;
	float fraction = (point.x - bar.left) / bar.Width();
	if (fraction < 0)
		fraction = 0;
	if (fraction > 1)
		fraction = 1;
	return fMin + (int32)roundf(fraction * (fMax - fMin));
}


void
BSlider::SetValue(int32 value)
{
	if (value < fMin)
		value = fMin;
	if (value > fMax)
		value = fMax;
	BControl::SetValue(value);
}


void
BSlider::SetPosition(float position)
{
	if (position < 0)
		position = 0;
	if (position > 1)
		position = 1;
	SetValue(fMin + (int32)roundf(position * (fMax - fMin)));
}


float
BSlider::Position() const
{
	if (fMax == fMin)
		return 0;
	return (float)(Value() - fMin) / (float)(fMax - fMin);
}


void
BSlider::_SetValueFromUser(int32 value)
{
	if (value < fMin)
		value = fMin;
	if (value > fMax)
		value = fMax;
	// Several pixels can map to one value; only a real change sends a modification message.
	if (value == Value())
		return;
	SetValue(value);
	InvokeModification();
}


void
BSlider::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	SetTracking(true);
	// Pointer events keep coming while the button is down, even outside the view, so a drag may
	// leave the slider.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	_SetValueFromUser(ValueForPoint(where));
}


void
BSlider::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (IsTracking()) {
		_SetValueFromUser(ValueForPoint(where));
		return;
	}
	BControl::MouseMoved(where, transit, dragMessage);
}


void
BSlider::MouseUp(BPoint where)
{
	if (!IsTracking()) {
		BControl::MouseUp(where);
		return;
	}
	// The release point counts too. Invoke follows even when the value didn't change since the
	// press, after tracking has ended.
	_SetValueFromUser(ValueForPoint(where));
	SetTracking(false);
	Invoke();
}


void
BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && IsEnabled()) {
		int32 value = Value();
		switch (bytes[0]) {
			case B_LEFT_ARROW:
			case B_DOWN_ARROW:
				value -= fKeyIncrement;
				break;
			case B_RIGHT_ARROW:
			case B_UP_ARROW:
				value += fKeyIncrement;
				break;
			case B_HOME:
				value = fMin;
				break;
			case B_END:
				value = fMax;
				break;
			default:
				BControl::KeyDown(bytes, numBytes);
				return;
		}
		if (value < fMin)
			value = fMin;
		if (value > fMax)
			value = fMax;
		// An arrow pressed at a limit clamps back to the same value: the key is used up, but
		// nothing is sent.
		if (value != Value()) {
			SetValue(value);
			Invoke();
		}
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}


void
BSlider::SetLimits(int32 minimum, int32 maximum)
{
	if (maximum < minimum)
		maximum = minimum;
	fMin = minimum;
	fMax = maximum;
	// Setting the value again clamps it to the new limits. The thumb moves even when the value
	// stays, so a redraw is asked for in any case.
	SetValue(Value());
	Invalidate();
}


void
BSlider::GetLimits(int32* minimum, int32* maximum) const
{
	if (minimum != NULL)
		*minimum = fMin;
	if (maximum != NULL)
		*maximum = fMax;
}


void
BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	free(fMinLabel);
	free(fMaxLabel);
	fMinLabel = CopyOrNull(minLabel);
	fMaxLabel = CopyOrNull(maxLabel);
	Invalidate();
}


const char*
BSlider::MinLimitLabel() const
{
	return fMinLabel;
}


const char*
BSlider::MaxLimitLabel() const
{
	return fMaxLabel;
}


void
BSlider::SetHashMarks(hash_mark_location where)
{
	fHashMarks = where;
	Invalidate();
}


hash_mark_location
BSlider::HashMarks() const
{
	return fHashMarks;
}


void
BSlider::SetHashMarkCount(int32 count)
{
	fHashCount = count;
	Invalidate();
}


int32
BSlider::HashMarkCount() const
{
	return fHashCount;
}


void
BSlider::SetStyle(thumb_style style)
{
	fStyle = style;
	Invalidate();
}


thumb_style
BSlider::Style() const
{
	return fStyle;
}


void
BSlider::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}


rgb_color
BSlider::BarColor() const
{
	return fBarColor;
}


void
BSlider::UseFillColor(bool useFill, const rgb_color* color)
{
	fUseFill = useFill;
	if (color != NULL)
		fFillColor = *color;
	Invalidate();
}


// Writes the colour only while filling is in use; otherwise the caller's variable is left
// untouched.
bool
BSlider::FillColor(rgb_color* color) const
{
	if (color != NULL && fUseFill)
		*color = fFillColor;
	return fUseFill;
}


void
BSlider::SetKeyIncrementValue(int32 value)
{
	// An increment below 1 would stall or reverse the arrow keys.
	fKeyIncrement = value > 0 ? value : 1;
}


int32
BSlider::KeyIncrementValue() const
{
	return fKeyIncrement;
}


void
BSlider::SetBarThickness(float thickness)
{
	fBarThickness = thickness >= 2 ? roundf(thickness) : 2;
	Invalidate();
}


float
BSlider::BarThickness() const
{
	return fBarThickness;
}

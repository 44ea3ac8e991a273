/*
 * A slider that takes part in layout and keeps its value on multiples of a granularity. Changing
 * the granularity sets the value again, which moves it to the nearest stop. The handler is passed
 * to AimAt on attaching and again before each invocation.
 */
#include <MSlider.h>

#include <math.h>

#include "Aim.h"
#include "Limits.h"

using namespace BPrivate::arrange;


MSlider::MSlider(const char* label, int32 minimum, int32 maximum,
	int32 granularity, BMessage* message, BHandler* handler,
	thumb_style thumb)
	:
	BSlider(BRect(0, 0, 0, 0), label, label, message, minimum, maximum,
		thumb, B_FOLLOW_NONE),
	fHandler(handler),
	fGranularity(granularity > 0 ? granularity : 1)
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	SetKeyIncrementValue(fGranularity);
}


MSlider::~MSlider()
{
}


void
MSlider::SetGranularity(int32 granularity)
{
	fGranularity = granularity > 0 ? granularity : 1;
	// The arrow keys step from one stop to the next
	SetKeyIncrementValue(fGranularity);
	SetValue(Value());
}


void
MSlider::SetValue(int32 value)
{
	int32 minimum, maximum;
	GetLimits(&minimum, &maximum);
	if (fGranularity > 1) {
		int64 step = fGranularity;
		// Stops are multiples counted from zero, not from the minimum. With step 10 and limits 0
		// to 25, a value of 25 rounds to 30 and falls back to 20. With limits 3 to 7 no multiple
		// fits, and the value stays as it was given. The 64 bits keep a multiple beyond the int32
		// range from wrapping.
		int64 nearest = (int64)llround((double)value / step) * step;
		// A multiple outside the limits gives way to the one inside
		if (nearest > maximum)
			nearest -= step;
		if (nearest < minimum)
			nearest += step;
		if (nearest >= minimum && nearest <= maximum)
			value = (int32)nearest;
	}
	BSlider::SetValue(value);
}


minimax
MSlider::layoutprefs()
{
	return SharedLimits(ControlLimits(fPresetLimits, PreferredPixels(this),
		true, false));
}


BRect
MSlider::layout(BRect rect)
{
	return PlaceView(rect);
}


void
MSlider::AttachedToWindow()
{
	AimAt(this, fHandler);
	BSlider::AttachedToWindow();
}


status_t
MSlider::Invoke(BMessage* message)
{
	AimAt(this, fHandler);
	return BSlider::Invoke(message);
}

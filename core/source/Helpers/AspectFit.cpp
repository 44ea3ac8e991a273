/*
 * Fits one rectangle's proportions into another by comparing their sides as ratios; the side with
 * the larger ratio sets the scale.
 */
#include "AspectFit.h"


BRect
AspectFit(BRect source, BRect target, bool center)
{
	float sourceWidth = source.right - source.left;
	float sourceHeight = source.bottom - source.top;
	float targetWidth = target.right - target.left;
	float targetHeight = target.bottom - target.top;

	if (sourceWidth == sourceHeight) {
		float side = targetWidth < targetHeight ? targetWidth : targetHeight;
		return BRect(0, 0, side, side);
	}

	BRect result = target;
	float ratioX = sourceWidth / targetWidth;
	float ratioY = sourceHeight / targetHeight;
	// A 200 by 100 source in a 100 by 100 target, both from the origin, has ratios 2 and 1, so the
	// bottom becomes 100 / 2 = 50; centring then moves it down 25.
	if (ratioY >= ratioX)
		result.right = source.right / ratioY;
	else
		result.bottom = source.bottom / ratioX;

	if (center) {
		float width = result.right - result.left;
		float height = result.bottom - result.top;
		float shiftX = targetWidth > width ? (targetWidth - width) * 0.5f : 0;
		float shiftY = targetHeight > height
			? (targetHeight - height) * 0.5f : 0;
		result.OffsetBy(shiftX, shiftY);
	}
	return result;
}

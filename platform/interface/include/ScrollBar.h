// A scroll bar: its value is where its target is scrolled to, within a
// range; arrows step, the trough pages, the thumb is dragged.
#ifndef _SCROLL_BAR_H
#define _SCROLL_BAR_H

#include <View.h>

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

class BScrollBar : public BView {
public:
								BScrollBar(BRect frame, const char* name,
									BView* target, float min, float max,
									orientation direction);
	virtual						~BScrollBar();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				FrameResized(float width, float height);

	// Scrolls the target to the value.
	virtual	void				ValueChanged(float newValue);

			void				SetValue(float value);
			float				Value() const;
	// The part of the whole that shows (0 to 1): the thumb's length.
			void				SetProportion(float proportion);
			float				Proportion() const;
			void				SetRange(float min, float max);
			void				GetRange(float* min, float* max) const;
			void				SetSteps(float smallStep, float largeStep);
			void				GetSteps(float* smallStep,
									float* largeStep) const;
			void				SetTarget(BView* target);
			void				SetTarget(const char* targetName);
			BView*				Target() const;
			orientation			Orientation() const;

private:
			BRect				_ArrowRect(bool decrease) const;
			BRect				_TroughRect() const;
			BRect				_ThumbRect() const;
			float				_ValueForThumbAt(float position) const;
			void				_DrawArrow(BRect rect, bool decrease,
									bool pressed);
			float				_Along(BPoint point) const;

private:
			BView*				fTarget;
			char*				fTargetName;
			orientation			fOrientation;
			float				fMin;
			float				fMax;
			float				fValue;
			float				fProportion;
			float				fSmallStep;
			float				fLargeStep;
			int32				fTracking;
			float				fGrabOffset;
};

#endif

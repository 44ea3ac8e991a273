// A slider: a thumb dragged along a bar between a minimum and a maximum,
// with hash marks, limit labels and a label.
#ifndef _SLIDER_H
#define _SLIDER_H

#include <Control.h>

// Declares a control that holds an int32 value between two limits and converts between that value
// and a horizontal place on a bar. Mouse, keyboard and program calls can all change the value,
// while BarFrame and ThumbFrame give the geometry and are virtual, so a subclass can alter it. No
// rect is kept in a field, which leaves no stored frame to refresh when the value or size changes.
enum hash_mark_location {
	B_HASH_MARKS_NONE = 0,
	B_HASH_MARKS_TOP = 1,
	// Same number as B_HASH_MARKS_TOP, so a switch cannot have a case for each.
	B_HASH_MARKS_LEFT = 1,
	B_HASH_MARKS_BOTTOM = 2,
	B_HASH_MARKS_RIGHT = 2,
	// Equals top | bottom (1 | 2), so a bit test finds either side.
	B_HASH_MARKS_BOTH = 3
};

enum thumb_style {
	B_BLOCK_THUMB,
	B_TRIANGLE_THUMB
};

class BSlider : public BControl {
public:
								// B_FRAME_EVENTS is what makes the system call FrameResized; a
								// caller passing other flags has to include it to keep that hook.
								BSlider(BRect frame, const char* name,
									const char* label, BMessage* message,
									int32 minValue, int32 maxValue,
									thumb_style thumbType = B_BLOCK_THUMB,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_NAVIGABLE | B_WILL_DRAW
										| B_FRAME_EVENTS);
	virtual						~BSlider();

	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				FrameResized(float width, float height);
	virtual	void				GetPreferredSize(float* width,
									float* height);

	// Held within the limits.
	virtual	void				SetValue(int32 value);
	virtual	int32				ValueForPoint(BPoint point) const;
	// The class has no field for a position, and the value is an int32, so fine differences are
	// lost: limits of 0 and 10 leave eleven distinct places.
	virtual	void				SetPosition(float position);
			float				Position() const;

	virtual	void				SetLimits(int32 minimum, int32 maximum);
			void				GetLimits(int32* minimum,
									int32* maximum) const;
	virtual	void				SetLimitLabels(const char* minLabel,
									const char* maxLabel);
			const char*			MinLimitLabel() const;
			const char*			MaxLimitLabel() const;

	virtual	void				SetHashMarks(hash_mark_location where);
			hash_mark_location	HashMarks() const;
	virtual	void				SetHashMarkCount(int32 count);
			int32				HashMarkCount() const;
	virtual	void				SetStyle(thumb_style style);
			thumb_style			Style() const;
	virtual	void				SetBarColor(rgb_color color);
			rgb_color			BarColor() const;
	virtual	void				UseFillColor(bool useFill,
									const rgb_color* color = NULL);
			bool				FillColor(rgb_color* color) const;
	virtual	void				SetKeyIncrementValue(int32 value);
			int32				KeyIncrementValue() const;
	virtual	void				SetBarThickness(float thickness);
			float				BarThickness() const;

	// Where the bar lies, in the view's coordinates.
	virtual	BRect				BarFrame() const;
	virtual	BRect				ThumbFrame() const;

private:
			float				_LabelHeight() const;
			float				_ThumbWidth() const;
			float				_ThumbHeight() const;
			// Takes the value as an argument, so it can place a value other than the current one.
			float				_XForValue(int32 value) const;
			void				_SetValueFromUser(int32 value);

private:
			int32				fMin;
			int32				fMax;
			int32				fKeyIncrement;
			int32				fHashCount;
			hash_mark_location	fHashMarks;
			thumb_style			fStyle;
			rgb_color			fBarColor;
			rgb_color			fFillColor;
			// Kept apart from fFillColor because any colour may be a real fill, so none can stand
			// for "off".
			bool				fUseFill;
			float				fBarThickness;
			char*				fMinLabel;
			char*				fMaxLabel;
};

#endif

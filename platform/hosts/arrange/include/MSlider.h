// A slider of the layout library: as wide as it may be. Its message goes
// to the handler (the window without one) with "when", "source" and
// "be:value"; its modification message while the thumb is dragged.
#ifndef _ARRANGE_MSLIDER_H
#define _ARRANGE_MSLIDER_H

#include <MView.h>
#include <Slider.h>

class MSlider : public MView, public BSlider {
public:
								MSlider(const char* label, int32 minimum,
									int32 maximum, int32 granularity = 1,
									BMessage* message = NULL,
									BHandler* handler = NULL,
									thumb_style thumb = B_BLOCK_THUMB);
	virtual						~MSlider();

	// The thumb stops only on multiples of the granularity (within the
	// limits); the value moves to the nearest one.
			void				SetGranularity(int32 granularity);
			int32				Granularity() const { return fGranularity; }

	virtual	void				SetValue(int32 value);

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	status_t			Invoke(BMessage* message = NULL);

private:
			BHandler*			fHandler;
			int32				fGranularity;
};

#endif

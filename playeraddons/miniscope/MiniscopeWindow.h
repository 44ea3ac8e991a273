// The X/Y scope: a fixed 256 x 256 window that plots each stereo sample
// pair of a buffer as one dot, left across and right down.
#ifndef _MINISCOPE_WINDOW_H
#define _MINISCOPE_WINDOW_H

#include <Window.h>

class BBitmap;
class BView;

// Where a sample lands on one axis: 0 in the middle (128), each step of
// 256 one pixel, -32768 at 0 and 32767 at 255.
int32 ScopePosition(int16 sample);

class MiniscopeWindow : public BWindow {
public:
								MiniscopeWindow();
	virtual						~MiniscopeWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

	// Draws the buffer's sample pairs; -1 once the user has closed the
	// window. The caller holds the window's lock.
			int32				Render(const int16* buffer, int32 frames);

	// For tests: the picture, one palette index a pixel
			const BBitmap*		Picture() const { return fBitmap; }

private:
			BView*				fView;
			BBitmap*			fBitmap;
			bool				fRunning;
};

#endif

/*
 * Turns each buffer into a fresh palette bitmap and copies it to the window's one view. Render()
 * clears the bitmap, ScopePosition() gives each sample its column or row, and the picture is drawn
 * before the call returns. A close request only clears a flag, which the next Render() answers
 * with -1; flag and bitmap are guarded by the window's lock.
 */
#include "MiniscopeWindow.h"

#include <Bitmap.h>
#include <View.h>

#include <string.h>

namespace {

const int32 kSize = 256;
// The palette index of the background and of a dot
const uint8 kBackground = 0;
const uint8 kDot = 20;

}	// namespace


int32
ScopePosition(int16 sample)
{
	int32 value = sample;
	// Division truncates towards zero, so negative samples are shifted first: -1 gives -257 / 256
	// = -1, position 127, and -256 gives -2, position 126.
	int32 offset = value >= 0 ? value / 256 : (value - 256) / 256;
	int32 position = 128 + offset;
	// Only -32768 gets here as -1; 32767 ends at 255, so no upper limit is needed.
	return position < 0 ? 0 : position;
}


MiniscopeWindow::MiniscopeWindow()
	:
	BWindow(BRect(200, 100, 455, 355), "miniscope", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
	fView(NULL),
	fBitmap(NULL),
	fRunning(true)
{
	fView = new BView(BRect(0, 0, kSize - 1, kSize - 1), "view",
		B_FOLLOW_ALL, B_WILL_DRAW);
	fView->SetViewColor(B_TRANSPARENT_COLOR);
	fView->SetHighColor(255, 255, 255, 255);
	fView->SetFontSize(20);
	AddChild(fView);
	fBitmap = new BBitmap(BRect(0, 0, kSize - 1, kSize - 1), B_CMAP8);
	memset(fBitmap->Bits(), kBackground, fBitmap->BitsLength());
	// Last, because it starts the window's thread: view and bitmap must be ready by then.
	Show();
}


MiniscopeWindow::~MiniscopeWindow()
{
	delete fBitmap;
}


void
MiniscopeWindow::MessageReceived(BMessage* message)
{
	BWindow::MessageReceived(message);
}


bool
MiniscopeWindow::QuitRequested()
{
	// The window stays until the player ends the instance; the player
	// learns from the next buffer's answer
	fRunning = false;
	return false;
}


int32
MiniscopeWindow::Render(const int16* buffer, int32 frames)
{
	if (!fRunning)
		return -1;
	uint8* bits = (uint8*)fBitmap->Bits();
	int32 rowBytes = fBitmap->BytesPerRow();
	memset(bits, kBackground, fBitmap->BitsLength());
	for (int32 i = 0; i < frames; i++) {
		int32 x = ScopePosition(buffer[i * 2]);
		int32 y = ScopePosition(buffer[i * 2 + 1]);
		// No bounds check is needed, as positions stay within 0 to 255. Rows are stepped by
		// rowBytes, which may include padding.
		bits[y * rowBytes + x] = kDot;
	}
	fView->DrawBitmapAsync(fBitmap, fView->Bounds());
	fView->Flush();
	// Waits until the asynchronous drawing is done, because the next call overwrites the same
	// bitmap.
	fView->Sync();
	return 0;
}

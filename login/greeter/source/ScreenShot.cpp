#include "ScreenShot.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <TranslationDefs.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;


bool
screen_is_headless()
{
	return TestDisplay::IsHeadless();
}


status_t
save_screen_png(const char* path)
{
	// A note sliding in keeps the window busy; the picture is taken then
	// too.
	TestDisplay::WaitForIdle(1000000);
	BBitmap* screen = TestDisplay::ScreenBitmap();
	if (screen == NULL)
		return B_NO_MEMORY;
	// The stream owns the bitmap from here on.
	BBitmapStream stream(screen);
	BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	return BTranslatorRoster::Default()->Translate(&stream, NULL, NULL, &file,
		B_PNG_FORMAT);
}

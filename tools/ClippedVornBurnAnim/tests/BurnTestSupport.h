// Running an application in the test's own program on the headless display,
// and small bitmap helpers.
#ifndef _BURN_TEST_SUPPORT_H
#define _BURN_TEST_SUPPORT_H

#include <Application.h>
#include <GraphicsDefs.h>
#include <OS.h>
#include <TempRoot.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

class BBitmap;

namespace burntest {

using BPrivate::TestDisplay;

void FillBitmap(BBitmap* bitmap, rgb_color color);
void SetPixel(BBitmap* bitmap, int32 x, int32 y, rgb_color color);
void ExpectColor(rgb_color expected, rgb_color actual);

// Polls until the condition holds; false after the timeout (generous: a
// loaded machine with the sanitizers takes seconds to load the frames).
bool WaitFor(const std::function<bool()>& condition,
	bigtime_t timeout = 20000000);

// An application running in a thread of its own, in a temporary root.
class AppRun {
public:
								AppRun();
								~AppRun();

	// Starts running the application that the factory makes (a plain
	// one by default).
			void				Start(const std::function<BApplication*()>&
									factory = nullptr);
			void				Quit();
			BApplication*		Application() const { return fApplication; }

private:
			std::unique_ptr<vxtest::TempRoot> fRoot;
			BApplication*		fApplication;
			std::thread			fRunner;
};

}

#endif

// Running the launcher in the test's own program: a temporary root with a
// launcher folder, the launcher's application and window on the headless
// display, and reading the bar's state under its lock.
#ifndef _WQL_BAR_TEST_SUPPORT_H
#define _WQL_BAR_TEST_SUPPORT_H

#include "LaunchItem.h"
#include "LauncherTestSupport.h"
#include "WQLView.h"

#include <Application.h>
#include <OS.h>
#include <TempRoot.h>
#include <WaitUntil.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bartest {

using BPrivate::TestDisplay;

extern const char* const kRecorderSignature;
extern const BRect kScreen;

using vxtest::OutputPath;
using wqltest::Exists;
using wqltest::GetFile;
using wqltest::MakeLink;
using wqltest::PutFile;
using wqltest::WriteTextAttr;

// The target of a link, "" when the entry is not a link.
std::string LinkTarget(const char* path);
// The names in a folder, in the folder's own order.
std::vector<std::string> FolderOrder(const char* path);

// Polls until the condition holds; false after the timeout.
inline bool
WaitFor(const std::function<bool()>& condition, bigtime_t timeout = 20000000)
{
	return vxtest::WaitUntil(condition, timeout);
}

// The launch recorder installed as an application that opens plain text.
void InstallRecorder();
// The recorder's record once it has written one (its process waited
// for), "" when none comes within the timeout.
std::string WaitForRecord(bigtime_t timeout = 10000000);

// Launcher settings written before the launcher starts.
void WriteSettings(int32 iconSize, int32 position, bool autoHide = true,
	bool lockPosition = false);

class LauncherRun {
public:
								LauncherRun();
								~LauncherRun();

	// Starts the application and the bar; waits until the bar is loaded.
			void				Start();
	// Asks the application to quit and waits for it.
			void				Quit();
			bool				IsRunning() const { return fApplication != NULL; }

			BWindow*			Window() const { return fWindow; }
			PWQLView*			Bar() const { return fBar; }

	// Runs the function under the bar's lock.
			void				Locked(const std::function<void()>& function);
			BRect				WindowFrame();
	// The frame of the bar docked at its edge. An idle bar with auto-hide
	// slides away after a second, which on a busy machine can happen
	// before a test looks: the pointer touches the bar first, and the
	// frame is read once it is back.
			BRect				DockedFrame();
			std::vector<BRect>	ItemFrames();
			std::vector<std::string> ItemNames();
			LaunchItem*			ItemNamed(const char* name);
	// The centre of an item (by index) or of the bar's background beside
	// the items, on the screen.
			BPoint				ItemCenter(int32 index);
			BPoint				BackgroundPoint();
	// Waits until a reload has rebuilt the bar with that many items.
			bool				WaitForItems(int32 count);

private:
			BApplication*		fApplication;
			BWindow*			fWindow;
			PWQLView*			fBar;
			std::thread			fRunner;
};

// A root with a launcher folder of four links: the recorder (an
// application), a text document, a folder and a link named otherwise than
// its target; the bar on the bottom edge, with auto-hide off.
class BarTest : public ::testing::Test {
protected:
			void				SetUp() override;
			void				TearDown() override;

			vxtest::TempRoot	fRoot;
			LauncherRun			fLauncher;
};

}	// namespace bartest

#endif

// Shared by the viewer's tests: applications run in a thread of their own,
// waiting for conditions, finding windows, and the stand-in programs for
// the desktop and the platform's TV application.
#ifndef _TV_TEST_SUPPORT_H
#define _TV_TEST_SUPPORT_H

#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>
#include <private/OverlayHooks.h>

#include <TestApplications.h>
#include <WaitUntil.h>

#include <functional>
#include <string>
#include <vector>

namespace tvtest {

extern const char* const kTestSignature;
extern const char* const kDesktopRecord;
extern const char* const kTVAppRecord;

// Polls until the condition holds; false after the timeout.
inline bool
WaitUntil(const std::function<bool()>& condition, bigtime_t timeout = 20000000)
{
	return vxtest::WaitUntil(condition, timeout, 2000);
}

// How many live media nodes have that name (-1 when they cannot be
// listed).
int32 CountLiveNodes(const char* name);

// The application's window of that title (NULL when none).
BWindow* FindWindow(const char* title);
// Waits for it.
BWindow* WaitForWindow(const char* title, bigtime_t timeout = 20000000);

// An application that keeps a copy of every message it gets.
class RecordingApp : public vxtest::RecordingApp {
public:
								RecordingApp(const char* signature
									= kTestSignature)
									:
									vxtest::RecordingApp(signature)
								{
								}
};

using vxtest::RunningApp;

// While it lives the display has no overlay engine, as on a card without
// overlays; the engine is back afterwards. Made before the overlay
// bitmaps of the test and ended after them.
class NoOverlays {
public:
								NoOverlays();
								~NoOverlays();

								NoOverlays(const NoOverlays&) = delete;
			NoOverlays&			operator=(const NoOverlays&) = delete;

private:
			const BPrivate::OverlayHooks* fHooks;
};

// Installs a stand-in program of the build (bin/<program>) under its
// signature into the current root.
void InstallStandIn(const char* program, const char* signature);
// Launches an installed program by signature and gives its team.
team_id LaunchStandIn(const char* signature);
using vxtest::EndProgram;

// The lines of a platform file; empty when it is missing.
std::vector<std::string> ReadLines(const char* platformPath);

// Runs a program of the build with its arguments; gives its exit status
// and what it wrote on standard output and standard error.
int RunProgram(const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, std::string* output,
	std::string* errors);

}	// namespace tvtest

#endif

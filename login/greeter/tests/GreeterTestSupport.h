// The login window's tests: a root with the real login server, boot script
// and beep tool installed and users made by the real first-user tool; the
// login window running in the test program on the headless display; and
// ways to look at what it shows.
#ifndef _P_GREETER_TEST_SUPPORT_H
#define _P_GREETER_TEST_SUPPORT_H

#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Rect.h>
#include <TempRoot.h>
#include <TestApplications.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BBitmap;
class BView;
class GreeterApp;
class PBootWin;
class PLoginView;

namespace greetertest {

std::string ReadText(const std::string& hostPath);
void WriteText(const std::string& hostPath, const std::string& text);
std::vector<std::string> Lines(const std::string& text);

// Waits until a process (not necessarily our child) has ended.
bool WaitForExit(team_id team, bigtime_t timeout);
// Asks a program to quit, then kills it.
inline void
EndProgram(team_id team)
{
	vxtest::EndProgram(team, 10000000);
}

class GreeterRoot {
public:
	// Installs the login server unless told not to.
	explicit					GreeterRoot(bool withServer = true);
								~GreeterRoot();

			std::string			Host(const std::string& platformPath) const
									{ return fRoot.HostPath(platformPath); }

	// Adds a user through the first-user tool (the first takes the active
	// home), with a file "who" in the home naming its owner.
			void				AddUser(const std::string& name,
									const std::string& password);
	// Changes the database as the control panel would.
			void				SetRemembered(const std::string& name);
			void				SetAutoLogin(const std::string& name);
			BMessage			Database() const;

	// The user's home as it lies now: the active one, or in the folder.
			std::string			HomeOf(const std::string& name) const;
	// Who owns the active home, by its "who" file.
			std::string			ActiveOwner() const;

	// The login sound assigned in a user's sound events, and the file.
			void				AssignLoginSound(const std::string& user);
	static	const char*			LoginSoundPath()
									{ return "/boot/beos/etc/sounds/Login.wav"; }

	// Installs the desktop stand-in under a name ("Tracker", ...) and
	// starts it by its signature.
			team_id				StartDesktopProgram(const std::string& name);

	// Waits until no program of the root's command folder runs any more
	// (the beep tool plays on after the login window has gone).
			bool				WaitForCommandsToEnd(
									bigtime_t timeout = 10000000) const;

	// Lines of the audio log and of the launch log.
			std::vector<std::string> AudioLog() const;
			std::vector<std::string> LaunchLog() const;

private:
			void				_WriteDatabase(const BMessage& database);

			vxtest::TempRoot	fRoot;
			std::vector<team_id> fStarted;
			int32				fUsers;
};

// The login window in the test program, its application running in a
// thread of its own.
class RunningGreeter {
public:
	// beforeRun is called in the application's thread once the
	// application exists, before it runs.
	explicit					RunningGreeter(
									std::function<void()> beforeRun = {});
								~RunningGreeter();

	// Waits until the window shows and has drawn.
			bool				WaitUntilShown();
	// Waits until the application has ended (after a login).
			bool				WaitUntilQuit(bigtime_t timeout = 20000000);
			bool				HasQuit();

			PBootWin*			Window() const { return fWindow; }
			PLoginView*			LoginView() const;

	// Runs with the window locked; false when it cannot be locked.
			bool				Locked(const std::function<void()>& action);

	// The status line's text and colour.
			std::string			NoteText();
	// Waits until the note reads text with nothing before it; collects
	// how many blanks stood before it on the way.
			bool				WaitForNote(const std::string& text,
									std::vector<int32>* blanks = NULL,
									bigtime_t timeout = 10000000);
	// Pixels of the status line close to a colour.
			int32				CountNotePixels(rgb_color color,
									int tolerance = 40);

	// Screen points of a view's rectangle (view coordinates).
			BRect				ScreenRect(BView* view, BRect rect);

	// Puts the keyboard focus into a view and types.
			void				TypeInto(BView* view, const std::string& text);

	// The application's messenger, for messages as the server sends them.
			status_t			PostToApp(BMessage* message);

private:
			void				_Run();

			std::function<void()> fBeforeRun;
			std::thread			fThread;
			std::mutex			fLock;
			std::condition_variable fChanged;
			GreeterApp*			fApp;
			PBootWin*			fWindow;
			BMessenger			fWindowMessenger;
			bool				fRunning;
			bool				fQuit;
};

bool Near(rgb_color a, rgb_color b, int tolerance);

// The screen as it shows at one moment.
class ScreenShot {
public:
								ScreenShot();
								~ScreenShot();

			rgb_color			Pixel(BPoint where) const;
	// Pixels of a screen rectangle close to a colour.
			int32				Count(BRect rect, rgb_color color,
									int tolerance) const;

private:
			BBitmap*			fScreen;
};

}

#endif

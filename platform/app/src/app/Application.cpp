/*
 * Carries a program's one BApplication from launch to quit. _Init() queues what the launch
 * brought, starts the transport and registers with the roster; Run() then handles messages in the
 * calling thread, where DispatchMessage() turns the application's own into hook calls. The windows
 * are kept in a list shared between threads under sWindowsLock, and code that calls into them
 * works on a copy with that lock released. When the loop ends, or at the latest in the destructor,
 * the application unregisters and watchers are told.
 */
#include <Application.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <MessageRunner.h>
#include <PropertyInfo.h>
#include <Roster.h>
#include <private/AppInstall.h>
#include <private/AppPrivate.h>
#include <private/AppResources.h>
#include <private/RootPath.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../looper/LooperAccess.h"
#include "../looper/LooperList.h"
#include "../looper/LooperLock.h"
#include "../messaging/Tokens.h"
#include "../roster/Launch.h"
#include "../roster/Registrations.h"
#include "../roster/RosterFolder.h"
#include "../transport/Transport.h"

using namespace BPrivate;

// Set by _Init() once the signature passes and cleared by the destructor. A failed registration
// still leaves both set until then.
BApplication* be_app = NULL;
BMessenger be_app_messenger;

namespace {

// Kept past the end of the program: window threads still closing then
// unregister their windows.
std::mutex& sWindowsLock = *new std::mutex;
std::vector<std::pair<BWindow*, BLooper*>>& sWindows
	= *new std::vector<std::pair<BWindow*, BLooper*>>;

void (*sObscureCursorHook)() = NULL;

// ResolveSpecifier() goes by the position in this table: entry 0 selects a window, entry 1 counts
// them. The empty entry ends it.
property_info sApplicationProperties[] = {
	{"Window", {}, {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER,
		B_NAME_SPECIFIER}, "Selects a window of the application.", 0, {}, {},
		{}},
	{"Window", {B_COUNT_PROPERTIES}, {B_DIRECT_SPECIFIER},
		"Returns the number of windows.", 0, {B_INT32_TYPE}, {}, {}},
	{}
};


// The program's own arguments, as the kernel keeps them.
std::vector<std::string>
OwnArguments()
{
	std::vector<std::string> argv;
	std::string data;
	if (ReadWholeFile("/proc/self/cmdline", &data, 4 * 1024 * 1024) != B_OK)
		return argv;
	// Each argument ends in a NUL: "app\0-v\0" gives "app" and "-v". Empty arguments are kept, and
	// a last one without its NUL counts as well.
	size_t start = 0;
	while (start < data.size()) {
		size_t end = data.find('\0', start);
		if (end == std::string::npos)
			end = data.size();
		argv.push_back(data.substr(start, end - start));
		start = end + 1;
	}
	return argv;
}


// The platform path of the program's executable, when it lies in the root.
std::string
OwnPath()
{
	char buffer[PATH_MAX];
	// readlink() adds no NUL; the byte held back makes room for it.
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return "";
	buffer[length] = '\0';
	std::string platformPath;
	if (ToPlatformPath(buffer, platformPath) != B_OK)
		return "";
	return platformPath;
}

}


namespace BPrivate {

void
RegisterWindow(BWindow* window, BLooper* looper)
{
	std::lock_guard<std::mutex> locker(sWindowsLock);
	sWindows.emplace_back(window, looper);
}


void
UnregisterWindow(BWindow* window)
{
	std::lock_guard<std::mutex> locker(sWindowsLock);
	for (auto i = sWindows.begin(); i != sWindows.end(); i++) {
		if (i->first == window) {
			sWindows.erase(i);
			return;
		}
	}
}


void
SetObscureCursorHook(void (*hook)())
{
	sObscureCursorHook = hook;
}

}


// #pragma mark - BApplication


BApplication::BApplication(const char* signature)
	:
	BLooper(signature)
{
	_Init(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper(signature)
{
	_Init(signature, error);
}


// Without an archive or its "mime_sig" the signature stays NULL, which _Init() refuses.
BApplication::BApplication(BMessage* archive)
	:
	BLooper(archive)
{
	const char* signature = NULL;
	if (archive != NULL)
		archive->FindString("mime_sig", &signature);
	_Init(signature, NULL);
}


// Does the work of all three constructors. The error pointer also decides what happens when
// registration finds an instance running: without it the process exits, with it the caller gets
// B_ALREADY_RUNNING and keeps an object that Run() refuses.
void
BApplication::_Init(const char* signature, status_t* error)
{
	// Copied before the checks, so the destructor can free it whatever they find.
	fSignature = strdup(signature != NULL ? signature : "");
	fInitStatus = B_OK;
	fLaunching = true;
	fRegistered = false;
	fRunCalled = false;
	fPulseRate = 0;
	fPulseRunner = NULL;

	// A second application is refused before be_app is touched, so the first one stays in place. A
	// signature must begin with "application/", in upper or lower case, and leave room for its NUL
	// within B_MIME_TYPE_LENGTH.
	if (be_app != NULL) {
		fprintf(stderr, "BApplication: a program has one application only\n");
		fInitStatus = B_NOT_ALLOWED;
	} else if (signature == NULL
		|| strncasecmp(signature, "application/", 12) != 0
		|| strlen(signature) >= B_MIME_TYPE_LENGTH) {
		fprintf(stderr, "BApplication: bad signature \"%s\"\n",
			signature != NULL ? signature : "");
		fInitStatus = B_BAD_VALUE;
	}
	if (fInitStatus != B_OK) {
		if (error != NULL)
			*error = fInitStatus;
		return;
	}

	be_app = this;
	be_app_messenger = BMessenger(this);
	LooperAccess::SetRunning(this, find_thread(NULL));

	// What the launch brought comes first: the arguments, then the
	// messages, then ReadyToRun(). All are queued before the application
	// registers, so nothing another program sends (a later launch's
	// arguments, say) can come in between.
	std::vector<std::string> argv = OwnArguments();
	// Still needed after posting: if another instance runs already, they go to it below.
	std::vector<BMessage> launchMessages;
	TakeLaunchMessages(&launchMessages);
	// The first argument is the program itself, so a launch without others posts nothing.
	if (argv.size() > 1) {
		BMessage message;
		MakeArgvMessage(argv, &message);
		PostMessage(&message);
	}
	for (BMessage& message : launchMessages)
		PostMessage(&message);
	PostMessage(B_READY_TO_RUN);

	AppRegistration registration;
	registration.signature = fSignature;
	registration.team = CurrentTeam();
	registration.thread = find_thread(NULL);
	registration.looperToken = BPrivate::HandlerAccess::Token(this);
	registration.startTime = ProcessStartTime(registration.team);
	registration.path = OwnPath();
	std::string ownSignature;
	// Stays in force for a program outside the root, whose path is empty.
	registration.flags = B_MULTIPLE_LAUNCH;
	if (!registration.path.empty()) {
		GetApplicationInfo(registration.path.c_str(), &ownSignature,
			&registration.flags);
	}

	// Listening comes first, so that whoever finds the registration can already connect.
	fInitStatus = Transport::Default().Listen();
	AppRegistration running;
	if (fInitStatus == B_OK)
		fInitStatus = Register(registration, &running);

	if (fInitStatus == B_ALREADY_RUNNING) {
		// The instance that runs gets what this launch brought.
		Transport::Default().Shutdown();
		BMessenger target = MessengerAccess::Make(running.team,
			running.looperToken, kPreferredHandler);
		if (argv.size() > 1) {
			BMessage message;
			MakeArgvMessage(argv, &message);
			target.SendMessage(&message, (BHandler*)NULL);
		}
		for (BMessage& message : launchMessages)
			target.SendMessage(&message, (BHandler*)NULL);
		if (error == NULL)
			exit(0);
	}
	if (fInitStatus == B_OK) {
		// Lets _Unregister() act; an application that failed to register has nothing to take back
		// or announce.
		fRegistered = true;
		NotifyWatchers(B_SOME_APP_LAUNCHED, B_REQUEST_LAUNCHED, registration);
	} else if (fInitStatus != B_ALREADY_RUNNING) {
		fprintf(stderr, "BApplication: cannot register \"%s\": %s\n",
			fSignature, strerror(fInitStatus));
		Transport::Default().Shutdown();
	}
	if (error != NULL)
		*error = fInitStatus;
}


BApplication::~BApplication()
{
	// A second application refused in _Init() passes neither test, so it leaves the first one's
	// windows alone.
	if (fInitStatus == B_OK || be_app == this)
		_QuitAllWindows(true);
	delete fPulseRunner;
	fPulseRunner = NULL;
	// Does nothing when Run() has unregistered already.
	_Unregister();
	if (be_app == this) {
		Transport::Default().Shutdown();
		be_app = NULL;
		be_app_messenger = BMessenger();
	}
	free(fSignature);
}


BArchivable*
BApplication::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BApplication"))
		return NULL;
	return new BApplication(archive);
}


// The signature goes under the same name that the archive constructor reads.
status_t
BApplication::Archive(BMessage* archive, bool deep) const
{
	status_t status = BLooper::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString("mime_sig", fSignature);
	return status;
}


status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}


// Handles messages in the calling thread and returns only when the loop has ended; an application
// that failed to initialize gives its error at once.
thread_id
BApplication::Run()
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	if (fRunCalled) {
		fprintf(stderr, "BApplication::Run: already running\n");
		return B_BAD_VALUE;
	}
	LooperAccess::SetRunning(this, find_thread(NULL));
	fRunCalled = true;
	// A rate set before Run() was only stored. fRunCalled is true by now, so this call starts the
	// runner.
	if (fPulseRate > 0)
		SetPulseRate(fPulseRate);

	// The hold since construction ends; the loop returns holding the lock.
	Unlock();
	_RunLoop();

	delete fPulseRunner;
	fPulseRunner = NULL;
	_Unregister();
	return Thread();
}


void
BApplication::Quit()
{
	// Only marks the loop to end; the object is not deleted here, and Run() unregisters it once
	// the loop returns.
	if (find_thread(NULL) == Thread() && fRunCalled) {
		LooperAccess::SetTerminating(this);
		return;
	}
	// Another thread, or before Run(): the loop ends after what is queued.
	LooperAccess::PostQuit(this);
}


bool
BApplication::QuitRequested()
{
	return _QuitAllWindows(false);
}


// Windows quit one at a time, each before the next is asked: if the second of three refuses, the
// first is gone and the other two stay. With force none is asked.
bool
BApplication::_QuitAllWindows(bool force)
{
	std::vector<std::pair<BWindow*, BLooper*>> windows;
	{
		// Held for the copy alone, since a window that quits needs this lock in UnregisterWindow()
		// to leave the list.
		std::lock_guard<std::mutex> locker(sWindowsLock);
		windows = sWindows;
	}
	for (auto& window : windows) {
		BLooper* looper = window.second;
		// The window may have quit since the list was copied: take its lock
		// through the looper list, which knows only live loopers, instead of
		// calling into a possibly deleted object.
		std::shared_ptr<BPrivate::LooperLock> lock
			= BPrivate::LooperList::Default().LockFor(looper);
		if (!lock || lock->Acquire(B_INFINITE_TIMEOUT) != B_OK)
			continue;
		if (!force && !looper->QuitRequested()) {
			looper->Unlock();
			return false;
		}
		// Quit() wants the looper locked and may delete it, so there is no Unlock() and no use of
		// it after this.
		looper->Quit();
	}
	return true;
}


// Both Run() and the destructor come here; fRegistered makes the notice go out once.
void
BApplication::_Unregister()
{
	if (!fRegistered)
		return;
	fRegistered = false;
	AppRegistration registration;
	registration.signature = fSignature;
	registration.team = CurrentTeam();
	registration.thread = Thread();
	registration.looperToken = BPrivate::HandlerAccess::Token(this);
	registration.path = OwnPath();
	// Done before the notice, so a watcher that asks the roster in answer no longer finds this
	// team.
	Unregister(registration.team);
	NotifyWatchers(B_SOME_APP_QUIT, B_REQUEST_QUIT, registration);
}


// #pragma mark - Hooks


void
BApplication::ReadyToRun()
{
}


void
BApplication::ArgvReceived(int32 argc, char** argv)
{
	(void)argc;
	(void)argv;
}


void
BApplication::RefsReceived(BMessage* message)
{
	(void)message;
}


void
BApplication::AboutRequested()
{
}


void
BApplication::Pulse()
{
}


void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	// The hooks below serve messages meant for the application itself, not for other handlers in
	// its loop.
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_ARGV_RECEIVED:
		{
			int32 count = 0;
			type_code type;
			if (message->GetInfo("argv", &type, &count) != B_OK
				|| type != B_STRING_TYPE)
				break;
			// Laid out like the argv of main() with a NULL at the end: two arguments make three
			// pointers. They lead into the message, so ArgvReceived() must copy what it wants to
			// keep.
			std::vector<char*> argv;
			for (int32 i = 0; i < count; i++) {
				const char* argument;
				message->FindString("argv", i, &argument);
				argv.push_back(const_cast<char*>(argument));
			}
			argv.push_back(NULL);
			ArgvReceived(count, argv.data());
			break;
		}
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_READY_TO_RUN:
			// A later B_READY_TO_RUN is ignored. IsLaunching() stays true until the hook has
			// returned.
			if (fLaunching) {
				ReadyToRun();
				fLaunching = false;
			}
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_PULSE:
			Pulse();
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}


// A rate of zero or less stops the pulses. The old runner goes first, so a change of rate never
// leaves two running.
void
BApplication::SetPulseRate(bigtime_t rate)
{
	fPulseRate = rate > 0 ? rate : 0;
	delete fPulseRunner;
	fPulseRunner = NULL;
	if (fPulseRate > 0 && fRunCalled) {
		BMessage pulse(B_PULSE);
		fPulseRunner = new BMessageRunner(BMessenger(this), &pulse,
			fPulseRate);
	}
}


void
BApplication::ObscureCursor()
{
	if (sObscureCursorHook != NULL)
		sObscureCursorHook();
}


// Indexes follow the order of registration and shift down when an earlier window leaves.
BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> locker(sWindowsLock);
	if (index < 0 || index >= (int32)sWindows.size())
		return NULL;
	return sWindows[index].first;
}


int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> locker(sWindowsLock);
	return (int32)sWindows.size();
}


bool
BApplication::IsLaunching() const
{
	return fLaunching;
}


status_t
BApplication::GetAppInfo(app_info* info) const
{
	return be_roster->GetRunningAppInfo(CurrentTeam(), info);
}


// The object is shared by the whole program, so callers must not delete it. A program without
// resources still gets one; NULL means its file could not be read.
BResources*
BApplication::AppResources()
{
	BResources* resources = ApplicationResources();
	return resources->InitCheck() == B_OK ? resources : NULL;
}


// #pragma mark - Scripting


BHandler*
BApplication::ResolveSpecifier(BMessage* message, int32 index,
	BMessage* specifier, int32 form, const char* property)
{
	BPropertyInfo info(sApplicationProperties);
	int32 match = info.FindMatch(message, index, specifier, form, property);
	if (match == 1) {
		// Answered on the spot; NULL tells the caller that no handler is left to find.
		if (message->what == B_COUNT_PROPERTIES) {
			BMessage reply(B_REPLY);
			reply.AddInt32("result", CountWindows());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return NULL;
		}
	} else if (match == 0) {
		std::vector<std::pair<BWindow*, BLooper*>> windows;
		{
			std::lock_guard<std::mutex> locker(sWindowsLock);
			windows = sWindows;
		}
		BLooper* found = NULL;
		if (form == B_NAME_SPECIFIER) {
			const char* name;
			if (specifier->FindString("name", &name) == B_OK) {
				for (auto& window : windows) {
					const char* windowName = window.second->Name();
					if (windowName != NULL && strcmp(windowName, name) == 0) {
						found = window.second;
						break;
					}
				}
			}
		} else {
			int32 position;
			if (specifier->FindInt32("index", &position) == B_OK) {
				// Counts from the last window: with 3 windows, 0 becomes 2, while 3 becomes -1 and
				// fails the range test below.
				if (form == B_REVERSE_INDEX_SPECIFIER)
					position = (int32)windows.size() - 1 - position;
				if (position >= 0 && position < (int32)windows.size())
					found = windows[position].second;
			}
		}
		// A specifier that lacks its name or index field ends here as well.
		if (found == NULL) {
			BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
			reply.AddInt32("error", B_BAD_INDEX);
			reply.AddString("message", "No such window");
			message->SendReply(&reply);
			return NULL;
		}
		// This specifier is used up, so the window goes on with the next one.
		message->PopSpecifier();
		return found;
	}
	return BLooper::ResolveSpecifier(message, index, specifier, form,
		property);
}


// Adds the application's suite, then lets BLooper add to the same message; the first failure stops
// it, with what was added left in place.
status_t
BApplication::GetSupportedSuites(BMessage* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = data->AddString("suites", "suite/vnd.Be-application");
	if (status != B_OK)
		return status;
	BPropertyInfo info(sApplicationProperties);
	status = data->AddFlat("messages", &info);
	if (status != B_OK)
		return status;
	return BLooper::GetSupportedSuites(data);
}

// The application: the looper of a program's main thread, registered with
// the roster under its signature and reachable from other programs.
#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <OS.h>

class BResources;
class BWindow;
class BMessageRunner;
struct app_info;

class BApplication : public BLooper {
public:
								BApplication(const char* signature);
								BApplication(const char* signature,
									status_t* error);
								BApplication(BMessage* archive);
	virtual						~BApplication();

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* archive,
									bool deep = true) const;

			status_t			InitCheck() const;

	// Runs the message loop in the calling (main) thread until the
	// application quits.
	virtual	thread_id			Run();
	// From another thread this only asks the loop to end.
	virtual	void				Quit();
	// By default asks every window to quit.
	virtual	bool				QuitRequested();

	// Hooks. Before ReadyToRun() come the launch arguments (ArgvReceived),
	// then the messages given to the launch (RefsReceived, ...).
	virtual	void				ReadyToRun();
	virtual	void				ArgvReceived(int32 argc, char** argv);
	virtual	void				RefsReceived(BMessage* message);
	virtual	void				AboutRequested();
	virtual	void				Pulse();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);

			void				SetPulseRate(bigtime_t rate);

	// Hides the cursor until the mouse moves (on a display that has one).
			void				ObscureCursor();

	// NULL past the end.
			BWindow*			WindowAt(int32 index) const;
			int32				CountWindows() const;

	// True until ReadyToRun() has been called.
			bool				IsLaunching() const;
			status_t			GetAppInfo(app_info* info) const;
	// The program's resources, or NULL when it has none.
	static	BResources*			AppResources();

	// Scripting
	virtual	BHandler*			ResolveSpecifier(BMessage* message,
									int32 index, BMessage* specifier,
									int32 form, const char* property);
	virtual	status_t			GetSupportedSuites(BMessage* data);

private:
			void				_Init(const char* signature, status_t* error);
			void				_Unregister();
			bool				_QuitAllWindows(bool force);

private:
			char*				fSignature;
			status_t			fInitStatus;
			bool				fLaunching;
			bool				fRegistered;
			bool				fRunCalled;
			bigtime_t			fPulseRate;
			BMessageRunner*		fPulseRunner;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif

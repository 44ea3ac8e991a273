// Makes the program's locale store for the first time from a window thread
// while the application thread, inside a message handler (so holding the
// application's lock), calls the library too. Ends with 0 once both calls
// returned; a stall between the two locks keeps it running.
//
//   FirstUseProbe <signature>
#include <Application.h>
#include <GFLocale.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <atomic>

namespace {

const uint32 kStart = 'strt';
const uint32 kFirstUse = 'frst';
const uint32 kDone = 'done';

std::atomic<bool> sWindowStarted(false);


class FirstUseWindow : public BWindow {
public:
	FirstUseWindow()
		:
		BWindow(BRect(10, 10, 110, 60), "First use", B_TITLED_WINDOW, 0)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what != kFirstUse) {
			BWindow::MessageReceived(message);
			return;
		}
		sWindowStarted = true;
		get_local_string("HELLO");
		be_app->PostMessage(kDone);
	}
};


class FirstUseApp : public BApplication {
public:
	FirstUseApp(const char* signature)
		:
		BApplication(signature)
	{
	}

	virtual void ReadyToRun()
	{
		fWindow = new FirstUseWindow;
		fWindow->Show();
		PostMessage(kStart);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kStart:
			{
				fWindow->PostMessage(kFirstUse);
				for (int i = 0; i < 5000 && !sWindowStarted; i++)
					snooze(1000);
				// Gives the window thread the head start that makes it the
				// one building the store (reading many dictionary lines)
				// while this thread asks for a text.
				snooze(2000);
				get_local_string("HELLO");
				get_preferred_language();
				break;
			}
			case kDone:
				Quit();
				break;
			default:
				BApplication::MessageReceived(message);
				break;
		}
	}

private:
	FirstUseWindow*	fWindow = NULL;
};

}


int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	FirstUseApp app(argv[1]);
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}

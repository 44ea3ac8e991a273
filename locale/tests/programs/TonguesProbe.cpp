// An application that uses the locale library, for the tests of the change
// broadcast: it has one window and answers questions about what reached it.
//
//   TonguesProbe <signature> [early]
//
// "early" makes the program's store before the application exists, so that
// no filter follows changes.
//
// Requests (each answered):
//   'info'  "language" (absent when there is none), "text" and "same" (the
//           text of "key" and whether it is the very pointer given),
//           "app_notices" ('GFLC' messages that reached the application),
//           "window_notices", "window_fields" (fields those carried) and
//           "window_text" (the text of "HELLO" when the last one arrived)
//   'setl'  set_preferred_language(7, "code"); "status"
#include <Application.h>
#include <GFLocale.h>
#include <Message.h>
#include <Window.h>

#include <string.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

class ProbeWindow : public BWindow {
public:
	ProbeWindow()
		:
		BWindow(BRect(20, 20, 220, 120), "Probe", B_TITLED_WINDOW, 0)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what != 'GFLC') {
			BWindow::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> locker(fLock);
		fNotices++;
		fFields += message->CountNames(B_ANY_TYPE);
		fText = get_local_string("HELLO");
	}

	void Report(BMessage* reply)
	{
		std::lock_guard<std::mutex> locker(fLock);
		reply->AddInt32("window_notices", fNotices);
		reply->AddInt32("window_fields", fFields);
		reply->AddString("window_text", fText.c_str());
	}

private:
	std::mutex	fLock;
	int32		fNotices = 0;
	int32		fFields = 0;
	std::string	fText;
};


class ProbeApp : public BApplication {
public:
	ProbeApp(const char* signature)
		:
		BApplication(signature)
	{
		// Made while the application exists: the filter is installed.
		get_local_string("HELLO");
		fWindow = new ProbeWindow;
		fWindow->Show();
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'GFLC':
				fNotices++;
				break;
			case 'info':
			{
				BMessage reply(B_REPLY);
				const char* language = get_preferred_language();
				if (language != NULL)
					reply.AddString("language", language);
				const char* key = NULL;
				if (message->FindString("key", &key) == B_OK) {
					const char* text = get_local_string(key);
					reply.AddString("text", text);
					reply.AddBool("same", text == key);
				}
				reply.AddInt32("app_notices", fNotices);
				fWindow->Report(&reply);
				message->SendReply(&reply);
				break;
			}
			case 'setl':
			{
				const char* code = NULL;
				message->FindString("code", &code);
				BMessage reply(B_REPLY);
				reply.AddInt32("status", set_preferred_language(7, code));
				message->SendReply(&reply);
				break;
			}
			default:
				BApplication::MessageReceived(message);
				break;
		}
	}

private:
	ProbeWindow*	fWindow;
	int32			fNotices = 0;
};

}


int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	if (argc > 2 && strcmp(argv[2], "early") == 0)
		get_local_string("HELLO");
	ProbeApp app(argv[1]);
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}

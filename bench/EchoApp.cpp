// The other program of the round-trip benchmark: answers every 'echo' with
// the request's own fields.
#include <Application.h>
#include <Message.h>

class EchoApp : public BApplication {
public:
	EchoApp() : BApplication("application/x-vnd.vornix-bench-echo") {}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what != 'echo') {
			BApplication::MessageReceived(message);
			return;
		}
		BMessage reply(*message);
		reply.what = B_REPLY;
		message->SendReply(&reply);
	}
};


int
main()
{
	EchoApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}

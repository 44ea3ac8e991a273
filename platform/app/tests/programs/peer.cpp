// A program for the tests: an application that records what reaches it and
// answers requests.
//
//   signature  $VX_PEER_SIGNATURE, else "application/x-vnd.vornix-test-peer"
//   start-up   sleeps $VX_PEER_DELAY_MS before making its application
//              and $VX_PEER_RUN_DELAY_MS between making and running it
//
// Requests (each answered with a reply unless said otherwise):
//   'evts'  "events": what happened so far, in order ("argv:<args>",
//           "refs:<name>", "message:<what>", "ready", "notice:<what>:<sig>")
//   'echo'  the request's fields back, what 'ecko'
//   'twce'  "step" 1 at once, "step" 2 after "delay" ms (300 by default)
//   'slow'  answered after "delay" ms, with the request's "id"
//   'drop'  never answered
//   'note'  recorded as "note:<n>" for its "n"; answered when the sender
//           waits
//   'spam'  "count" answers of "size" bytes each ("n" counting from 0),
//           each sent with a time-out of "timeout" ms, then 'done' with
//           the number of them that failed in "failed"
//   'quit'  after "delay" ms, quits at once: what is queued behind it is
//           never handled (not answered)
//   'info'  "team", "launching"
//   'watc'  StartWatching(be_app_messenger, launches and quits)
//   'bcst'  broadcasts 'GFLC' to every application
// Everything else is recorded as "message:<what>".
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <Roster.h>

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

std::string
Code(uint32 what)
{
	char text[5] = {(char)(what >> 24), (char)(what >> 16), (char)(what >> 8),
		(char)what, '\0'};
	return text;
}


struct DelayedReply {
	BMessage* request;
	BMessage reply;
	bigtime_t delay;
};


int32
SendLater(void* data)
{
	DelayedReply* delayed = (DelayedReply*)data;
	snooze(delayed->delay);
	delayed->request->SendReply(&delayed->reply);
	delete delayed->request;
	delete delayed;
	return 0;
}


class PeerApp : public BApplication {
public:
	PeerApp(const char* signature)
		:
		BApplication(signature)
	{
	}

	virtual void ArgvReceived(int32 argc, char** argv)
	{
		std::string event = "argv:";
		for (int32 i = 0; i < argc; i++) {
			if (i > 0)
				event += "|";
			event += argv[i];
		}
		fEvents.AddString("events", event.c_str());
	}

	virtual void RefsReceived(BMessage* message)
	{
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
			fEvents.AddString("events",
				(std::string("refs:") + (ref.name != NULL ? ref.name : ""))
					.c_str());
		}
	}

	virtual void ReadyToRun()
	{
		fEvents.AddString("events", "ready");
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'evts':
			{
				BMessage reply(fEvents);
				reply.what = B_REPLY;
				message->SendReply(&reply);
				break;
			}
			case 'echo':
			{
				BMessage reply(*message);
				reply.what = 'ecko';
				message->SendReply(&reply);
				break;
			}
			case 'twce':
			{
				BMessage first(B_REPLY);
				first.AddInt32("step", 1);
				message->SendReply(&first);
				_ReplyLater(2, 300);
				break;
			}
			case 'slow':
				_ReplyLater(0, 300);
				break;
			case 'drop':
				break;
			case 'note':
			{
				int32 n = -1;
				message->FindInt32("n", &n);
				fEvents.AddString("events",
					("note:" + std::to_string(n)).c_str());
				if (message->IsSourceWaiting())
					message->SendReply(B_REPLY);
				break;
			}
			case 'spam':
				_Spam(message);
				break;
			case 'quit':
			{
				int32 delay = 0;
				message->FindInt32("delay", &delay);
				snooze((bigtime_t)delay * 1000);
				Quit();
				break;
			}
			case 'info':
			{
				BMessage reply(B_REPLY);
				reply.AddInt32("team", Team());
				reply.AddBool("launching", IsLaunching());
				message->SendReply(&reply);
				break;
			}
			case 'watc':
			{
				BMessage reply(B_REPLY);
				reply.AddInt32("status", be_roster->StartWatching(
					be_app_messenger, B_REQUEST_LAUNCHED | B_REQUEST_QUIT));
				message->SendReply(&reply);
				break;
			}
			case 'bcst':
			{
				BMessage notice('GFLC');
				notice.AddInt32("gfl:code", 42);
				BMessage reply(B_REPLY);
				reply.AddInt32("status", be_roster->Broadcast(&notice));
				message->SendReply(&reply);
				break;
			}
			case B_SOME_APP_LAUNCHED:
			case B_SOME_APP_QUIT:
			{
				const char* signature = "";
				message->FindString("be:signature", &signature);
				fEvents.AddString("events", ("notice:" + Code(message->what)
					+ ":" + signature).c_str());
				break;
			}
			default:
				fEvents.AddString("events",
					("message:" + Code(message->what)).c_str());
				BApplication::MessageReceived(message);
				break;
		}
	}

private:
	void _Spam(BMessage* request)
	{
		int32 count = 0, size = 0, timeout = 1000;
		request->FindInt32("count", &count);
		request->FindInt32("size", &size);
		request->FindInt32("timeout", &timeout);
		std::string bytes(size, 's');
		int32 failed = 0;
		for (int32 n = 0; n < count; n++) {
			BMessage part('part');
			part.AddInt32("n", n);
			part.AddData("bytes", B_RAW_TYPE, bytes.data(), bytes.size());
			if (request->SendReply(&part, (BHandler*)NULL,
					(bigtime_t)timeout * 1000) != B_OK)
				failed++;
		}
		BMessage done('done');
		done.AddInt32("failed", failed);
		request->SendReply(&done, (BHandler*)NULL, (bigtime_t)timeout * 1000);
	}

	void _ReplyLater(int32 step, bigtime_t defaultDelay)
	{
		BMessage* request = CurrentMessage();
		int32 delay = (int32)defaultDelay;
		request->FindInt32("delay", &delay);
		DelayedReply* delayed = new DelayedReply{DetachCurrentMessage(),
			BMessage(B_REPLY), (bigtime_t)delay * 1000};
		if (step > 0)
			delayed->reply.AddInt32("step", step);
		int32 id;
		if (request->FindInt32("id", &id) == B_OK)
			delayed->reply.AddInt32("id", id);
		resume_thread(spawn_thread(SendLater, "later reply", B_NORMAL_PRIORITY,
			delayed));
	}

	BMessage fEvents;
};

}


int
main()
{
	const char* delay = getenv("VX_PEER_DELAY_MS");
	if (delay != NULL)
		snooze(atoll(delay) * 1000);
	const char* signature = getenv("VX_PEER_SIGNATURE");
	PeerApp app(signature != NULL ? signature
		: "application/x-vnd.vornix-test-peer");
	if (app.InitCheck() != B_OK)
		return 1;
	const char* runDelay = getenv("VX_PEER_RUN_DELAY_MS");
	if (runDelay != NULL)
		snooze(atoll(runDelay) * 1000);
	app.Run();
	return 0;
}

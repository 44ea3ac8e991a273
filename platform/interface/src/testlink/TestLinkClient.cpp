// The program's end of the test link: when a test named its socket, the
// program connects as this kit loads and answers the test's requests on a
// thread of its own until either side goes away.
#include "testlink/TestLink.h"

#include <Screen.h>
#include <String.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <stdlib.h>

#include <algorithm>

using namespace BPrivate;
using namespace BPrivate::TestLink;

namespace {

// A reply the test stopped waiting for ends the link.
const bigtime_t kReplyTimeout = 20000000;


class LinkClient {
public:
	static	void				StartFromEnvironment();

private:
	static	int32				_Serve(void* data);
			void				_Handle(const BMessage& request,
									BMessage* reply);

			Socket				fSocket;
};


// Kept for the life of the program: its thread may serve until the end.
LinkClient* sClient = NULL;


bigtime_t
RequestedTimeout(const BMessage& request)
{
	int64 timeout = 0;
	request.FindInt64("timeout", &timeout);
	return std::clamp<bigtime_t>(timeout, 0, kMaxWait);
}


void
LinkClient::StartFromEnvironment()
{
	const char* name = getenv(kEnvironment);
	if (name == NULL || name[0] == '\0')
		return;
	if (!IsValidName(name))
		return;
	std::string folder;
	if (LinkFolder(&folder, false) != B_OK)
		return;
	LinkClient* client = new LinkClient;
	if (Connect(folder, name, &client->fSocket) != B_OK) {
		delete client;
		return;
	}
	thread_id thread = spawn_thread(_Serve, "test display link",
		B_NORMAL_PRIORITY, client);
	if (thread < 0 || resume_thread(thread) != B_OK) {
		delete client;
		return;
	}
	sClient = client;
}


int32
LinkClient::_Serve(void* data)
{
	LinkClient* client = (LinkClient*)data;
	int fd = client->fSocket.Get();
	while (true) {
		BMessage request;
		if (ReceivePacket(fd, &request, B_INFINITE_TIMEOUT) != B_OK)
			break;
		BMessage reply(kReply);
		client->_Handle(request, &reply);
		if (SendPacket(fd, reply, kReplyTimeout) != B_OK)
			break;
	}
	// The test went away (or broke the link): nobody asks any more.
	client->fSocket.Reset();
	return 0;
}


void
LinkClient::_Handle(const BMessage& request, BMessage* reply)
{
	// The link drives test displays only, never a real one.
	if (!TestDisplay::IsHeadless()) {
		reply->AddInt32("status", B_NOT_ALLOWED);
		return;
	}

	status_t status = B_OK;
	switch (request.what) {
		case kCountAlerts:
			reply->AddInt32("count", TestAlerts::CountOpen());
			break;

		case kWaitForAlert:
			reply->AddBool("result",
				TestAlerts::WaitForAlert(RequestedTimeout(request)));
			break;

		case kDescribeAlert:
		{
			int32 alert = -1;
			request.FindInt32("alert", &alert);
			if (alert < 0 || alert >= TestAlerts::CountOpen()) {
				status = B_BAD_INDEX;
				break;
			}
			reply->AddString("title", TestAlerts::Title(alert).String());
			reply->AddString("text", TestAlerts::Text(alert).String());
			int32 count = TestAlerts::CountButtons(alert);
			for (int32 i = 0; i < count; i++) {
				reply->AddString("label",
					TestAlerts::ButtonLabel(i, alert).String());
			}
			break;
		}

		case kPressAlert:
		{
			int32 alert = -1;
			request.FindInt32("alert", &alert);
			const char* label;
			int32 button;
			if (request.FindString("label", &label) == B_OK)
				status = TestAlerts::Press(label, alert);
			else if (request.FindInt32("button", &button) == B_OK)
				status = TestAlerts::Press(button, alert);
			else
				status = B_BAD_VALUE;
			break;
		}

		case kWaitForIdle:
			reply->AddBool("result",
				TestDisplay::WaitForIdle(RequestedTimeout(request)));
			break;

		case kScreenPixel:
		{
			BPoint where;
			if (request.FindPoint("where", &where) != B_OK
				|| !BScreen().Frame().Contains(where)) {
				status = B_BAD_VALUE;
				break;
			}
			reply->AddColor("color", TestDisplay::ScreenPixel(where));
			break;
		}

		default:
			status = B_BAD_VALUE;
			break;
	}
	reply->AddInt32("status", status);
}


struct LinkStarter {
	LinkStarter() { LinkClient::StartFromEnvironment(); }
};

LinkStarter sStarter;

}	// namespace

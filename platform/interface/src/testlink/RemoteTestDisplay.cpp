// The test's end of the test link: a listener in the root's private folder
// and one connection per program, each carrying one request at a time.
#include <private/RemoteTestDisplay.h>

#include "testlink/TestLink.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

using namespace BPrivate::TestLink;

namespace BPrivate {

namespace {

// Room for a program to send its answer after a wait it was asked for.
const bigtime_t kAnswerMargin = 5000000;
// How long a plain request may take.
const bigtime_t kRequestTimeout = 20000000;

// Tells several displays of one process apart: process 1200 names its sockets "1200-0.sock", then
// "1200-1.sock".
std::atomic<int32> sLinkCount{0};


// One program's connection. The lock is held for a whole request and its reply, and a broken peer
// stays broken until a new connection takes its place in the map.
struct Peer {
	std::mutex			lock;
	Socket				socket;
	bool				broken = false;
};

}	// namespace


// State shared between the callers and the accept thread. The constructor settles init and the
// sockets; after that, lock guards peers and order, and changed is signalled when a connection is
// added.
struct RemoteTestDisplay::Data {
			status_t			init = B_NO_INIT;
			std::string			folder;
			std::string			name;
			Socket				listener;
			Socket				wakeRead;
			Socket				wakeWrite;
			thread_id			acceptThread = -1;
			std::string			previousName;
			bool				hadPrevious = false;

			std::mutex			lock;
			std::condition_variable changed;
			// Shared pointers let a running request keep its peer while Accept() puts a newer one
			// in the map.
			std::map<team_id, std::shared_ptr<Peer>> peers;
			// Teams in the order they first connected, each once; one that ends stays listed.
			std::vector<team_id> order;

	static	int32				Accept(void* data);
			std::shared_ptr<Peer> PeerFor(team_id team, bigtime_t timeout);
			status_t			Request(team_id team, BMessage& request,
									BMessage* reply, bigtime_t wait);
};


// Body of the accept thread: it sleeps until a program connects or the destructor writes to the
// wake pipe, and files each accepted connection under its process id.
int32
RemoteTestDisplay::Data::Accept(void* data)
{
	Data* self = (Data*)data;
	while (true) {
		struct pollfd pollers[2] = {
			{ self->listener.Get(), POLLIN, 0 },
			{ self->wakeRead.Get(), POLLIN, 0 }
		};
		int result = poll(pollers, 2, -1);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		// Checked before the listener, so shutting down wins over connections still waiting.
		if (pollers[1].revents != 0)
			break;
		if ((pollers[0].revents & POLLIN) == 0)
			continue;
		Socket connection(accept4(self->listener.Get(), NULL, NULL,
			SOCK_CLOEXEC));
		if (!connection.IsValid())
			continue;
		pid_t team;
		// A refused connection is closed by its Socket when this round of the loop ends.
		if (!PeerIsTrusted(connection.Get(), &team))
			continue;
		std::shared_ptr<Peer> peer = std::make_shared<Peer>();
		peer->socket.Reset(connection.Release());
		// A program that started another in its place (exec) keeps its
		// id: the newer connection is the one that answers.
		std::lock_guard<std::mutex> guard(self->lock);
		if (self->peers.count(team) == 0)
			self->order.push_back(team);
		self->peers[team] = peer;
		// Waiters look for different things, one team or a number of teams, so all of them are
		// woken to check.
		self->changed.notify_all();
	}
	return 0;
}


// Returns at once if the team is already connected, otherwise waits for it; a negative timeout
// counts as 0. The result is null if the team did not appear in time.
std::shared_ptr<Peer>
RemoteTestDisplay::Data::PeerFor(team_id team, bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(lock);
	changed.wait_for(guard, std::chrono::microseconds(std::max<bigtime_t>(
		timeout, 0)), [&]() { return peers.count(team) != 0; });
	auto found = peers.find(team);
	return found != peers.end() ? found->second : nullptr;
}


// Runs one exchange with a program. A positive wait covers both connecting and the wait the
// program is asked for: with 3 s, of which connecting took 1 s, the program is told 2 s and its
// reply may take 7 s. With a wait of 0, connecting may take 20 s and the reply 5 s.
status_t
RemoteTestDisplay::Data::Request(team_id team, BMessage& request,
	BMessage* reply, bigtime_t wait)
{
	if (init != B_OK)
		return init;
	bigtime_t start = system_time();
	// A program just started may not have connected yet.
	std::shared_ptr<Peer> peer = PeerFor(team,
		wait > 0 ? wait : kRequestTimeout);
	if (peer == nullptr)
		return B_BAD_TEAM_ID;
	wait = std::max<bigtime_t>(wait - (system_time() - start), 0);
	// The program gets only the time that is left, or it could still be waiting when this end
	// gives up.
	if (request.HasInt64("timeout"))
		request.ReplaceInt64("timeout", wait);

	// Held until the reply is in, so two threads cannot mix their packets on one connection. Other
	// programs have their own locks, and Data's lock is free, so new connections are still taken.
	std::lock_guard<std::mutex> guard(peer->lock);
	if (peer->broken)
		return B_CANCELED;
	status_t status = SendPacket(peer->socket.Get(), request,
		kRequestTimeout);
	if (status == B_OK) {
		status = ReceivePacket(peer->socket.Get(), reply,
			wait + kAnswerMargin);
	}
	if (status == B_OK && reply->what != kReply)
		status = B_BAD_VALUE;
	if (status != B_OK) {
		// A late or partial answer would be taken for the next one.
		peer->broken = true;
		peer->socket.Reset();
		return status;
	}
	int32 result = B_ERROR;
	reply->FindInt32("status", &result);
	return result;
}


// A failure is kept in init for InitCheck() and ends the setup. The environment is changed last,
// so a display that failed leaves it as it was.
RemoteTestDisplay::RemoteTestDisplay()
	:
	fData(new Data)
{
	Data& data = *fData;
	status_t status = LinkFolder(&data.folder, true);
	if (status != B_OK) {
		data.init = status;
		return;
	}
	// Process ids come round again, so a file of this name may be left over, and bind() fails on
	// an existing file.
	data.name = std::to_string(getpid()) + "-"
		+ std::to_string(sLinkCount.fetch_add(1)) + ".sock";
	// The folder is this user's own; a file left there by a program that
	// ended is stale.
	unlink((data.folder + "/" + data.name).c_str());
	status = Listen(data.folder, data.name, &data.listener);
	int wake[2];
	if (status == B_OK && pipe2(wake, O_CLOEXEC) != 0)
		status = __vx_status_from_errno(errno);
	if (status != B_OK) {
		data.init = status;
		return;
	}
	data.wakeRead.Reset(wake[0]);
	data.wakeWrite.Reset(wake[1]);

	data.acceptThread = spawn_thread(Data::Accept, "test display links",
		B_NORMAL_PRIORITY, &data);
	if (data.acceptThread < 0
		|| resume_thread(data.acceptThread) != B_OK) {
		data.init = data.acceptThread < 0 ? data.acceptThread : B_ERROR;
		// Marks that no thread runs, so the destructor does not wait for one.
		data.acceptThread = -1;
		return;
	}

	if (const char* previous = getenv(kEnvironment)) {
		// Copied now, since setenv() may invalidate the string getenv() returned.
		data.previousName = previous;
		data.hadPrevious = true;
	}
	setenv(kEnvironment, data.name.c_str(), 1);
	data.init = B_OK;
}


// Undoes the setup in order: programs started from now on no longer see the name, then the accept
// thread ends, then the socket file and connections go. The thread must be finished first because
// it uses Data through a plain pointer.
RemoteTestDisplay::~RemoteTestDisplay()
{
	Data& data = *fData;
	// init is B_OK only if the variable was set. A second display puts back the name of the first.
	if (data.init == B_OK) {
		if (data.hadPrevious)
			setenv(kEnvironment, data.previousName.c_str(), 1);
		else
			unsetenv(kEnvironment);
	}
	if (data.acceptThread >= 0) {
		char wake = 1;
		// Repeated when a signal interrupts it; without this byte the wait below would not end.
		while (write(data.wakeWrite.Get(), &wake, 1) < 0 && errno == EINTR)
			;
		status_t ignored;
		wait_for_thread(data.acceptThread, &ignored);
	}
	// A valid listener means that Listen() made the file.
	if (data.listener.IsValid())
		unlink((data.folder + "/" + data.name).c_str());
	// The programs see their link close and stop serving.
	std::lock_guard<std::mutex> guard(data.lock);
	data.peers.clear();
}


status_t
RemoteTestDisplay::InitCheck() const
{
	return fData->init;
}


bool
RemoteTestDisplay::WaitForTeam(team_id team, bigtime_t timeout)
{
	return fData->init == B_OK && fData->PeerFor(team, timeout) != nullptr;
}


bool
RemoteTestDisplay::WaitForTeams(int32 count, bigtime_t timeout)
{
	Data& data = *fData;
	if (data.init != B_OK)
		return false;
	std::unique_lock<std::mutex> guard(data.lock);
	// Counts the teams that have ever connected, including those that have since ended.
	return data.changed.wait_for(guard, std::chrono::microseconds(
			std::max<bigtime_t>(timeout, 0)),
		[&]() { return (int32)data.order.size() >= count; });
}


std::vector<team_id>
RemoteTestDisplay::Teams()
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return fData->order;
}


// False stands for a timeout, a failed request and a negative answer alike. The timeout goes both
// into the request and to Request(), which shortens the first by the time spent connecting.
bool
RemoteTestDisplay::WaitForAlert(team_id team, bigtime_t timeout)
{
	BMessage request(kWaitForAlert);
	request.AddInt64("timeout", timeout);
	BMessage reply;
	bool result = false;
	return fData->Request(team, request, &reply, timeout) == B_OK
		&& reply.FindBool("result", &result) == B_OK && result;
}


// A failed request also gives 0, so 0 does not prove that the program is there.
int32
RemoteTestDisplay::CountAlerts(team_id team)
{
	BMessage request(kCountAlerts);
	BMessage reply;
	if (fData->Request(team, request, &reply, 0) != B_OK)
		return 0;
	int32 count = 0;
	reply.FindInt32("count", &count);
	return count;
}


status_t
RemoteTestDisplay::GetAlert(team_id team, int32 alert, BString* title,
	BString* text, std::vector<BString>* labels)
{
	BMessage request(kDescribeAlert);
	request.AddInt32("alert", alert);
	BMessage reply;
	// If this fails, the caller's title, text and labels are left as they were.
	status_t status = fData->Request(team, request, &reply, 0);
	if (status != B_OK)
		return status;
	const char* string;
	if (title != NULL)
		*title = reply.FindString("title", &string) == B_OK ? string : "";
	if (text != NULL)
		*text = reply.FindString("text", &string) == B_OK ? string : "";
	if (labels != NULL) {
		labels->clear();
		const char* label;
		// Labels are values of one field, read by index until one is missing; their positions
		// follow the reply.
		for (int32 i = 0; reply.FindString("label", i, &label) == B_OK; i++)
			labels->push_back(BString(label));
	}
	return B_OK;
}


status_t
RemoteTestDisplay::PressAlert(team_id team, int32 button, int32 alert)
{
	BMessage request(kPressAlert);
	request.AddInt32("alert", alert);
	request.AddInt32("button", button);
	BMessage reply;
	return fData->Request(team, request, &reply, 0);
}


// Sends the label in place of a button index and leaves finding the button to the program.
status_t
RemoteTestDisplay::PressAlert(team_id team, const char* label, int32 alert)
{
	if (label == NULL)
		return B_BAD_VALUE;
	BMessage request(kPressAlert);
	request.AddInt32("alert", alert);
	request.AddString("label", label);
	BMessage reply;
	return fData->Request(team, request, &reply, 0);
}


bool
RemoteTestDisplay::WaitForIdle(team_id team, bigtime_t timeout)
{
	BMessage request(kWaitForIdle);
	request.AddInt64("timeout", timeout);
	BMessage reply;
	bool result = false;
	return fData->Request(team, request, &reply, timeout) == B_OK
		&& reply.FindBool("result", &result) == B_OK && result;
}


status_t
RemoteTestDisplay::ScreenPixel(team_id team, BPoint where, rgb_color* color)
{
	if (color == NULL)
		return B_BAD_VALUE;
	BMessage request(kScreenPixel);
	request.AddPoint("where", where);
	BMessage reply;
	status_t status = fData->Request(team, request, &reply, 0);
	if (status != B_OK)
		return status;
	return reply.FindColor("color", color);
}

}	// namespace BPrivate

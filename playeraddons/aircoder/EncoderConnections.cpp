// The network side of the server: the listener that takes connections in
// and the acceptors that answer each one, handing listeners of the stream
// to the buffer sender and answering everything else themselves.
#include "EncoderWrapper.h"

#include <Autolock.h>
#include <Entry.h>
#include <File.h>
#include <NetEndpoint.h>

#include <TunevarController.h>

#include <fcntl.h>
#include <time.h>

#include "ClientHandle.h"
#include "StreamAnswers.h"
#include "StreamRequest.h"

namespace {

const int32 kAcceptorPriority = 10;
const int32 kBacklog = 50;
// The configured port and the nine above it are tried.
const int32 kPortTries = 10;
const int32 kDownloadChunk = 16384;
// The longest one send of an answer or a download chunk may wait, and the
// rate below which a download is given up, measured over each window.
const bigtime_t kAnswerTimeout = 5000000;
const bigtime_t kDownloadSendTimeout = 5000000;
const int64 kDownloadMinimumRate = 4096;
const bigtime_t kDownloadRateWindow = 5000000;
// How long an answer may wait for the encoder's first output, which tells
// whether the stream is Ogg.
const bigtime_t kStreamTypeWait = 5000000;


void
SendText(BNetEndpoint* endpoint, const BString& text)
{
	endpoint->Send(text.String(), text.Length());
}

}	// namespace


int32
EncoderWrapper::ConnectLooper()
{
	_Log("Starting server");
	BNetEndpoint* listener = _OpenListener();
	if (listener == NULL)
		return 0;

	while (!fStop) {
		BNetEndpoint* endpoint = listener->Accept(-1);
		if (endpoint == NULL) {
			// Closed by the tear-down, or out of descriptors for a moment
			if (!fStop)
				snooze(10000);
			continue;
		}
		_ReapAcceptors(false);
		// The limit holds clients whose request has come; the acceptor
		// checks it again then
		if (atomic_get(&fConnectionCount) < fClientLimit)
			_Admit(endpoint);
		else
			_Refuse(endpoint);
	}
	return 0;
}


BNetEndpoint*
EncoderWrapper::_OpenListener()
{
	BNetEndpoint* endpoint = new BNetEndpoint(SOCK_STREAM);
	{
		BAutolock locker(fLock);
		if (fStop) {
			delete endpoint;
			return NULL;
		}
		// From here on the tear-down closes it
		fListener = endpoint;
	}
	if (endpoint->InitCheck() != B_OK) {
		_Log("Error: port not available");
		return NULL;
	}
	if (shutdownfunc != NULL)
		fcntl(endpoint->Socket(), F_SETFD, FD_CLOEXEC);
	// A restarted server takes its port back at once
	endpoint->SetReuseAddr(true);

	int32 port = fPort;
	bool bound = false;
	for (int32 i = 0; i < kPortTries && !fStop; i++, port++) {
		if (port > 0 && port <= 65535 && endpoint->Bind(port) == B_OK) {
			bound = true;
			break;
		}
		_Log("Error: port %d not available", (int)port);
	}
	if (!bound) {
		// Never a port the system would choose: the settings keep theirs
		_Log(fStop ? "(startup aborted)" : "Error: port not available");
		return NULL;
	}
	atomic_set(&fPort, port);

	if (endpoint->Listen(kBacklog) != B_OK) {
		_Log(fStop ? "(startup aborted)" : "Error: port not available");
		return NULL;
	}
	_Log("Waiting for clients on port %d", (int)port);
	return endpoint;
}


void
EncoderWrapper::_Admit(BNetEndpoint* endpoint)
{
	ClientHandle* client = new ClientHandle(this, endpoint);
	// Never waits: a connection that cannot be answered at once is closed,
	// so that silent connections from one place cannot keep others out
	const char* refusal = NULL;
	{
		BAutolock locker(fAcceptorLock);
		auto found = fUnanswered.find(client->address);
		sem_id throttle = fThrottle;
		if (found != fUnanswered.end()
			&& found->second >= kMaxUnansweredPerAddress) {
			refusal = "too many waiting connections";
		} else if (throttle < 0 || acquire_sem_etc(throttle, 1,
				B_RELATIVE_TIMEOUT, 0) != B_OK) {
			refusal = fStop ? "" : "server busy";
		} else {
			thread_id thread = spawn_thread(_AcceptorStart, "AIR-acceptor",
				kAcceptorPriority, client);
			if (thread < 0) {
				release_sem(throttle);
				refusal = "";
			} else {
				fUnanswered[client->address]++;
				client->unanswered = true;
				fAcceptors.push_back({thread, client, false});
				resume_thread(thread);
				return;
			}
		}
	}
	if (refusal[0] != '\0')
		_Log("Refused connection from %s: %s", client->address, refusal);
	_FreeClient(client);
}


void
EncoderWrapper::_Answered(ClientHandle* client)
{
	BAutolock locker(fAcceptorLock);
	if (!client->unanswered)
		return;
	client->unanswered = false;
	auto found = fUnanswered.find(client->address);
	if (found != fUnanswered.end() && --found->second <= 0)
		fUnanswered.erase(found);
}


bool
EncoderWrapper::_CountClient(ClientHandle* client)
{
	if (atomic_add(&fConnectionCount, 1) >= fClientLimit) {
		atomic_add(&fConnectionCount, -1);
		return false;
	}
	client->counted = true;
	return true;
}


void
EncoderWrapper::_Refuse(BNetEndpoint* endpoint)
{
	char address[16] = "";
	endpoint->RemoteAddr().GetAddr(address);
	_SendServerFull(endpoint, address);
	endpoint->Close();
	delete endpoint;
}


void
EncoderWrapper::_SendServerFull(BNetEndpoint* endpoint, const char* address)
{
	endpoint->SetNonBlocking(true);
	SendText(endpoint, ServerFullPage());
	_Log("Refused connection from %s: connection limit reached", address);
}


void
EncoderWrapper::_ReapAcceptors(bool all)
{
	std::vector<thread_id> ended;
	{
		BAutolock locker(fAcceptorLock);
		for (auto it = fAcceptors.begin(); it != fAcceptors.end();) {
			if (!it->done && !all) {
				++it;
				continue;
			}
			// Wakes an acceptor that waits on its connection
			if (!it->done && it->client != NULL)
				it->client->endpoint->Close();
			ended.push_back(it->thread);
			it = fAcceptors.erase(it);
		}
	}
	for (thread_id thread : ended) {
		status_t exitValue;
		wait_for_thread(thread, &exitValue);
	}
}


void
EncoderWrapper::_AcceptorDone(ClientHandle* client)
{
	_Answered(client);
	BAutolock locker(fAcceptorLock);
	for (Acceptor& acceptor : fAcceptors) {
		if (acceptor.client == client) {
			acceptor.done = true;
			acceptor.client = NULL;
			break;
		}
	}
	sem_id throttle = fThrottle;
	if (throttle >= 0)
		release_sem(throttle);
}


int32
EncoderWrapper::_AcceptorStart(void* data)
{
	ClientHandle* client = static_cast<ClientHandle*>(data);
	return client->owner->ConnectionAccepter(client);
}


void
EncoderWrapper::_EndConnection(ClientHandle* client)
{
	// Off the acceptor list first, so the tear-down no longer reaches the
	// connection that is freed here
	_AcceptorDone(client);
	_FreeClient(client);
}


int32
EncoderWrapper::ConnectionAccepter(ClientHandle* client)
{
	BNetEndpoint* endpoint = client->endpoint;
	BString text;
	StreamRequest request;
	status_t status = ReadRequest(endpoint, text);
	_Answered(client);
	if (status != B_OK || ParseRequest(text.String(), request) != B_OK) {
		// Incomplete, oversized, slow or no GET: no answer
		_EndConnection(client);
		return 0;
	}
	if (!_CountClient(client)) {
		_SendServerFull(endpoint, client->address);
		_EndConnection(client);
		return 0;
	}
	// Answers go out within their own time, not what the request left
	endpoint->SetTimeout(kAnswerTimeout);
	client->wantsMetadata = request.wantsMetadata;

	if (request.isDownload) {
		_AnswerDownload(client, request);
		_EndConnection(client);
		return 0;
	}
	if (request.isHead) {
		SendText(endpoint, HeadAnswer());
		_EndConnection(client);
		return 0;
	}
	if (request.hasUserAgent) {
		if (request.kind == kMediaPlayerProbe) {
			_EndConnection(client);
			return 0;
		}
		if (request.kind == kWebBrowser) {
			SendText(endpoint, NotAllowedPage());
			_EndConnection(client);
			return 0;
		}
		client->hasUserAgent = true;
		client->userAgent = request.userAgent;
	}

	// The answer depends on whether the stream is Ogg, which the encoder's
	// first output tells
	bigtime_t deadline = system_time() + kStreamTypeWait;
	while (atomic_get(&fHeaderSize) < 0 && !fStop && system_time() < deadline)
		snooze(10000);
	if (fStop) {
		_EndConnection(client);
		return 0;
	}

	endpoint->SetNonBlocking(true);
	bool ogg = fStreamIsOgg != 0;
	if (request.kind != kMediaPlayer && !ogg) {
		SendText(endpoint, IcyAnswer(StationName().String(), Genre().String(),
			URL().String(), fBitRate, client->wantsMetadata));
	} else {
		client->wantsMetadata = false;
		SendText(endpoint, HttpAnswer(ogg, StationName().String(),
			Genre().String()));
	}
	client->connectTime = (int32)time(NULL);
	client->pending.reset(new uint8[kPendingSize]);
	client->pendingSize = kPendingSize;

	{
		BAutolock locker(fLock);
		if (fWindow != NULL)
			fWindow->AddClient(client);
	}
	// From here on the client is the sender's
	_AcceptorDone(client);
	if (acquire_sem_etc(fListLock, kListLockUnits, 0, 0) == B_OK) {
		fClients.AddItem(client);
		release_sem_etc(fListLock, kListLockUnits, 0);
	} else
		_HandOver(client, true);
	return 0;
}


void
EncoderWrapper::_AnswerDownload(ClientHandle* client,
	const StreamRequest& request)
{
	BNetEndpoint* endpoint = client->endpoint;
	if (!fAllowDownloads) {
		SendText(endpoint, ForbiddenPage());
		return;
	}

	PlaylistPtr playlist(request.playlist);
	BString name;
	BString path;
	if (!playlist->Lock()) {
		SendText(endpoint, NotFoundPage());
		return;
	}
	bool found = request.item >= 0 && request.item < playlist->CountItems();
	if (found) {
		name = playlist->NameForItem(request.item);
		path = playlist->PathForItem(request.item);
	}
	playlist->Unlock();
	if (!found) {
		SendText(endpoint, NotFoundPage());
		return;
	}

	if (!request.namesFile) {
		// The client asks again with the file's name in the path
		SendText(endpoint, RedirectAnswer(request.path.String(),
			name.String()));
		return;
	}
	if (path.Length() == 0) {
		SendText(endpoint, NotFoundPage());
		return;
	}
	// A file that has gone: no answer
	BEntry entry(path.String(), false);
	if (!entry.Exists())
		return;
	BFile file(path.String(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return;
	off_t size;
	if (file.GetSize(&size) != B_OK)
		size = -1;
	SendText(endpoint, DownloadAnswer(size));
	if (request.isHead)
		return;

	_Log("Download of '%s' started.", name.String());
	if (!_SendDownload(client, file))
		_Log("Download of '%s' stopped: too slow.", name.String());
}


bool
EncoderWrapper::_SendDownload(ClientHandle* client, BFile& file)
{
	// A reader slower than the minimum rate would hold an acceptor (and a
	// place under the limit) as long as it liked: each chunk must go out
	// within its time, and every rate window must carry its share
	BNetEndpoint* endpoint = client->endpoint;
	endpoint->SetTimeout(kDownloadSendTimeout);
	std::unique_ptr<char[]> buffer(new char[kDownloadChunk]);
	bigtime_t windowStart = system_time();
	int64 windowBytes = 0;
	while (!fStop) {
		ssize_t length = file.Read(buffer.get(), kDownloadChunk);
		if (length <= 0)
			break;
		if (endpoint->Send(buffer.get(), length) < length)
			return endpoint->Error() != B_TIMED_OUT;
		windowBytes += length;
		bigtime_t now = system_time();
		if (now - windowStart >= kDownloadRateWindow) {
			if (windowBytes * 1000000 / (now - windowStart)
					< kDownloadMinimumRate) {
				return false;
			}
			windowStart = now;
			windowBytes = 0;
		}
	}
	return true;
}

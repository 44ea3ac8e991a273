// The buffer sender: moves the encoder's output into the ring at the pace
// it is made and sends every listener its share, with ICY metadata blocks
// for those that asked for them.
#include "EncoderWrapper.h"

#include <Autolock.h>
#include <NetEndpoint.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ClientHandle.h"
#include "CommandProxy.h"
#include "IcyMetadata.h"
#include "StreamAnswers.h"
#include "StreamFormat.h"

namespace {

// The most a listener is sent in one pass.
const int32 kMaxSend = 14000;
// A send costs about as much for a few bytes as for many: a listener is
// sent the stream once this much is due, or once it has waited kMaxHold.
const int32 kMinSend = 8192;
const bigtime_t kMaxHold = 500000;
// The most chunks a late pass takes in
const int32 kMaxChunks = 8;
// Listeners served a hold of the list
const int32 kServeBatch = 32;
// Threads that serve listeners beside the sender, each once the list has
// a batch for it
const int32 kSendHelpers = 3;
const int32 kHistory = 20;
// A new listener starts this many seconds (× 256 bytes per kbit/s) behind.
const int64 kStartBehind = 256;
const bigtime_t kMaxInterval = 1000000;
// A first rate measured over a burst that was already waiting can be
// enormous; a pass never comes sooner than this.
const bigtime_t kMinInterval = 1000;

struct RateRecord {
	bigtime_t	time;
	int64		bytes;
};


int64
ByteRate(int64 bytes, bigtime_t elapsed)
{
	if (elapsed <= 0)
		return 0;
	return bytes * 1000000 / elapsed;
}

}	// namespace


int32
EncoderWrapper::BufferLooper()
{
	// How fast does the encoder give its output?
	bigtime_t t0 = system_time();
	while (!fStop && fEncoder->OutputFillPercentage() < 0.5)
		snooze(10000);
	if (fStop) {
		_DropAllClients();
		return 0;
	}
	int32 firstFill = fEncoder->OutputFillBytes();
	bigtime_t t1 = system_time();
	int64 byteRate = ByteRate(firstFill, t1 - t0);
	atomic_set(&fBitRate, AnnouncedBitRate(byteRate));

	// A new encoder's stream starts here: listeners that join get none of
	// an earlier one's data, whose Ogg pages would not belong to it
	fRingBase += fRingFill;
	fRingStart = 0;
	fRingFill = 0;
	fStreamBegin = fRingBase;
	fStreamStart.clear();
	atomic_set(&fHeaderSize, -1);

	RateRecord history[kHistory];
	for (RateRecord& record : history)
		record = {t0, 0};
	history[1] = {t1, firstFill};
	int32 current = 1;
	bigtime_t wakeUp = t1;
	_StartHelpers();

	while (!fStop) {
		snooze_until(wakeUp, B_SYSTEM_TIMEBASE);

		// A fuller FIFO drains faster: 1.2 times empty, 0.8 times full
		float fill = fEncoder->OutputFillPercentage();
		if (fill < 0)
			fill = 0;
		double factor = 1.2 - fill / 2.5;
		bigtime_t interval = kMaxInterval;
		if (byteRate > 0) {
			interval = std::max(kMinInterval, std::min(kMaxInterval,
				(bigtime_t)(1400000000.0 / byteRate * factor)));
		}
		wakeUp += interval;

		// A pass that ran late (many listeners, a busy machine) takes in
		// what came meanwhile, so that the ring keeps the stream's pace.
		int32 chunks = 1;
		bigtime_t now = system_time();
		if (now > wakeUp) {
			chunks = (int32)std::min((bigtime_t)kMaxChunks,
				1 + (now - wakeUp) / interval);
			wakeUp = now;
		}
		int32 read = 0;
		for (int32 chunk = 0; chunk < chunks; chunk++) {
			if (chunk > 0 && fEncoder->OutputFillBytes() < kRingChunk)
				break;
			int32 got = _ReadChunk();
			read += got;
			if (got < kRingChunk)
				break;
		}

		// The rate over the last 19 passes
		current = (current + 1) % kHistory;
		history[current] = {system_time(),
			history[(current + kHistory - 1) % kHistory].bytes + read};
		const RateRecord& oldest = history[(current + 1) % kHistory];
		int64 rate = ByteRate(history[current].bytes - oldest.bytes,
			history[current].time - oldest.time);
		if (rate > 0)
			byteRate = rate;

		if (read == 0)
			break;

		fPassTime = system_time();
		_ServeListeners();
	}

	_StopHelpers();
	_DropAllClients();
	fStreamStart.clear();
	return 0;
}


// The helpers wait for a pass, serve batches of listeners beside the sender
// and say when the list's end is reached.
void
EncoderWrapper::_StartHelpers()
{
	fHelpersQuit = 0;
	fHelperStart = create_sem(0, "aircoder pass-start");
	fHelperDone = create_sem(0, "aircoder pass-done");
	if (fHelperStart < 0 || fHelperDone < 0)
		return;
	for (int32 i = 0; i < kSendHelpers; i++) {
		thread_id helper = spawn_thread(_SendHelperStart,
			"aircoder send-helper", kSenderPriority, this);
		if (helper < 0)
			break;
		fHelpers.push_back(helper);
		resume_thread(helper);
	}
}


void
EncoderWrapper::_StopHelpers()
{
	atomic_set(&fHelpersQuit, 1);
	if (fHelperStart >= 0)
		release_sem_etc(fHelperStart, (int32)fHelpers.size(), 0);
	for (thread_id helper : fHelpers) {
		status_t exitValue;
		wait_for_thread(helper, &exitValue);
	}
	fHelpers.clear();
	if (fHelperStart >= 0)
		delete_sem(fHelperStart);
	if (fHelperDone >= 0)
		delete_sem(fHelperDone);
	fHelperStart = -1;
	fHelperDone = -1;
}


int32
EncoderWrapper::_SendHelper()
{
	while (acquire_sem(fHelperStart) == B_OK && !atomic_get(&fHelpersQuit)) {
		_ServeBatches();
		release_sem(fHelperDone);
	}
	return 0;
}


// One pass over the listeners. A batch of them at a time, a hold of the
// list each, so that adding and removing listeners get their turn in
// between; with many listeners the helpers take batches too. The ring
// stays as it is until every batch is done.
void
EncoderWrapper::_ServeListeners()
{
	fNextListener = 0;
	int32 helpers = std::min((int32)fHelpers.size(),
		(CountClients() - 1) / kServeBatch);
	if (helpers > 0)
		release_sem_etc(fHelperStart, helpers, 0);
	_ServeBatches();
	if (helpers > 0)
		acquire_sem_etc(fHelperDone, helpers, 0, 0);

	if (!fDropped.exchange(false))
		return;
	// Those that failed leave together, once no batch is served: no
	// listener moves to a place already served this pass.
	std::vector<ClientHandle*> dropped;
	if (acquire_sem_etc(fListLock, kListLockUnits, 0, 0) != B_OK)
		return;
	for (int32 index = fClients.CountItems() - 1; index >= 0; index--) {
		ClientHandle* client = (ClientHandle*)fClients.ItemAt(index);
		if (client->dropped) {
			fClients.RemoveItem(index);
			dropped.push_back(client);
		}
	}
	release_sem_etc(fListLock, kListLockUnits, 0);
	for (auto client = dropped.rbegin(); client != dropped.rend(); client++)
		_HandOver(*client, false);
}


// Takes batches until the list's end; on the sender and on helpers at once.
void
EncoderWrapper::_ServeBatches()
{
	while (!fStop) {
		int32 index = fNextListener.fetch_add(kServeBatch);
		if (acquire_sem(fListLock) != B_OK)
			return;
		int32 end = std::min(index + kServeBatch, fClients.CountItems());
		for (int32 i = index; i < end; i++) {
			ClientHandle* client = (ClientHandle*)fClients.ItemAt(i);
			if (!client->dropped && !_ServeClient(client)) {
				client->dropped = true;
				fDropped = true;
			}
		}
		release_sem(fListLock);
		if (end < index + kServeBatch)
			return;
	}
}


// One chunk of the encoder's output into the ring, the oldest chunk
// dropped when it is full; what was read.
int32
EncoderWrapper::_ReadChunk()
{
	if (fRingFill > kRingSize - 1) {
		fRingFill -= kRingChunk;
		fRingStart += kRingChunk;
		if (fRingStart > kRingSize - 1)
			fRingStart -= kRingSize;
		fRingBase += kRingChunk;
	}
	int32 write = fRingStart + fRingFill;
	if (write > kRingSize - 1)
		write -= kRingSize;
	int32 read = fEncoder->Read((char*)fRing.get() + write, kRingChunk);
	if (read < 0)
		read = 0;
	fRingFill += read;
	if (read > 0 && atomic_get(&fHeaderSize) < 0)
		_FindStreamType((const char*)fRing.get() + write, read);
	return read;
}


void
EncoderWrapper::_FindStreamType(const char* data, int32 length)
{
	fStreamStart.insert(fStreamStart.end(), data, data + length);
	if (fStreamStart.size() <= 4)
		return;
	if (memcmp(fStreamStart.data(), "OggS", 4) != 0) {
		atomic_set(&fStreamIsOgg, 0);
		atomic_set(&fHeaderSize, 0);
		return;
	}
	atomic_set(&fStreamIsOgg, 1);
	int32 header = OggHeaderLength(fStreamStart.data(), fStreamStart.size());
	if (header > 0) {
		fStreamStart.resize(header);
		atomic_set(&fHeaderSize, header);
	} else if (header < 0 || (int32)fStreamStart.size() > kMaxOggHeader) {
		// Listeners that join late cannot be given the header
		printf("ogg header too large!\n");
		_Log("ogg header too large!");
		fStreamStart.clear();
		atomic_set(&fHeaderSize, 0);
	}
}


bool
EncoderWrapper::_ServeClient(ClientHandle* client)
{
	if (!client->started) {
		// The start depends on the stream's type
		if (atomic_get(&fHeaderSize) < 0)
			return true;
		_StartClient(client);
	}
	BNetEndpoint* endpoint = client->endpoint;
	if (endpoint == NULL)
		return false;

	// Fallen more than the ring behind. The pending bytes were taken off
	// the position: the first ring byte due comes after them.
	if (client->streamPosition + client->pendingLength < fRingBase)
		return false;

	if (client->pendingLength > 0) {
		int32 sent = endpoint->Send(client->pending.get()
			+ client->pendingOffset, client->pendingLength);
		if (sent >= 0) {
			client->pendingLength -= sent;
			client->pendingOffset += sent;
			client->streamPosition += sent;
			client->metadataCount += sent;
			return true;
		}
		return endpoint->Error() == B_WOULD_BLOCK;
	}

	int64 available = fRingFill - (client->streamPosition - fRingBase);
	if (available <= 0)
		return true;
	int32 count = (int32)std::min(available, (int64)kMaxSend);
	int32 index = (int32)(client->streamPosition - fRingBase) + fRingStart;
	if (index > kRingSize - 1)
		index -= kRingSize;
	count = std::min(count, kRingSize - index);
	if (client->wantsMetadata)
		count = std::min(count, kMetadataInterval - client->metadataCount);
	// Up to the ring's end or a metadata block goes at once: the rest
	// follows.
	if (count == available && count < kMinSend
		&& fPassTime - client->lastSend < kMaxHold)
		return true;
	int32 sent = endpoint->Send(fRing.get() + index, count);
	if (sent < 0)
		return endpoint->Error() == B_WOULD_BLOCK;
	client->lastSend = fPassTime;
	client->streamPosition += sent;
	client->metadataCount += sent;
	if (client->wantsMetadata && client->metadataCount == kMetadataInterval)
		_QueueMetadata(client);
	return true;
}


void
EncoderWrapper::_StartClient(ClientHandle* client)
{
	const char* agent = client->userAgent.String();
	bool mediaPlayer = strstr(agent, "NSPlayer") != NULL
		|| strstr(agent, "Windows-Media-Player") != NULL;
	if ((fHeaderSize != 0 || mediaPlayer) && !fStreamStart.empty()) {
		int32 size = (int32)fStreamStart.size();
		if (size > client->pendingSize) {
			client->pending.reset(new uint8[size]);
			client->pendingSize = size;
		}
		memcpy(client->pending.get(), fStreamStart.data(), size);
		client->pendingOffset = 0;
		client->pendingLength = size;
	}

	int64 behind = std::min((int64)fBitRate * kStartBehind, (int64)fRingFill);
	int64 start = fRingBase + fRingFill - behind;
	// What was replayed is not sent again
	if (client->pendingLength > 0)
		start = std::max(start, fStreamBegin + client->pendingLength);
	if (fStreamIsOgg)
		start = _AlignToOggPage(start, fStreamBegin + fHeaderSize);
	// Sending the replayed start counts as stream bytes: it brings the
	// position back to the start chosen here
	client->streamPosition = start - client->pendingLength;
	client->started = true;
}


int64
EncoderWrapper::_AlignToOggPage(int64 position, int64 minimum)
{
	// The ring as one run of bytes from its oldest
	auto byteAt = [this](int64 at) {
		int32 index = (int32)(at - fRingBase) + fRingStart;
		if (index > kRingSize - 1)
			index -= kRingSize;
		return fRing[index];
	};
	auto pageStartsAt = [&](int64 at) {
		int64 end = fRingBase + fRingFill;
		uint8 header[27 + 255];
		int32 length = (int32)std::min((int64)sizeof(header), end - at);
		for (int32 i = 0; i < length; i++)
			header[i] = byteAt(at + i);
		return OggPageLength(header, length) > 0;
	};
	int64 end = fRingBase + fRingFill;
	// The first page at or after the position, else the last before it
	for (int64 at = position; at < end; at++) {
		if (byteAt(at) == 'O' && pageStartsAt(at))
			return at;
	}
	for (int64 at = position - 1; at >= std::max(fRingBase, minimum); at--) {
		if (byteAt(at) == 'O' && pageStartsAt(at))
			return at;
	}
	return position;
}


void
EncoderWrapper::_QueueMetadata(ClientHandle* client)
{
	int32 counter = atomic_get(&fTitleCounter);
	uint8* block = client->pending.get();
	int32 size;
	if (counter > client->titleCounterSent || client->blocksWithoutTitle > 30) {
		BString title;
		{
			BAutolock locker(fLock);
			title = fTitle;
		}
		size = MakeTitleBlock(title.String(), block);
		client->blocksWithoutTitle = 0;
	} else {
		size = MakeEmptyBlock(block);
		client->blocksWithoutTitle++;
	}
	client->pendingOffset = 0;
	client->pendingLength = size;
	// Sending the block brings both back: only stream bytes count
	client->metadataCount = -size;
	client->streamPosition -= size;
	client->titleCounterSent = counter;
}


void
EncoderWrapper::_DropAllClients()
{
	while (true) {
		if (acquire_sem_etc(fListLock, kListLockUnits, 0, 0) != B_OK)
			return;
		ClientHandle* client = (ClientHandle*)fClients.RemoveItem((int32)0);
		release_sem_etc(fListLock, kListLockUnits, 0);
		if (client == NULL)
			return;
		// The listener hears the end now; the window drops its row
		CloseEndpoint(client->endpoint);
		client->endpoint = NULL;
		_HandOver(client, true);
	}
}

// The instance: its life, its settings and the road of the player's audio
// into the encoder. The server threads are in EncoderConnections.cpp and
// BufferSender.cpp.
#include "EncoderWrapper.h"

#include <Autolock.h>
#include <Message.h>
#include <NetEndpoint.h>

#include <ByteOrder.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "ClientHandle.h"
#include "CommandProxy.h"
#include "FitRectOnScreen.h"
#include "MixerMute.h"

// Feeds the player's audio to an encoder and keeps the server around it running. SetConfig() tears
// the old server down, stores the settings and calls Setup(), which starts the encoder and the
// sender and listener threads; EnqueueData() then converts the player's frames and writes them to
// the encoder. fAudioLock covers starting, stopping and feeding, fLock the window pointer, the
// listener, the texts and the leaving clients, and fListLock the client list. Where both are
// needed, fAudioLock is taken before fLock. A client taken off the list goes through _HandOver(),
// which frees it or leaves it to the window.
vint32 numencoders = 0;

namespace {

const int32 kListenerPriority = 15;
// Converted audio goes to the encoder in blocks of this many bytes.
const int32 kConvertSize = 8192;
// 12 bytes of RIFF head, 24 of format chunk and 8 of data chunk head.
const int32 kWavHeaderSize = 44;


// Writes the low byte first whatever the host's byte order: 22050 (0x5622) becomes 0x22, 0x56.
void
PutLittle16(uint8* at, uint16 value)
{
	at[0] = value & 0xff;
	at[1] = value >> 8;
}


void
PutLittle32(uint8* at, uint32 value)
{
	for (int i = 0; i < 4; i++)
		at[i] = (value >> (8 * i)) & 0xff;
}

}	// namespace


ServerWindow::~ServerWindow()
{
}


EncoderWrapper::EncoderWrapper(entry_ref pluginFile,
	TunevarController* controller, server_window_maker makeWindow)
	:
	fEncoder(NULL),
	fSenderThread(-1),
	fListenerThread(-1),
	fListener(NULL),
	fClients(20),
	fListLock(create_sem(kListLockUnits, "listlocker")),
	fWindow(NULL),
	fWindowFrame(0, 0, -1, -1),
	fPort(0),
	fClientLimit(0),
	fDropCounter(0),
	fMakeMono(false),
	fHalveRate(false),
	fStop(0),
	fNeedWavHeader(false),
	fAllowDownloads(0),
	fStreamIsOgg(0),
	fBitRate(64),
	fPluginFile(pluginFile),
	fTitleCounter(0),
	fRing(new uint8[kRingSize]),
	fRingStart(0),
	fRingFill(0),
	fPassTime(0),
	fRingBase(0),
	fController(controller),
	fWindowClosed(0),
	fConnectionCount(0),
	fThrottle(-1),
	fLock("aircoder fields"),
	fAudioLock("aircoder audio"),
	fDestroying(false),
	fMakeWindow(makeWindow),
	fLeaving(20),
	fAcceptorLock("aircoder acceptors"),
	fStreamBegin(0),
	fHeaderSize(-1)
{
	atomic_add(&numencoders, 1);
	// Every listener holds a descriptor
	_kset_fd_limit_(512);
}


EncoderWrapper::~EncoderWrapper()
{
	{
		// A Restart under way finishes first; none starts after
		BAutolock audio(fAudioLock);
		// Set under fAudioLock, which Setup() and SetConfig() take before they test it. TearDown()
		// takes the lock a second time, which a BLocker allows its holder.
		fDestroying = true;
		TearDown();
	}

	ServerWindow* window;
	{
		// Only the pointer is fetched under the lock. Holding fLock across Close() would block the
		// window's thread in WindowDeleted().
		BAutolock locker(fLock);
		window = fWindow;
	}
	// The window clears fWindow on its way out (WindowDeleted())
	if (window != NULL)
		window->Close();
	{
		BAutolock locker(fLock);
		fWindow = NULL;
		// Frees clients that were handed to the window but not collected by it.
		while (ClientHandle* client = (ClientHandle*)fLeaving.RemoveItem(
				(int32)0)) {
			_FreeClient(client);
		}
	}
	delete_sem(fListLock);

	// atomic_add() returns the value before the change, so 1 means that this was the last
	// instance, and the mute is lifted.
	if (atomic_add(&numencoders, -1) == 1)
		::mutestream(false);
}


// Expects a server that is torn down or was never started: the semaphore, the encoder and the
// thread ids are overwritten without releasing earlier ones.
void
EncoderWrapper::Setup()
{
	BAutolock audio(fAudioLock);
	if (fDestroying)
		return;
	fThrottle = create_sem(kMaxAcceptors, "AIR-throttler");

	// The window outlives a restart, so it is made only when there is none. Once the user has
	// closed it, WindowClosed() keeps a later Setup() from bringing it back.
	bool makeWindow;
	{
		BAutolock locker(fLock);
		makeWindow = fWindow == NULL && fMakeWindow != NULL
			&& !fWindowClosed;
	}
	if (makeWindow) {
		ServerWindow* window = fMakeWindow(this, &fPluginFile, fController);
		BAutolock locker(fLock);
		fWindow = window;
	}

	BString command = Command();
	fEncoder = new CommandProxy(command.String());
	// Without an encoder no thread is started and InitCheck() reports B_ERROR. The failed proxy
	// stays in fEncoder until the next TearDown() deletes it.
	if (fEncoder->InitCheck() != B_OK) {
		_Log("Failed to start encoder");
		printf("CommandProxy::InitCheck failed\n");
		fDropCounter = 0;
		return;
	}

	// Cleared before the threads run, because the listener leaves at once when it finds fStop set.
	atomic_set(&fStop, 0);
	// A new encoder process has seen no header yet; EnqueueData() sends one ahead of the first
	// samples.
	fNeedWavHeader = true;
	fSenderThread = spawn_thread(_BufferLooperStart, "aircoder buffer-sender",
		kSenderPriority, this);
	fListenerThread = spawn_thread(_ConnectLooperStart,
		"aircoder connection-listener", kListenerPriority, this);
	// Spawned threads stay suspended until resumed, so both ids are stored before either thread
	// runs.
	if (fSenderThread >= 0)
		resume_thread(fSenderThread);
	if (fListenerThread >= 0)
		resume_thread(fListenerThread);
	fDropCounter = 0;
}


// Stops things in the order in which they feed each other: listener, acceptors, sender, then the
// encoder. Each step tests whether there is something to stop, so a second call does no harm.
void
EncoderWrapper::TearDown()
{
	BAutolock audio(fAudioLock);
	atomic_set(&fStop, 1);
	// The exchange hands the semaphore to one caller for deletion. Acceptors that finish later
	// read -1 and skip their release.
	sem_id throttle = fThrottle.exchange(-1);
	if (throttle >= 0)
		delete_sem(throttle);

	// No new connections: wake the listener from its wait
	{
		BAutolock locker(fLock);
		if (fListener != NULL) {
			_Log("Stopping server");
			fListener->Close();
		}
	}
	status_t exitValue;
	// The wait is done without fLock, since the listener thread takes that lock to log and to
	// store its endpoint. The endpoint was closed above but is deleted only at the end, as the
	// thread may still be using it.
	if (fListenerThread >= 0) {
		wait_for_thread(fListenerThread, &exitValue);
		fListenerThread = -1;
	}
	// Connections still being answered end now
	_ReapAcceptors(true);

	if (fEncoder != NULL)
		fEncoder->Flush();
	if (fSenderThread >= 0) {
		wait_for_thread(fSenderThread, &exitValue);
		fSenderThread = -1;
	}
	// Whatever joined after the sender's last look
	_DropAllClients();

	// From here on EnqueueData() and enqueuedata() find NULL and drop their data.
	delete fEncoder;
	fEncoder = NULL;

	BAutolock locker(fLock);
	if (fListener != NULL) {
		CloseEndpoint(fListener);
		fListener = NULL;
	}
}


status_t
EncoderWrapper::InitCheck()
{
	return fSenderThread >= 0 && fListenerThread >= 0 ? B_OK : B_ERROR;
}


// Describes the audio after conversion, so it must agree with what EnqueueData() produces from
// 44100 Hz stereo input.
void
EncoderWrapper::_QueueWavHeader()
{
	uint16 channels = fMakeMono ? 1 : 2;
	uint32 rate = fHalveRate ? 22050 : 44100;
	uint8 header[kWavHeaderSize];
	memcpy(header, "RIFF", 4);
	// Both size fields, here and in the data chunk, are zero because the length of a live stream
	// is not known.
	PutLittle32(header + 4, 0);
	memcpy(header + 8, "WAVE", 4);
	memcpy(header + 12, "fmt ", 4);
	PutLittle32(header + 16, 16);
	PutLittle16(header + 20, 1);
	PutLittle16(header + 22, channels);
	PutLittle32(header + 24, rate);
	// Bytes per second: 2 * 44100 * 16 / 8 = 176400 for full stereo, 44100 for mono at half the
	// rate.
	PutLittle32(header + 28, channels * rate * 16 / 8);
	PutLittle16(header + 32, channels * 2);
	PutLittle16(header + 34, 16);
	memcpy(header + 36, "data", 4);
	PutLittle32(header + 40, 0);
	enqueuedata((const char*)header, kWavHeaderSize);
}


// Takes interleaved 16-bit stereo, four bytes a frame, and passes it on unchanged or mixed down
// and halved in blocks.
void
EncoderWrapper::EnqueueData(int16* buffer, int32 frames)
{
	// The player's thread never waits: while a Restart sets the server up
	// anew, its audio is dropped as a stopped server drops it
	if (fAudioLock.LockWithTimeout(0) != B_OK)
		return;
	// Gives the lock back on every return below; it was taken with a timeout and so has no
	// BAutolock to do this.
	struct Unlocker {
		BLocker& lock;
		~Unlocker() { lock.Unlock(); }
	} unlocker{fAudioLock};
	if (fStop || fEncoder == NULL || frames <= 0)
		return;
	if (fNeedWavHeader) {
		fNeedWavHeader = false;
		_QueueWavHeader();
	}

	if (!fMakeMono && !fHalveRate) {
		// The encoder takes the player's frames as they are, as
		// little-endian samples
#if B_HOST_IS_LENDIAN
		enqueuedata((const char*)buffer, frames * 4);
#else
		for (int32 done = 0; done < frames;) {
			int16 block[kConvertSize / 2];
			// At most 2048 stereo frames fill a block. Swapping into a copy leaves the player's
			// buffer untouched.
			int32 count = std::min(frames - done, kConvertSize / 4);
			for (int32 i = 0; i < count * 2; i++)
				block[i] = B_HOST_TO_LENDIAN_INT16(buffer[done * 2 + i]);
			enqueuedata((const char*)block, count * 4);
			done += count;
		}
#endif
		return;
	}

	// A last unpaired frame of a buffer is dropped when halving
	int32 step = fHalveRate ? 2 : 1;
	int32 channels = fMakeMono ? 1 : 2;
	int16 block[kConvertSize / 2];
	int32 used = 0;
	// 4096 frames in mono or 2048 in stereo; both fill the 4096 samples of the block.
	const int32 blockFrames = kConvertSize / 2 / channels;
	// With 5 frames and a step of 2, frames 0 to 3 are used; at 4 the test 4 + 2 <= 5 fails and
	// the last frame is left out.
	while (used + step <= frames) {
		int32 count = 0;
		while (count < blockFrames && used + step <= frames) {
			const int16* in = buffer + used * 2;
			if (fMakeMono && fHalveRate) {
				// Added up in 32 bits, since four samples of 32767 make 131068, far beyond an
				// int16.
				int32 sum = (int32)in[0] + in[1] + in[2] + in[3];
				block[count] = (int16)(sum / 4);
			} else if (fMakeMono) {
				block[count] = (int16)(((int32)in[0] + in[1]) / 2);
			} else {
				// Samples 0 and 2 are the left channel of two neighbouring frames, 1 and 3 the
				// right: left values 100 and 300 give 200.
				block[count * 2] = (int16)(((int32)in[0] + in[2]) / 2);
				block[count * 2 + 1] = (int16)(((int32)in[1] + in[3]) / 2);
			}
			count++;
			used += step;
		}
		for (int32 i = 0; i < count * channels; i++)
			block[i] = B_HOST_TO_LENDIAN_INT16(block[i]);
		enqueuedata((const char*)block, count * channels * 2);
	}
}


// Writes a block whole or drops it whole, without waiting for room.
void
EncoderWrapper::enqueuedata(const char* data, int32 length)
{
	BAutolock audio(fAudioLock);
	// Also catches the remaining blocks of a buffer when an earlier one found the encoder failed
	// and tore the server down.
	if (fEncoder == NULL)
		return;
	if (fEncoder->HasRoomFor(length)) {
		fEncoder->Write(data, length);
		return;
	}
	if (fEncoder->InitCheck() != B_OK) {
		_Log("WARNING: encoder failed");
		TearDown();
		return;
	}
	printf("Could not enqueue data, frames dropped, you need a faster "
		"encoder or machine\n");
	// The window is told once; the counter starts over in Setup().
	if (++fDropCounter == 1)
		_Log("WARNING: encoder too slow!");
}


// Title and counter change under one lock, so a reader holding fLock sees them match. The counter
// rises even when the title is the same.
void
EncoderWrapper::DoFileChange(const char* name, const char* /*path*/)
{
	BAutolock locker(fLock);
	fTitle = name != NULL ? name : "";
	atomic_add(&fTitleCounter, 1);
}


// Holds fAudioLock from the tear-down to the end of Setup(), so no audio is converted with
// half-changed settings. Missing numbers become 0 and missing conversion flags false, while
// missing texts and a missing mute setting keep their present state. A limit of 0 turns away every
// client.
void
EncoderWrapper::SetConfig(BMessage* settings)
{
	BAutolock audio(fAudioLock);
	if (fDestroying)
		return;
	TearDown();

	int32 value;
	atomic_set(&fPort, settings->FindInt32("port", &value) == B_OK ? value : 0);
	atomic_set(&fClientLimit,
		settings->FindInt32("limit", &value) == B_OK ? value : 0);
	bool flag;
	fMakeMono = settings->FindBool("makemono", &flag) == B_OK && flag;
	fHalveRate = settings->FindBool("halverate", &flag) == B_OK && flag;
	atomic_set(&fAllowDownloads,
		settings->FindBool("allowdownloads", &flag) == B_OK && flag);
	if (settings->FindBool("mutestream", &flag) == B_OK)
		mutestream(flag);

	BRect frame;
	if (settings->FindRect("windowrect", &frame) != B_OK)
		frame.Set(0, 0, -1, -1);
	FitRectOnScreen(&frame, B_TITLED_WINDOW_LOOK);

	{
		BAutolock locker(fLock);
		fWindowFrame = frame;
		const char* text;
		if (settings->FindString("name", &text) == B_OK)
			fStationName = text;
		if (settings->FindString("genre", &text) == B_OK)
			fGenre = text;
		if (settings->FindString("url", &text) == B_OK)
			fURL = text;
		if (settings->FindString("command", &text) == B_OK)
			fCommand = text;
	}
	Setup();
}


void
EncoderWrapper::GetConfig(BMessage* settings)
{
	settings->MakeEmpty();
	ServerWindow* window;
	{
		BAutolock locker(fLock);
		window = fWindow;
	}
	BRect frame;
	if (window != NULL && window->GetFrame(&frame))
		settings->AddRect("windowrect", frame);
	// This is the port really bound: if 8000 was taken and _OpenListener() got 8001, then 8001 is
	// saved.
	settings->AddInt32("port", fPort);
	settings->AddInt32("limit", fClientLimit);
	settings->AddBool("makemono", fMakeMono);
	settings->AddBool("halverate", fHalveRate);
	settings->AddString("name", StationName());
	settings->AddString("genre", Genre());
	settings->AddString("url", URL());
	settings->AddString("command", Command());
	settings->AddBool("mutestream", ismuted());
	settings->AddBool("allowdownloads", fAllowDownloads != 0);
}


void
EncoderWrapper::ActivateWindow()
{
	// The window locks itself: never while holding fLock, which its own
	// handlers take
	ServerWindow* window;
	{
		BAutolock locker(fLock);
		window = fWindow;
	}
	if (window != NULL)
		window->ActivateWindow();
}


void
EncoderWrapper::mutestream(bool mute)
{
	::mutestream(mute);
}


bool
EncoderWrapper::ismuted()
{
	return ::ismuted();
}


bool
EncoderWrapper::MuteChanged(BMessage* notice)
{
	return ::MuteChanged(notice);
}


void
EncoderWrapper::WindowClosed(const BRect& frame)
{
	BAutolock locker(fLock);
	fWindowFrame = frame;
	atomic_set(&fWindowClosed, 1);
}


void
EncoderWrapper::WindowDeleted()
{
	BAutolock locker(fLock);
	fWindow = NULL;
	// Clients the window had not yet removed
	while (ClientHandle* client = (ClientHandle*)fLeaving.RemoveItem(
			(int32)0)) {
		_FreeClient(client);
	}
}


BRect
EncoderWrapper::WindowFrame()
{
	BAutolock locker(fLock);
	return fWindowFrame;
}


// Applies to clients that come later, when ConnectLooper() and _CountClient() compare against it.
void
EncoderWrapper::SetClientLimit(int32 limit)
{
	atomic_set(&fClientLimit, limit);
}


BString
EncoderWrapper::StationName()
{
	BAutolock locker(fLock);
	return fStationName;
}


BString
EncoderWrapper::Genre()
{
	BAutolock locker(fLock);
	return fGenre;
}


BString
EncoderWrapper::URL()
{
	BAutolock locker(fLock);
	return fURL;
}


BString
EncoderWrapper::Command()
{
	BAutolock locker(fLock);
	return fCommand;
}


void
EncoderWrapper::SetStationName(const char* name)
{
	BAutolock locker(fLock);
	fStationName = name;
}


void
EncoderWrapper::SetGenre(const char* genre)
{
	BAutolock locker(fLock);
	fGenre = genre;
}


void
EncoderWrapper::SetURL(const char* url)
{
	BAutolock locker(fLock);
	fURL = url;
}


// Takes one unit of the semaphore, so several readers can look at the list together; a writer
// takes all kListLockUnits and thus waits until they are gone.
int32
EncoderWrapper::CountClients()
{
	if (acquire_sem(fListLock) != B_OK)
		return 0;
	int32 count = fClients.CountItems();
	release_sem(fListLock);
	return count;
}


bool
EncoderWrapper::RemoveClient(ClientHandle* client, bool stopped)
{
	if (acquire_sem_etc(fListLock, kListLockUnits, 0, 0) != B_OK)
		return false;
	// Whoever gets the client off the list hands it over, so two callers racing for one client
	// cannot both do so.
	bool removed = fClients.RemoveItem(client);
	release_sem_etc(fListLock, kListLockUnits, 0);
	if (removed)
		_HandOver(client, stopped);
	return removed;
}


// The row is compared as a pointer and not followed. NULL is turned away because clients that have
// no row yet hold NULL too.
bool
EncoderWrapper::RemoveClientWithRow(const void* row)
{
	if (row == NULL
		|| acquire_sem_etc(fListLock, kListLockUnits, 0, 0) != B_OK) {
		return false;
	}
	ClientHandle* found = NULL;
	for (int32 i = 0; ClientHandle* client
			= (ClientHandle*)fClients.ItemAt(i); i++) {
		if (client->row == row) {
			found = client;
			fClients.RemoveItem(i);
			break;
		}
	}
	release_sem_etc(fListLock, kListLockUnits, 0);
	if (found != NULL)
		_HandOver(found, false);
	return found != NULL;
}


// Decides who frees a client that has left the list: this call when there is no window, otherwise
// FreeLeftClient(), WindowDeleted() or the destructor.
void
EncoderWrapper::_HandOver(ClientHandle* client, bool stopped)
{
	BAutolock locker(fLock);
	if (fWindow == NULL) {
		_FreeClient(client);
		return;
	}
	// Entered before the window is told, so that IsLeaving() already holds when the window acts on
	// the notice.
	fLeaving.AddItem(client);
	fWindow->ClientLeft(client, stopped);
}


bool
EncoderWrapper::IsLeaving(ClientHandle* client)
{
	BAutolock locker(fLock);
	return fLeaving.HasItem(client);
}


// The entry in fLeaving is the right to free the client. A second call for the same pointer finds
// no entry and returns false without touching it.
bool
EncoderWrapper::FreeLeftClient(ClientHandle* client)
{
	BAutolock locker(fLock);
	if (!fLeaving.RemoveItem(client))
		return false;
	_FreeClient(client);
	return true;
}


void
EncoderWrapper::_FreeClient(ClientHandle* client)
{
	// Read before the delete. The place under the limit is given up only after the destructor has
	// closed the connection.
	bool counted = client->counted;
	delete client;
	if (counted)
		atomic_add(&fConnectionCount, -1);
}


// Cuts messages at 999 characters and drops them when there is no window. fLock keeps fWindow from
// being cleared during the call; callers such as TearDown() may hold it already.
void
EncoderWrapper::_Log(const char* format, ...)
{
	char line[1000];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(line, sizeof(line), format, arguments);
	va_end(arguments);
	BAutolock locker(fLock);
	if (fWindow != NULL)
		fWindow->LogMessage(line);
}


// The thread entry must be a plain function, so the instance travels as the data pointer; the two
// below work the same way.
int32
EncoderWrapper::_BufferLooperStart(void* wrapper)
{
	return static_cast<EncoderWrapper*>(wrapper)->BufferLooper();
}


int32
EncoderWrapper::_SendHelperStart(void* wrapper)
{
	return static_cast<EncoderWrapper*>(wrapper)->_SendHelper();
}


int32
EncoderWrapper::_ConnectLooperStart(void* wrapper)
{
	return static_cast<EncoderWrapper*>(wrapper)->ConnectLooper();
}

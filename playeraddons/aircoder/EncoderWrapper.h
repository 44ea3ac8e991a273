// One instance of the stream encoder plug-in: the outside encoder fed with
// the player's audio, the server that sends its output to listeners over
// HTTP and ICY, the ring of encoded data and the window.
#ifndef _AIRCODER_ENCODER_WRAPPER_H
#define _AIRCODER_ENCODER_WRAPPER_H

#include <Entry.h>
#include <List.h>
#include <Locker.h>
#include <OS.h>
#include <Rect.h>
#include <String.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServerWindow.h"

class BMessage;
class BNetEndpoint;
class ClientHandle;
class CommandProxy;
class TunevarController;

// The encoded data kept for the listeners: 200 reads of 1400 bytes.
const int32 kRingSize = 280000;
const int32 kRingChunk = 1400;
// Units of the client list's lock: a reader takes one, a writer all.
const int32 kListLockUnits = 100;
// The buffer sender's and its helpers' priority.
const int32 kSenderPriority = 18;
// Connections answered at once.
const int32 kMaxAcceptors = 20;
// Connections of one address that may wait for their request at once.
const int32 kMaxUnansweredPerAddress = 4;

extern vint32 numencoders;

class EncoderWrapper {
public:
								EncoderWrapper(entry_ref pluginFile,
									TunevarController* controller,
									server_window_maker makeWindow);
								~EncoderWrapper();

			void				Setup();
			void				TearDown();
			status_t			InitCheck();

			// The player's interleaved stereo frames, on its thread.
			void				EnqueueData(int16* buffer, int32 frames);
			void				enqueuedata(const char* data, int32 length);
			void				DoFileChange(const char* name,
									const char* path);

			void				SetConfig(BMessage* settings);
			void				GetConfig(BMessage* settings);

			void				ActivateWindow();

			void				mutestream(bool mute);
			bool				ismuted();
			bool				MuteChanged(BMessage* notice);

			// Thread bodies
			int32				BufferLooper();
			int32				ConnectLooper();
			int32				ConnectionAccepter(ClientHandle* client);

			// For the window
			TunevarController*	Controller() const { return fController; }
			// Takes the client out of the client list and hands it to the
			// window to be removed; false when it had already left.
			bool				RemoveClient(ClientHandle* client,
									bool stopped = false);
			// The client that a window row stands for, taken out of the
			// client list as RemoveClient() does.
			bool				RemoveClientWithRow(const void* row);
			// Whether the client was handed to the window and waits to be
			// freed.
			bool				IsLeaving(ClientHandle* client);
			// Frees a client the window has been handed, once; false when
			// it is not (or no longer) waiting for that.
			bool				FreeLeftClient(ClientHandle* client);
			// The window is gone: it must not be used from now on.
			void				WindowClosed(const BRect& frame);
			void				WindowDeleted();
			bool				IsWindowClosed() const
									{ return fWindowClosed; }

			// Settings; safe from any thread.
			int32				Port() const { return fPort; }
			void				SetClientLimit(int32 limit);
			int32				ClientLimit() const { return fClientLimit; }
			bool				MakeMono() const { return fMakeMono; }
			bool				HalveRate() const { return fHalveRate; }
			BString				StationName();
			BString				Genre();
			BString				URL();
			BString				Command();
			void				SetStationName(const char* name);
			void				SetGenre(const char* genre);
			void				SetURL(const char* url);
			int32				BitRate() const { return fBitRate; }
			bool				IsOgg() const { return fStreamIsOgg; }
			int32				ConnectionCount() const
									{ return fConnectionCount; }
			int32				CountClients();
			BRect				WindowFrame();

private:
	static	int32				_BufferLooperStart(void* wrapper);
	static	int32				_ConnectLooperStart(void* wrapper);
	static	int32				_AcceptorStart(void* client);
	static	int32				_SendHelperStart(void* wrapper);

			void				_Log(const char* format, ...)
									__attribute__((format(printf, 2, 3)));
			void				_QueueWavHeader();

			// Server side (EncoderConnections.cpp)
			BNetEndpoint*		_OpenListener();
			void				_Admit(BNetEndpoint* endpoint);
			void				_Refuse(BNetEndpoint* endpoint);
			void				_SendServerFull(BNetEndpoint* endpoint,
									const char* address);
			// The connection's request has come (or never will).
			void				_Answered(ClientHandle* client);
			// Takes a place under the client limit; false when it is
			// reached.
			bool				_CountClient(ClientHandle* client);
			bool				_SendDownload(ClientHandle* client,
									class BFile& file);
			void				_EndConnection(ClientHandle* client);
			void				_AnswerDownload(ClientHandle* client,
									const struct StreamRequest& request);
			void				_ReapAcceptors(bool all);
			void				_AcceptorDone(ClientHandle* client);

			// Sender side (BufferSender.cpp)
			int32				_ReadChunk();
			void				_FindStreamType(const char* data,
									int32 length);
			void				_StartHelpers();
			void				_StopHelpers();
			int32				_SendHelper();
			void				_ServeListeners();
			void				_ServeBatches();
			// False when the listener is to leave.
			bool				_ServeClient(ClientHandle* client);
			void				_StartClient(ClientHandle* client);
			void				_QueueMetadata(ClientHandle* client);
			// The first Ogg page at or after the position, else the last
			// one before it and not before "minimum"
			int64				_AlignToOggPage(int64 position,
									int64 minimum);
			void				_DropAllClients();

			void				_FreeClient(ClientHandle* client);
			void				_HandOver(ClientHandle* client,
									bool stopped);

			CommandProxy*		fEncoder;
			thread_id			fSenderThread;
			thread_id			fListenerThread;
			BNetEndpoint*		fListener;
			BList				fClients;
			sem_id				fListLock;
			ServerWindow*		fWindow;
			BRect				fWindowFrame;
			vint32				fPort;
			vint32				fClientLimit;
			int32				fDropCounter;
			bool				fMakeMono;
			bool				fHalveRate;
			vint32				fStop;
			bool				fNeedWavHeader;
			vint32				fAllowDownloads;
			vint32				fStreamIsOgg;
			BString				fStationName;
			BString				fGenre;
			BString				fURL;
			BString				fCommand;
			vint32				fBitRate;
			entry_ref			fPluginFile;
			BString				fTitle;
			vint32				fTitleCounter;
			std::unique_ptr<uint8[]> fRing;
			int32				fRingStart;
			int32				fRingFill;
			// When the buffer sender's pass began
			bigtime_t			fPassTime;
			int64				fRingBase;
			TunevarController*	fController;
			vint32				fWindowClosed;
			vint32				fConnectionCount;
			std::atomic<sem_id>	fThrottle;

			// The fields above that several threads read and write
			// (strings, window, listener) are guarded by this lock.
			BLocker				fLock;
			// Held while the encoder is used or replaced: the player's
			// thread feeds it while the window's Restart may set the server
			// up anew
			BLocker				fAudioLock;
			// Set by the destruction: no more set-ups
			bool				fDestroying;
			server_window_maker	fMakeWindow;
			// Clients out of the list, waiting for the window
			BList				fLeaving;
			// Acceptor threads, joined before the server goes
			struct Acceptor {
				thread_id		thread;
				ClientHandle*	client;
				bool			done;
			};
			std::vector<Acceptor> fAcceptors;
			// Connections waiting for their request, by peer address
			std::map<std::string, int32> fUnanswered;
			BLocker				fAcceptorLock;

			// The sender's helpers, their start and end of a pass, and the
			// next listener of the pass a batch is taken from
			std::vector<thread_id> fHelpers;
			sem_id				fHelperStart = -1;
			sem_id				fHelperDone = -1;
			vint32				fHelpersQuit = 0;
			std::atomic<int32>	fNextListener{0};
			// A listener was marked to leave this pass
			std::atomic<bool>	fDropped{false};

			// Sender thread only
			// Where this encoder's stream begins in the ring's positions
			int64				fStreamBegin;
			std::vector<uint8>	fStreamStart;
			// -1 while the stream's type is not known, 0 for a stream
			// without header pages, else their length; read by acceptors
			vint32				fHeaderSize;
};

#endif

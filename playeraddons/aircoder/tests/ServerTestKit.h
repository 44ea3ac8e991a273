// What the stream server's tests share: a running instance fed with a
// tone, a window that records, loopback clients and outside programs.
#ifndef _AIRCODER_SERVER_TEST_KIT_H
#define _AIRCODER_SERVER_TEST_KIT_H

#include <Message.h>
#include <OS.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EncoderWrapper.h"
#include "ServerWindow.h"

namespace airtest {

// A loopback port nobody listens on now; "pair" asks for the one above it
// to be free too.
unsigned short FreePort(bool pair = false);

// A window that records what the server shows and frees the clients that
// leave, as the plug-in's window does.
class RecordingWindow : public ServerWindow {
public:
	virtual	void				LogMessage(const char* text);
	virtual	void				AddClient(ClientHandle* client);
	virtual	void				ClientLeft(ClientHandle* client,
									bool stopped);
	virtual	void				ActivateWindow() {}
	virtual	bool				GetFrame(BRect*) { return false; }
	virtual	void				Close() {}

			std::vector<std::string> Log();
			// Until "part" has appeared in that many lines
			bool				WaitForLog(const std::string& part,
									bigtime_t timeout = 10000000,
									int count = 1);
			int32				Added() const { return fAdded; }
			int32				Left() const { return fLeft; }

	static	ServerWindow*		Make(EncoderWrapper* owner, entry_ref* file,
									TunevarController* controller);
	// The window the last Make() made
	static	RecordingWindow*	sLast;

private:
			std::mutex			fLock;
			std::vector<std::string> fLog;
			std::atomic<int32>	fAdded{0};
			std::atomic<int32>	fLeft{0};
};

// An instance of the plug-in with its settings, fed with a tone on a
// thread of its own at the given multiple of the playing speed.
class RunningServer {
public:
								RunningServer(const std::string& command,
									int32 limit = 10, double speed = 1.0,
									bool allowDownloads = false,
									server_window_maker makeWindow
										= RecordingWindow::Make);
								~RunningServer();

			void				Settings(BMessage& settings) const;
			void				Start();
			void				StopFeeding();
			// Ends the instance (window, threads, encoder).
			void				Destroy();

			EncoderWrapper*		Wrapper() { return fWrapper; }
			// The recording window; NULL with a window of another kind
			RecordingWindow*	Window() { return fWindow; }
			unsigned short		Port() const { return fPort; }

			std::string			command;
			int32				limit;
			bool				allowDownloads;
			std::string			name = "Test Radio";
			std::string			genre = "Test Genre";
			std::string			url = "http://radio.test/";

private:
			void				_Feed();

			unsigned short		fPort;
			double				fSpeed;
			server_window_maker	fMakeWindow;
			EncoderWrapper*		fWrapper;
			RecordingWindow*	fWindow;
			std::thread			fFeeder;
			std::atomic<bool>	fFeeding;
};

// A raw loopback client; "from" is the loopback address it connects from
// (any of 127.0.0.0/8), 127.0.0.1 when not given.
class Client {
public:
								Client(unsigned short port,
									int receiveBuffer = 0,
									const char* from = NULL);
								~Client();

			bool				IsConnected() const { return fSocket >= 0; }
			void				Send(const std::string& text);
			// The answer's header up to its empty line ("" on failure).
			std::string			ReadHeader(bigtime_t timeout = 10000000);
			// Exactly "count" bytes (fewer when the connection ends).
			std::string			ReadExactly(size_t count,
									bigtime_t timeout = 10000000);
			// Everything until the peer closes.
			std::string			ReadAll(bigtime_t timeout = 10000000);
			// Whether the server closed the connection within the time.
			bool				WaitForClose(bigtime_t timeout);
			void				Close();
			int					Socket() const { return fSocket; }

private:
			int					fSocket;
			std::string			fBuffered;
};

// A listener of the stream that reads it on a thread of its own and counts
// what arrives.
class Listener {
public:
								Listener(unsigned short port,
									const std::string& request);
								~Listener();

			const std::string&	Header() const { return fHeader; }
			int64				Bytes() const { return fBytes; }
			// The bytes a second that arrive over the given time.
			double				Rate(bigtime_t during);

private:
			Client				fClient;
			std::string			fHeader;
			std::atomic<int64>	fBytes;
			std::atomic<bool>	fRunning;
			std::thread			fThread;
};

// Reads an ICY stream with metadata: stream bytes and titles by block.
struct IcyReading {
	std::string			stream;
	// The text of each metadata block, "" for an empty one
	std::vector<std::string> blocks;
	bool				intervalsExact = true;
};
bool ReadIcy(Client& client, int blocks, IcyReading& reading,
	bigtime_t timeout = 30000000);

// Runs a program (arguments separately, no shell) with its standard output
// into "output"; ends it when it runs longer than the time. The exit
// status, or -1.
int RunProgram(const std::vector<std::string>& arguments, std::string* output,
	bigtime_t timeout = 30000000);
bool HaveProgram(const char* name);

std::string WriteTempFile(const std::string& folder, const std::string& name,
	const std::string& data);
std::string ReadFile(const std::string& path);

// The count of this process's threads, and their names a line each.
int CountThreads();
std::string ThreadNames();

}	// namespace airtest

#endif

// Runs an outside command-line encoder as a child process: audio written
// here reaches its standard input, what it writes to its standard output
// can be read back. Two threads of the proxy move the data between the
// pipes and two in-memory rings.
#ifndef _AIRCODER_COMMAND_PROXY_H
#define _AIRCODER_COMMAND_PROXY_H

#include <OS.h>

#include <sys/types.h>

#include <atomic>

#include "FiFo.h"

class CommandProxy {
public:
	// "command" is one line of words separated by blanks; the first word is
	// the program. Check the start with InitCheck().
								CommandProxy(const char* command);
	virtual						~CommandProxy();

			status_t			InitCheck();

			// Closes both rings, waking whoever waits on them.
			void				Flush();

			// No more audio will come: the queued whole chunks are passed
			// on, then the encoder sees the end of its input and finishes
			// its output. Waits until the queued audio has been taken.
			void				CloseInput();

			bool				HasRoomFor(int32 length);
			// The caller has made sure of the room (HasRoomFor()).
			int32				Write(const char* data, int32 length);
			int32				Read(char* data, int32 length);

			int32				OutputFillBytes();
			float				OutputFillPercentage();

			// Whether the encoder still takes audio and gives output.
			bool				IsRunning() const { return fProcess >= 0; }

			int32				InputBufferLooper();
			int32				OutputBufferLooper();
	static	int32				InputBufferLooperStart(void* proxy);
	static	int32				OutputBufferLooperStart(void* proxy);

	// Audio reaches the encoder in chunks of this size (588 stereo frames).
	static constexpr int32		kChunkSize = 2352;
	static constexpr int32		kReadSize = 2048;
	static constexpr int32		kInputSize = 131072;
	static constexpr int32		kOutputSize = 32768;
	// The longest word of a command.
	static constexpr int32		kMaxWordLength = 999;

private:
								CommandProxy(const CommandProxy&) = delete;
			CommandProxy&		operator=(const CommandProxy&) = delete;

			void				_Start(const char* command);
			bool				_WaitWritable(int fd);
			bool				_WaitReadable(int fd);
			void				_Wake();
			void				_Reap();

			int					fInputRead;
			int					fInputWrite;
			int					fOutputRead;
			int					fOutputWrite;
			// The encoder's id; -1 once it no longer takes or gives data.
			std::atomic<pid_t>	fProcess;
			FiFo<char>			fInput;
			FiFo<char>			fOutput;
			thread_id			fFeeder;
			thread_id			fReader;

			// The child to reap, kept after fProcess drops to -1 so that
			// its id cannot be reused before it is waited for.
			pid_t				fChild;
			// Readable once the threads are to stop waiting on the pipes.
			int					fWakeRead;
			int					fWakeWrite;
			std::atomic<bool>	fInputClosed;
			bool				fFeederJoined;
};

#endif

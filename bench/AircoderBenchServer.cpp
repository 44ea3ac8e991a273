// The streaming add-on's server on its own, for the listener benchmark:
//
//	aircoder_bench_server <port> <limit> <encoder command>
//
// No window and no log; no audio is fed, so the encoder command brings its
// own stream. Ends when its standard input closes.
#include <Message.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ClientHandle.h"
#include "EncoderWrapper.h"
#include "ServerWindow.h"

namespace {

// Frees what leaves; prints the log when asked to
class QuietWindow : public ServerWindow {
public:
	virtual void LogMessage(const char* text)
	{
		if (getenv("AIRCODER_BENCH_VERBOSE") != NULL)
			fprintf(stderr, "aircoder: %s\n", text);
	}

	virtual void AddClient(ClientHandle*) {}

	virtual void ClientLeft(ClientHandle* client, bool)
	{
		client->owner->FreeLeftClient(client);
	}

	virtual void ActivateWindow() {}
	virtual bool GetFrame(BRect*) { return false; }
	virtual void Close() { delete this; }
};


ServerWindow*
MakeQuietWindow(EncoderWrapper*, entry_ref*, TunevarController*)
{
	return new QuietWindow;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 4) {
		fprintf(stderr, "usage: %s <port> <limit> <encoder command>\n",
			argv[0]);
		return 2;
	}
	EncoderWrapper* wrapper = new EncoderWrapper(entry_ref(), NULL,
		MakeQuietWindow);
	BMessage settings;
	settings.AddString("command", argv[3]);
	settings.AddInt32("port", atoi(argv[1]));
	settings.AddInt32("limit", atoi(argv[2]));
	wrapper->SetConfig(&settings);
	if (wrapper->InitCheck() != B_OK) {
		fprintf(stderr, "aircoder_bench_server: the server did not start\n");
		delete wrapper;
		return 1;
	}

	char buffer[256];
	while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0)
		;
	delete wrapper;
	return 0;
}

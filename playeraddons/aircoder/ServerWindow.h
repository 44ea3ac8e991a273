// Where a running stream server shows what it does: the plug-in's window.
// Every call may come from any of the server's threads and never waits
// for the window's thread.
#ifndef _AIRCODER_SERVER_WINDOW_H
#define _AIRCODER_SERVER_WINDOW_H

#include <Rect.h>

class ClientHandle;
class EncoderWrapper;
class TunevarController;
struct entry_ref;

class ServerWindow {
public:
	// An event line for the log.
	virtual	void				LogMessage(const char* text) = 0;
	// A client that has been answered and joins the stream: logged and
	// given a row. Comes before the client enters the client list.
	virtual	void				AddClient(ClientHandle* client) = 0;
	// A client taken out of the client list and held by the owner until
	// the window has removed its row; "stopped" when the server stopped.
	virtual	void				ClientLeft(ClientHandle* client,
									bool stopped) = 0;
	virtual	void				ActivateWindow() = 0;
	// The window's frame; false when the window cannot be locked.
	virtual	bool				GetFrame(BRect* frame) = 0;
	// Ends the window (the instance is going away).
	virtual	void				Close() = 0;

protected:
	virtual						~ServerWindow();
};

// Makes and shows the window of an instance and hands it to the player.
typedef ServerWindow* (*server_window_maker)(EncoderWrapper* owner,
	entry_ref* pluginFile, TunevarController* controller);

#endif

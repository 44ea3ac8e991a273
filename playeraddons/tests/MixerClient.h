// For the mute's tests: a raw-audio producer of a given name connected to
// the system mixer while it lives, so that the mixer has a channel of
// that name; and a looper that keeps the mixer's notices.
#ifndef _MIXER_CLIENT_H
#define _MIXER_CLIENT_H

#include <Looper.h>
#include <MediaDefs.h>
#include <MediaNode.h>
#include <Message.h>

#include <functional>
#include <mutex>
#include <vector>

class MixerClient {
public:
	explicit					MixerClient(const char* name);
								~MixerClient();

			status_t			InitCheck() const { return fStatus; }
	// Takes the channel out of the mixer and brings it back.
			status_t			Disconnect();
			status_t			Reconnect();

private:
	class Producer;

			status_t			_Connect();

			Producer*			fProducer;
			media_node			fMixer;
			media_output		fOutput;
			media_input			fInput;
			bool				fConnected;
			status_t			fStatus;
};


class NoticeLog : public BLooper {
public:
								NoticeLog();

	virtual	void				MessageReceived(BMessage* message);

	// Waits for a notice after the last one found that the test accepts
	// (and returns it in found).
			bool				WaitFor(
									std::function<bool(const BMessage&)> test,
									BMessage* found = NULL);

private:
			std::mutex			fLock;
			std::vector<BMessage> fNotices;
			size_t				fNext = 0;
};

#endif

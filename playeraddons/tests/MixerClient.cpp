/*
 * Registers a producer node that sends no buffers and connects it to a free input of the mixer.
 * The roster's calls lead back into the producer's hooks, which keep the node's own fOutput up to
 * date, while MixerClient keeps the output and input of the connection for taking it down again.
 * Apart from that, NoticeLog gathers messages in its looper's thread and a test polls them with
 * WaitFor(), both under fLock.
 */
#include "MixerClient.h"

#include <BufferGroup.h>
#include <BufferProducer.h>
#include <MediaRoster.h>
#include <OS.h>

#include <stdio.h>


class MixerClient::Producer : public BBufferProducer {
public:
	// BMediaNode is a virtual base, so this class has to construct it itself.
	explicit Producer(const char* name)
		:
		BMediaNode(name),
		BBufferProducer(B_MEDIA_RAW_AUDIO)
	{
	}

	virtual BMediaAddOn* AddOn(int32* id) const
	{
		if (id != NULL)
			*id = 0;
		return NULL;
	}

	media_output Output() const { return fOutput; }

protected:
	// The node has its ID only once it is registered, so the output is described here and not in
	// the constructor.
	virtual void NodeRegistered()
	{
		fOutput.node = Node();
		fOutput.source = media_source(ControlPort(), 0);
		fOutput.destination = media_destination::null;
		fOutput.format.type = B_MEDIA_RAW_AUDIO;
		snprintf(fOutput.name, sizeof(fOutput.name), "%s", Name());
	}

	virtual status_t FormatSuggestionRequested(media_type, int32,
		media_format* format)
	{
		*format = fOutput.format;
		return B_OK;
	}

	virtual status_t FormatProposal(const media_source& output,
		media_format* format)
	{
		if (output != fOutput.source)
			return B_MEDIA_BAD_SOURCE;
		if (format->type == B_MEDIA_UNKNOWN_TYPE)
			format->type = B_MEDIA_RAW_AUDIO;
		return format->type == B_MEDIA_RAW_AUDIO ? B_OK : B_MEDIA_BAD_FORMAT;
	}

	virtual status_t FormatChangeRequested(const media_source&,
		const media_destination&, media_format*, int32*)
	{
		return B_MEDIA_BAD_FORMAT;
	}

	// The cookie counts the outputs handed out: 0 yields the single output and becomes 1, and the
	// next call ends the listing with B_BAD_INDEX.
	virtual status_t GetNextOutput(int32* cookie, media_output* _output)
	{
		if (*cookie != 0)
			return B_BAD_INDEX;
		*_output = fOutput;
		(*cookie)++;
		return B_OK;
	}

	virtual status_t DisposeOutputCookie(int32)
	{
		return B_OK;
	}

	virtual status_t SetBufferGroup(const media_source&, BBufferGroup* group)
	{
		delete group;
		return B_OK;
	}

	virtual status_t PrepareToConnect(const media_source& what,
		const media_destination& where, media_format* format,
		media_source* _source, char* _name)
	{
		if (what != fOutput.source)
			return B_MEDIA_BAD_SOURCE;
		// Holds the output for this destination until Connect() confirms it or, on an error,
		// clears it.
		fOutput.destination = where;
		fOutput.format = *format;
		*_source = fOutput.source;
		snprintf(_name, B_MEDIA_NAME_LENGTH, "%s", fOutput.name);
		return B_OK;
	}

	virtual void Connect(status_t error, const media_source&,
		const media_destination& destination, const media_format& format,
		char*)
	{
		fOutput.destination = error == B_OK ? destination
			: media_destination::null;
		if (error == B_OK)
			fOutput.format = format;
	}

	virtual void Disconnect(const media_source&, const media_destination&)
	{
		fOutput.destination = media_destination::null;
	}

	virtual void LateNoticeReceived(const media_source&, bigtime_t, bigtime_t)
	{
	}

	virtual void EnableOutput(const media_source&, bool, int32*)
	{
	}

private:
	media_output fOutput;
};


MixerClient::MixerClient(const char* name)
	:
	fProducer(NULL),
	fConnected(false),
	fStatus(B_NO_INIT)
{
	BMediaRoster* roster = BMediaRoster::Roster();
	if (roster == NULL)
		return;
	fStatus = roster->GetAudioMixer(&fMixer);
	if (fStatus != B_OK)
		return;
	fProducer = new Producer(name);
	fStatus = roster->RegisterNode(fProducer);
	// Must follow the registration: _Connect() reads the source that NodeRegistered() fills in.
	if (fStatus == B_OK)
		fStatus = _Connect();
}


MixerClient::~MixerClient()
{
	BMediaRoster* roster = BMediaRoster::Roster();
	// Comes before the release, since it still needs the producer's ID. Nodes are counted
	// references, hence Release() and not delete.
	Disconnect();
	if (fProducer != NULL)
		fProducer->Release();
	if (fStatus != B_NO_INIT && roster != NULL)
		roster->ReleaseNode(fMixer);
}


status_t
MixerClient::_Connect()
{
	BMediaRoster* roster = BMediaRoster::Roster();
	int32 count = 0;
	status_t status = roster->GetFreeInputsFor(fMixer, &fInput, 1, &count,
		B_MEDIA_RAW_AUDIO);
	if (status != B_OK)
		return status;
	// The roster may succeed and still list no free input.
	if (count != 1)
		return B_MEDIA_BAD_DESTINATION;
	fOutput = fProducer->Output();
	media_format format;
	format.type = B_MEDIA_RAW_AUDIO;
	// Writes the connection actually made into fOutput and fInput, which Disconnect() passes back
	// later.
	status = roster->Connect(fOutput.source, fInput.destination, &format,
		&fOutput, &fInput);
	fConnected = status == B_OK;
	return status;
}


status_t
MixerClient::Disconnect()
{
	if (!fConnected)
		return B_OK;
	// Cleared before the call, so a second Disconnect(), such as the destructor's, does nothing,
	// whatever the roster answers.
	fConnected = false;
	return BMediaRoster::Roster()->Disconnect(fProducer->ID(), fOutput.source,
		fMixer.node, fInput.destination);
}


status_t
MixerClient::Reconnect()
{
	if (fConnected)
		return B_OK;
	return _Connect();
}


NoticeLog::NoticeLog()
	:
	BLooper("mixer notices")
{
}


void
NoticeLog::MessageReceived(BMessage* message)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Stored as a copy, because the looper deletes the message after dispatching it.
	fNotices.push_back(*message);
}


// Gives up after three seconds. The test runs with fLock held, so it must not call WaitFor()
// itself.
bool
NoticeLog::WaitFor(std::function<bool(const BMessage&)> test, BMessage* found)
{
	bigtime_t deadline = system_time() + 3000000;
	while (system_time() < deadline) {
		{
			std::lock_guard<std::mutex> guard(fLock);
			for (size_t i = fNext; i < fNotices.size(); i++) {
				if (test(fNotices[i])) {
					if (found != NULL)
						*found = fNotices[i];
					// Also passes over earlier notices the test refused: with fNext 2 and a match
					// at 3, fNext becomes 4 and notice 2 is not looked at again. Without a match
					// fNext stays.
					fNext = i + 1;
					return true;
				}
			}
		}
		// The lock is released by now, so MessageReceived() can add notices during the pause.
		snooze(2000);
	}
	return false;
}

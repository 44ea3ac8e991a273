// Nodes and a looper for the media kit's tests: a video consumer that can
// lend its own buffers (cut from an area, as a bitmap's memory is), an
// audio producer that only connects, and a looper that keeps notices.
#ifndef _MEDIA_TEST_NODES_H
#define _MEDIA_TEST_NODES_H

#include <BufferConsumer.h>
#include <BufferGroup.h>
#include <BufferProducer.h>
#include <Looper.h>
#include <MediaEventLooper.h>
#include <Message.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace mediatest {

struct Frame {
	bigtime_t startTime;
	uint32 sequence;
	bigtime_t arrival;		// real time it came
	bigtime_t due;			// real time of its start
	int32 counter;			// read from the picture; -1 for none
	media_buffer_id buffer;
	size_t sizeUsed;
};

class VideoConsumer : public BBufferConsumer, public BMediaEventLooper {
public:
	static constexpr bigtime_t kLatency = 10000;

	// With lendBuffers the consumer offers one buffer of its own memory,
	// as the viewer does with its overlay bitmap.
								VideoConsumer(const char* name,
									color_space space, bool lendBuffers,
									uint32 width = 64, uint32 height = 48,
									float rate = 100);
	virtual						~VideoConsumer();

	virtual	BMediaAddOn*		AddOn(int32* id) const;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

			std::vector<Frame>	Frames();
			void				ClearFrames();
			bool				WaitForFrames(size_t count,
									bigtime_t timeout = 20000000);
			std::vector<media_request_info> Requests();
			bool				WaitForRequests(size_t count,
									bigtime_t timeout = 20000000);
			status_t			SwitchOutput(bool enabled);
			area_id				LentArea() const { return fArea; }
			const media_input&	Input() const { return fInput; }

protected:
	virtual	void				NodeRegistered();
	virtual	status_t			AcceptFormat(const media_destination& where,
									media_format* format);
	virtual	status_t			GetNextInput(int32* cookie,
									media_input* _input);
	virtual	void				DisposeInputCookie(int32 cookie);
	virtual	void				BufferReceived(BBuffer* buffer);
	virtual	void				ProducerDataStatus(
									const media_destination& forWhom,
									int32 status, bigtime_t when);
	virtual	status_t			GetLatencyFor(const media_destination& forWhom,
									bigtime_t* _latency,
									media_node_id* _timeSource);
	virtual	status_t			Connected(const media_source& producer,
									const media_destination& where,
									const media_format& format,
									media_input* _input);
	virtual	void				Disconnected(const media_source& producer,
									const media_destination& where);
	virtual	status_t			FormatChanged(const media_source& producer,
									const media_destination& consumer,
									int32 changeTag,
									const media_format& format);
	virtual	status_t			RequestCompleted(
									const media_request_info& info);
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness, bool realTime);

private:
			void				_DropGroup();

			color_space			fSpace;
			bool				fLend;
			uint32				fWidth;
			uint32				fHeight;
			float				fRate;
			media_input			fInput;
			area_id				fArea;
			BBufferGroup*		fGroup;
			std::mutex			fLock;
			std::condition_variable fChanged;
			std::vector<Frame>	fFrames;
			std::vector<media_request_info> fRequests;
};

// A raw-audio producer that sends nothing: enough to be a mixer's client.
class AudioClient : public BBufferProducer {
public:
	explicit					AudioClient(const char* name);

	virtual	BMediaAddOn*		AddOn(int32* id) const;

protected:
	virtual	void				NodeRegistered();
	virtual	status_t			FormatSuggestionRequested(media_type type,
									int32 quality, media_format* format);
	virtual	status_t			FormatProposal(const media_source& output,
									media_format* format);
	virtual	status_t			FormatChangeRequested(
									const media_source& source,
									const media_destination& destination,
									media_format* format, int32*);
	virtual	status_t			GetNextOutput(int32* cookie,
									media_output* _output);
	virtual	status_t			DisposeOutputCookie(int32 cookie);
	virtual	status_t			SetBufferGroup(const media_source& source,
									BBufferGroup* group);
	virtual	status_t			PrepareToConnect(const media_source& what,
									const media_destination& where,
									media_format* format,
									media_source* _source, char* _name);
	virtual	void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format, char* name);
	virtual	void				Disconnect(const media_source& what,
									const media_destination& where);
	virtual	void				LateNoticeReceived(const media_source&,
									bigtime_t, bigtime_t);
	virtual	void				EnableOutput(const media_source&, bool,
									int32*);

private:
			media_output		fOutput;
};

// Keeps every message it gets.
class NoticeLooper : public BLooper {
public:
								NoticeLooper();

	virtual	void				MessageReceived(BMessage* message);

	// The first kept message that satisfies the test, waiting for it.
			bool				WaitFor(std::function<bool(const BMessage&)>
										test, BMessage* _found = NULL,
									bigtime_t timeout = 20000000);
			int32				Count(uint32 what);

private:
			std::mutex			fLock;
			std::condition_variable fChanged;
			std::vector<BMessage> fMessages;
};

// Starts the looper; the guard quits it.
struct LooperGuard {
	explicit LooperGuard(BLooper* looper) : fLooper(looper) { looper->Run(); }
	~LooperGuard()
	{
		if (fLooper->Lock())
			fLooper->Quit();
	}
	BLooper* fLooper;
};

}	// namespace mediatest

#endif

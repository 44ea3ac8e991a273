// The last node of the viewer's chain: it takes raw video into the memory
// of an overlay bitmap, which it lends the producer as its one buffer, so
// frames go straight to the screen; each buffer it gets goes back at once.
// Connected, it opens the video window; disconnected, it closes it.
#ifndef _HTV_CONSUMER_H
#define _HTV_CONSUMER_H

#include <BufferConsumer.h>
#include <Locker.h>
#include <MediaEventLooper.h>
#include <Messenger.h>

#include <memory>

class BBitmap;
class BBufferGroup;
class HTVWindow;

class HTVConsumer : public BBufferConsumer, public BMediaEventLooper {
public:
								HTVConsumer();
	virtual						~HTVConsumer();

	// BBufferConsumer
	virtual	status_t			AcceptFormat(
									const media_destination& destination,
									media_format* format);
	virtual	status_t			GetNextInput(int32* cookie,
									media_input* _input);
	virtual	void				DisposeInputCookie(int32 cookie);
	virtual	void				BufferReceived(BBuffer* buffer);
	virtual	void				ProducerDataStatus(
									const media_destination& forWhom,
									int32 status,
									bigtime_t atPerformanceTime);
	virtual	status_t			GetLatencyFor(const media_destination& forWhom,
									bigtime_t* _latency,
									media_node_id* _timeSource);
	virtual	status_t			Connected(const media_source& producer,
									const media_destination& where,
									const media_format& withFormat,
									media_input* _input);
	virtual	void				Disconnected(const media_source& producer,
									const media_destination& where);
	virtual	status_t			FormatChanged(const media_source& producer,
									const media_destination& consumer,
									int32 changeTag,
									const media_format& format);
	virtual	status_t			SeekTagRequested(
									const media_destination& destination,
									bigtime_t targetTime, uint32 flags,
									media_seek_tag* _seekTag,
									bigtime_t* _taggedTime,
									uint32* _flags);

	// BMediaNode
	virtual	port_id				ControlPort() const;
	virtual	BMediaAddOn*		AddOn(int32* internalID) const;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);
	virtual	status_t			RequestCompleted(
									const media_request_info& info);
	virtual	status_t			GetNodeAttributes(
									media_node_attribute* outAttributes,
									size_t maxCount);
	virtual	status_t			AddTimer(bigtime_t atPerformanceTime,
									int32 cookie);

	// The producer's output switch, for the video window.
			status_t			Start();
			status_t			Stop();
	// A new buffer group from the overlay bitmap, offered to the producer.
			status_t			CreateBufferGroup();
			status_t			DeleteBufferGroup();

protected:
	// BMediaNode
	virtual	void				Start(bigtime_t performanceTime);
	virtual	void				Stop(bigtime_t performanceTime,
									bool immediate);
	virtual	void				Seek(bigtime_t mediaTime,
									bigtime_t performanceTime);
	virtual	void				SetRunMode(run_mode mode);
	virtual	void				TimeWarp(bigtime_t atRealTime,
									bigtime_t performanceTime);
	virtual	void				Preroll();
	virtual	void				SetTimeSource(BTimeSource* timeSource);
	virtual	status_t			DeleteHook(BMediaNode* node);
	virtual	void				NodeRegistered();

	// BMediaEventLooper
	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);
	virtual	void				CleanUpEvent(const media_timed_event* event);
	virtual	bigtime_t			OfflineTime();
	virtual	void				ControlLoop();

private:
			void				_SetFreeInput(int32 id);
			void				_ReportDistress(const char* text);
			status_t			_CreateBufferGroup();
			void				_DeleteBufferGroup();

			media_input			mInput;
	// The bitmap and the group are replaced from the control thread (a
	// format change) and from the window's (a screen change).
			BLocker				mBufferLock;
			std::unique_ptr<BBitmap> mBitmap;
			std::unique_ptr<BBufferGroup> mBufferGroup;
			HTVWindow*			mWindow;
	// The window may quit on its own (the user closes it): it is reached
	// through its messenger, which fails once it has gone.
			BMessenger			mWindowMessenger;
			bool				mBuffersAccepted;
};

// The bytes of a row of width pixels in that space, its chunks and
// alignment respected.
status_t Width2RowBytes(color_space space, uint32 width, uint32& rowBytes);

// Copies length bytes in whole blocks of 32, eight bytes a move; a length
// that is no multiple of 32 loses its last, partial block.
void custom_memcpy(void* destination, const void* source, int32 length);

#endif

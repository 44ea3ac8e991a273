// The system audio mixer: any number of raw audio inputs, a channel for
// each, named after the node that feeds it, and a parameter web with a
// master group and a group per channel (name, gain, mute). Gains and mutes
// are kept by channel name, so a client that comes back finds them.
#ifndef _MEDIA_AUDIO_MIXER_H
#define _MEDIA_AUDIO_MIXER_H

#include <BufferConsumer.h>
#include <Controllable.h>
#include <MediaEventLooper.h>

#include <map>
#include <string>
#include <vector>

namespace BPrivate {
namespace media {

class AudioMixer : public BBufferConsumer, public BControllable,
	public BMediaEventLooper {
public:
	enum {
		kMasterName = 1,
		kMasterGain = 2,
		kMasterMute = 3,
		kFirstChannel = 100,	// channel n: 100 + 10 n, then gain, mute
		kChannelStride = 10
	};

								AudioMixer();
	virtual						~AudioMixer();

	virtual	BMediaAddOn*		AddOn(int32* internalID) const;
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

protected:
	virtual	void				NodeRegistered();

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

	virtual	status_t			GetParameterValue(int32 id,
									bigtime_t* _lastChange, void* value,
									size_t* ioSize);
	virtual	void				SetParameterValue(int32 id, bigtime_t when,
									const void* value, size_t size);

	virtual	void				HandleEvent(const media_timed_event* event,
									bigtime_t lateness,
									bool realTimeEvent = false);

private:
	struct Level {
		float gain = 0.0f;		// dB
		int32 mute = 0;
		bigtime_t changed = 0;
		int32 index = -1;		// channel number; -1 for the master
	};

	struct Channel {
		media_input input;
		std::string name;
	};

			media_input			_FreeInput() const;
			std::string			_ChannelName(const media_source& producer);
			Level*				_LevelFor(int32 id, int32* _which);
			void				_PublishWeb();

			std::vector<Channel> fChannels;
			std::map<std::string, Level> fLevels;
			Level				fMaster;
			int32				fNextInputID;
			int32				fNextChannelIndex;
};

}	// namespace media
}	// namespace BPrivate

#endif

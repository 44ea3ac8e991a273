/*
 * Presents the system mixer as a node: it takes connections, gives each a named channel, and
 * offers gain and mute as parameters. One free input is on offer at a time; Connected turns it
 * into a channel and moves on to the next input number. Levels are kept by channel name apart from
 * the connections, so they outlast a disconnect. Each connect or disconnect rebuilds the parameter
 * web, whose ids _LevelFor translates back into levels. Arriving buffers are recycled at once, so
 * the levels are stored and reported but not applied to sound.
 */
#include "AudioMixer.h"

#include <Buffer.h>
#include <ParameterWeb.h>
#include <TimeSource.h>

#include <math.h>
#include <string.h>

#include "../core/BuiltinNodes.h"
#include "../core/MediaServer.h"
#include "../core/Names.h"
#include "../core/NodeAccess.h"

namespace BPrivate {
namespace media {

namespace {

// The time the mixer takes for a buffer before its device plays it.
const bigtime_t kMixLatency = 10000;

// These limits both describe the gain sliders in the web and clamp the values set, so the two
// agree.
const float kMinGain = -60.0f;
const float kMaxGain = 18.0f;


media_format
audio_wildcard()
{
	media_format format;
	format.type = B_MEDIA_RAW_AUDIO;
	return format;
}

}	// namespace


// Publishing the web here gives the master controls before any input is connected. fNextInputID
// counts connections, while fNextChannelIndex counts distinct channel names.
AudioMixer::AudioMixer()
	:
	BMediaNode("Audio Mixer"),
	BBufferConsumer(B_MEDIA_RAW_AUDIO),
	BControllable(),
	BMediaEventLooper(),
	fNextInputID(0),
	fNextChannelIndex(0)
{
	AddNodeKind(B_SYSTEM_MIXER);
	_PublishWeb();
}


AudioMixer::~AudioMixer()
{
	// The control thread has to end while the members and overrides it uses still exist.
	Quit();
}


BMediaAddOn*
AudioMixer::AddOn(int32* internalID) const
{
	if (internalID != NULL)
		*internalID = 0;
	return NULL;
}


status_t
AudioMixer::HandleMessage(int32 message, const void* data, size_t size)
{
	return BBufferConsumer::HandleMessage(message, data, size);
}


void
AudioMixer::NodeRegistered()
{
	Run();
}


media_input
AudioMixer::_FreeInput() const
{
	media_input input;
	input.node = Node();
	input.source = media_source::null;
	// The input number changes only in Connected, so repeated calls name the same destination
	// until then. AcceptFormat and Connected compare against it, which turns away an input that is
	// already taken.
	input.destination = media_destination(ControlPort(), fNextInputID);
	input.format = audio_wildcard();
	CopyName(input.name, "Free input", sizeof(input.name));
	return input;
}


status_t
AudioMixer::AcceptFormat(const media_destination& destination,
	media_format* format)
{
	if (format == NULL)
		return B_BAD_VALUE;
	if (destination != _FreeInput().destination)
		return B_MEDIA_BAD_DESTINATION;
	if (format->type == B_MEDIA_UNKNOWN_TYPE)
		format->type = B_MEDIA_RAW_AUDIO;
	if (format->type != B_MEDIA_RAW_AUDIO)
		return B_MEDIA_BAD_FORMAT;
	media_multi_audio_format& audio = format->u.raw_audio;
	// Zero in a field means the producer leaves it open. Set values are checked first, then the
	// open ones are filled in.
	if (audio.format != 0 && audio.format != media_raw_audio_format::B_AUDIO_FLOAT
		&& audio.format != media_raw_audio_format::B_AUDIO_SHORT
		&& audio.format != media_raw_audio_format::B_AUDIO_INT)
		return B_MEDIA_BAD_FORMAT;
	if (audio.byte_order != 0 && audio.byte_order != B_MEDIA_HOST_ENDIAN)
		return B_MEDIA_BAD_FORMAT;
	if (audio.channel_count > 8 || audio.frame_rate < 0
		|| audio.frame_rate > 192000)
		return B_MEDIA_BAD_FORMAT;
	if (audio.frame_rate == 0)
		audio.frame_rate = 44100;
	if (audio.channel_count == 0)
		audio.channel_count = 2;
	if (audio.format == 0)
		audio.format = media_raw_audio_format::B_AUDIO_FLOAT;
	if (audio.byte_order == 0)
		audio.byte_order = B_MEDIA_HOST_ENDIAN;
	// With the defaults of float and two channels a frame is 8 bytes, so 4096 bytes are 512
	// frames, about 11.6 ms at 44100 Hz.
	if (audio.buffer_size == 0)
		audio.buffer_size = 4096;
	return B_OK;
}


status_t
AudioMixer::GetNextInput(int32* cookie, media_input* _input)
{
	if (cookie == NULL || _input == NULL)
		return B_BAD_VALUE;
	// The cookie is an index that starts at 0. With two channels, 0 and 1 give those, 2 gives the
	// free input, and 3 ends the walk with B_BAD_INDEX.
	if (*cookie < 0 || *cookie > (int32)fChannels.size())
		return B_BAD_INDEX;
	// The connected inputs, then always one free one.
	if (*cookie < (int32)fChannels.size())
		*_input = fChannels[*cookie].input;
	else
		*_input = _FreeInput();
	(*cookie)++;
	return B_OK;
}


void
AudioMixer::DisposeInputCookie(int32)
{
}


void
AudioMixer::BufferReceived(BBuffer* buffer)
{
	// The mixed sound has no device to go to here.
	buffer->Recycle();
}


void
AudioMixer::ProducerDataStatus(const media_destination&, int32, bigtime_t)
{
}


status_t
AudioMixer::GetLatencyFor(const media_destination& forWhom,
	bigtime_t* _latency, media_node_id* _timeSource)
{
	if (_latency == NULL || _timeSource == NULL)
		return B_BAD_VALUE;
	// Only the port is compared, so each input, free or connected, gets the same latency.
	if (forWhom.port != ControlPort())
		return B_MEDIA_BAD_DESTINATION;
	*_latency = kMixLatency;
	*_timeSource = TimeSource()->ID();
	return B_OK;
}


std::string
AudioMixer::_ChannelName(const media_source& producer)
{
	std::string base;
	// The acquired node is released once its name has been copied.
	BMediaNode* node = MediaServer::Get().AcquireNodeByPort(producer.port);
	if (node != NULL) {
		base = node->Name();
		node->Release();
	}
	if (base.empty())
		base = "Input " + std::to_string(fNextInputID);

	// Two clients of one name get channels of their own.
	std::string name = base;
	// If "Player" is in use the next one becomes "Player 2", then "Player 3". Just the connected
	// channels are looked at, so a client that returns gets its old name, and with it its old
	// level, if no one else took it.
	for (int32 suffix = 2;; suffix++) {
		bool taken = false;
		for (const Channel& channel : fChannels)
			taken |= channel.name == name;
		if (!taken)
			return name;
		name = base + " " + std::to_string(suffix);
	}
}


status_t
AudioMixer::Connected(const media_source& producer,
	const media_destination& where, const media_format& withFormat,
	media_input* _input)
{
	if (_input == NULL)
		return B_BAD_VALUE;
	if (where != _FreeInput().destination)
		return B_MEDIA_BAD_DESTINATION;

	Channel channel;
	// The name is chosen before the channel joins fChannels, or it would clash with itself.
	// Likewise fNextInputID may go up only after _FreeInput has supplied the destination.
	channel.name = _ChannelName(producer);
	channel.input = _FreeInput();
	channel.input.source = producer;
	channel.input.format = withFormat;
	CopyName(channel.input.name, channel.name.c_str(),
		sizeof(channel.input.name));
	// Looking up a new name creates a default level with index -1, which then gets the next
	// number. A known name keeps its index, and so its parameter ids.
	Level& level = fLevels[channel.name];
	if (level.index < 0)
		level.index = fNextChannelIndex++;
	fChannels.push_back(channel);
	fNextInputID++;
	*_input = channel.input;
	_PublishWeb();
	return B_OK;
}


void
AudioMixer::Disconnected(const media_source& producer,
	const media_destination& where)
{
	for (auto i = fChannels.begin(); i != fChannels.end(); i++) {
		// Both ends must match, so a stale request can't cut another connection. The entry in
		// fLevels stays for the client's return.
		if (i->input.destination == where && i->input.source == producer) {
			fChannels.erase(i);
			_PublishWeb();
			return;
		}
	}
}


status_t
AudioMixer::FormatChanged(const media_source& producer,
	const media_destination& consumer, int32, const media_format& format)
{
	for (Channel& channel : fChannels) {
		if (channel.input.destination != consumer)
			continue;
		if (channel.input.source != producer)
			return B_MEDIA_BAD_SOURCE;
		if (format.type != B_MEDIA_RAW_AUDIO)
			return B_MEDIA_BAD_FORMAT;
		channel.input.format = format;
		return B_OK;
	}
	return B_MEDIA_BAD_DESTINATION;
}


// Splits a parameter id into a level and a part: 0 for the name, 1 for gain, 2 for mute. Id 112
// gives (112 - 100) / 10 = channel index 1 and remainder 2, its mute. Levels of disconnected
// channels are found too. The part may come back as 3 to 9, which callers have to refuse.
AudioMixer::Level*
AudioMixer::_LevelFor(int32 id, int32* _which)
{
	if (id >= kMasterName && id <= kMasterMute) {
		*_which = id - kMasterName;
		return &fMaster;
	}
	if (id < kFirstChannel)
		return NULL;
	int32 index = (id - kFirstChannel) / kChannelStride;
	*_which = (id - kFirstChannel) % kChannelStride;
	for (auto& entry : fLevels) {
		if (entry.second.index == index)
			return &entry.second;
	}
	return NULL;
}


status_t
AudioMixer::GetParameterValue(int32 id, bigtime_t* _lastChange, void* value,
	size_t* ioSize)
{
	if (value == NULL || ioSize == NULL)
		return B_BAD_VALUE;
	int32 which;
	Level* level = _LevelFor(id, &which);
	// The test for NULL must come first, since _LevelFor can return NULL without setting which.
	if (level == NULL || which < 1 || which > 2)
		return B_BAD_VALUE;
	if (*ioSize < 4)
		return B_NO_MEMORY;
	if (which == 1)
		memcpy(value, &level->gain, sizeof(float));
	else
		memcpy(value, &level->mute, sizeof(int32));
	*ioSize = 4;
	if (_lastChange != NULL)
		*_lastChange = level->changed;
	return B_OK;
}


void
AudioMixer::SetParameterValue(int32 id, bigtime_t when, const void* value,
	size_t size)
{
	int32 which;
	Level* level = _LevelFor(id, &which);
	if (level == NULL || value == NULL || size < 4)
		return;
	if (which == 1) {
		float gain;
		memcpy(&gain, value, sizeof(float));
		// NaN fails both comparisons of the clamp and would be stored as it is.
		if (isnan(gain))
			return;
		level->gain = gain < kMinGain ? kMinGain
			: gain > kMaxGain ? kMaxGain : gain;
		level->changed = when;
		// Sends the stored value, not the one asked for: a request for 25 dB is announced as 18.
		BroadcastNewParameterValue(when, id, &level->gain, sizeof(float));
	} else if (which == 2) {
		int32 mute;
		memcpy(&mute, value, sizeof(int32));
		// Any nonzero value becomes 1, so listeners see just 0 or 1.
		level->mute = mute != 0 ? 1 : 0;
		level->changed = when;
		BroadcastNewParameterValue(when, id, &level->mute, sizeof(int32));
	}
}


void
AudioMixer::HandleEvent(const media_timed_event*, bigtime_t, bool)
{
	// Buffers are taken as they come; start and stop need nothing more.
}


// Builds the whole web anew from fChannels. It carries ids, names and ranges, while the current
// values are read through GetParameterValue. The ids must follow the scheme _LevelFor undoes:
// channel index 1 gets 110 for its name, 111 for gain and 112 for mute.
void
AudioMixer::_PublishWeb()
{
	BParameterWeb* web = new BParameterWeb;
	BParameterGroup* master = web->MakeGroup("Master");
	master->MakeNullParameter(kMasterName, B_MEDIA_RAW_AUDIO, "Master",
		B_WEB_BUFFER_OUTPUT);
	master->MakeContinuousParameter(kMasterGain, B_MEDIA_RAW_AUDIO, "Gain",
		B_MASTER_GAIN, "dB", kMinGain, kMaxGain, 0.5f);
	master->MakeDiscreteParameter(kMasterMute, B_MEDIA_RAW_AUDIO, "Mute",
		B_MUTE);

	for (const Channel& channel : fChannels) {
		int32 base = kFirstChannel
			+ fLevels[channel.name].index * kChannelStride;
		BParameterGroup* group = web->MakeGroup(channel.name.c_str());
		group->MakeNullParameter(base, B_MEDIA_RAW_AUDIO,
			channel.name.c_str(), B_WEB_LOGICAL_INPUT);
		group->MakeContinuousParameter(base + 1, B_MEDIA_RAW_AUDIO, "Gain",
			B_GAIN, "dB", kMinGain, kMaxGain, 0.5f);
		group->MakeDiscreteParameter(base + 2, B_MEDIA_RAW_AUDIO, "Mute",
			B_MUTE);
	}
	SetParameterWeb(web);
}


BMediaNode*
MakeAudioMixer()
{
	return new AudioMixer;
}

}	// namespace media
}	// namespace BPrivate

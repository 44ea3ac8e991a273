/*
 * Gives the player a channel in the system mixer by registering a producer node and connecting it
 * to a free mixer input, then reads that channel's mute. Connect goes step by step: mixer, own
 * node, free input, connection, parameter web. Disconnect undoes whatever was reached, judged by
 * fConnected, fNode and fHasMixer, so it also cleans up after a Connect that failed halfway.
 * IsMuted asks the mixer's parameter anew on each call and needs a finished Connect.
 */
#include "MixerChannel.h"

#include <BufferGroup.h>
#include <BufferProducer.h>
#include <MediaRoster.h>
#include <ParameterWeb.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const char* const kMuteName = "Mute";

}	// namespace


// A producer of the player's raw audio. The player plays to its own
// output; the node stands for it in the mixer and sends no buffers.
class MixerChannel::ChannelNode : public BBufferProducer {
public:
	// BMediaNode is a virtual base, so this class must construct it itself; BBufferProducer cannot
	// pass the name on.
	explicit ChannelNode(const char* name)
		:
		BMediaNode(name),
		BBufferProducer(B_MEDIA_RAW_AUDIO)
	{
	}

	// The node is made by the application, not by a media add-on, hence NULL.
	virtual BMediaAddOn* AddOn(int32* id) const
	{
		if (id != NULL)
			*id = 0;
		return NULL;
	}

	media_output Output() const { return fOutput; }

protected:
	// The output can be filled only here, because the node gets its ID by being registered.
	// Output() is of no use before that.
	virtual void NodeRegistered()
	{
		fOutput.node = Node();
		fOutput.source = media_source(ControlPort(), 0);
		fOutput.destination = media_destination::null;
		fOutput.format = _Format();
		snprintf(fOutput.name, sizeof(fOutput.name), "%s", Name());
	}

	virtual status_t FormatSuggestionRequested(media_type type, int32,
		media_format* format)
	{
		if (type != B_MEDIA_RAW_AUDIO && type != B_MEDIA_UNKNOWN_TYPE)
			return B_MEDIA_BAD_FORMAT;
		*format = _Format();
		return B_OK;
	}

	virtual status_t FormatProposal(const media_source& output,
		media_format* format)
	{
		if (output != fOutput.source)
			return B_MEDIA_BAD_SOURCE;
		if (format->type == B_MEDIA_UNKNOWN_TYPE)
			format->type = B_MEDIA_RAW_AUDIO;
		if (format->type != B_MEDIA_RAW_AUDIO)
			return B_MEDIA_BAD_FORMAT;
		// The player's audio: 44.1 kHz stereo 16-bit
		media_format ours = _Format();
		media_raw_audio_format& audio = format->u.raw_audio;
		// A zero field is a wildcard that the other side leaves open. A frame rate of 0 is
		// accepted and becomes 44100, while 48000 is refused.
		if ((audio.frame_rate != 0
				&& audio.frame_rate != ours.u.raw_audio.frame_rate)
			|| (audio.channel_count != 0
				&& audio.channel_count != ours.u.raw_audio.channel_count)
			|| (audio.format != 0 && audio.format != ours.u.raw_audio.format))
			return B_MEDIA_BAD_FORMAT;
		*format = ours;
		return B_OK;
	}

	virtual status_t FormatChangeRequested(const media_source&,
		const media_destination&, media_format*, int32*)
	{
		return B_MEDIA_BAD_FORMAT;
	}

	virtual status_t GetNextOutput(int32* cookie, media_output* _output)
	{
		// There is a single output: cookie 0 yields it and becomes 1, which ends the listing.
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

	virtual status_t SetBufferGroup(const media_source& source,
		BBufferGroup* group)
	{
		if (source != fOutput.source)
			return B_MEDIA_BAD_SOURCE;
		// The group now belongs to this node, which has no buffers to send and so no use for it.
		delete group;
		return B_OK;
	}

	virtual status_t PrepareToConnect(const media_source& what,
		const media_destination& where, media_format* format,
		media_source* _source, char* _name)
	{
		if (what != fOutput.source)
			return B_MEDIA_BAD_SOURCE;
		if (fOutput.destination != media_destination::null)
			return B_MEDIA_ALREADY_CONNECTED;
		// Setting the destination already here reserves the output, so a second connection is
		// refused until Connect reports an error or Disconnect frees it.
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
		if (error != B_OK) {
			fOutput.destination = media_destination::null;
			return;
		}
		// The consumer may have settled on another destination than the one proposed, so the final
		// one replaces it.
		fOutput.destination = destination;
		fOutput.format = format;
	}

	virtual void Disconnect(const media_source&, const media_destination&)
	{
		fOutput.destination = media_destination::null;
	}

	virtual void LateNoticeReceived(const media_source&, bigtime_t,
		bigtime_t)
	{
	}

	virtual void EnableOutput(const media_source&, bool, int32*)
	{
	}

private:
	static media_format _Format()
	{
		media_format format;
		format.type = B_MEDIA_RAW_AUDIO;
		format.u.raw_audio.frame_rate = 44100;
		format.u.raw_audio.channel_count = 2;
		format.u.raw_audio.format = media_raw_audio_format::B_AUDIO_SHORT;
		format.u.raw_audio.byte_order = B_MEDIA_HOST_ENDIAN;
		// In bytes: 4096 / 4 bytes per frame = 1024 frames.
		format.u.raw_audio.buffer_size = 4096;
		return format;
	}

	media_output fOutput;
};


MixerChannel::MixerChannel(const char* name)
	:
	fName(name),
	fNode(NULL),
	fHasMixer(false),
	fConnected(false),
	fMute(NULL)
{
}


MixerChannel::~MixerChannel()
{
	Disconnect();
}


status_t
MixerChannel::Connect()
{
	if (fConnected)
		return B_OK;
	BMediaRoster* roster = BMediaRoster::Roster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	status_t status = roster->GetAudioMixer(&fMixer);
	if (status != B_OK)
		return status;
	fHasMixer = true;
	fNode = new ChannelNode(fName.c_str());
	status = roster->RegisterNode(fNode);
	int32 count = 0;
	if (status == B_OK) {
		status = roster->GetFreeInputsFor(fMixer, &fInput, 1, &count,
			B_MEDIA_RAW_AUDIO);
	}
	// The roster can succeed and still find no free input; without this check fInput would be used
	// unfilled.
	if (status == B_OK && count < 1)
		status = B_MEDIA_BAD_DESTINATION;
	if (status == B_OK) {
		// Valid only after RegisterNode. The roster then overwrites fOutput and fInput with what
		// was really connected, which Disconnect and the search for the mute rely on.
		fOutput = fNode->Output();
		media_format format;
		format.type = B_MEDIA_RAW_AUDIO;
		status = roster->Connect(fOutput.source, fInput.destination, &format,
			&fOutput, &fInput);
	}
	if (status != B_OK) {
		// fConnected is still false here, so this only releases the node and the mixer.
		Disconnect();
		return status;
	}
	fConnected = true;

	// The mixer's group of the channel (named as the mixer named the
	// input) holds the channel's mute
	BParameterWeb* web = NULL;
	// A missing web or mute is no failure: the channel stays connected and IsMuted answers false.
	if (roster->GetParameterWebFor(fMixer, &web) == B_OK && web != NULL) {
		fWeb.reset(web);
		for (int32 i = 0; i < web->CountGroups() && fMute == NULL; i++) {
			BParameterGroup* group = web->GroupAt(i);
			if (strcmp(group->Name(), fInput.name) != 0)
				continue;
			for (int32 j = 0; j < group->CountParameters(); j++) {
				BParameter* parameter = group->ParameterAt(j);
				if (strcmp(parameter->Name(), kMuteName) == 0) {
					fMute = parameter;
					break;
				}
			}
		}
	}
	return B_OK;
}


void
MixerChannel::Disconnect()
{
	BMediaRoster* roster = BMediaRoster::Roster();
	// fMute points into the web, so it is cleared before the web is deleted.
	fMute = NULL;
	fWeb.reset();
	// Must come before the node is released, as its ID is needed here.
	if (fConnected && roster != NULL) {
		roster->Disconnect(fNode->ID(), fOutput.source, fMixer.node,
			fInput.destination);
	}
	fConnected = false;
	if (fNode != NULL) {
		// Media nodes are reference counted, so the node is released, not deleted.
		fNode->Release();
		fNode = NULL;
	}
	// Gives back the reference GetAudioMixer took, even when no connection was made.
	if (fHasMixer && roster != NULL)
		roster->ReleaseNode(fMixer);
	fHasMixer = false;
}


bool
MixerChannel::IsMuted()
{
	if (!fConnected || fMute == NULL)
		return false;
	int32 value = 0;
	size_t size = sizeof(value);
	// A value of another size would not be an int32 and cannot be read as a switch; it counts as
	// not muted, as does a failed query.
	if (fMute->GetValue(&value, &size, NULL) != B_OK || size != sizeof(value))
		return false;
	return value != 0;
}

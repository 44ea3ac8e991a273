// The player's channel in the system mixer: a producer node named after
// the player, connected to the mixer while the player plays, so that the
// mixer shows the player's gain and mute like any other client's. The
// player honours the mute: a muted channel plays silence, while the
// filters still get the audio.
#ifndef _TUNEVAR_MIXER_CHANNEL_H
#define _TUNEVAR_MIXER_CHANNEL_H

#include <MediaDefs.h>
#include <MediaNode.h>

#include <memory>
#include <string>

class BParameter;
class BParameterWeb;

class MixerChannel {
public:
								MixerChannel(const char* name);
								~MixerChannel();

	// Registers the node and connects it to the system mixer; B_OK when
	// it is connected already. Fails without a media server or mixer.
			status_t			Connect();
	// Disconnects from the mixer and gives the node back.
			void				Disconnect();
			bool				IsConnected() const { return fConnected; }

	// Whether the mixer mutes the channel; false when not connected.
			bool				IsMuted();

private:
	class ChannelNode;

			std::string			fName;
			ChannelNode*		fNode;
			media_node			fMixer;
			bool				fHasMixer;
			media_output		fOutput;
			media_input			fInput;
			bool				fConnected;
			std::unique_ptr<BParameterWeb> fWeb;
			BParameter*			fMute;
};

#endif

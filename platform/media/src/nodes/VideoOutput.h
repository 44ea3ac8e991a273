// The one video output of the system's video nodes: its format, the
// buffers it fills (its own or those its consumer lends) and its switch.
#ifndef _MEDIA_VIDEO_OUTPUT_H
#define _MEDIA_VIDEO_OUTPUT_H

#include <MediaDefs.h>

class BBuffer;
class BBufferGroup;

namespace BPrivate {
namespace media {

struct VideoDefaults {
	uint32 width;
	uint32 height;
	float rate;
};

class VideoOutput {
public:
	enum Kind {
		kRaw,
		kEncoded
	};

								VideoOutput(Kind kind);
								~VideoOutput();

			void				Init(const media_node& node, const char* name);

			const media_output&	Output() const { return fOutput; }
			const media_format&	Format() const { return fOutput.format; }
			bool				Owns(const media_source& source) const;
			bool				IsConnected() const;
			bool				IsEnabled() const { return fEnabled; }
	// Width, height and rate of the connected picture.
			uint32				Width() const;
			uint32				Height() const;
			float				Rate() const;
			size_t				FrameSize() const;

	// Checks a format against what this output makes, opening an open
	// type to its own; B_MEDIA_BAD_FORMAT when it cannot make it.
			status_t			Propose(const media_source& source,
									media_format* format) const;
	// Fills what is still open (with the defaults) and reserves the
	// output for the destination.
			status_t			Prepare(const media_source& source,
									const media_destination& destination,
									media_format* format,
									media_source* _source, char* _name,
									const VideoDefaults& defaults);
			void				Connect(status_t error,
									const media_source& source,
									const media_destination& destination,
									const media_format& format, char* ioName);
			bool				Disconnect(const media_source& source,
									const media_destination& destination);
	// Takes the group (NULL: back to its own buffers).
			status_t			SetGroup(const media_source& source,
									BBufferGroup* group);
			void				Enable(const media_source& source,
									bool enabled);

	// A free buffer for the next frame, or NULL (frame dropped).
			BBuffer*			RequestBuffer(bigtime_t timeout);

private:
			void				_DropGroups();

			Kind				fKind;
			media_output		fOutput;
			media_format		fOffered;
			bool				fPrepared;
			bool				fEnabled;
			BBufferGroup*		fOwnGroup;
			BBufferGroup*		fLentGroup;
};

}	// namespace media
}	// namespace BPrivate

#endif

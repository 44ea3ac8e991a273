// One listener of the stream: its connection and how far it has got.
#ifndef _AIRCODER_CLIENT_HANDLE_H
#define _AIRCODER_CLIENT_HANDLE_H

#include <String.h>
#include <SupportDefs.h>

#include <memory>

class BNetEndpoint;
class BStringItem;
class EncoderWrapper;

// Data that goes out before any ring data: the replayed stream start or a
// metadata block.
const int32 kPendingSize = 32768;

class ClientHandle {
public:
								ClientHandle(EncoderWrapper* owner,
									BNetEndpoint* endpoint);
	// Closes the connection.
								~ClientHandle();

			EncoderWrapper*		owner;
			BNetEndpoint*		endpoint;
			// Seconds of the clock (time()) when the client was taken in
			int32				connectTime;
			// The client's line in the window's list; made and used by the
			// window's thread only.
			BStringItem*		row;
			bool				started;
			bool				wantsMetadata;
			// Stream bytes sent since the last metadata block
			int32				metadataCount;
			int32				titleCounterSent;
			int32				blocksWithoutTitle;
			bool				hasUserAgent;
			BString				userAgent;
			std::unique_ptr<uint8[]> pending;
			int32				pendingSize;
			int32				pendingLength;
			int32				pendingOffset;
			// Position in the encoder's output of the next byte due
			int64				streamPosition;
			// When stream bytes were last sent (system_time())
			bigtime_t			lastSend;
			// The peer's address in dotted form
			char				address[16];
			// Still waiting for its request: one of the address's
			// unanswered connections
			bool				unanswered;
			// Holds a place under the client limit (its request came)
			bool				counted;
			// Failed in a pass of the sender: leaves once the pass is over
			bool				dropped;

private:
								ClientHandle(const ClientHandle&) = delete;
			ClientHandle&		operator=(const ClientHandle&) = delete;
};

// The network stack's shutdown(), NULL when it has none.
extern int (*shutdownfunc)(int socket, int how);

// Closes an endpoint (shut down both ways first where the network stack
// offers it) and deletes it.
void CloseEndpoint(BNetEndpoint* endpoint);

#endif

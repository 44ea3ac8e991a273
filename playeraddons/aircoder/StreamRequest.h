// What a listener asks the stream server for: the request text read from
// the connection (bounded in length and time) and what it says.
#ifndef _AIRCODER_STREAM_REQUEST_H
#define _AIRCODER_STREAM_REQUEST_H

#include <String.h>
#include <SupportDefs.h>

class BNetEndpoint;

// The most bytes a request may take, its empty line included.
const int32 kMaxRequestLength = 2000;
// How long a whole request may take to arrive.
const bigtime_t kRequestTimeout = 5000000;
// How long a new connection may stay silent: players send their request
// at once, and a silent connection holds an acceptor.
const bigtime_t kFirstByteTimeout = 1500000;

enum client_kind {
	// A player that takes the ICY answer (also a request naming no agent)
	kIcyPlayer,
	// A Windows Media player: the HTTP answer, no metadata
	kMediaPlayer,
	// A Windows Media player sniffing first: closed without an answer
	kMediaPlayerProbe,
	// A web browser: refused with the "Not Allowed" page
	kWebBrowser
};

struct StreamRequest {
	// The text up to the empty line, carriage returns dropped; a leading
	// "HEAD" is written as "GET".
	BString		text;
	bool		isHead = false;
	bool		wantsMetadata = false;
	// "GET /<playlist>:<item>" in hexadecimal
	bool		isDownload = false;
	int32		playlist = 0;
	int32		item = 0;
	// A download request that carries a file name after the address
	bool		namesFile = false;
	// The path asked for, up to the first blank or line end
	BString		path;
	bool		hasUserAgent = false;
	BString		userAgent;
	client_kind	kind = kIcyPlayer;
};

// Reads one request; B_OK once its empty line has come. B_BAD_VALUE for a
// request that grows past kMaxRequestLength, B_TIMED_OUT when it does not
// come in time or its first byte does not come within "firstByteTimeout",
// B_ERROR when the peer closes first. "text" holds what came.
status_t ReadRequest(BNetEndpoint* endpoint, BString& text,
	bigtime_t timeout = kRequestTimeout,
	bigtime_t firstByteTimeout = kFirstByteTimeout);

// Reads a complete request text; B_BAD_VALUE for one that is not a GET or
// HEAD request line followed by header lines.
status_t ParseRequest(const char* text, StreamRequest& request);

// The value of a header line (name in any case, blanks around the value
// dropped); false when the request has no such line.
bool FindHeader(const char* text, const char* name, BString& value);

// The user agent as the server knows it: "(compatible;" wrappers taken
// off, leading blanks dropped, older players' names made plain.
void CleanUserAgent(const char* text, BString& agent);

client_kind ClassifyUserAgent(const BString& agent);

#endif

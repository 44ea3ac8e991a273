// The link between a test and the headless display of another program.
//
// A test makes a RemoteTestDisplay: it listens on a Unix-domain socket in
// the root's private folder "<root>/.vornix/test-display" (mode 0700) and
// names the socket file in VORNIX_TEST_DISPLAY. A program started with that
// variable connects when it loads this kit and answers the test's requests
// one at a time through TestAlerts and TestDisplay, on its headless display
// only. Both ends accept only a peer of their own user (the kernel's peer
// credentials), and the variable only ever names a file of that folder.
//
// Each packet is a 4-byte little-endian length and a flattened message.
// Requests and their fields:
//   kCountAlerts                        -> "count"
//   kWaitForAlert   "timeout" (int64)   -> "result" (bool)
//   kDescribeAlert  "alert"             -> "title", "text", "label" (each)
//   kPressAlert     "alert", "button" or "label"
//   kWaitForIdle    "timeout" (int64)   -> "result" (bool)
//   kScreenPixel    "where" (point)     -> "color"
// Every reply is kReply with "status" (int32).
#ifndef _VX_TEST_LINK_H
#define _VX_TEST_LINK_H

#include <Message.h>
#include <OS.h>

#include <sys/types.h>

#include <string>

namespace BPrivate {
namespace TestLink {

extern const char* const kEnvironment;

enum {
	kCountAlerts	= '_TLc',
	kWaitForAlert	= '_TLw',
	kDescribeAlert	= '_TLd',
	kPressAlert		= '_TLp',
	kWaitForIdle	= '_TLi',
	kScreenPixel	= '_TLs',
	kReply			= '_TLr'
};

// No request or reply comes near this; anything larger is a broken peer.
const size_t kMaxPacketSize = 1 << 20;
// A program never blocks a request longer than this.
const bigtime_t kMaxWait = 60000000;

// A descriptor owned by one object.
class Socket {
public:
								Socket() : fFD(-1) {}
	explicit					Socket(int fd) : fFD(fd) {}
								~Socket() { Reset(); }
								Socket(const Socket&) = delete;
			Socket&				operator=(const Socket&) = delete;

			int					Get() const { return fFD; }
			bool				IsValid() const { return fFD >= 0; }
			void				Reset(int fd = -1);
			int					Release();

private:
			int					fFD;
};

// Whether a socket name is a plain file name the link accepts.
bool IsValidName(const char* name);

// The private folder of the links in the root; made (0700) when asked.
// An existing folder must belong to this user and be closed to others.
status_t LinkFolder(std::string* folder, bool create);

// Binds (listen) or connects a stream socket to a file of the folder.
status_t Listen(const std::string& folder, const std::string& name,
	Socket* socket);
status_t Connect(const std::string& folder, const std::string& name,
	Socket* socket);

// Whether the peer runs as this user; its process id goes to *peer.
bool PeerIsTrusted(int fd, pid_t* peer);

status_t SendPacket(int fd, const BMessage& message, bigtime_t timeout);
// B_TIMED_OUT when nothing whole came in time, B_CANCELED when the peer
// closed the connection.
status_t ReceivePacket(int fd, BMessage* message, bigtime_t timeout);

}	// namespace TestLink
}	// namespace BPrivate

#endif

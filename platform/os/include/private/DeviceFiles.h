// Devices that a driver publishes under the root's "/dev" while it runs in
// another program (the program that loaded it holds a socket at the
// device's name and calls the device's hooks for its callers). Programs of
// the same user only: both ends check the other's credentials.
//
// A control call's argument goes over as the length bytes it points to and
// comes back the same way; with a length of 0 the pointer's value itself
// is passed (for codes whose argument is a number), and the driver cannot
// reach memory through it. Codes whose argument names a semaphore of the
// caller (the old sound API's completion semaphores, 10001 and 10002 on
// "audio/old/..." devices) are refused with B_NOT_ALLOWED: a semaphore id
// of one program names nothing, or something else, in another.
#ifndef _VX_DEVICE_FILES_H
#define _VX_DEVICE_FILES_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>

namespace BPrivate {

// One open of a device.
class DeviceFile {
public:
	DeviceFile();
	~DeviceFile();	// closes when still open

	DeviceFile(const DeviceFile&) = delete;
	DeviceFile& operator=(const DeviceFile&) = delete;

	// path: "/dev/<published name>"; flags as for open() (O_RDWR, ...).
	// B_ENTRY_NOT_FOUND when no driver serves that name.
	status_t Open(const char* path, uint32 flags);

	// As the device's hooks; length in, bytes done out. Safe to call from
	// several threads at once, and Close() may come while a call waits in
	// the driver.
	status_t Read(off_t position, void* buffer, size_t* length);
	status_t Write(off_t position, const void* buffer, size_t* length);
	status_t Control(uint32 op, void* argument, size_t length);
	status_t Close();

	bool IsOpen() const { return fFile >= 0; }

private:
	status_t _Call(uint32 kind, uint32 op, off_t position, uint64 argument,
		uint64 length, const void* out, size_t outLength, void* in,
		size_t inCapacity, size_t* done);

	std::string fHostPath;
	int fFile;
	uint64 fToken;
};


// The wire form between the two ends (stream sockets, little-endian).

enum {
	kDeviceOpen = 1,	// op: open flags; the connection stays as the open
	kDeviceRead,		// length: bytes wanted
	kDeviceWrite,		// length bytes follow
	kDeviceControl,		// op, argument, length bytes follow
	kDeviceClose
};

struct device_request {
	uint32 kind;
	uint32 op;
	int64 position;
	uint64 length;
	uint64 argument;
	uint64 token;		// the open's, for calls on it
};

struct device_reply {
	int32 status;
	uint32 reserved;
	uint64 length;		// bytes done; for reads and controls they follow
	uint64 token;		// after an open
};

// The most bytes one call moves
const uint64 kMaxDeviceTransfer = 16 * 1024 * 1024;

// Whole writes and reads on a stream socket; false on an error or an end.
bool SendAll(int socket, const void* data, size_t length);
bool ReceiveAll(int socket, void* data, size_t length);
// The credentials' user of the socket's peer is this program's.
bool PeerIsSameUser(int socket);
// A socket connected to (or, when listen is true, bound and listening at)
// the socket at a Linux path in the root; -1 with errno set on failure.
int DeviceSocket(const std::string& hostPath, bool listen);

}

#endif

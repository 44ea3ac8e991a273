#include "SharedKeyboard.h"

#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <InterfaceDefs.h>

namespace BPrivate {

namespace {

const uint32 kLockMask = B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK;


// In the stand-in's own folder of the root, which has no platform path.
std::string
RecordPath()
{
	std::string root = RootFolder();
	if (root.empty())
		return std::string();
	return root + "/.vornix/keyboard-locks";
}


class Descriptor {
public:
	explicit Descriptor(int fd) : fFd(fd) {}
	~Descriptor()
	{
		if (fFd >= 0)
			close(fFd);
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	int Get() const { return fFd; }

private:
	int fFd;
};

}	// namespace


bool
ReadSharedKeyboardLocks(uint32* locks)
{
	std::string path = RecordPath();
	if (path.empty())
		return false;
	Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
	if (file.Get() < 0)
		return false;
	char text[16];
	ssize_t length;
	do {
		length = read(file.Get(), text, sizeof(text) - 1);
	} while (length < 0 && errno == EINTR);
	if (length <= 0)
		return false;
	text[length] = '\0';
	char* end;
	unsigned long value = strtoul(text, &end, 10);
	if (end == text || (*end != '\n' && *end != '\0'))
		return false;
	*locks = (uint32)value & kLockMask;
	return true;
}


bool
WriteSharedKeyboardLocks(uint32 locks)
{
	std::string path = RecordPath();
	if (path.empty())
		return false;
	std::string folder = path.substr(0, path.rfind('/'));
	// Only inside a root that exists; the root itself is never made here.
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return false;

	// Written aside and renamed into place, so a reader never sees half.
	std::string temporary = path + "." + std::to_string(getpid()) + "."
		+ std::to_string(gettid());
	char text[16];
	int length = snprintf(text, sizeof(text), "%u\n",
		(unsigned)(locks & kLockMask));
	bool written;
	{
		Descriptor file(open(temporary.c_str(),
			O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
		if (file.Get() < 0)
			return false;
		ssize_t count;
		do {
			count = write(file.Get(), text, length);
		} while (count < 0 && errno == EINTR);
		written = count == length;
	}
	if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
		unlink(temporary.c_str());
		return false;
	}
	return true;
}

}

#include "SharedDesktopColors.h"

#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <InterfaceDefs.h>

namespace BPrivate {

namespace {

// The record: a tag, then red, green, blue and a "set" byte a workspace
// (0 there: the default colour, which may change after the record is made).
const char kTag[4] = { 'V', 'X', 'D', 'C' };
const size_t kRecordSize = sizeof(kTag) + kDesktopColorCount * 4;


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


// In the stand-in's own folder of the root, which has no platform path;
// empty when there is no root folder (the root itself is never made here).
std::string
Folder()
{
	std::string root = RootFolder();
	struct stat info;
	if (root.empty() || stat(root.c_str(), &info) != 0
		|| !S_ISDIR(info.st_mode)) {
		return std::string();
	}
	return root + "/.vornix";
}


bool
ReadAll(int fd, uint8* data, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t count = read(fd, data + done, size - done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			return false;
		done += count;
	}
	return true;
}


bool
WriteAll(int fd, const uint8* data, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t count = write(fd, data + done, size - done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			return false;
		done += count;
	}
	return true;
}


// The record whole, or false (then the caller takes every colour as unset).
bool
ReadRecord(const std::string& path, uint8 record[kRecordSize])
{
	Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
	if (file.Get() < 0)
		return false;
	struct stat info;
	if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)
		|| info.st_size != (off_t)kRecordSize) {
		return false;
	}
	if (!ReadAll(file.Get(), record, kRecordSize))
		return false;
	if (memcmp(record, kTag, sizeof(kTag)) != 0)
		return false;
	for (int32 i = 0; i < kDesktopColorCount; i++) {
		if (record[sizeof(kTag) + i * 4 + 3] > 1)
			return false;
	}
	return true;
}


void
EmptyRecord(uint8 record[kRecordSize])
{
	memset(record, 0, kRecordSize);
	memcpy(record, kTag, sizeof(kTag));
}

}	// namespace


status_t
ReadSharedDesktopColors(rgb_color colors[kDesktopColorCount])
{
	std::string folder = Folder();
	if (folder.empty())
		return B_NO_INIT;
	uint8 record[kRecordSize];
	if (!ReadRecord(folder + "/desktop-colors", record))
		EmptyRecord(record);
	rgb_color fallback = ui_color(B_DESKTOP_COLOR);
	fallback.alpha = 255;
	for (int32 i = 0; i < kDesktopColorCount; i++) {
		const uint8* entry = record + sizeof(kTag) + i * 4;
		if (entry[3] == 0) {
			colors[i] = fallback;
			continue;
		}
		colors[i].red = entry[0];
		colors[i].green = entry[1];
		colors[i].blue = entry[2];
		colors[i].alpha = 255;
	}
	return B_OK;
}


status_t
WriteSharedDesktopColor(int32 workspace, rgb_color color)
{
	if (workspace < 0 || workspace >= kDesktopColorCount)
		return B_BAD_VALUE;
	std::string folder = Folder();
	if (folder.empty())
		return B_NO_INIT;
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return B_ERROR;

	// Two programs setting different workspaces at once both keep theirs.
	Descriptor lock(open((folder + "/desktop-colors.lock").c_str(),
		O_RDWR | O_CREAT | O_CLOEXEC, 0600));
	if (lock.Get() < 0)
		return B_ERROR;
	int locked;
	do {
		locked = flock(lock.Get(), LOCK_EX);
	} while (locked != 0 && errno == EINTR);
	if (locked != 0)
		return B_ERROR;

	std::string path = folder + "/desktop-colors";
	uint8 record[kRecordSize];
	if (!ReadRecord(path, record))
		EmptyRecord(record);
	uint8* entry = record + sizeof(kTag) + workspace * 4;
	entry[0] = color.red;
	entry[1] = color.green;
	entry[2] = color.blue;
	entry[3] = 1;

	// Written aside and renamed into place, so a reader never sees half.
	std::string temporary = path + "." + std::to_string(getpid()) + "."
		+ std::to_string(gettid());
	bool written;
	{
		Descriptor file(open(temporary.c_str(),
			O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
		if (file.Get() < 0)
			return B_ERROR;
		written = WriteAll(file.Get(), record, kRecordSize);
	}
	if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
		unlink(temporary.c_str());
		return B_ERROR;
	}
	return B_OK;
}

}

#include "SharedDesktopColors.h"

#include <private/PrivateFiles.h>
#include <private/RootCalls.h>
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


// The record and its lock, in the stand-in's own folder of the root, which
// has no platform path; empty when there is no root folder (the root itself
// is never made here).
std::string
RecordPath(const char* suffix = "")
{
	std::string root;
	int rootFd;
	if (RootFolderAndDescriptor(root, rootFd) != B_OK)
		return std::string();
	return PrivatePath((std::string("desktop-colors") + suffix).c_str());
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


// The record whole, or false (then the caller takes every colour as unset).
bool
ReadRecord(const std::string& path, uint8 record[kRecordSize])
{
	FileDescriptor file(RootOpen(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
	if (!file.IsValid())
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
	std::string path = RecordPath();
	if (path.empty())
		return B_NO_INIT;
	uint8 record[kRecordSize];
	if (!ReadRecord(path, record))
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
	std::string path = RecordPath();
	if (path.empty())
		return B_NO_INIT;
	if (MakePrivateFolder(nullptr) != B_OK)
		return B_ERROR;

	// Two programs setting different workspaces at once both keep theirs.
	FileDescriptor lock(RootOpen(RecordPath(".lock"),
		O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
	if (!lock.IsValid())
		return B_ERROR;
	int locked;
	do {
		locked = flock(lock.Get(), LOCK_EX);
	} while (locked != 0 && errno == EINTR);
	if (locked != 0)
		return B_ERROR;

	uint8 record[kRecordSize];
	if (!ReadRecord(path, record))
		EmptyRecord(record);
	uint8* entry = record + sizeof(kTag) + workspace * 4;
	entry[0] = color.red;
	entry[1] = color.green;
	entry[2] = color.blue;
	entry[3] = 1;

	return WriteFileReplacing(path, record, kRecordSize, 0600) == B_OK
		? B_OK : B_ERROR;
}

}

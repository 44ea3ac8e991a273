// mount: mounts a file-system image file on a folder, both named by their
// platform paths. Both are opened beneath the root and handed to Linux by
// their descriptors, never by their paths: a folder swapped for a link
// after the check leads Linux nowhere else. The image is attached to a
// free loop device through its descriptor, and the file system, probed
// among those Linux knows, is mounted on the folder's descriptor; this
// takes the privileges Linux asks for (root or CAP_SYS_ADMIN), and where
// it cannot mount, this says so and ends with a failure. An image is
// anyone's file: its setuid programs and device nodes are never live
// (nosuid, nodev).
#include <Entry.h>
#include <Errors.h>
#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/loop.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>


static status_t
PlatformPathOf(const char* argument, std::string& path)
{
	if (argument[0] == '\0')
		return B_ENTRY_NOT_FOUND;
	if (argument[0] == '/') {
		path = argument;
		return B_OK;
	}
	char working[PATH_MAX];
	if (getcwd(working, sizeof(working)) == NULL)
		return B_ENTRY_NOT_FOUND;
	std::string folder;
	status_t status = BPrivate::ToPlatformPath(working, folder);
	if (status != B_OK)
		return status;
	path = (folder == "/" ? std::string() : folder) + "/" + argument;
	return B_OK;
}


// The Linux path of an existing image file or mount folder.
static status_t
HostPathOf(const char* argument, bool folder, std::string& hostPath)
{
	std::string path;
	status_t status = PlatformPathOf(argument, path);
	if (status != B_OK)
		return status;
	BEntry entry(path.c_str(), true);
	status = entry.InitCheck();
	if (status == B_OK && !entry.Exists())
		status = B_ENTRY_NOT_FOUND;
	if (status == B_OK && folder && !entry.IsDirectory())
		status = B_NOT_A_DIRECTORY;
	if (status == B_OK && !folder && !entry.IsFile())
		status = entry.IsDirectory() ? B_IS_A_DIRECTORY : B_BAD_VALUE;
	if (status != B_OK)
		return status;
	return BPrivate::ToHostPath(path.c_str(), hostPath, true);
}


// The file systems Linux mounts from a device, in the order it lists them.
static std::vector<std::string>
DeviceFileSystems()
{
	std::vector<std::string> types;
	FILE* list = fopen("/proc/filesystems", "re");
	if (list == NULL)
		return types;
	char line[256];
	while (fgets(line, sizeof(line), list) != NULL) {
		if (strncmp(line, "nodev", 5) == 0)
			continue;
		char* name = line;
		while (*name == ' ' || *name == '\t')
			name++;
		name[strcspn(name, " \t\n")] = '\0';
		if (*name != '\0')
			types.push_back(name);
	}
	fclose(list);
	return types;
}


// Attaches the image to a free loop device, by the image's descriptor; the
// device lets go of it when it is last closed or unmounted.
static int
AttachLoopDevice(int image, bool readOnly, std::string& device)
{
	BPrivate::FileDescriptor control(open("/dev/loop-control",
		O_RDWR | O_CLOEXEC));
	if (!control.IsValid())
		return -1;
	// Another program may take the free device first: a few tries.
	for (int attempt = 0; attempt < 16; attempt++) {
		int number = ioctl(control.Get(), LOOP_CTL_GET_FREE);
		if (number < 0)
			return -1;
		device = "/dev/loop" + std::to_string(number);
		int loop = open(device.c_str(),
			(readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
		if (loop < 0)
			return -1;
		struct loop_config config;
		memset(&config, 0, sizeof(config));
		config.fd = (uint32_t)image;
		config.info.lo_flags = LO_FLAGS_AUTOCLEAR
			| (readOnly ? LO_FLAGS_READ_ONLY : 0);
		if (ioctl(loop, LOOP_CONFIGURE, &config) == 0)
			return loop;
		int error = errno;
		close(loop);
		if (error != EBUSY) {
			errno = error;
			return -1;
		}
	}
	errno = EBUSY;
	return -1;
}


// Mounts the image on the folder, both open beneath the root.
static bool
MountByDescriptors(int image, bool readOnly, int folder)
{
	std::string device;
	BPrivate::FileDescriptor loop(AttachLoopDevice(image, readOnly, device));
	if (!loop.IsValid())
		return false;
	// The folder by its descriptor: Linux takes the very folder opened.
	std::string target = "/proc/self/fd/" + std::to_string(folder);
	unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
	for (const std::string& type : DeviceFileSystems()) {
		if (mount(device.c_str(), target.c_str(), type.c_str(), flags, NULL)
				== 0)
			return true;
		// Not this file system: the next one. Anything else ends it.
		if (errno != EINVAL && errno != ENODEV && errno != ENOTBLK
			&& errno != EIO && errno != EUCLEAN && errno != ENOENT)
			return false;
	}
	return false;
}


int
main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: mount image directory\n");
		return 1;
	}

	std::string image;
	status_t status = HostPathOf(argv[1], false, image);
	if (status != B_OK) {
		fprintf(stderr, "mount: %s: %s\n", argv[1], strerror(status));
		return 1;
	}
	std::string folder;
	status = HostPathOf(argv[2], true, folder);
	if (status != B_OK) {
		fprintf(stderr, "mount: %s: %s\n", argv[2], strerror(status));
		return 1;
	}

	// The image and the folder, each opened beneath the root now: what
	// Linux mounts is what was opened, whatever their paths become.
	bool readOnly = false;
	BPrivate::FileDescriptor imageFile(BPrivate::RootOpen(image, O_RDWR));
	if (!imageFile.IsValid() && (errno == EACCES || errno == EROFS)) {
		readOnly = true;
		imageFile.Reset(BPrivate::RootOpen(image, O_RDONLY));
	}
	BPrivate::FileDescriptor folderFile(BPrivate::RootOpen(folder,
		O_PATH | O_DIRECTORY));
	struct stat imageInfo;
	struct stat folderInfo;
	if (!imageFile.IsValid() || !folderFile.IsValid()
		|| fstat(imageFile.Get(), &imageInfo) != 0
		|| !S_ISREG(imageInfo.st_mode)
		|| fstat(folderFile.Get(), &folderInfo) != 0
		|| !S_ISDIR(folderInfo.st_mode)
		|| !MountByDescriptors(imageFile.Get(), readOnly, folderFile.Get())) {
		fprintf(stderr, "mount: cannot mount %s on %s\n", argv[1], argv[2]);
		return 1;
	}
	return 0;
}

/*
 * Installs program files into platform folders and finds them again by signature. Installing
 * copies the file, writes the signature and launch flags as attributes on the copy, and then adds
 * a line to a text index. A lookup tries the index first and then scans a fixed list of folders;
 * in both cases the attributes on the file itself decide, so an outdated index line is passed
 * over. Callers give platform paths, which are turned into host paths for the Root calls, while
 * BNode takes the platform path.
 */
#include <private/AppInstall.h>

#include <AppDefs.h>
#include <TypeConstants.h>
#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <Path.h>
#include <fs_attr.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "RosterFolder.h"

namespace BPrivate {

const char* const kAppIndexPath = "/boot/beos/etc/app_index";

// Scanned in this order, so of two programs with the same signature the one in the earlier folder
// is found. Subfolders are not entered, which is why servers has its own entry beside system. The
// NULL ends the loop in FindInstalledApplication().
const char* const kProgramFolders[] = {
	"/boot/beos/system/servers",
	"/boot/beos/system",
	"/boot/beos/apps",
	"/boot/beos/preferences",
	"/boot/beos/bin",
	"/boot/apps",
	"/boot/home/config/bin",
	NULL
};

static const size_t kMaxIndexSize = 4 * 1024 * 1024;


static status_t
MakeFolders(const std::string& hostPath)
{
	return RootMakeFolders(hostPath, 0755) == 0 ? B_OK
		: __vx_status_from_errno(errno);
}


static status_t
CopyFile(const char* from, const std::string& to)
{
	FileDescriptor source(open(from, O_RDONLY | O_CLOEXEC));
	if (!source.IsValid())
		return __vx_status_from_errno(errno);
	// The data goes to a temporary name beside the target, which gets its final name only once it
	// is complete. A copy that fails halfway leaves a program already installed under that name as
	// it was.
	std::string temporary = to + ".installing";
	FileDescriptor target(RootOpen(temporary,
		O_WRONLY | O_CREAT | O_TRUNC, 0755));
	if (!target.IsValid())
		return __vx_status_from_errno(errno);
	char buffer[64 * 1024];
	while (true) {
		ssize_t got = read(source.Get(), buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0) {
			// The error is taken from errno first, because the removal may overwrite it.
			status_t status = __vx_status_from_errno(errno);
			RootRemove(temporary, false);
			return status;
		}
		if (got == 0)
			break;
		// write() may take less than it was given: with got = 65536 and a first write of 40000,
		// done becomes 40000 and the next round writes the remaining 25536.
		for (ssize_t done = 0; done < got; ) {
			ssize_t written = write(target.Get(), buffer + done, got - done);
			if (written < 0 && errno == EINTR)
				continue;
			if (written < 0) {
				status_t status = __vx_status_from_errno(errno);
				RootRemove(temporary, false);
				return status;
			}
			done += written;
		}
	}
	// The mode given on opening has no effect on a temporary file that was already there, so it is
	// set once more on the open file.
	fchmod(target.Get(), 0755);
	target.Reset();
	if (RootRename(temporary, to) != 0) {
		status_t status = __vx_status_from_errno(errno);
		RootRemove(temporary, false);
		return status;
	}
	return B_OK;
}


struct IndexLine {
	std::string signature;
	std::string path;
};


// Appends one entry for each usable line, split at its first tab, so a path may contain tabs but a
// signature may not. Lines without a tab, signature or path are skipped: in "a\t" the tab is at 1
// and tab + 1 equals the size 2, so there is no path.
static void
ParseIndex(const std::string& data, std::vector<IndexLine>* lines)
{
	std::istringstream input(data);
	std::string line;
	while (std::getline(input, line)) {
		size_t tab = line.find('\t');
		if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size())
			continue;
		lines->push_back({line.substr(0, tab), line.substr(tab + 1)});
	}
}


// Rewrites the index without older lines for platformPath and puts the new line at the end. Other
// programs with the same signature keep their lines ahead of it, so a lookup tries those first.
static status_t
AddToIndex(const char* signature, const std::string& platformPath)
{
	std::string indexPath;
	status_t status = ToHostPath(kAppIndexPath, indexPath);
	if (status != B_OK)
		return status;
	status = MakeFolders(indexPath.substr(0, indexPath.rfind('/')));
	if (status != B_OK)
		return status;

	// Installers may run side by side: the lock file keeps their edits
	// apart.
	FileDescriptor lock(RootOpen(indexPath + ".lock", O_RDWR | O_CREAT, 0644));
	if (!lock.IsValid())
		return __vx_status_from_errno(errno);
	// The lock has to cover both the read and the write below. Otherwise two installers could
	// start from the same old index, and the later write would drop the other's line.
	while (flock(lock.Get(), LOCK_EX) != 0 && errno == EINTR)
		;

	std::string data;
	std::vector<IndexLine> lines;
	// When no index can be read, as on the first installation, lines stays empty and the new index
	// holds this program alone.
	if (ReadWholeFile(indexPath, &data, kMaxIndexSize) == B_OK)
		ParseIndex(data, &lines);
	std::string output;
	for (const IndexLine& line : lines) {
		if (line.path != platformPath)
			output += line.signature + "\t" + line.path + "\n";
	}
	output += std::string(signature) + "\t" + platformPath + "\n";
	status = WriteFileAtomically(indexPath, output.data(), output.size());
	if (status == B_OK)
		RootChmod(indexPath, 0644);
	return status;
}


status_t
InstallApplication(const char* hostFile, const char* platformFolder,
	const char* signature, uint32 flags, std::string* installed)
{
	// Tab and newline separate the fields and lines of the index, so a signature must not contain
	// them.
	if (hostFile == NULL || platformFolder == NULL || signature == NULL
		|| signature[0] == '\0' || strchr(signature, '\n') != NULL
		|| strchr(signature, '\t') != NULL)
		return B_BAD_VALUE;
	// The program keeps its file name: "/tmp/Foo" installed into "/boot/apps" becomes
	// "/boot/apps/Foo". A path that ends in a slash has no name and is refused.
	const char* leaf = strrchr(hostFile, '/');
	leaf = leaf != NULL ? leaf + 1 : hostFile;
	if (leaf[0] == '\0')
		return B_BAD_VALUE;

	std::string hostFolder;
	status_t status = ToHostPath(platformFolder, hostFolder);
	if (status != B_OK)
		return status;
	status = MakeFolders(hostFolder);
	if (status != B_OK)
		return status;
	std::string platformPath = std::string(platformFolder) + "/" + leaf;
	status = CopyFile(hostFile, hostFolder + "/" + leaf);
	if (status != B_OK)
		return status;

	BNode node(platformPath.c_str());
	status = node.InitCheck();
	if (status != B_OK)
		return status;
	// The terminating zero is stored along with the signature, hence the + 1.
	ssize_t written = node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
		signature, strlen(signature) + 1);
	if (written < 0)
		return (status_t)written;
	int32 flagValue = (int32)flags;
	written = node.WriteAttr("BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, 0,
		&flagValue, sizeof(flagValue));
	if (written < 0)
		return (status_t)written;

	// Comes last, so that a line is added only for a file that is in place and has both
	// attributes. The caller's string is set only when this succeeds too.
	status = AddToIndex(signature, platformPath);
	if (status == B_OK && installed != NULL)
		*installed = platformPath;
	return status;
}


// Missing attributes are no error: the signature stays empty, the flags stay B_MULTIPLE_LAUNCH and
// the result is B_OK. The same defaults are set when the file cannot be opened, and
// LaunchProgram() relies on that.
status_t
GetApplicationInfo(const char* platformPath, std::string* signature,
	uint32* flags)
{
	signature->clear();
	*flags = B_MULTIPLE_LAUNCH;
	BNode node(platformPath);
	status_t status = node.InitCheck();
	if (status != B_OK)
		return status;

	attr_info info;
	if (node.GetAttrInfo("BEOS:APP_SIG", &info) == B_OK && info.size > 0
		&& info.size <= 1024) {
		std::vector<char> text(info.size + 1, '\0');
		ssize_t got = node.ReadAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			text.data(), info.size);
		// strnlen() stops at the stored zero, or at got if the attribute was written without one:
		// the four bytes "abc\0" and the three bytes "abc" both give "abc".
		if (got > 0)
			signature->assign(text.data(), strnlen(text.data(), got));
	}
	// The flags are taken only if the whole value could be read; a shorter attribute leaves the
	// default.
	int32 value;
	if (node.ReadAttr("BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, 0, &value,
			sizeof(value)) == (ssize_t)sizeof(value))
		*flags = (uint32)value;
	return B_OK;
}


static bool
CarriesSignature(const std::string& platformPath, const char* signature)
{
	std::string hostPath;
	if (ToHostPath(platformPath.c_str(), hostPath) != B_OK
		|| RootAccess(hostPath, X_OK) != 0)
		return false;
	// Folders usually pass the X_OK test as well, so the file type has to be checked separately.
	struct stat st;
	if (RootStat(hostPath, &st, true) != 0 || !S_ISREG(st.st_mode))
		return false;
	std::string found;
	uint32 flags;
	return GetApplicationInfo(platformPath.c_str(), &found, &flags) == B_OK
		&& strcasecmp(found.c_str(), signature) == 0;
}


status_t
FindInstalledApplication(const char* signature, std::string* path)
{
	if (signature == NULL || signature[0] == '\0')
		return B_BAD_VALUE;

	std::string indexPath;
	std::string data;
	if (ToHostPath(kAppIndexPath, indexPath) == B_OK
		&& ReadWholeFile(indexPath, &data, kMaxIndexSize) == B_OK) {
		std::vector<IndexLine> lines;
		ParseIndex(data, &lines);
		// A line whose file is gone, is no longer executable or now carries another signature does
		// not end the search; the next line is tried.
		for (const IndexLine& line : lines) {
			if (strcasecmp(line.signature.c_str(), signature) == 0
				&& CarriesSignature(line.path, signature)) {
				*path = line.path;
				return B_OK;
			}
		}
	}

	for (int i = 0; kProgramFolders[i] != NULL; i++) {
		std::string hostFolder;
		if (ToHostPath(kProgramFolders[i], hostFolder) != B_OK)
			continue;
		DIR* dir = RootOpenDir(hostFolder);
		if (dir == NULL)
			continue;
		std::vector<std::string> names;
		while (struct dirent* entry = readdir(dir)) {
			// Leaves out "." and ".." together with hidden files.
			if (entry->d_name[0] != '.')
				names.push_back(entry->d_name);
		}
		closedir(dir);
		// readdir() promises no order. Sorting makes the choice between two matches in one folder
		// the same every time.
		std::sort(names.begin(), names.end());
		for (const std::string& name : names) {
			std::string candidate = std::string(kProgramFolders[i]) + "/"
				+ name;
			if (CarriesSignature(candidate, signature)) {
				*path = candidate;
				return B_OK;
			}
		}
	}
	return B_LAUNCH_FAILED_APP_NOT_FOUND;
}

}

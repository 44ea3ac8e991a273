/*
 * Turns stored entry names into path components, looks for links in their way, and moves an
 * unpacked tree from a work folder into the target. MakePrivateFolder comes first, Place then
 * moves what was unpacked there, and RemovePrivateFolder deletes whatever Place left behind. Steps
 * into subfolders go through OpenFolderIn, one component at a time from an open descriptor, so a
 * path is not resolved again from the top. PlacementReport gathers the counts across the
 * recursion.
 */
#include "Placement.h"

#include <private/FileDescriptor.h>
#include <private/PrivateFiles.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::FileDescriptor;

namespace unzip {

namespace {

// O_NOFOLLOW guards just the last component of a path, so name must be a single component.
int
OpenFolderIn(int folderFd, const char* name)
{
	return openat(folderFd, name,
		O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}


// The names in a folder; false (errno set) when it cannot be read, as when
// the program runs short of descriptors.
bool
NamesIn(int folderFd, std::vector<std::string>& names)
{
	names.clear();
	// Opening "." gives a separate read position and a descriptor that closedir() may close, so
	// the caller's folderFd is neither consumed nor moved.
	int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return false;
	DIR* dir = fdopendir(fd);
	if (dir == nullptr) {
		int error = errno;
		close(fd);
		errno = error;
		return false;
	}
	// readdir() returns NULL both at the end and on an error. Only errno tells them apart, so it
	// is cleared before each call.
	errno = 0;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
		errno = 0;
	}
	int error = errno;
	closedir(dir);
	errno = error;
	return error == 0;
}


// Whether a name is that of a work folder (".unzip-<program>-<random>")
// whose program runs no more; the program's id goes to *program.
bool
IsWorkFolderOfAGoneProgram(const std::string& name)
{
	unsigned long program;
	char random[17];
	int length = 0;
	// %n is not counted in the result, so 2 means both fields were read.
	// ".unzip-412-00ff00ff00ff00ff" gives program 412 and length 27, the whole name; anything
	// trailing makes the lengths differ.
	if (sscanf(name.c_str(), ".unzip-%lu-%16[0-9a-f]%n", &program, random,
			&length) != 2 || (size_t)length != name.size()
		|| strlen(random) != 16 || program == 0
		|| program == (unsigned long)getpid())
		return false;
	// Signal 0 only probes. A process of another user fails with EPERM instead of ESRCH and so
	// counts as running.
	return kill((pid_t)program, 0) != 0 && errno == ESRCH;
}


// Removes an entry and, for a folder, what it holds; links are removed,
// never followed.
void
RemoveEntry(int folderFd, const char* name)
{
	struct stat st;
	if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
		return;
	if (S_ISDIR(st.st_mode)) {
		FileDescriptor inner(OpenFolderIn(folderFd, name));
		if (inner.IsValid()) {
			// An unwritable folder unzip made must open up to be emptied.
			fchmod(inner.Get(), 0700);
			std::vector<std::string> children;
			// Names are collected before anything is deleted, so removal does not disturb the
			// reading. Errors are not reported: a folder that still holds something fails the
			// unlinkat() below and stays.
			NamesIn(inner.Get(), children);
			for (const std::string& child : children)
				RemoveEntry(inner.Get(), child.c_str());
		}
		unlinkat(folderFd, name, AT_REMOVEDIR);
	} else
		unlinkat(folderFd, name, 0);
}

}	// namespace


std::vector<std::string>
WrittenName(const std::string& stored)
{
	std::vector<std::string> components;
	size_t start = 0;
	// A stored name "/a\..\b/" yields "a" and "b": the leading and trailing separators give empty
	// parts, and ".." is dropped without removing "a".
	while (start <= stored.size()) {
		size_t end = stored.find_first_of("/\\", start);
		if (end == std::string::npos)
			end = stored.size();
		std::string part = stored.substr(start, end - start);
		if (!part.empty() && part != "." && part != "..")
			components.push_back(part);
		start = end + 1;
	}
	return components;
}


bool
MeetsLink(int folderFd, const std::vector<std::string>& components)
{
	// The walk replaces its descriptor at each level, so it starts from a duplicate and leaves the
	// caller's open.
	FileDescriptor current(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
	for (const std::string& part : components) {
		struct stat st;
		// Nothing can stand below a missing entry, so the walk ends without a link.
		if (fstatat(current.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW)
				!= 0)
			return false;
		if (S_ISLNK(st.st_mode))
			return true;
		if (!S_ISDIR(st.st_mode))
			return false;
		// The argument is evaluated before Reset() runs, so the open still starts from the
		// previous folder.
		current.Reset(OpenFolderIn(current.Get(), part.c_str()));
		if (!current.IsValid())
			return errno == ELOOP;
	}
	return false;
}


void
Place(int fromFd, int toFd, Existing existing, PlacementReport& report,
	const std::string& prefix)
{
	std::vector<std::string> names;
	if (!NamesIn(fromFd, names)) {
		// What it holds is not placed: said, never taken as nothing.
		fprintf(stderr, "unzip: %s: %s\n",
			prefix.empty() ? "." : prefix.c_str(), strerror(errno));
		report.failed++;
		return;
	}
	for (const std::string& name : names) {
		const std::string shown = prefix + name;
		struct stat from, to;
		if (fstatat(fromFd, name.c_str(), &from, AT_SYMLINK_NOFOLLOW) != 0) {
			fprintf(stderr, "unzip: %s: %s\n", shown.c_str(), strerror(errno));
			report.failed++;
			continue;
		}
		// Only a place nothing holds yet takes the entry whole.
		if (renameat2(fromFd, name.c_str(), toFd, name.c_str(),
				RENAME_NOREPLACE) == 0)
			continue;
		// EEXIST alone means the place is taken; other rename errors are failures. If fstatat()
		// fails instead, errno is from that call and is what gets printed.
		if (errno != EEXIST
			|| fstatat(toFd, name.c_str(), &to, AT_SYMLINK_NOFOLLOW) != 0) {
			fprintf(stderr, "unzip: %s: %s\n", shown.c_str(), strerror(errno));
			report.failed++;
			continue;
		}

		// Two folders are merged whatever the value of existing; that choice applies to the
		// entries inside them.
		if (S_ISDIR(from.st_mode)) {
			if (S_ISLNK(to.st_mode)) {
				fprintf(stderr, "unzip: %s would be written through a link; "
					"left out\n", shown.c_str());
				report.refused++;
				continue;
			}
			if (!S_ISDIR(to.st_mode)) {
				fprintf(stderr, "unzip: %s is not a folder; left out\n",
					shown.c_str());
				report.failed++;
				continue;
			}
			FileDescriptor inner(OpenFolderIn(fromFd, name.c_str()));
			FileDescriptor target(OpenFolderIn(toFd, name.c_str()));
			if (!inner.IsValid() || !target.IsValid()) {
				fprintf(stderr, "unzip: %s: %s\n", shown.c_str(),
					errno == ELOOP ? "would be written through a link; "
						"left out" : strerror(errno));
				report.refused++;
				continue;
			}
			// The prefix grows with the depth: "b" under prefix "a/" recurses with "a/b/", so
			// messages show the path below the target. The emptied source folder stays for
			// RemovePrivateFolder.
			Place(inner.Get(), target.Get(), existing, report, shown + "/");
			continue;
		}

		// Kept entries remain in the source folder and go when it is removed. kKeep leaves no
		// trace in the report, while kKeepAndSay counts them.
		if (existing == Existing::kKeep)
			continue;
		if (existing == Existing::kKeepAndSay) {
			fprintf(stderr, "unzip: %s exists; kept (-o replaces it)\n",
				shown.c_str());
			report.kept++;
			continue;
		}
		// A file cannot be renamed over a folder, so this case gets its own message.
		if (S_ISDIR(to.st_mode)) {
			fprintf(stderr, "unzip: %s is a folder; kept\n", shown.c_str());
			report.failed++;
			continue;
		}
		// Replaces the entry itself: a link there is replaced, not followed.
		if (renameat(fromFd, name.c_str(), toFd, name.c_str()) != 0) {
			fprintf(stderr, "unzip: %s: %s\n", shown.c_str(), strerror(errno));
			report.failed++;
		}
	}
}


bool
MakePrivateFolder(int targetFd, PrivateFolder& folder)
{
	struct stat target, store;
	if (fstat(targetFd, &target) != 0)
		return false;

	// The root's private folder is out of reach of platform paths.
	folder.parentFd = -1;
	if (BPrivate::MakePrivateFolder("unzip") == B_OK)
		folder.parentFd = BPrivate::RootOpen(BPrivate::PrivatePath("unzip"),
			O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
	// rename() cannot cross file systems, so a store on another device than the target is given up
	// for the target folder itself.
	if (folder.parentFd >= 0 && (fstat(folder.parentFd, &store) != 0
			|| store.st_dev != target.st_dev)) {
		close(folder.parentFd);
		folder.parentFd = -1;
	}
	// A duplicate, because RemovePrivateFolder closes parentFd while targetFd stays the caller's.
	if (folder.parentFd < 0)
		folder.parentFd = fcntl(targetFd, F_DUPFD_CLOEXEC, 0);
	if (folder.parentFd < 0)
		return false;

	// Work folders that a killed unzip left here: only this user's
	// folders by the names made below, whose program runs no more.
	std::vector<std::string> names;
	NamesIn(folder.parentFd, names);
	for (const std::string& name : names) {
		struct stat st;
		if (IsWorkFolderOfAGoneProgram(name)
			&& fstatat(folder.parentFd, name.c_str(), &st,
				AT_SYMLINK_NOFOLLOW) == 0
			&& S_ISDIR(st.st_mode) && st.st_uid == geteuid())
			RemoveEntry(folder.parentFd, name.c_str());
	}

	// Only a name already taken is worth another try; any other error ends the loop.
	for (int attempt = 0; attempt < 16; attempt++) {
		unsigned char random[8];
		if (getrandom(random, sizeof(random), 0) != sizeof(random))
			break;
		char name[64];
		// Eight bytes print as the 16 lowercase hex digits that IsWorkFolderOfAGoneProgram
		// demands. Change both together, or leftovers are no longer recognised.
		snprintf(name, sizeof(name),
			".unzip-%lu-%02x%02x%02x%02x%02x%02x%02x%02x",
			(unsigned long)getpid(), random[0], random[1], random[2], random[3], random[4], random[5],
			random[6], random[7]);
		// mkdirat() fails on any existing entry, a link included, so success means the folder is
		// new.
		if (mkdirat(folder.parentFd, name, 0700) != 0) {
			if (errno == EEXIST)
				continue;
			break;
		}
		folder.name = name;
		folder.fd = OpenFolderIn(folder.parentFd, name);
		if (folder.fd >= 0)
			return true;
		unlinkat(folder.parentFd, name, AT_REMOVEDIR);
		break;
	}
	close(folder.parentFd);
	folder.parentFd = -1;
	return false;
}


void
RemovePrivateFolder(PrivateFolder& folder)
{
	if (folder.fd >= 0)
		close(folder.fd);
	// Removal goes by name from the parent, so parentFd must stay open until RemoveEntry is done.
	if (folder.parentFd >= 0) {
		if (!folder.name.empty())
			RemoveEntry(folder.parentFd, folder.name.c_str());
		close(folder.parentFd);
	}
	// Back to -1 descriptors and no name, so a second call does nothing.
	folder = PrivateFolder();
}

}	// namespace unzip

#include "Placement.h"

#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::FileDescriptor;

namespace unzip {

namespace {

const char kPrivateStore[] = "/.vornix/unzip";


int
OpenFolderIn(int folderFd, const char* name)
{
	return openat(folderFd, name,
		O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}


std::vector<std::string>
NamesIn(int folderFd)
{
	std::vector<std::string> names;
	int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return names;
	DIR* dir = fdopendir(fd);
	if (dir == nullptr) {
		close(fd);
		return names;
	}
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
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
			for (const std::string& child : NamesIn(inner.Get()))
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
	FileDescriptor current(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
	for (const std::string& part : components) {
		struct stat st;
		if (fstatat(current.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW)
				!= 0)
			return false;
		if (S_ISLNK(st.st_mode))
			return true;
		if (!S_ISDIR(st.st_mode))
			return false;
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
	for (const std::string& name : NamesIn(fromFd)) {
		const std::string shown = prefix + name;
		struct stat from, to;
		if (fstatat(fromFd, name.c_str(), &from, AT_SYMLINK_NOFOLLOW) != 0)
			continue;
		// Only a place nothing holds yet takes the entry whole.
		if (renameat2(fromFd, name.c_str(), toFd, name.c_str(),
				RENAME_NOREPLACE) == 0)
			continue;
		if (errno != EEXIST
			|| fstatat(toFd, name.c_str(), &to, AT_SYMLINK_NOFOLLOW) != 0) {
			fprintf(stderr, "unzip: %s: %s\n", shown.c_str(), strerror(errno));
			report.failed++;
			continue;
		}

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
			Place(inner.Get(), target.Get(), existing, report, shown + "/");
			continue;
		}

		if (existing == Existing::kKeep)
			continue;
		if (existing == Existing::kKeepAndSay) {
			fprintf(stderr, "unzip: %s exists; kept (-o replaces it)\n",
				shown.c_str());
			report.kept++;
			continue;
		}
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
	std::string storePath = BPrivate::RootFolder() + kPrivateStore;
	folder.parentFd = -1;
	if (BPrivate::RootMkdir(BPrivate::RootFolder() + "/.vornix", 0700) == 0
		|| errno == EEXIST) {
		if (BPrivate::RootMkdir(storePath, 0700) == 0 || errno == EEXIST)
			folder.parentFd = BPrivate::RootOpen(storePath,
				O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
	}
	if (folder.parentFd >= 0 && (fstat(folder.parentFd, &store) != 0
			|| store.st_dev != target.st_dev)) {
		close(folder.parentFd);
		folder.parentFd = -1;
	}
	if (folder.parentFd < 0)
		folder.parentFd = fcntl(targetFd, F_DUPFD_CLOEXEC, 0);
	if (folder.parentFd < 0)
		return false;

	for (int attempt = 0; attempt < 16; attempt++) {
		unsigned char random[8];
		if (getrandom(random, sizeof(random), 0) != sizeof(random))
			break;
		char name[32];
		snprintf(name, sizeof(name), ".unzip-%02x%02x%02x%02x%02x%02x%02x%02x",
			random[0], random[1], random[2], random[3], random[4], random[5],
			random[6], random[7]);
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
	if (folder.parentFd >= 0) {
		if (!folder.name.empty())
			RemoveEntry(folder.parentFd, folder.name.c_str());
		close(folder.parentFd);
	}
	folder = PrivateFolder();
}

}	// namespace unzip

// unzip: extracts a zip archive, both named by platform paths, through
// Linux's unzip, and only inside the system root:
//
//	unzip [-o|-n] [-q[q]] archive [entry ...] [-d folder]
//
// Linux's unzip runs with a clean environment and writes into a fresh
// private folder; what it wrote is then moved into the target folder by
// descriptors, never through a link (Placement.h). An archive with an entry
// that would be written through a link already standing in the target
// folder, its name read as Linux's unzip reads it, is not extracted at all.
// Without -d the working folder takes the files. Without -o or -n, files
// already there are kept, and said. The exit status is unzip's (at least 1
// when something was kept, 9 when something was left out); 10 for a command
// line not taken.
#include "ArchiveTool.h"
#include "Placement.h"

#include <Directory.h>
#include <Errors.h>
#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using BPrivate::FileDescriptor;

static const int kUsageError = 10;
static const int kArchiveError = 9;


static int
Usage()
{
	fprintf(stderr, "usage: unzip [-o|-n] [-q[q]] archive [entry ...] "
		"[-d folder]\n");
	return kUsageError;
}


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


// Whether the archive's entry is one the command line asks for (all are
// when it names none), matched as Linux's unzip matches its patterns.
static bool
IsSelected(const std::string& name, const std::vector<std::string>& entries)
{
	if (entries.empty())
		return true;
	for (const std::string& entry : entries) {
		if (fnmatch(entry.c_str(), name.c_str(), 0) == 0)
			return true;
	}
	return false;
}


// Opens the file or folder at a platform path, resolved inside the root.
static status_t
OpenInRoot(const std::string& platformPath, int flags, FileDescriptor& fd)
{
	std::string host;
	status_t status = BPrivate::ToHostPath(platformPath.c_str(), host, true);
	if (status != B_OK)
		return status;
	fd.Reset(BPrivate::RootOpen(host, flags));
	return fd.IsValid() ? B_OK : __vx_status_from_errno(errno);
}


int
main(int argc, char** argv)
{
	std::vector<std::string> options;
	const char* archiveArgument = NULL;
	const char* folderArgument = NULL;
	std::vector<std::string> entries;

	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		if (strcmp(argument, "-d") == 0) {
			if (++i >= argc || folderArgument != NULL)
				return Usage();
			folderArgument = argv[i];
		} else if (archiveArgument == NULL && argument[0] == '-') {
			// Only the options that change how files are written, none
			// that lets names leave the folder or writes elsewhere.
			if (argument[1] == '\0'
				|| strspn(argument + 1, "onq") != strlen(argument + 1)) {
				return Usage();
			}
			options.push_back(argument);
		} else if (archiveArgument == NULL)
			archiveArgument = argument;
		else if (argument[0] == '-' || argument[0] == '\0')
			return Usage();
		else
			entries.push_back(argument);
	}
	if (archiveArgument == NULL)
		return Usage();

	// -n keeps what is there, -o replaces it; the tool itself writes into
	// an empty folder, where only the archive's own repeated names meet.
	unzip::Existing existing = unzip::Existing::kKeepAndSay;
	std::vector<std::string> toolOptions;
	for (const std::string& option : options) {
		if (option.find('n') != std::string::npos)
			existing = unzip::Existing::kKeep;
		else if (option.find('o') != std::string::npos
			&& existing != unzip::Existing::kKeep)
			existing = unzip::Existing::kReplace;
		size_t quiet = std::count(option.begin(), option.end(), 'q');
		if (quiet > 0)
			toolOptions.push_back(quiet > 1 ? "-qq" : "-q");
	}
	toolOptions.push_back(existing == unzip::Existing::kKeep ? "-n" : "-o");

	const char* tool = unzip::FindArchiveTool();
	if (tool == NULL) {
		fprintf(stderr, "unzip: the archive tool is missing\n");
		return kArchiveError;
	}

	std::string path;
	FileDescriptor archive;
	status_t status = PlatformPathOf(archiveArgument, path);
	if (status == B_OK)
		status = OpenInRoot(path, O_RDONLY, archive);
	struct stat info;
	if (status == B_OK && fstat(archive.Get(), &info) != 0)
		status = __vx_status_from_errno(errno);
	if (status == B_OK && !S_ISREG(info.st_mode))
		status = B_BAD_VALUE;
	if (status != B_OK) {
		fprintf(stderr, "unzip: %s: %s\n", archiveArgument, strerror(status));
		return kArchiveError;
	}

	const char* folderName = folderArgument != NULL ? folderArgument : ".";
	std::string folderPath;
	status = PlatformPathOf(folderName, folderPath);
	FileDescriptor folder;
	if (status == B_OK) {
		status = OpenInRoot(folderPath, O_RDONLY | O_DIRECTORY, folder);
		// A folder still to be made holds no link.
		if (status == B_ENTRY_NOT_FOUND)
			status = B_OK;
	}
	if (status != B_OK) {
		fprintf(stderr, "unzip: %s: %s\n", folderName, strerror(status));
		return kUsageError;
	}

	std::vector<std::string> names;
	int listed = unzip::ListEntries(tool, archive.Get(), names);
	if (listed != 0 && listed != 1) {
		fprintf(stderr, "unzip: %s cannot be read\n", archiveArgument);
		return listed > 0 ? listed : kArchiveError;
	}
	if (folder.IsValid()) {
		// Entries left in the archive are not written, and a link standing
		// in their place is no reason to refuse the others.
		for (const std::string& name : names) {
			if (IsSelected(name, entries)
				&& unzip::MeetsLink(folder.Get(), unzip::WrittenName(name))) {
				fprintf(stderr, "unzip: %s would be written through a link; "
					"nothing was extracted\n", name.c_str());
				return kArchiveError;
			}
		}
	} else {
		status = create_directory(folderPath.c_str(), 0777);
		if (status == B_OK)
			status = OpenInRoot(folderPath, O_RDONLY | O_DIRECTORY, folder);
		if (status != B_OK) {
			fprintf(stderr, "unzip: %s: %s\n", folderName, strerror(status));
			return kUsageError;
		}
	}

	unzip::PrivateFolder extracted;
	if (!unzip::MakePrivateFolder(folder.Get(), extracted)) {
		fprintf(stderr, "unzip: no folder to extract into: %s\n",
			strerror(errno));
		return kArchiveError;
	}
	int result = unzip::Extract(tool, archive.Get(), extracted.fd, toolOptions,
		entries);
	unzip::PlacementReport report;
	unzip::Place(extracted.fd, folder.Get(), existing, report);
	unzip::RemovePrivateFolder(extracted);

	if (result < 0) {
		fprintf(stderr, "unzip: cannot run the archive tool\n");
		return kArchiveError;
	}
	if (report.refused > 0 || report.failed > 0)
		result = std::max(result, kArchiveError);
	if (report.kept > 0)
		result = std::max(result, 1);
	return result;
}

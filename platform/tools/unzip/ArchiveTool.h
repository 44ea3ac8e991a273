// Linux's unzip, run on an archive it is handed as an open descriptor, in a
// folder it is handed as one, with a clean environment: nothing the caller
// inherited (UNZIP, UNZIPOPT, ...) adds options to the ones given here.
#ifndef _VX_UNZIP_ARCHIVE_TOOL_H
#define _VX_UNZIP_ARCHIVE_TOOL_H

#include <string>
#include <vector>

namespace unzip {

// The Linux tool's path, or nullptr when it is missing.
const char* FindArchiveTool();

// The names of the archive's entries, as stored; the tool's exit status (0,
// or 1 for a warning such as an empty archive), -1 when it could not run.
int ListEntries(const char* tool, int archiveFd,
	std::vector<std::string>& names);

// Extracts the archive (only the named entries, when some are) into the
// folder; the tool's exit status, -1 when it could not run.
int Extract(const char* tool, int archiveFd, int folderFd,
	const std::vector<std::string>& options,
	const std::vector<std::string>& entries);

}	// namespace unzip

#endif

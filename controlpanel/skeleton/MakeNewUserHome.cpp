// MakeNewUserHome <folder>
// Lays out a new user's home in the folder as the new-user archive holds
// it: every folder and file of the skeleton lists (small defaults of our
// own, links to the installed programs), and the Desktop with its Trash,
// which the lists leave to the desktop. The build zips the folder's "home".
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "NewUserSkeleton.h"

namespace fs = std::filesystem;

namespace {

// Files that are links, by their path in the lists: link targets are the
// system's own paths.
const struct {
	const char*	path;
	const char*	target;
} kLinks[] = {
	{ "home/config/QuickLaunch/BeShare.x86", "/boot/apps/BeShare/BeShare.x86" },
	{ "home/config/QuickLaunch/Firefox", "/boot/apps/Firefox/firefox" },
	{ "home/config/QuickLaunch/StyledEdit", "/boot/beos/apps/StyledEdit" },
	{ "home/config/QuickLaunch/Terminal", "/boot/beos/apps/Terminal" },
	{ "home/config/be/Applications", "/boot/beos/apps" },
	{ "home/config/be/Preferences", "/boot/beos/preferences" },
	{ "home/config/be/Startup/WenkQuickLauncher",
		"/boot/beos/apps/WenkQuickLauncher" },
};

// Files whose programs keep their settings in attributes of an empty file.
const char* const kEmptyFiles[] = {
	"home/config/settings/WenkUserKeyLocks",
	"home/mail/mbox",
};

const char* const kMimeFolder = "home/config/settings/beos_mime/";


std::string
Content(const std::string& path)
{
	std::string name = path.substr(path.rfind('/') + 1);
	if (path.compare(0, strlen(kMimeFolder), kMimeFolder) == 0) {
		std::string type = path.substr(strlen(kMimeFolder));
		if (type.find('/') != std::string::npos)
			return "type " + type + "\n";
		return "# " + name + ": the types below this folder, one file each\n";
	}
	if (path.compare(0, strlen("home/queries/"), "home/queries/") == 0)
		return "# saved query: " + name + "\n";
	if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pem") == 0)
		return "# " + name + ": made for this user at first use\n";
	return "# " + name + ": a new user's defaults\n";
}


bool
Write(const fs::path& file, const std::string& text)
{
	std::ofstream out(file, std::ios::binary | std::ios::trunc);
	out << text;
	out.close();
	return out.good();
}

}


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	fs::path root(argv[1]);
	std::error_code error;
	fs::remove_all(root / "home", error);

	path_list folders = Folders();
	std::unique_ptr<BString[]> folderPaths(folders.paths);
	for (int32 i = 0; i < folders.count; i++) {
		if (!fs::create_directories(root / folderPaths[i].String(), error)
			&& error) {
			fprintf(stderr, "%s: %s\n", folderPaths[i].String(),
				error.message().c_str());
			return 1;
		}
	}
	for (const char* extra : { "home/Desktop", "home/Desktop/Trash" })
		fs::create_directories(root / extra, error);

	path_list files = Files();
	std::unique_ptr<BString[]> filePaths(files.paths);
	for (int32 i = 0; i < files.count; i++) {
		std::string path = filePaths[i].String();
		fs::path file = root / path;
		bool done = false;
		for (const auto& link : kLinks) {
			if (path == link.path) {
				fs::create_symlink(link.target, file, error);
				done = true;
				break;
			}
		}
		if (!done) {
			bool empty = false;
			for (const char* emptyFile : kEmptyFiles)
				empty = empty || path == emptyFile;
			if (!Write(file, empty ? "" : Content(path)))
				error = std::make_error_code(std::errc::io_error);
		}
		if (error) {
			fprintf(stderr, "%s: %s\n", path.c_str(), error.message().c_str());
			return 1;
		}
	}
	return 0;
}

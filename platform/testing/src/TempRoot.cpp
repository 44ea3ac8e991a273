/*
 * Makes a throwaway directory tree, points VORNIX_ROOT at it and deletes it again. Construction
 * saves the variable's earlier value and destruction restores it, so objects that overlap must end
 * in the reverse order of their making. Volumes are plain folders directly under the root, made
 * read-only through their mode bits. The free functions find build, program and output folders
 * without using the root.
 */
#include "TempRoot.h"

#include <private/RootPath.h>

#include <errno.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vxtest {

namespace {

// The mode keeps its permission bits and gains owner access, so 0555 becomes 0755. Returning 0
// keeps the walk going even when chmod fails.
int
MakeWritable(const char* path, const struct stat* st, int type, struct FTW*)
{
	// A read-only volume's folders must open up before they can be emptied.
	if (type == FTW_D || type == FTW_DNR)
		chmod(path, (st->st_mode & 07777) | S_IRWXU);
	return 0;
}


int
RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
	return ::remove(path);
}


// mkdir makes one level only, so the layout must list a parent before its children; a folder
// listed twice is accepted.
void
MakeLayout(const std::string& root)
{
	std::ifstream layout(VX_ROOT_LAYOUT);
	if (!layout)
		throw std::runtime_error("cannot read the root layout " VX_ROOT_LAYOUT);
	std::string line;
	while (std::getline(layout, line)) {
		if (line.empty() || line[0] != '/')
			continue;
		std::string folder = root + line;
		if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
			throw std::runtime_error("cannot make " + folder);
	}
}

}	// namespace


TempRoot::TempRoot()
	:
	fHadPrevious(false)
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornix-root-XXXXXX";
	char* made = mkdtemp(pattern.data());
	if (made == nullptr)
		throw std::runtime_error("cannot make a temporary root");
	// The canonical spelling, as the root mapping uses it.
	if (char* real = realpath(made, nullptr)) {
		fPath = real;
		free(real);
	} else
		fPath = made;
	// The flag tells a variable that was unset from one that was set but empty.
	if (const char* previous = getenv("VORNIX_ROOT")) {
		fPrevious = previous;
		fHadPrevious = true;
	}
	setenv("VORNIX_ROOT", fPath.c_str(), 1);
	MakeLayout(fPath);
}

TempRoot::~TempRoot()
{
	// Opening up goes from the top down; removal needs FTW_DEPTH, because a folder must be empty
	// before it can go. FTW_PHYS keeps both walks from following links out of the tree.
	nftw(fPath.c_str(), MakeWritable, 32, FTW_PHYS);
	nftw(fPath.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS);
	if (fHadPrevious)
		setenv("VORNIX_ROOT", fPrevious.c_str(), 1);
	else
		unsetenv("VORNIX_ROOT");
}

std::string
TempRoot::HostPath(const std::string& platformPath) const
{
	std::string host;
	if (BPrivate::ToHostPath(platformPath.c_str(), host, false) == B_OK)
		return host;
	return fPath + platformPath;
}

std::string
TempRoot::AddVolume(const std::string& name, bool readOnly)
{
	std::string folder = fPath + "/" + name;
	if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
		throw std::runtime_error("cannot make the volume " + folder);
	if (readOnly)
		SetVolumeReadOnly(name, true);
	return folder;
}

void
TempRoot::SetVolumeReadOnly(const std::string& name, bool readOnly)
{
	std::string folder = fPath + "/" + name;
	if (chmod(folder.c_str(), readOnly ? 0555 : 0755) != 0)
		throw std::runtime_error("cannot change the volume " + folder);
}

std::string
BuildBinDir()
{
	const char* dir = getenv("VORNIX_BUILD_DIR");
	return std::string(dir ? dir : ".") + "/bin";
}


std::string
ProgramDir()
{
	std::error_code error;
	std::filesystem::path program
		= std::filesystem::read_symlink("/proc/self/exe", error);
	return error ? std::string(".") : program.parent_path().string();
}


std::string
OutputPath(const std::string& name)
{
	const char* build = getenv("VORNIX_BUILD_DIR");
	std::string folder = std::string(build != NULL ? build : "/tmp")
		+ "/test-output";
	mkdir(folder.c_str(), 0755);
	return folder + "/" + name;
}

}

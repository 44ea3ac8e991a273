#include "TempRoot.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace vxtest {

static int
RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
	return ::remove(path);
}

TempRoot::TempRoot()
	:
	fHadPrevious(false)
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornix-root-XXXXXX";
	char* made = mkdtemp(pattern.data());
	if (made == nullptr)
		throw std::runtime_error("cannot make a temporary root");
	fPath = made;
	if (const char* previous = getenv("VORNIX_ROOT")) {
		fPrevious = previous;
		fHadPrevious = true;
	}
	setenv("VORNIX_ROOT", fPath.c_str(), 1);
}

TempRoot::~TempRoot()
{
	nftw(fPath.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS);
	if (fHadPrevious)
		setenv("VORNIX_ROOT", fPrevious.c_str(), 1);
	else
		unsetenv("VORNIX_ROOT");
}

std::string
TempRoot::HostPath(const std::string& platformPath) const
{
	return fPath + platformPath;
}

std::string
BuildBinDir()
{
	const char* dir = getenv("VORNIX_BUILD_DIR");
	return std::string(dir ? dir : ".") + "/bin";
}

}

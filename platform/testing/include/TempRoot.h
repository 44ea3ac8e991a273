// A system root of its own for one test: a temporary folder named by
// VORNIX_ROOT while the object lives, removed with everything in it after.
#ifndef _VX_TEMP_ROOT_H
#define _VX_TEMP_ROOT_H

#include <string>

namespace vxtest {

class TempRoot {
public:
	TempRoot();
	~TempRoot();

	TempRoot(const TempRoot&) = delete;
	TempRoot& operator=(const TempRoot&) = delete;

	// The Linux path of the root folder.
	const std::string& Path() const { return fPath; }

	// The Linux path of a platform path ("/boot/home" -> <root>/boot/home),
	// for checks made from outside the platform layer.
	std::string HostPath(const std::string& platformPath) const;

private:
	std::string fPath;
	std::string fPrevious;
	bool fHadPrevious;
};

// The build tree's folder of programs (bin/), for tests that start them.
std::string BuildBinDir();

}

#endif

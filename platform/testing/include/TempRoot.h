// A system root of its own for one test: a temporary folder named by
// VORNIX_ROOT while the object lives, removed with everything in it after.
// It starts with the platform's folder layout (scripts/root-layout.txt).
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

	// The Linux path of a platform path ("/boot/home" -> <root>/boot/home,
	// "/etc/x" -> <root>/boot/beos/etc/x), for checks made from outside the
	// platform layer. A link at the leaf is not followed.
	std::string HostPath(const std::string& platformPath) const;

	// Makes the volume mounted at "/<name>" (a folder at the top of the
	// root) and returns its Linux path. A read-only volume takes no
	// changes through the platform; fill it first, or switch it with
	// SetVolumeReadOnly.
	std::string AddVolume(const std::string& name, bool readOnly = false);
	void SetVolumeReadOnly(const std::string& name, bool readOnly);

private:
	std::string fPath;
	std::string fPrevious;
	bool fHadPrevious;
};

// The build tree's folder of programs (bin/), for tests that start them.
std::string BuildBinDir();
// The folder of the running test program, which holds the programs built
// beside it ("." when it cannot be told).
std::string ProgramDir();
// Where tests leave pictures for people to look at: the file of that name
// in the build tree's test-output folder, which is made when missing.
std::string OutputPath(const std::string& name);

}

#endif

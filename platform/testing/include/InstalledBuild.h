// Building programs outside the tree against a made root: with this
// build's compiler (and sanitizer flags), finding the system's libraries
// only through what the root holds.
#ifndef _VX_INSTALLED_BUILD_H
#define _VX_INSTALLED_BUILD_H

#include <string>
#include <vector>

namespace vxtest {

// Makes the work folder (a Linux path) and in it a root made from this
// build, "root", whose path goes to madeRoot.
bool MakeWorkRoot(const std::string& workFolder, std::string* madeRoot,
	std::string* output);

// Compiles one C++ source into program with the flags that pkg-config
// gives for the modules from the root's pkg-config folder alone. Fails
// (saying why in output) when a flag names this source or build tree.
bool BuildWithPkgConfig(const std::string& root,
	const std::vector<std::string>& modules, const std::string& source,
	const std::string& program, std::string* output);

// Makes a CMake project in folder that builds one C++ source into the
// program folder + "/build/program", linking the library Vornix::<library>
// of the package found in the root's CMake folder alone; configures and
// builds it.
bool BuildWithCMakePackage(const std::string& root,
	const std::string& package, const std::string& library,
	const std::string& source, const std::string& folder,
	std::string* output);

// Writes a file of the build's host (a source, a project file) whole.
void WriteHostFile(const std::string& path, const std::string& content);

// The variables under which a program built so runs in the root.
std::vector<std::string> InstalledRunEnvironment(const std::string& root);

}

#endif

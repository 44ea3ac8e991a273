/*
 * Builds small programs against a made root, either with the flags pkg-config gives or through a
 * CMake package. The root has to exist first, as both builders look for package files below its
 * library folder. Each tool runs through RunCommand(), and the first that fails ends the build
 * with its output left for the caller.
 */
#include "InstalledBuild.h"

#include "Command.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vxtest {

namespace {

const char* const kLibraries = "/boot/beos/system/lib";


// Splits at white space alone and knows no quoting, so "-I/a -lb\n" gives two words, and a path
// with a space in it would come apart.
std::vector<std::string>
Words(const std::string& text)
{
	std::istringstream stream(text);
	std::vector<std::string> words;
	std::string word;
	while (stream >> word)
		words.push_back(word);
	return words;
}

}


bool
MakeWorkRoot(const std::string& workFolder, std::string* madeRoot,
	std::string* output)
{
	std::error_code error;
	// Passing an error code keeps this from throwing; the result is decided by MakeRoot() alone.
	std::filesystem::create_directories(workFolder, error);
	*madeRoot = workFolder + "/root";
	return MakeRoot(*madeRoot, output);
}


bool
BuildWithPkgConfig(const std::string& root,
	const std::vector<std::string>& modules, const std::string& source,
	const std::string& program, std::string* output)
{
	std::vector<std::string> query = {VX_PKG_CONFIG, "--cflags", "--libs"};
	query.insert(query.end(), modules.begin(), modules.end());
	// RunCommand() joins standard output and standard error, so after a failure this holds
	// pkg-config's message instead of flags.
	std::string flags;
	// The machine's own modules (outside libraries that the system's
	// libraries need) stay on the search path.
	if (!RunCommand(query, {"PKG_CONFIG_PATH=" + root + kLibraries
			+ "/pkgconfig"}, &flags)) {
		*output = flags;
		return false;
	}
	// Nothing of the source or build tree: only the made root.
	const char* build = getenv("VORNIX_BUILD_DIR");
	for (const std::string& flag : Words(flags)) {
		if (flag.find(VX_SOURCE_DIR) != std::string::npos
			|| (build != NULL && flag.find(build) != std::string::npos)) {
			*output = "pkg-config names the tree: " + flag;
			return false;
		}
	}

	std::vector<std::string> compile = {VX_CXX};
	for (const std::string& flag : Words(VX_SANITIZE_FLAGS))
		compile.push_back(flag);
	// The libraries follow the source, because a linker may take from a library only what the
	// objects before it need.
	compile.insert(compile.end(), {"-o", program, source});
	for (const std::string& flag : Words(flags))
		compile.push_back(flag);
	return RunCommand(compile, {}, output);
}


bool
BuildWithCMakePackage(const std::string& root, const std::string& package,
	const std::string& library, const std::string& source,
	const std::string& folder, std::string* output)
{
	std::error_code error;
	std::filesystem::create_directories(folder, error);
	WriteHostFile(folder + "/CMakeLists.txt",
		"cmake_minimum_required(VERSION 3.25)\n"
		"project(" + package + "User CXX)\n"
		"find_package(" + package + " REQUIRED)\n"
		"add_executable(program \"" + source + "\")\n"
		"target_link_libraries(program PRIVATE Vornix::" + library + ")\n");
	// The sanitizer flags go to the compiler and the linker alike, since the instrumented code
	// needs the runtime that linking brings in.
	std::string flags = VX_SANITIZE_FLAGS;
	// Setting <package>_DIR sends find_package straight to one folder: for a package Foo, that is
	// /boot/beos/system/lib/cmake/Foo below the root.
	if (!RunCommand({"cmake", "-S", folder, "-B", folder + "/build",
			"-DCMAKE_CXX_COMPILER=" VX_CXX, "-DCMAKE_CXX_FLAGS=" + flags,
			"-DCMAKE_EXE_LINKER_FLAGS=" + flags, "-D" + package + "_DIR="
				+ root + kLibraries + "/cmake/" + package}, {}, output))
		return false;
	return RunCommand({"cmake", "--build", folder + "/build"}, {}, output);
}


void
WriteHostFile(const std::string& path, const std::string& content)
{
	// The stream is flushed and closed on return, before a tool started next reads the file.
	std::ofstream file(path, std::ios::binary);
	file << content;
}


std::vector<std::string>
InstalledRunEnvironment(const std::string& root)
{
	// Given to RunCommand(), these replace inherited variables of the same names, so the caller's
	// own LD_LIBRARY_PATH is not searched.
	return {"VORNIX_ROOT=" + root,
		"LD_LIBRARY_PATH=" + root + kLibraries};
}

}

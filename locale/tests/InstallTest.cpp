// The library as installed: a root made by scripts/make-root from this
// build holds the library, its headers, its pkg-config file, its CMake
// package and the sample dictionaries; programs built outside the tree
// against what is installed there, by pkg-config alone or by the CMake
// package alone, run and read the sample texts.
#include "LocaleTestSupport.h"

#include <Command.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tonguestest;
using vxtest::RunCommand;

namespace {

const char* const kProgram = R"(#include <GFLocale.h>

#include <stdio.h>

// <language> <key>...: makes the language the preferred one, prints the
// status and the language, each key's text and the loaded languages.
int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	status_t status = set_preferred_language(0, argv[1]);
	const char* language = get_preferred_language();
	printf("%d %s\n", (int)status, language != NULL ? language : "-");
	for (int i = 2; i < argc; i++)
		printf("%s\n", get_local_string(argv[i]));
	char name[17];
	char code[3];
	for (int32 i = 0; get_available_language(i, name, code) == B_OK; i++)
		printf("%s=%s\n", code, name);
	return 0;
}
)";

const char* const kCMakeProject = R"(cmake_minimum_required(VERSION 3.25)
project(TonguesUser CXX)
find_package(Tongues REQUIRED)
add_executable(texts texts.cpp)
target_link_libraries(texts PRIVATE Vornix::tongues)
)";


void
WriteAll(const std::string& path, const std::string& content)
{
	std::ofstream file(path, std::ios::binary);
	file << content;
}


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


class InstallTest : public LocaleTest {
protected:
	void SetUp() override
	{
		fWork = fRoot.HostPath("/boot/var/tmp/install-test");
		std::filesystem::create_directories(fWork);
		fMade = fWork + "/root";
		std::string output;
		ASSERT_TRUE(vxtest::MakeRoot(fMade, &output)) << output;
		fLibraries = fMade + "/boot/beos/system/lib";
		WriteAll(fWork + "/texts.cpp", kProgram);
	}

	// What the program prints for the language and the keys, run in the
	// made root.
	std::string Texts(const std::string& program,
		const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = {program};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string output;
		EXPECT_TRUE(RunCommand(command, {"VORNIX_ROOT=" + fMade,
			"LD_LIBRARY_PATH=" + fLibraries}, &output)) << output;
		return output;
	}

	void ExpectSampleTexts(const std::string& program)
	{
		EXPECT_EQ(Texts(program, {"de", "LOGIN", "CANCEL", "MISSING"}),
			"0 de\nAnmelden\nAbbrechen\nMISSING\n"
			"de=German\nen=English\nfr=French\n");
		EXPECT_EQ(Texts(program, {"fr", "PASSWORD", "QUIT"}),
			"0 fr\nMot de passe\nQuitter\n"
			"de=German\nen=English\nfr=French\n");
		// The choice is the user's, in the made root.
		std::ifstream settings(fMade
			+ "/boot/home/config/settings/Locale settings");
		EXPECT_TRUE(settings.good());
		EXPECT_EQ(Texts(program, {"xx", "QUIT"}),
			std::to_string(B_NAME_NOT_FOUND) + " -\nQUIT\n"
			"de=German\nen=English\nfr=French\n");
	}

	std::string	fWork;
	std::string	fMade;
	std::string	fLibraries;
};

}


TEST_F(InstallTest, AProgramBuiltWithPkgConfigAlone)
{
	std::string output;
	ASSERT_TRUE(RunCommand({TONGUES_PKG_CONFIG, "--cflags", "--libs", "tongues"},
		{"PKG_CONFIG_PATH=" + fLibraries + "/pkgconfig",
			"PKG_CONFIG_LIBDIR="}, &output))
		<< output;
	// Nothing of the source or build tree: only the made root.
	for (const std::string& flag : Words(output)) {
		EXPECT_EQ(flag.find(TONGUES_SOURCE_DIR), std::string::npos) << flag;
		EXPECT_EQ(flag.find(getenv("VORNIX_BUILD_DIR")), std::string::npos)
			<< flag;
	}

	std::vector<std::string> compile = {TONGUES_CXX};
	for (const std::string& flag : Words(TONGUES_SANITIZE_FLAGS))
		compile.push_back(flag);
	compile.insert(compile.end(), {"-o", fWork + "/texts",
		fWork + "/texts.cpp"});
	for (const std::string& flag : Words(output))
		compile.push_back(flag);
	std::string compiled;
	ASSERT_TRUE(RunCommand(compile, {}, &compiled))
		<< compiled;

	ExpectSampleTexts(fWork + "/texts");
}


TEST_F(InstallTest, AProgramBuiltWithTheCMakePackageAlone)
{
	std::filesystem::create_directories(fWork + "/project");
	WriteAll(fWork + "/project/CMakeLists.txt", kCMakeProject);
	std::filesystem::copy_file(fWork + "/texts.cpp",
		fWork + "/project/texts.cpp");

	std::string flags = TONGUES_SANITIZE_FLAGS;
	std::string output;
	ASSERT_TRUE(RunCommand({"cmake", "-S", fWork + "/project", "-B",
		fWork + "/project-build", "-DCMAKE_CXX_COMPILER=" TONGUES_CXX,
		"-DCMAKE_CXX_FLAGS=" + flags, "-DCMAKE_EXE_LINKER_FLAGS=" + flags,
		"-DTongues_DIR=" + fLibraries + "/cmake/Tongues"}, {}, &output))
		<< output;
	ASSERT_TRUE(RunCommand({"cmake", "--build", fWork + "/project-build"},
		{}, &output)) << output;

	ExpectSampleTexts(fWork + "/project-build/texts");
}

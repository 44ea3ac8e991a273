// The library as installed: a root made by scripts/make-root from this
// build holds the library, its headers, its pkg-config file, its CMake
// package and the sample dictionaries; programs built outside the tree
// against what is installed there, by pkg-config alone or by the CMake
// package alone, run and read the sample texts.
#include "LocaleTestSupport.h"

#include <OS.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tonguestest;

namespace {

const bigtime_t kCommandWait = 280000000;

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


std::string
ReadAll(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream content;
	content << file.rdbuf();
	return content.str();
}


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


// Runs a program with its arguments one by one and these variables set in
// its environment; its standard output and error go to output. False
// (with the output) when it did not end with 0 in time.
bool
RunCommand(const std::vector<std::string>& arguments,
	const std::vector<std::string>& variables, const std::string& logPath,
	std::string* output)
{
	Environment environment(variables);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(),
		O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_adddup2(&actions, 1, 2);
	pid_t pid;
	int error = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environment.Variables());
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0) {
		*output = "cannot start " + arguments[0];
		return false;
	}

	int status = 0;
	bool ended = false;
	for (bigtime_t waited = 0; waited < kCommandWait; waited += 20000) {
		if (waitpid(pid, &status, WNOHANG) == pid) {
			ended = true;
			break;
		}
		snooze(20000);
	}
	if (!ended) {
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
	}
	*output = ReadAll(logPath);
	if (!ended)
		*output += "\n(did not end in time)";
	return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


class InstallTest : public LocaleTest {
protected:
	void SetUp() override
	{
		fWork = fRoot.HostPath("/boot/var/tmp/install-test");
		std::filesystem::create_directories(fWork);
		fMade = fWork + "/root";
		const char* build = getenv("VORNIX_BUILD_DIR");
		ASSERT_NE(build, nullptr);
		std::string output;
		ASSERT_TRUE(RunCommand({"bash", std::string(TONGUES_SOURCE_DIR)
			+ "/scripts/make-root", "--build", build, fMade}, {},
			fWork + "/make-root.log", &output)) << output;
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
			"LD_LIBRARY_PATH=" + fLibraries}, fWork + "/texts.log", &output))
			<< output;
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
			"PKG_CONFIG_LIBDIR="}, fWork + "/pkg-config.log", &output))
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
	ASSERT_TRUE(RunCommand(compile, {}, fWork + "/compile.log", &compiled))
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
		"-DTongues_DIR=" + fLibraries + "/cmake/Tongues"}, {},
		fWork + "/configure.log", &output)) << output;
	ASSERT_TRUE(RunCommand({"cmake", "--build", fWork + "/project-build"}, {},
		fWork + "/build.log", &output)) << output;

	ExpectSampleTexts(fWork + "/project-build/texts");
}

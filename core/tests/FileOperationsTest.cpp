// The file helpers in a root of their own, checked against real tools where
// they fit.
#include <FileOperations.h>

#include <File.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;


namespace {

class FileOperationsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/files"));
	}

	std::string Host(const char* path) { return fRoot.HostPath(path); }

	void WriteHost(const char* path, const std::string& content)
	{
		std::ofstream(Host(path), std::ios::binary) << content;
	}

	std::string ReadHost(const char* path)
	{
		std::ifstream in(Host(path), std::ios::binary);
		std::stringstream content;
		content << in.rdbuf();
		return content.str();
	}

	// cmp's verdict on two files: 0 same, 1 different.
	int Compare(const std::string& a, const std::string& b)
	{
		const char* argv[] = { "cmp", "-s", a.c_str(), b.c_str(), NULL };
		pid_t pid;
		if (posix_spawnp(&pid, "cmp", NULL, NULL, (char**)argv, environ) != 0)
			return -1;
		int status;
		waitpid(pid, &status, 0);
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	vxtest::TempRoot fRoot;
};

}


TEST_F(FileOperationsTest, WriteFileMatchesTheBytesGiven)
{
	std::string binary("line one\nline\ttwo\r\n\x01\xff\xfe end", 25);
	binary.push_back('\0');
	binary += "after a NUL";
	std::string large(300000, 'x');
	large += "end";

	struct Case {
		const char* name;
		std::string content;
	} cases[] = {
		{ "abc", "abc" },
		{ "binary", binary },
		{ "large", large },
	};
	for (const Case& c : cases) {
		std::string platformPath = std::string("/boot/home/files/") + c.name;
		std::string expected = Host("/boot/home/files/") + c.name + ".expected";
		std::ofstream(expected, std::ios::binary) << c.content;

		BString data;
		char* buffer = data.LockBuffer(c.content.size());
		memcpy(buffer, c.content.data(), c.content.size());
		data.UnlockBuffer(c.content.size());

		EXPECT_EQ(B_OK, WriteFile(data, platformPath.c_str())) << c.name;
		EXPECT_EQ(0, Compare(expected, Host(platformPath.c_str()))) << c.name;

		BString read = ReadFile(platformPath.c_str());
		EXPECT_EQ(c.content, std::string(read.String(), read.Length()))
			<< c.name;
	}

	// Rewriting a longer file leaves nothing of the old content.
	EXPECT_EQ(B_OK, WriteFile("short", "/boot/home/files/large"));
	EXPECT_EQ("short", ReadHost("/boot/home/files/large"));
}


TEST_F(FileOperationsTest, ReadFileGivesItsErrorTexts)
{
	WriteHost("/boot/home/files/empty", "");
	std::filesystem::create_directories(Host("/boot/home/files/folder"));

	EXPECT_STREQ("ERROR0", ReadFile("/boot/home/files/missing").String());
	EXPECT_STREQ("ERROR0", ReadFile(NULL).String());
	EXPECT_STREQ("ERROR1", ReadFile("/boot/home/files/empty").String());
	EXPECT_STREQ("ERROR0", ReadFile("/boot/home/files/folder").String());

	// A file the other tool wrote reads back byte for byte.
	WriteHost("/boot/home/files/abc", "abc");
	EXPECT_STREQ("abc", ReadFile("/boot/home/files/abc").String());
}


TEST_F(FileOperationsTest, WriteFileFailures)
{
	// An empty text leaves an empty file and is reported as a failure.
	WriteHost("/boot/home/files/old", "old content");
	EXPECT_EQ(B_ERROR, WriteFile("", "/boot/home/files/old"));
	EXPECT_EQ("", ReadHost("/boot/home/files/old"));

	EXPECT_EQ(B_ERROR, WriteFile("abc", "/boot/home/nowhere/file"));
	EXPECT_FALSE(std::filesystem::exists(Host("/boot/home/nowhere")));
	EXPECT_EQ(B_ERROR, WriteFile("abc", NULL));
}


TEST_F(FileOperationsTest, FileExistsOnlyForReadableFiles)
{
	WriteHost("/boot/home/files/plain", "x");
	std::filesystem::create_directories(Host("/boot/home/files/folder"));
	ASSERT_EQ(0, symlink("/boot/home/files/plain",
		Host("/boot/home/files/link").c_str()));
	ASSERT_EQ(0, symlink("/boot/home/files/gone",
		Host("/boot/home/files/dangling").c_str()));

	EXPECT_TRUE(FileExists("/boot/home/files/plain"));
	EXPECT_TRUE(FileExists("/boot/home/files/link"));
	EXPECT_FALSE(FileExists("/boot/home/files/folder"));
	EXPECT_FALSE(FileExists("/boot/home/files/dangling"));
	EXPECT_FALSE(FileExists("/boot/home/files/missing"));
	EXPECT_FALSE(FileExists(NULL));

	if (geteuid() != 0) {
		WriteHost("/boot/home/files/secret", "x");
		chmod(Host("/boot/home/files/secret").c_str(), 0);
		EXPECT_FALSE(FileExists("/boot/home/files/secret"));
	}
}


TEST_F(FileOperationsTest, GetSettingsValueTable)
{
	struct Case {
		const char* content;
		const char* key;
		const char* delimiter;
		const char* value;
	} cases[] = {
		{ "IF_LIST = \"eth0 ppp0\"\n", "IF_LIST", "\"", "eth0 ppp0" },
		{ "A=\"1\"\nIF_LIST=\"eth0\"\n", "IF_LIST", "\"", "eth0" },
		{ "A=\"1\"\n", "IF_LIST", "\"", "" },
		{ "IF_LIST=\"eth0\n", "IF_LIST", "\"", "" },
		{ "IF_LIST=\"\"\n", "IF_LIST", "\"", "" },
		{ "\"x\" IF_LIST=\n", "IF_LIST", "\"", "" },
		// A longer delimiter leaves its remaining characters in front.
		{ "KEY=<<value<<\n", "KEY", "<<", "<value" },
		{ "", "KEY", "\"", "" },
	};
	for (const Case& c : cases) {
		WriteHost("/boot/home/files/settings", c.content);
		EXPECT_STREQ(c.value, GetSettingsValue("/boot/home/files/settings",
			c.key, c.delimiter).String()) << c.content;
	}
	EXPECT_STREQ("", GetSettingsValue("/boot/home/files/missing", "IF_LIST",
		"\"").String());
}


TEST_F(FileOperationsTest, MessagesRoundTripThroughFiles)
{
	BMessage message('tEsT');
	message.AddString("name", "anna");
	message.AddString("name", "björn");
	message.AddInt32("count", 42);
	message.AddBool("flag", true);

	ASSERT_TRUE(FlattenMessage(&message, "/boot/home/files/message"));
	BMessage* read = UnflattenMessage("/boot/home/files/message");
	ASSERT_NE(nullptr, read);
	EXPECT_EQ((uint32)'tEsT', read->what);
	const char* name;
	EXPECT_EQ(B_OK, read->FindString("name", 1, &name));
	EXPECT_STREQ("björn", name);
	int32 count;
	EXPECT_EQ(B_OK, read->FindInt32("count", &count));
	EXPECT_EQ(42, count);
	bool flag = false;
	EXPECT_EQ(B_OK, read->FindBool("flag", &flag));
	EXPECT_TRUE(flag);
	delete read;

	// Missing and foreign files give an empty message, never NULL.
	WriteHost("/boot/home/files/text", "not a message at all");
	for (const char* path : { "/boot/home/files/missing",
			"/boot/home/files/text" }) {
		BMessage* empty = UnflattenMessage(path);
		ASSERT_NE(nullptr, empty) << path;
		EXPECT_TRUE(empty->IsEmpty()) << path;
		delete empty;
	}

	EXPECT_FALSE(FlattenMessage(&message, "/boot/home/nowhere/message"));
	EXPECT_FALSE(FlattenMessage(NULL, "/boot/home/files/message"));
}


// Under umask 022 a new file is as open as open() makes one, a replaced
// file keeps its mode, and a private file is its owner's alone.
TEST_F(FileOperationsTest, ReplaceFileModesFollowTheUmaskAndTheOldFile)
{
	const mode_t previous = umask(022);
	const struct {
		const char*	name;
		int			existing;	// -1: no file there yet
		mode_t		asked;
		mode_t		expected;
	} cases[] = {
		{ "new", -1, 0666, 0644 },
		{ "new, private", -1, 0600, 0600 },
		{ "replaced 0640", 0640, 0666, 0640 },
		{ "replaced 0664", 0664, 0666, 0664 },
		{ "replaced 0644, private asked", 0644, 0600, 0600 },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.name);
		const std::string host = Host("/boot/home/files/settings");
		std::filesystem::remove(host);
		if (test.existing >= 0) {
			WriteHost("/boot/home/files/settings", "old");
			ASSERT_EQ(0, chmod(host.c_str(), test.existing));
		}
		ASSERT_EQ(B_OK, ReplaceFile("/boot/home/files/settings",
			[](BFile& file) -> status_t {
				return file.Write("new", 3) == 3 ? B_OK : B_ERROR;
			}, test.asked));
		struct stat st;
		ASSERT_EQ(0, stat(host.c_str(), &st));
		EXPECT_EQ(test.expected, st.st_mode & 07777);
		EXPECT_EQ("new", ReadHost("/boot/home/files/settings"));
	}
	umask(previous);
}


// The new files of saves cut off by a kill go at the next save, but not
// the one a program that still runs is writing.
TEST_F(FileOperationsTest, ReplaceFileRemovesWhatKilledSavesLeft)
{
	const std::string folder = Host("/boot/home/files");
	const std::string big(256 * 1024, 'x');
	auto save = [&big] {
		return ReplaceFile("/boot/home/files/settings",
			[&big](BFile& file) -> status_t {
				return file.Write(big.data(), big.size())
					== (ssize_t)big.size() ? B_OK : B_ERROR;
			});
	};
	auto leftovers = [&folder] {
		std::vector<std::string> names;
		for (const auto& item : std::filesystem::directory_iterator(folder)) {
			std::string name = item.path().filename();
			if (name != "settings")
				names.push_back(name);
		}
		return names;
	};

	ASSERT_EQ(B_OK, save());
	// Until a kill lands inside a save (most do: the new file is there for
	// most of one).
	int cutOff = 0;
	for (int run = 0; run < 40 && cutOff == 0; run++) {
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			while (true)
				save();
		}
		// The kill comes as soon as one of its new files is seen.
		const std::string mark = ".saving-" + std::to_string(child) + "-";
		for (int look = 0; look < 20000; look++) {
			bool seen = false;
			for (const std::string& name : leftovers())
				seen = seen || name.find(mark) != std::string::npos;
			if (seen)
				break;
			usleep(250);
		}
		kill(child, SIGKILL);
		waitpid(child, nullptr, 0);
		cutOff = (int)leftovers().size();
	}
	if (cutOff == 0)
		GTEST_SKIP() << "no kill landed inside a save";

	// One of a program that runs still, by the name a save gives it.
	pid_t alive = fork();
	ASSERT_GE(alive, 0);
	if (alive == 0) {
		pause();
		_exit(0);
	}
	const std::string running = ".settings.saving-" + std::to_string(alive)
		+ "-" + std::to_string(alive) + "-0";
	WriteHost(("/boot/home/files/" + running).c_str(), "being written");

	ASSERT_EQ(B_OK, save());
	EXPECT_EQ(std::vector<std::string>({ running }), leftovers());
	kill(alive, SIGKILL);
	waitpid(alive, nullptr, 0);
}

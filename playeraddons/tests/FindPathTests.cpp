/*
 * Checks how find_path() turns a program name into a full path in the caller's buffer, with 0 for
 * success and -1 for failure. The fixture builds two folders in which enc is a folder under a and
 * a regular file under b, so the expected answer shows which candidates were passed over. PATH
 * belongs to the whole process, so a SearchPath object must stay alive around the find_path()
 * calls that depend on it.
 */
#include <FindPath.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Sets PATH (or unsets it for NULL) for one test and restores it after.
class SearchPath {
public:
	SearchPath(const char* value)
	{
		const char* old = getenv("PATH");
		fHad = old != NULL;
		// Copied, because the pointer from getenv() may not survive the setenv() or unsetenv()
		// below.
		if (fHad)
			fOld = old;
		if (value != NULL)
			setenv("PATH", value, 1);
		else
			unsetenv("PATH");
	}

	~SearchPath()
	{
		if (fHad)
			setenv("PATH", fOld.c_str(), 1);
		else
			unsetenv("PATH");
	}

private:
	bool fHad;
	std::string fOld;
};


class FindPathTest : public testing::Test {
protected:
	void SetUp() override
	{
		fFolder = fRoot.Path() + "/search";
		ASSERT_EQ(mkdir(fFolder.c_str(), 0755), 0);
		ASSERT_EQ(mkdir((fFolder + "/a").c_str(), 0755), 0);
		ASSERT_EQ(mkdir((fFolder + "/b").c_str(), 0755), 0);
		Touch(fFolder + "/b/enc");
		// A folder of the name comes first but is no regular file
		ASSERT_EQ(mkdir((fFolder + "/a/enc").c_str(), 0755), 0);
	}

	// ASSERT_GE leaves with a bare return, so this must return void.
	static void Touch(const std::string& path)
	{
		int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0755);
		ASSERT_GE(fd, 0);
		close(fd);
	}

	vxtest::TempRoot fRoot;
	std::string fFolder;
};


TEST_F(FindPathTest, FindsTheFirstRegularFileAlongPath)
{
	// The slash after b must not be doubled: the expected result has one slash before enc.
	std::string searchPath = fFolder + "/a:" + fFolder + "/b/";
	SearchPath path(searchPath.c_str());
	char found[kFindPathBufferSize];
	ASSERT_EQ(find_path("enc", found), 0);
	EXPECT_EQ(std::string(found), fFolder + "/b/enc");

	EXPECT_EQ(find_path("missing", found), -1);
}


TEST_F(FindPathTest, AbsoluteNamesAreTakenAsTheyAre)
{
	SearchPath path("/nowhere");
	char found[kFindPathBufferSize];
	ASSERT_EQ(find_path("/boot/home/config/bin/lame", found), 0);
	EXPECT_STREQ(found, "/boot/home/config/bin/lame");

	// With its slash this is one character longer than the buffer, even before the terminating
	// null.
	std::string tooLong = "/" + std::string(kFindPathBufferSize, 'x');
	EXPECT_EQ(find_path(tooLong.c_str(), found), -1);
}


// A program in the current folder is never found through an empty or a
// relative element, nor through the default search path.
TEST_F(FindPathTest, TheCurrentFolderIsNeverSearched)
{
	char previous[4096];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	// The current folder now holds a regular file enc, so a lookup relative to it would succeed
	// and be noticed.
	ASSERT_EQ(chdir((fFolder + "/b").c_str()), 0);

	char found[kFindPathBufferSize];
	const char* searchPaths[] = { "", ":", ".", "./", "/nowhere::/also-not" };
	for (const char* value : searchPaths) {
		SearchPath path(value);
		EXPECT_EQ(find_path("enc", found), -1) << "PATH=" << value;
	}
	{
		SearchPath path(NULL);
		EXPECT_EQ(find_path("enc", found), -1);
		// The default is /bin
		ASSERT_EQ(find_path("sh", found), 0);
		EXPECT_STREQ(found, "/bin/sh");
	}
	// The current folder belongs to the process, so it is put back for later tests.
	ASSERT_EQ(chdir(previous), 0);
}


TEST_F(FindPathTest, CandidatesTooLongForTheBufferAreSkipped)
{
	std::string deep = "/" + std::string(kFindPathBufferSize, 'd');
	// The first element alone overflows the buffer. The search has to go on to the second one
	// instead of failing or cutting the path short.
	std::string searchPath = deep + ":" + fFolder + "/b";
	SearchPath path(searchPath.c_str());
	char found[kFindPathBufferSize + 16];
	memset(found, 'z', sizeof(found));
	ASSERT_EQ(find_path("enc", found), 0);
	EXPECT_EQ(std::string(found), fFolder + "/b/enc");
	// Nothing was written past the buffer
	for (size_t i = kFindPathBufferSize; i < sizeof(found); i++)
		EXPECT_EQ(found[i], 'z');

	// The name fills the buffer with no room for a null, so no folder can be put before it.
	std::string longName(kFindPathBufferSize, 'n');
	EXPECT_EQ(find_path(longName.c_str(), found), -1);
	for (size_t i = kFindPathBufferSize; i < sizeof(found); i++)
		EXPECT_EQ(found[i], 'z');
}

}

/*
 * Checks which files a DirWalker hands out, and in what order, over a small tree of folders, files
 * and links. The fixture builds that tree under a temporary root before each test, going through
 * HostPath() for the real location, while the walker is given the platform paths. Most checks
 * drain a walker into a list of paths and compare it whole, so a missing, repeated or reordered
 * file fails. The last test also steps by hand to see the end and the rewind.
 */
#include <DirWalker.h>

#include <Path.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class DirWalkerTest : public testing::Test {
protected:
	void SetUp() override
	{
		// /boot/home/walk: a, (old)/b, x)/c, sub/d, sub/loop -> .., a
		// link to sub, a link to the walk itself and a broken link
		MakeFolder("/boot/home/walk");
		MakeFile("/boot/home/walk/a");
		MakeFolder("/boot/home/walk/(old)");
		MakeFile("/boot/home/walk/(old)/b");
		MakeFolder("/boot/home/walk/x)");
		MakeFile("/boot/home/walk/x)/c");
		MakeFolder("/boot/home/walk/sub");
		MakeFile("/boot/home/walk/sub/d");
		MakeLink("..", "/boot/home/walk/sub/loop");
		MakeLink("sub", "/boot/home/walk/link-to-sub");
		MakeLink("/boot/home/walk", "/boot/home/walk/self");
		MakeLink("missing", "/boot/home/walk/broken");
	}

	void MakeFolder(const char* path)
	{
		std::string host = fRoot.HostPath(path);
		// Makes each parent in turn, starting past the leading slash. The last round finds no
		// further slash, and substr(0, npos) is then the whole path. mkdir() fails on folders that
		// exist already, so its result is ignored and the stat() below decides.
		for (size_t slash = host.find('/', 1); ; slash = host.find('/', slash + 1)) {
			mkdir(host.substr(0, slash).c_str(), 0755);
			if (slash == std::string::npos)
				break;
		}
		struct stat info;
		ASSERT_EQ(stat(host.c_str(), &info), 0) << path;
	}

	void MakeFile(const char* path)
	{
		int fd = open(fRoot.HostPath(path).c_str(), O_CREAT | O_WRONLY, 0644);
		ASSERT_GE(fd, 0) << path;
		close(fd);
	}

	void MakeLink(const char* target, const char* path)
	{
		ASSERT_EQ(symlink(target, fRoot.HostPath(path).c_str()), 0) << path;
	}

	// Uses the walker up: a second call needs Rewind() first. A ref without a path becomes "?",
	// which keeps its place in the list and spares std::string a NULL.
	static std::vector<std::string> Paths(DirWalker& walker)
	{
		std::vector<std::string> paths;
		entry_ref ref;
		while (walker.NextRef(&ref) == B_OK) {
			BPath path(&ref);
			paths.push_back(path.InitCheck() == B_OK ? path.Path() : "?");
		}
		return paths;
	}

	vxtest::TempRoot fRoot;
};


TEST_F(DirWalkerTest, WalksLinksOnceAndSkipsParenthesisedFolders)
{
	struct Case {
		bool recurse;
		bool skip;
		std::vector<std::string> expected;
	};
	// With skip on, x) is left out like (old), so the closing parenthesis alone is enough. sub/d
	// is expected once although sub, link-to-sub and the loops all lead to it.
	const Case cases[] = {
		{ true, true, { "/boot/home/walk/a", "/boot/home/walk/sub/d" } },
		{ true, false, { "/boot/home/walk/(old)/b", "/boot/home/walk/a",
			"/boot/home/walk/sub/d", "/boot/home/walk/x)/c" } },
		{ false, true, { "/boot/home/walk/a" } },
	};
	for (const Case& test : cases) {
		DirWalker walker("/boot/home/walk", test.recurse, test.skip);
		EXPECT_EQ(Paths(walker), test.expected)
			<< "recurse " << test.recurse << " skip " << test.skip;
	}
}


TEST_F(DirWalkerTest, TheStartingFolderIsWalkedWhateverItsName)
{
	DirWalker fromParenthesised("/boot/home/walk/(old)", true, true);
	EXPECT_EQ(Paths(fromParenthesised),
		std::vector<std::string>{"/boot/home/walk/(old)/b"});

	// A link as the starting point is followed too, and sub/loop leads
	// on to the folder above, walked once
	DirWalker fromLink("/boot/home/walk/link-to-sub", true, true);
	EXPECT_EQ(Paths(fromLink), (std::vector<std::string>{
		"/boot/home/walk/sub/d", "/boot/home/walk/a"}));
}


TEST_F(DirWalkerTest, FilesMissingStartsAndTheEnd)
{
	DirWalker file("/boot/home/walk/sub/d", true, true);
	EXPECT_EQ(Paths(file), std::vector<std::string>{"/boot/home/walk/sub/d"});

	DirWalker missing("/boot/home/nowhere", true, true);
	EXPECT_TRUE(Paths(missing).empty());
	DirWalker broken("/boot/home/walk/broken", true, true);
	EXPECT_TRUE(Paths(broken).empty());

	entry_ref start;
	ASSERT_EQ(get_ref_for_path("/boot/home/walk", &start), B_OK);
	DirWalker walker(start, true, true);
	entry_ref first;
	entry_ref ref;
	ASSERT_EQ(walker.NextRef(&first), B_OK);
	ASSERT_EQ(walker.NextRef(&ref), B_OK);
	// Kept to show that a failed NextRef() leaves the caller's ref untouched.
	entry_ref last = ref;
	EXPECT_EQ(walker.NextRef(&ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(ref, last);
	walker.Rewind();
	ASSERT_EQ(walker.NextRef(&ref), B_OK);
	EXPECT_EQ(ref, first);
}

}

// decode_ref: the absolute path of a ref, at any depth and through links.
#include <DataDecoders.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>


namespace {

// A failed lookup is recorded with its path, but the ref is still returned: gtest's ASSERT macros
// can't be used in a function that returns a value.
entry_ref
RefFor(const std::string& platformPath)
{
	entry_ref ref;
	EXPECT_EQ(B_OK, get_ref_for_path(platformPath.c_str(), &ref))
		<< platformPath;
	return ref;
}

}


TEST(DecodeRef, GivesAbsolutePathsAtAnyDepth)
{
	vxtest::TempRoot root;

	// 1, 48, 49, 50 and 80 levels below the root.
	std::string path = "/boot/home";
	std::filesystem::create_directories(root.HostPath(path));
	std::ofstream(root.HostPath(path + "/file"));
	EXPECT_STREQ("/boot/home/file", decode_ref(RefFor("/boot/home/file"))
		.String());
	EXPECT_STREQ("/boot/home", decode_ref(RefFor("/boot/home")).String());

	// Counts the components already in path, so "/boot/home" is 2. For target 48 the loop appends
	// d2 to d47, giving a folder at depth 48 and its leaf at 49.
	int depth = 2;
	for (int target : { 48, 49, 50, 80 }) {
		// Neither path nor depth is reset between targets, so the targets must ascend.
		while (depth < target) {
			path += "/d" + std::to_string(depth);
			depth++;
		}
		std::filesystem::create_directories(root.HostPath(path));
		std::string file = path + "/leaf";
		std::ofstream(root.HostPath(file));
		EXPECT_STREQ(file.c_str(), decode_ref(RefFor(file)).String())
			<< "depth " << target + 1;
		EXPECT_STREQ(path.c_str(), decode_ref(RefFor(path)).String())
			<< "depth " << target;
	}
}


TEST(DecodeRef, FollowsALinkAtTheEnd)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home/a/b"));
	std::ofstream(root.HostPath("/boot/home/a/b/target"));
	// The link is created at a host path but holds a platform path, which resolves only inside the
	// test root.
	ASSERT_EQ(0, symlink("/boot/home/a/b/target",
		root.HostPath("/boot/home/link").c_str()));
	// A relative target counts from the link's own folder, /boot/home.
	ASSERT_EQ(0, symlink("a/b", root.HostPath("/boot/home/folderlink").c_str()));
	ASSERT_EQ(0, symlink("/boot/home/gone",
		root.HostPath("/boot/home/broken").c_str()));

	EXPECT_STREQ("/boot/home/a/b/target",
		decode_ref(RefFor("/boot/home/link")).String());
	EXPECT_STREQ("/boot/home/a/b",
		decode_ref(RefFor("/boot/home/folderlink")).String());

	// What cannot be found has no path.
	EXPECT_STREQ("", decode_ref(RefFor("/boot/home/broken")).String());
	// RefFor expects B_OK here too: a ref can name a missing entry.
	EXPECT_STREQ("", decode_ref(RefFor("/boot/home/missing")).String());
	EXPECT_STREQ("", decode_ref(entry_ref()).String());
}

// ReadOwnFile: only a regular file of this user is read; whatever else
// another user may plant at the name (a link, a pipe, a file of theirs) is
// refused without being followed, opened for good or waited on.
#include <private/PrivateFiles.h>

#include <Errors.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using BPrivate::ReadOwnFile;


TEST(OwnFileTest, OnlyARegularFileOfThisUserIsRead)
{
	vxtest::TempRoot root;
	const std::string own = root.HostPath("/tmp/own");
	const std::string secret = root.HostPath("/boot/home/secret");
	std::filesystem::create_directories(root.HostPath("/tmp"));
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	std::ofstream(own) << "mine";
	std::ofstream(secret) << "not for the reader";
	ASSERT_EQ(0, symlink(secret.c_str(), root.HostPath("/tmp/link").c_str()));
	ASSERT_EQ(0, mkfifo(root.HostPath("/tmp/pipe").c_str(), 0600));
	std::filesystem::create_directories(root.HostPath("/tmp/folder"));

	struct Case {
		const char*	path;
		status_t	status;
		const char*	content;
	} cases[] = {
		{ "/tmp/own", B_OK, "mine" },
		{ "/tmp/link", B_NOT_ALLOWED, "" },
		// Opened without waiting for a writer, and refused.
		{ "/tmp/pipe", B_NOT_ALLOWED, "" },
		{ "/tmp/folder", B_NOT_ALLOWED, "" },
		{ "/tmp/none", B_ENTRY_NOT_FOUND, "" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.path);
		std::string content;
		EXPECT_EQ(test.status, ReadOwnFile(test.path, &content, 100));
		EXPECT_EQ(test.content, content);
	}

	std::string content;
	EXPECT_EQ(B_BAD_VALUE, ReadOwnFile("/tmp/own", &content, 3));
	EXPECT_EQ(B_OK, ReadOwnFile("/tmp/own", &content, 4));
	EXPECT_EQ(B_BAD_VALUE, ReadOwnFile(NULL, &content, 4));

	if (geteuid() != 0)
		return;
	// A file another user made at the name.
	ASSERT_EQ(0, chown(own.c_str(), 65534, 65534));
	EXPECT_EQ(B_NOT_ALLOWED, ReadOwnFile("/tmp/own", &content, 100));
}

}

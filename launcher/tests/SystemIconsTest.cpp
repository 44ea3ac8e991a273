// The system icons drawn by our own code and installed into the icon roster
// by the program that making a root runs.
#include "IconFinder.h"
#include "IconManager.h"
#include "IconRoster.h"
#include "LauncherTestSupport.h"
#include "SystemIcons.h"

#include <FileOperations.h>
#include <Message.h>

#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <set>
#include <string>

extern char** environ;

using namespace wqltest;

namespace {

// Returns the installer's exit status, or -1 when it could not be started or waited for, or was
// ended by a signal.
int
RunInstaller(const std::vector<std::string>& arguments)
{
	std::string program = vxtest::BuildBinDir() + "/wql_make_icon_roster";
	// The entries point into program and arguments, which both outlive the spawn call; the list
	// must end with a null pointer.
	std::vector<char*> argv = { program.data() };
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), NULL, NULL, argv.data(), environ)
			!= 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


// Opaque and transparent pixels both, as an icon on any background has.
void
ExpectDrawn(const BBitmap* icon, const char* name)
{
	// Stops here before the bitmap is used; the calling test itself goes on.
	ASSERT_NE(nullptr, icon) << name;
	int32 opaque = 0;
	int32 clear = 0;
	int32 width = (int32)icon->Bounds().Width() + 1;
	int32 height = (int32)icon->Bounds().Height() + 1;
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			uint8 alpha = PixelAt(icon, x, y).alpha;
			// Partly transparent pixels count for neither side.
			opaque += alpha == 255;
			clear += alpha == 0;
		}
	}
	// At 32 x 32 the limit is 1024 / 5 = 204, so 205 opaque pixels are enough.
	EXPECT_GT(opaque, width * height / 5) << name;
	EXPECT_GT(clear, 0) << name;
}


TEST(SystemIcons, InstalledIntoTheTypeRoster)
{
	vxtest::TempRoot root;
	ASSERT_EQ(0, RunInstaller({}));
	// Again: the same keys, replaced.
	ASSERT_EQ(0, RunInstaller({}));

	std::unique_ptr<BMessage> roster(UnflattenMessage(kTypeRosterPath));
	// One name for each icon and one for the marker.
	EXPECT_EQ(kSystemIconCount + 1, roster->CountNames(B_ANY_TYPE));
	const char* marker = NULL;
	ASSERT_EQ(B_OK, roster->FindString(kIconRosterMarker, &marker));
	EXPECT_STREQ(kTypeRosterPath, marker);

	std::set<std::string> pictures;
	for (uint32 code = 0; code < kSystemIconCount; code++) {
		const char* name = SystemIconName(code);
		// FindString hands out a pointer into the message, so roster has to stay alive while the
		// path is compared.
		const char* iconPath = NULL;
		ASSERT_EQ(B_OK, roster->FindString(name, &iconPath)) << name;
		EXPECT_EQ(std::string(kTypeIconFolder) + name, iconPath);

		// The cast picks the overload that takes an icon code; the calls further down pass a path.
		found_icon found = PIconFinder::FindTrackerIcon((int32)code);
		ASSERT_NE(nullptr, found.bitmap.get()) << name;
		EXPECT_EQ(BRect(0, 0, 31, 31), found.bitmap->Bounds()) << name;
		ExpectDrawn(found.bitmap.get(), name);
		// The length is given because pixel data holds zero bytes. The set drops equal pictures,
		// so its final size shows whether two icons look the same.
		pictures.insert(std::string((const char*)found.bitmap->Bits(),
			found.bitmap->BitsLength()));
	}
	// Eighteen different pictures.
	EXPECT_EQ((size_t)kSystemIconCount, pictures.size());
	// The installer writes type icons only, so the folders for signatures and paths stay empty.
	EXPECT_TRUE(FolderNames(kSigIconFolder).empty());
	EXPECT_TRUE(FolderNames(kPathIconFolder).empty());

	// The finder's fallbacks now have their pictures.
	PutFile("/boot/home/file", "");
	EXPECT_STREQ("P_UNKNOWN_FILE",
		PIconFinder::FindTrackerIcon("/boot/home/file").name.String());
	EXPECT_STREQ("P_VOLUME",
		PIconFinder::FindTrackerIcon("/boot").name.String());
	EXPECT_STREQ("P_FOLDER",
		PIconFinder::FindTrackerIcon("/boot/home").name.String());
}


TEST(SystemIcons, SizesAndArguments)
{
	vxtest::TempRoot root;
	// The one argument is the icon size in pixels, so the bounds end at 47.
	ASSERT_EQ(0, RunInstaller({ "48" }));
	std::unique_ptr<BBitmap> icon(PIconRoster::FindByType("P_APP_ICON"));
	ASSERT_NE(nullptr, icon.get());
	EXPECT_EQ(BRect(0, 0, 47, 47), icon->Bounds());
	// Status 64 answers both a word that is no number and a second argument.
	EXPECT_EQ(64, RunInstaller({ "none" }));
	EXPECT_EQ(64, RunInstaller({ "32", "32" }));

	// Codes run from 0 to the count less one, so the count itself is the first without a picture.
	EXPECT_EQ(NULL, DrawSystemIcon(kSystemIconCount));
	std::unique_ptr<BBitmap> large(DrawSystemIcon(0, 64));
	ExpectDrawn(large.get(), "P_FOLDER at 64");
}

}	// namespace

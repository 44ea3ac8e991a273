// The desktop as the viewer sees it: the Deskbar's place.
#include <gtest/gtest.h>

#include <Deskbar.h>
#include <File.h>
#include <Message.h>
#include <Screen.h>

#include <TempRoot.h>
#include <private/TestDisplay.h>

#include <filesystem>

TEST(Deskbar, StandsWhereItsSettingsSayOrTopRight)
{
	vxtest::TempRoot root;
	BPrivate::TestDisplay::UseHeadless(1024, 768, 4);

	// At this point no Deskbar_settings has been written under the new root, so the defaults
	// apply.
	BDeskbar deskbar;
	BRect frame = deskbar.Frame();
	// BRect edges are inclusive, so a screen 1024 wide ends at 1023.
	EXPECT_EQ(1023, frame.right);
	EXPECT_EQ(0, frame.top);
	EXPECT_TRUE(frame.Contains(BPoint(1000, 10)));
	// The same point is probed again below, where the saved frame, 0 to 144 by 0 to 300, must
	// contain it.
	EXPECT_FALSE(frame.Contains(BPoint(85, 104)));
	EXPECT_EQ(B_DESKBAR_RIGHT_TOP, deskbar.Location());

	// B_CREATE_FILE makes the file but not its parent directories.
	std::filesystem::create_directories(root.HostPath(
		"/boot/home/config/settings"));
	BMessage settings;
	settings.AddRect("frame", BRect(0, 0, 144, 300));
	settings.AddInt32("location", B_DESKBAR_LEFT_TOP);
	BFile file("/boot/home/config/settings/Deskbar_settings",
		B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck());
	ASSERT_EQ(B_OK, settings.Flatten(&file));

	BDeskbar moved;
	EXPECT_TRUE(moved.Frame().Contains(BPoint(85, 104)));
	bool expanded = false;
	EXPECT_EQ(B_DESKBAR_LEFT_TOP, moved.Location(&expanded));
	EXPECT_TRUE(expanded);
}

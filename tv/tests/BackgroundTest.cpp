// Background mode's hold on the desktop: the image setting saved, removed
// and restored byte for byte, every workspace painted in the key colour
// and given back its own, and the desktop program told each time.
#include <gtest/gtest.h>

#include <private/TestDisplay.h>

#include <TempRoot.h>

#include "DesktopTestSupport.h"
#include "KBackground.h"
#include "TVTestSupport.h"

using namespace tvtest;

namespace {

// Green is 0 here, while DistinctDesktopColors() gives every workspace a green of 169 to 200, so
// an unpainted workspace can't pass for a painted one.
const rgb_color kKey = { 255, 0, 255, 255 };
const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


// Keeps the record's order and drops the eight characters of the prefix: "message:Tbgr" comes back
// as "Tbgr".
std::vector<std::string>
DesktopMessages()
{
	std::vector<std::string> messages;
	for (const std::string& line : ReadLines(kDesktopRecord)) {
		if (line.rfind("message:", 0) == 0)
			messages.push_back(line.substr(8));
	}
	return messages;
}


class BackgroundTest : public testing::Test {
protected:
	void SetUp() override
	{
		BPrivate::TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		fColors = DistinctDesktopColors();
		SetDesktopColors(fColors);
	}

	void TearDown() override
	{
		// In a test that never called StartDesktop(), fDesktop is still -1 here.
		EndProgram(fDesktop);
	}

	void StartDesktop()
	{
		InstallStandIn("htv_test_desktop", kDesktopSignature);
		fDesktop = LaunchStandIn(kDesktopSignature);
		ASSERT_GT(fDesktop, 0);
	}

	vxtest::TempRoot fRoot;
	RunningApp<RecordingApp> fApp;
	std::vector<rgb_color> fColors;
	team_id fDesktop = -1;
};

}	// namespace


TEST_F(BackgroundTest, TakesTheImageAndColoursAndGivesThemBack)
{
	StartDesktop();
	// A flattened message, as the desktop program keeps it, with a NUL.
	const std::string image("image\0bytes\x01\x02\xff", 15);
	WriteBackgroundAttribute('MSGG', image);

	{
		// The braces set the lifetime: the constructor takes the desktop over, and the destructor
		// has given it back before the checks below run.
		KBackground background(kKey);
		EXPECT_FALSE(ReadBackgroundAttribute().exists);
		for (const rgb_color& color : DesktopColors())
			EXPECT_TRUE(color == kKey);
		ASSERT_TRUE(WaitUntil([] { return DesktopMessages().size() == 1; }));
		EXPECT_EQ("Tbgr", DesktopMessages()[0]);
	}

	Attribute restored = ReadBackgroundAttribute();
	EXPECT_TRUE(restored.exists);
	EXPECT_EQ((type_code)'MSGG', restored.type);
	// All 15 bytes count: 5 + 1 + 5 + 3, and the literal's closing NUL. A value cut at the first
	// NUL would fail.
	EXPECT_EQ(image, restored.bytes);
	std::vector<rgb_color> colors = DesktopColors();
	for (size_t i = 0; i < colors.size(); i++)
		EXPECT_TRUE(colors[i] == fColors[i]) << "workspace " << i;
	// The record is cumulative: one message from the takeover, one from the return.
	ASSERT_TRUE(WaitUntil([] { return DesktopMessages().size() == 2; }));
	EXPECT_EQ("Tbgr", DesktopMessages()[1]);
}


TEST_F(BackgroundTest, WithoutAnImageWritesNone)
{
	StartDesktop();
	{
		KBackground background(kKey);
		// Index 31 is the last of the 32 workspaces, so a loop that stops early shows here.
		EXPECT_TRUE(DesktopColors()[31] == kKey);
	}
	EXPECT_FALSE(ReadBackgroundAttribute().exists);
	EXPECT_TRUE(DesktopColors()[31] == fColors[31]);
	EXPECT_TRUE(WaitUntil([] { return DesktopMessages().size() == 2; }));
}


TEST_F(BackgroundTest, WithoutTheDesktopProgramTheColoursStillChange)
{
	WriteBackgroundAttribute('MSGG', "x");
	{
		KBackground background(kKey);
		EXPECT_TRUE(DesktopColors()[0] == kKey);
		EXPECT_FALSE(ReadBackgroundAttribute().exists);
	}
	EXPECT_TRUE(DesktopColors()[0] == fColors[0]);
	EXPECT_EQ("x", ReadBackgroundAttribute().bytes);
}

// The scope add-on loaded as the player loads it, on the headless display:
// its descriptor, the figure a known stereo signal draws, closing and its
// settings.
#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <TempRoot.h>
#include <Window.h>
#include <image.h>
#include <private/TestDisplay.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "MiniscopeWindow.h"
#include "PlayerAddOnImage.h"
#include "TunevarHost.h"

namespace {

using BPrivate::TestDisplay;

testing::Environment* const sHeadless
	= testing::AddGlobalTestEnvironment(new HeadlessPlayerDisplay);


class Miniscope : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_NE(nullptr, fAddOn.Plugin());
		fPlugins = fAddOn.Plugins();

		plugin_info info = {&fHost, fAddOn.Ref()};
		fOps = static_cast<visual_plugin_ops*>(fPlugins[0]->instantiate(
			&fCookie, "", NULL, 0, &info, NULL));
		ASSERT_NE(nullptr, fOps);
		fWindow = static_cast<MiniscopeWindow*>(fCookie);
	}

	void TearDown() override
	{
		if (fOps != NULL)
			fPlugins[0]->destroy(fOps, fCookie);
	}

	// The picture's dots after one buffer of sample pairs
	std::set<std::pair<int, int>> Render(const std::vector<int16>& pairs)
	{
		std::vector<int16> buffer(pairs);
		EXPECT_EQ(0, fOps->render(fCookie, buffer.data(),
			(int32)buffer.size() / 2, NULL));
		std::set<std::pair<int, int>> dots;
		EXPECT_TRUE(fWindow->Lock());
		const BBitmap* picture = fWindow->Picture();
		const uint8* bits = (const uint8*)picture->Bits();
		for (int y = 0; y < 256; y++) {
			for (int x = 0; x < 256; x++) {
				uint8 index = bits[y * picture->BytesPerRow() + x];
				EXPECT_TRUE(index == 0 || index == 20) << x << "," << y;
				if (index == 20)
					dots.insert({x, y});
			}
		}
		fWindow->Unlock();
		return dots;
	}

	vxtest::TempRoot fRoot;
	TunevarHost fHost;
	PlayerAddOnImage fAddOn{fRoot, MINISCOPE_ADDON, "miniscope"};
	plugin_descriptor** fPlugins = NULL;
	void* fCookie = NULL;
	visual_plugin_ops* fOps = NULL;
	MiniscopeWindow* fWindow = NULL;
};

}	// namespace


TEST(MiniscopeMapping, SamplesLandOnTheirPixel)
{
	struct Case {
		int16 sample;
		int32 position;
	} cases[] = {
		{0, 128}, {255, 128}, {256, 129}, {-1, 127}, {-256, 126},
		{-255, 127}, {32767, 255}, {-32768, 0}, {-32512, 0}, {-32256, 1},
	};
	for (const Case& test : cases)
		EXPECT_EQ(test.position, ScopePosition(test.sample)) << test.sample;
}


TEST_F(Miniscope, TheDescriptorAndTheWindow)
{
	EXPECT_EQ(nullptr, fPlugins[1]);
	EXPECT_STREQ("tu-miniscope", fPlugins[0]->id);
	EXPECT_EQ((uint32)PLUGIN_IS_VISUAL, fPlugins[0]->flags);
	EXPECT_STREQ("miniscope", fPlugins[0]->name);
	EXPECT_EQ((uint32)PLUGIN_VISUAL_MAGIC, fOps->ops_magic);
	EXPECT_EQ(3u, fOps->ops_version);
	EXPECT_EQ(nullptr, fOps->file_change);
	EXPECT_EQ(nullptr, fOps->configure);

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ("miniscope", fWindow->Title());
	EXPECT_EQ(BRect(200, 100, 455, 355), fWindow->Frame());
	EXPECT_FALSE(fWindow->IsHidden());
	fWindow->Unlock();
}


TEST_F(Miniscope, KnownSignalsDrawTheirFigures)
{
	// Silence: one dot in the middle; no frames: nothing
	EXPECT_EQ((std::set<std::pair<int, int>>{{128, 128}}), Render({0, 0, 0, 0}));
	EXPECT_TRUE(Render({}).empty());

	// Full-scale mono (left = right): the diagonal, corner to corner
	std::vector<int16> mono;
	for (int32 v = -32768; v <= 32767; v += 64) {
		mono.push_back((int16)v);
		mono.push_back((int16)v);
	}
	mono.push_back(32767);
	mono.push_back(32767);
	std::set<std::pair<int, int>> diagonal = Render(mono);
	EXPECT_EQ(256u, diagonal.size());
	for (const auto& dot : diagonal)
		EXPECT_EQ(dot.first, dot.second);
	EXPECT_EQ(1u, diagonal.count({0, 0}));
	EXPECT_EQ(1u, diagonal.count({255, 255}));

	// Left a sine, right its cosine: a circle round the middle; left
	// against silence on the right: a line across
	std::vector<int16> circle;
	std::vector<int16> across;
	for (int i = 0; i < 4410; i++) {
		double phase = 2 * M_PI * i / 441.0;
		circle.push_back((int16)(20000 * std::sin(phase)));
		circle.push_back((int16)(20000 * std::cos(phase)));
		across.push_back((int16)(20000 * std::sin(phase)));
		across.push_back(0);
	}
	std::set<std::pair<int, int>> dots = Render(circle);
	EXPECT_GT(dots.size(), 200u);
	for (const auto& dot : dots) {
		double radius = std::hypot(dot.first - 127.5, dot.second - 127.5);
		EXPECT_NEAR(20000 / 256.0, radius, 2.0) << dot.first << ","
			<< dot.second;
	}
	dots = Render(across);
	for (const auto& dot : dots)
		EXPECT_EQ(128, dot.second);
	EXPECT_GT(dots.size(), 150u);

	// What was drawn reached the window: the middle of the line is lit,
	// a corner is not
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	rgb_color lit = TestDisplay::WindowPixel(fWindow, BPoint(128, 128));
	rgb_color dark = TestDisplay::WindowPixel(fWindow, BPoint(2, 2));
	EXPECT_FALSE(lit.red == dark.red && lit.green == dark.green
		&& lit.blue == dark.blue);
}


TEST_F(Miniscope, ClosingStopsTheDrawingAndSettingsKeepThePlace)
{
	BMessage settings;
	settings.AddRect("frame", BRect(300, 250, 310, 260));
	fOps->set_config(fCookie, &settings);
	BMessage stored;
	stored.AddInt32("stale", 1);
	fOps->get_config(fCookie, &stored);
	BRect frame;
	ASSERT_EQ(B_OK, stored.FindRect("frame", &frame));
	EXPECT_FALSE(stored.HasInt32("stale"));
	// Moved, not resized
	EXPECT_EQ(BRect(300, 250, 555, 505), frame);

	// The user closes it: the window stays, the player is told to stop
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_FALSE(fWindow->QuitRequested());
	fWindow->Unlock();
	int16 buffer[4] = {};
	EXPECT_EQ(-1, fOps->render(fCookie, buffer, 2, NULL));
}

// Overlay bitmaps shown on the headless screen with the media kit's
// overlay engine: through the key colour of their view only, scaled to the
// view, also while their window is minimized.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>

#include <Bitmap.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <private/OverlayHooks.h>
#include <private/TestDisplay.h>

#include "overlay/OverlayEngine.h"

using BPrivate::TestDisplay;

namespace {

const rgb_color kRed = {230, 20, 20, 255};
const rgb_color kBlue = {20, 20, 230, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kGrey = {120, 120, 120, 255};

class HeadlessEnvironment : public testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(640, 480, 4); }
};

testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HeadlessEnvironment);


bool
Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// An overlay bitmap, left half red and right half blue, filled by hand as
// a producer would fill its buffer.
BBitmap*
MakeOverlay(uint32 width, uint32 height)
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1),
		B_BITMAP_WILL_OVERLAY | B_BITMAP_RESERVE_OVERLAY_CHANNEL, B_RGB32);
	if (bitmap->InitCheck() != B_OK)
		return bitmap;
	for (uint32 y = 0; y < height; y++) {
		uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (uint32 x = 0; x < width; x++) {
			rgb_color color = x < width / 2 ? kRed : kBlue;
			row[x * 4] = color.blue;
			row[x * 4 + 1] = color.green;
			row[x * 4 + 2] = color.red;
			row[x * 4 + 3] = 255;
		}
	}
	return bitmap;
}


// The view of the video: the key colour, with a white mark drawn over it.
class VideoView : public BView {
public:
	VideoView(BRect frame)
		:
		BView(frame, "video", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
	}

	void Draw(BRect) override
	{
		SetHighColor(kWhite);
		FillRect(BRect(10, 10, 29, 29));
	}
};


struct ShownWindow {
	BWindow* window;
	explicit ShownWindow(BWindow* shown) : window(shown)
	{
		window->Show();
		TestDisplay::WaitForIdle();
	}
	~ShownWindow()
	{
		if (window->Lock())
			window->Quit();
	}
};

}


TEST(OverlayBitmap, MemoryFromTheEngineForWhatItSupports)
{
	ASSERT_NE(BPrivate::overlay_hooks(), nullptr);
	BBitmap* bitmap = MakeOverlay(64, 48);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	EXPECT_TRUE(BPrivate::media::IsOverlayArea(area_for(bitmap->Bits())));
	EXPECT_EQ(bitmap->BytesPerRow(), 64 * 4);
	EXPECT_GE(bitmap->BitsLength(), 64 * 48 * 4);
	EXPECT_EQ(bitmap->LockBits(), B_OK);
	bitmap->UnlockBits();
	area_id area = area_for(bitmap->Bits());
	delete bitmap;
	// Given back with the bitmap.
	EXPECT_FALSE(BPrivate::media::IsOverlayArea(area));

	struct Case {
		color_space space;
		BRect bounds;
		status_t expected;
	};
	const Case cases[] = {
		{B_YCbCr422, BRect(0, 0, 639, 479), B_OK},
		{B_CMAP8, BRect(0, 0, 63, 47), B_UNSUPPORTED},
		{B_RGB32, BRect(0, 0, 4095, 47), B_UNSUPPORTED},
	};
	for (const Case& c : cases) {
		BBitmap other(c.bounds, B_BITMAP_WILL_OVERLAY, c.space);
		EXPECT_EQ(other.InitCheck(), c.expected) << c.space;
	}
}


TEST(OverlayDisplay, ShowsThroughTheKeyColourOfItsView)
{
	BBitmap* bitmap = MakeOverlay(160, 120);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	BWindow* window = new BWindow(BRect(100, 100, 299, 219), "video",
		B_TITLED_WINDOW, 0);
	VideoView* video = new VideoView(BRect(0, 0, 159, 119));
	// A sibling of the key colour without an overlay of its own.
	BView* side = new BView(BRect(160, 0, 199, 119), "side", B_FOLLOW_NONE, 0);
	window->AddChild(video);
	window->AddChild(side);

	ASSERT_TRUE(window->Lock());
	rgb_color key = kGrey;
	EXPECT_EQ(video->SetViewOverlay(NULL, &key), B_BAD_VALUE);
	BBitmap plain(BRect(0, 0, 9, 9), B_RGB32);
	EXPECT_EQ(video->SetViewOverlay(&plain, &key), B_BAD_VALUE);
	ASSERT_EQ(video->SetViewOverlay(bitmap, &key, B_FOLLOW_ALL_SIDES,
		B_OVERLAY_FILTER_HORIZONTAL), B_OK);
	EXPECT_TRUE(Same(key, BPrivate::media::OverlayKeyColor()));
	video->SetViewColor(key);
	side->SetViewColor(key);
	window->Unlock();
	ShownWindow shown(window);

	struct Probe {
		const char* where;
		BPoint point;		// in the window
		rgb_color expected;
	};
	const Probe probes[] = {
		{"left half", BPoint(40, 60), kRed},
		{"right half", BPoint(120, 60), kBlue},
		{"drawn over the key colour", BPoint(20, 20), kWhite},
		{"key colour of another view", BPoint(180, 60), key},
	};
	for (const Probe& probe : probes) {
		BPoint screen = probe.point + BPoint(100, 100);
		EXPECT_TRUE(Same(TestDisplay::ScreenPixel(screen), probe.expected))
			<< probe.where;
		// The window's own pixels keep the key colour.
		rgb_color own = TestDisplay::WindowPixel(window, probe.point);
		EXPECT_TRUE(Same(own, Same(probe.expected, kWhite) ? kWhite : key))
			<< probe.where;
	}
	// The saved screen shows it too.
	BBitmap* screen = TestDisplay::ScreenBitmap();
	const uint8* pixel = (const uint8*)screen->Bits()
		+ 160 * screen->BytesPerRow() + 140 * 4;
	EXPECT_TRUE(Same({pixel[2], pixel[1], pixel[0], 255}, kRed));
	delete screen;

	// The overlay follows the view when the window grows: scaled to it.
	ASSERT_TRUE(window->Lock());
	window->ResizeBy(160, 0);
	window->Unlock();
	TestDisplay::WaitForIdle();
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(100 + 150, 160)), kRed));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(100 + 200, 160)), kBlue));

	// The bitmap may go before the overlay is cleared; cleared, only the
	// key colour is left.
	delete bitmap;
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(140, 160)), kRed));
	ASSERT_TRUE(window->Lock());
	video->ClearViewOverlay();
	window->Unlock();
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(140, 160)), key));
}


TEST(OverlayDisplay, AMinimizedWindowsOverlayShowsOnAKeyColouredDesktop)
{
	// The desktop colour set here is kept in the root.
	vxtest::TempRoot root;
	BBitmap* bitmap = MakeOverlay(160, 120);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	BWindow* window = new BWindow(BRect(300, 200, 459, 319), "background",
		B_TITLED_WINDOW, 0);
	VideoView* video = new VideoView(BRect(0, 0, 159, 119));
	window->AddChild(video);
	ASSERT_TRUE(window->Lock());
	rgb_color key;
	ASSERT_EQ(video->SetViewOverlay(bitmap, &key), B_OK);
	video->SetViewColor(key);
	window->Unlock();
	ShownWindow shown(window);

	BPoint left(340, 260), right(420, 260);
	rgb_color desktop = TestDisplay::ScreenPixel(BPoint(5, 5));
	ASSERT_TRUE(window->Lock());
	window->Minimize(true);
	window->Unlock();
	TestDisplay::WaitForIdle();
	// The window is gone from the screen; the desktop is not the key.
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(left), desktop));

	// A desktop painted in the key colour shows the overlay where the
	// view would be.
	BScreen().SetDesktopColor(key, current_workspace(), false);
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(left), kRed));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(right), kBlue));
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(BPoint(5, 5)), key));

	// Hidden, it shows nowhere.
	ASSERT_TRUE(window->Lock());
	window->Hide();
	window->Unlock();
	EXPECT_TRUE(Same(TestDisplay::ScreenPixel(left), key));
	BScreen().SetDesktopColor(desktop, current_workspace(), false);
	ASSERT_TRUE(window->Lock());
	video->ClearViewOverlay();
	window->Unlock();
	delete bitmap;
}


namespace {

// The engine's hooks with a compose that waits, the first time, until
// the test lets it go on.
struct HeldCompose {
	static const BPrivate::OverlayHooks* sEngine;
	static BPrivate::OverlayHooks sHooks;
	static sem_id sEntered;
	static sem_id sGoOn;

	static void Compose(uint8* target, int32 targetBytesPerRow,
		int32 targetWidth, int32 targetHeight, BRect destination, BRect clip,
		const uint8* bits, int32 bitsBytesPerRow, color_space space,
		uint32 width, uint32 height, BRect source, rgb_color key,
		uint32 options)
	{
		if (sEntered >= 0) {
			release_sem(sEntered);
			sEntered = -1;
			acquire_sem_etc(sGoOn, 1, B_RELATIVE_TIMEOUT, 20000000);
		}
		sEngine->compose(target, targetBytesPerRow, targetWidth, targetHeight,
			destination, clip, bits, bitsBytesPerRow, space, width, height,
			source, key, options);
	}
};

const BPrivate::OverlayHooks* HeldCompose::sEngine = NULL;
BPrivate::OverlayHooks HeldCompose::sHooks;
sem_id HeldCompose::sEntered = -1;
sem_id HeldCompose::sGoOn = -1;

}


TEST(OverlayDisplay, ComposingAFrameLeavesTheDisplayToTheProducer)
{
	BBitmap* bitmap = MakeOverlay(160, 120);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	area_id area = area_for(bitmap->Bits());
	BWindow* window = new BWindow(BRect(100, 100, 259, 219), "video",
		B_TITLED_WINDOW, 0);
	VideoView* video = new VideoView(window->Bounds());
	window->AddChild(video);
	ASSERT_TRUE(window->Lock());
	rgb_color key = BPrivate::media::OverlayKeyColor();
	ASSERT_EQ(video->SetViewOverlay(bitmap, &key), B_OK);
	video->SetViewColor(key);
	window->Unlock();
	ShownWindow shown(window);

	HeldCompose::sEngine = BPrivate::overlay_hooks();
	ASSERT_NE(HeldCompose::sEngine, nullptr);
	HeldCompose::sHooks = *HeldCompose::sEngine;
	HeldCompose::sHooks.compose = HeldCompose::Compose;
	sem_id entered = create_sem(0, "compose entered");
	HeldCompose::sGoOn = create_sem(0, "compose goes on");
	HeldCompose::sEntered = entered;
	BPrivate::set_overlay_hooks(&HeldCompose::sHooks);

	// The screen is composed in a thread of its own; its compose waits.
	std::atomic<bool> composed(false);
	std::thread screen([&] {
		delete TestDisplay::ScreenBitmap();
		composed = true;
	});
	ASSERT_EQ(acquire_sem_etc(entered, 1, B_RELATIVE_TIMEOUT, 20000000), B_OK);

	// Meanwhile the producer tells of a new frame without waiting for
	// the compose.
	std::atomic<bool> told(false);
	std::thread producer([&] {
		BPrivate::overlay_changed(area);
		told = true;
	});
	bigtime_t deadline = system_time() + 5000000;
	while (!told && system_time() < deadline)
		snooze(5000);
	EXPECT_TRUE(told);
	EXPECT_FALSE(composed);

	release_sem(HeldCompose::sGoOn);
	producer.join();
	screen.join();
	EXPECT_TRUE(composed);
	BPrivate::set_overlay_hooks(HeldCompose::sEngine);
	delete_sem(entered);
	delete_sem(HeldCompose::sGoOn);
	ASSERT_TRUE(window->Lock());
	video->ClearViewOverlay();
	window->Unlock();
	delete bitmap;
}

// Live video through the overlay: the test pattern shows as colour bars
// with a moving marker in the video window, directly and through the
// decoder; the consumer's connection and disconnection around the window.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <MediaRoster.h>
#include <Screen.h>
#include <private/MediaServerSwitch.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <stdlib.h>

#include <memory>

#include "HTVApp.h"
#include "HTVConsumer.h"
#include "HTVWindow.h"
#include "TVTestSupport.h"
#include "constants.h"

using namespace tvtest;
using BPrivate::TestAlerts;
using BPrivate::TestDisplay;

namespace {

const rgb_color kBars[7] = {
	{ 255, 255, 255, 255 }, { 255, 255, 0, 255 }, { 0, 255, 255, 255 },
	{ 0, 255, 0, 255 }, { 255, 0, 255, 255 }, { 255, 0, 0, 255 },
	{ 0, 0, 255, 255 }
};


class TestHTVApp : public HTVApp {
public:
	virtual void ArgvReceived(int32, char**)
	{
	}
};


bool
OverlayAvailable()
{
	BBitmap bitmap(BRect(0, 0, 63, 47), B_BITMAP_WILL_OVERLAY
		| B_BITMAP_RESERVE_OVERLAY_CHANNEL, B_YCbCr422);
	return bitmap.InitCheck() == B_OK && bitmap.IsValid();
}


bool
Near(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance
		&& abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
}


// One look at the screen.
class Snapshot {
public:
	Snapshot()
		:
		fScreen(TestDisplay::ScreenBitmap())
	{
	}

	rgb_color Pixel(BPoint where) const
	{
		rgb_color color = { 0, 0, 0, 0 };
		if (fScreen == NULL || !fScreen->Bounds().Contains(where))
			return color;
		const uint8* pixel = (const uint8*)fScreen->Bits()
			+ (int32)where.y * fScreen->BytesPerRow() + (int32)where.x * 4;
		color.blue = pixel[0];
		color.green = pixel[1];
		color.red = pixel[2];
		color.alpha = 255;
		return color;
	}

	// The left end of the white run in a row from left to right, -1 when
	// there is none.
	int32 WhiteRunStart(float y, float left, float right) const
	{
		rgb_color white = { 255, 255, 255, 255 };
		for (float x = left; x <= right; x++) {
			if (Near(Pixel(BPoint(x, y)), white, 40))
				return (int32)(x - left);
		}
		return -1;
	}

private:
	std::unique_ptr<BBitmap> fScreen;
};


class OverlayTest : public testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(1024, 768, 4);
		// The media kit lends the display its overlay engine.
		ASSERT_TRUE(OverlayAvailable());
		BPrivate::set_media_server_running(true);
	}

	// Starts the viewer on a source (-1: the default input, else the
	// selection window's entry) and waits for its picture.
	void Watch(int32 item)
	{
		fApp.reset(new RunningApp<TestHTVApp>());
		ASSERT_EQ(B_OK, fApp->InitCheck());
		ASSERT_TRUE(WaitUntil([&] { return !fApp->Get()->IsLaunching(); }));
		BMessenger selection(WaitForWindow("Select Node"));
		ASSERT_TRUE(selection.IsValid());
		if (item >= 0) {
			BMessage pick(kMsgPickInput);
			pick.AddInt32("item", item);
			selection.SendMessage(&pick);
		}
		selection.SendMessage(kMsgOK);

		fWindow = dynamic_cast<HTVWindow*>(WaitForWindow("HTV"));
		ASSERT_NE(nullptr, fWindow);
		fMessenger = BMessenger(fWindow);
		ASSERT_TRUE(WaitUntil([&] { return !fWindow->IsHidden(); }));
		ASSERT_EQ(0, TestAlerts::CountShown());
		ASSERT_TRUE(fMessenger.LockTarget());
		fFrame = fWindow->Frame();
		fWindow->Unlock();
	}

	// The colour bars over the upper three quarters, the marker moving
	// below them.
	void ExpectMovingColourBars()
	{
		// Frames come in.
		Snapshot* first = NULL;
		std::unique_ptr<Snapshot> earlier;
		ASSERT_TRUE(WaitUntil([&] {
			TestDisplay::WaitForIdle();
			earlier.reset(new Snapshot());
			return Near(earlier->Pixel(BarCenter(0)), kBars[0], 40);
		}));
		first = earlier.get();
		for (int32 i = 0; i < 7; i++) {
			EXPECT_TRUE(Near(first->Pixel(BarCenter(i)), kBars[i], 40))
				<< "bar " << i;
		}

		float markerY = fFrame.top + fFrame.Height() * 0.8f;
		int32 start = first->WhiteRunStart(markerY, fFrame.left,
			fFrame.right);
		EXPECT_GE(start, 0);
		int32 later = start;
		EXPECT_TRUE(WaitUntil([&] {
			TestDisplay::WaitForIdle();
			Snapshot again;
			later = again.WhiteRunStart(markerY, fFrame.left, fFrame.right);
			return later >= 0 && later != start;
		})) << "the marker stays at " << start;
	}

	BPoint BarCenter(int32 bar)
	{
		return BPoint(floorf(fFrame.left + (bar + 0.5f) * fFrame.Width() / 7),
			floorf(fFrame.top + fFrame.Height() * 0.375f));
	}

	vxtest::TempRoot fRoot;
	std::unique_ptr<RunningApp<TestHTVApp>> fApp;
	HTVWindow* fWindow = NULL;
	BMessenger fMessenger;
	BRect fFrame;
};

}	// namespace


TEST_F(OverlayTest, TestPatternShowsMovingColourBars)
{
	Watch(-1);
	// The window's content has the picture's size.
	EXPECT_EQ(639, fFrame.Width());
	EXPECT_EQ(479, fFrame.Height());
	ExpectMovingColourBars();

	// Full screen: the picture scaled to the screen.
	fMessenger.SendMessage(B_ZOOM);
	ASSERT_TRUE(WaitUntil([&] {
		bool full = false;
		if (fMessenger.LockTarget()) {
			full = fWindow->IsFullscreen();
			fFrame = fWindow->Frame();
			fWindow->Unlock();
		}
		return full;
	}));
	ExpectMovingColourBars();

	// Quitting closes the window with the chain.
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(fApp->WaitForEnd());
	EXPECT_FALSE(fMessenger.IsValid());
}


TEST_F(OverlayTest, EncodedSourceShowsThroughTheDecoder)
{
	Watch(0);
	ASSERT_EQ(4u, fApp->Get()->Connections().size());
	ExpectMovingColourBars();
}


TEST_F(OverlayTest, ClosingTheWindowEndsTheViewer)
{
	Watch(-1);
	fMessenger.SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(fApp->WaitForEnd());
}


TEST_F(OverlayTest, AConnectedConsumerRefusesASecondProducer)
{
	RunningApp<RecordingApp> app;
	BMediaRoster* roster = BMediaRoster::Roster();
	HTVConsumer* consumer = new HTVConsumer();
	ASSERT_EQ(B_OK, roster->RegisterNode(consumer));
	media_node source;
	ASSERT_EQ(B_OK, roster->GetVideoInput(&source));
	media_output output;
	media_input input;
	int32 count = 0;
	ASSERT_EQ(B_OK, roster->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO));
	ASSERT_EQ(B_OK, roster->GetFreeInputsFor(consumer->Node(), &input, 1,
		&count, B_MEDIA_RAW_VIDEO));
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video = media_raw_video_format::wildcard;
	format.u.raw_video.display.format = B_YCbCr422;
	ASSERT_EQ(B_OK, roster->Connect(output.source, input.destination,
		&format, &output, &input));
	EXPECT_EQ(640u, format.u.raw_video.display.line_width);
	EXPECT_EQ(480u, format.u.raw_video.display.line_count);

	BMessenger window(WaitForWindow("HTV"));
	EXPECT_TRUE(window.IsValid());
	media_input again;
	EXPECT_EQ(B_MEDIA_BAD_SOURCE, consumer->Connected(media_source(1, 1),
		input.destination, format, &again));

	// Disconnected, the window goes.
	ASSERT_EQ(B_OK, roster->Disconnect(source.node, output.source,
		consumer->ID(), input.destination));
	EXPECT_TRUE(WaitUntil([&] { return !window.IsValid(); }));
	roster->ReleaseNode(source);
	consumer->Release();
}

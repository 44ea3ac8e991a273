// The node selection window: the default video input and the dormant video
// sources without a live twin, the choice posted to the application as
// 'hoge' (with the dormant node or without), Cancel, nothing to offer, and
// the window's size.
#include <gtest/gtest.h>

#include <Button.h>
#include <MediaRoster.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <private/MediaServerSwitch.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <math.h>
#include <string.h>

#include "KNodeSelectWindow.h"
#include "KUtility.h"
#include "TVTestSupport.h"
#include "constants.h"

using namespace tvtest;
using BPrivate::TestDisplay;

namespace {

const char* const kDefaultInput = "Test Pattern Video";
const char* const kEncodedSource = "Encoded Test Video";


class NodeSelectTest : public testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(1024, 768, 4);
		ASSERT_EQ(B_OK, fApp.InitCheck());
		BPrivate::set_media_server_running(true);
		ASSERT_NE(nullptr, BMediaRoster::Roster());
	}

	void TearDown() override
	{
		for (const media_node& node : fNodes)
			BMediaRoster::Roster()->ReleaseNode(node);
	}

	// Opens the window as the application does.
	void Open()
	{
		BPoint where = KUtility::StandardWindowLocation();
		KNodeSelectWindow* window = new KNodeSelectWindow(BRect(where, where),
			"Select Node");
		window->Show();
		fWindow = WaitForWindow("Select Node");
		ASSERT_NE(nullptr, fWindow);
		fMessenger = BMessenger(fWindow);
		TestDisplay::WaitForIdle();
		fField = dynamic_cast<BMenuField*>(fWindow->FindView("Input"));
		ASSERT_NE(nullptr, fField);
	}

	std::vector<std::string> Labels()
	{
		std::vector<std::string> labels;
		if (!fMessenger.LockTarget())
			return labels;
		BMenu* menu = fField->Menu();
		for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++)
			labels.push_back(item->Message() != NULL ? item->Label() : "-");
		fWindow->Unlock();
		return labels;
	}

	BPoint ScreenCenter(BView* view)
	{
		BPoint center;
		if (fMessenger.LockTarget()) {
			BRect bounds = view->Bounds();
			center = view->ConvertToScreen(BPoint(
				floorf((bounds.left + bounds.right) / 2),
				floorf((bounds.top + bounds.bottom) / 2)));
			fWindow->Unlock();
		}
		return center;
	}

	// Picks an entry of the pop-up by pointing and clicking.
	void Pick(const char* label)
	{
		TestDisplay::Click(ScreenCenter((BView*)fField->MenuBar()));
		BMenu* menu = fField->Menu();
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() != NULL; }));
		TestDisplay::WaitForIdle();
		BWindow* menuWindow = menu->Window();
		ASSERT_TRUE(menuWindow->Lock());
		BMenuItem* item = menu->FindItem(label);
		ASSERT_NE(nullptr, item);
		BRect frame = item->Frame();
		BPoint center = menu->ConvertToScreen(BPoint(
			floorf((frame.left + frame.right) / 2),
			floorf((frame.top + frame.bottom) / 2)));
		menuWindow->Unlock();
		TestDisplay::Click(center);
		ASSERT_TRUE(WaitUntil([&] { return menu->Window() == NULL; }));
		// The choice reaches the window after the menu has closed: once the
		// item shows marked (under the window's lock), its message to the
		// window is queued ahead of any key typed next.
		ASSERT_TRUE(WaitUntil([&] {
			bool marked = false;
			if (fMessenger.LockTarget()) {
				BMenuItem* item = menu->FindMarked();
				marked = item != NULL && strcmp(item->Label(), label) == 0;
				fWindow->Unlock();
			}
			return marked;
		}));
		TestDisplay::WaitForIdle();
	}

	void Press(const char* button)
	{
		BView* view = fWindow->FindView(button);
		ASSERT_NE(nullptr, view);
		TestDisplay::Click(ScreenCenter(view));
		EXPECT_TRUE(WaitUntil([&] { return !fMessenger.IsValid(); }));
	}

	void Instantiate(const char* name)
	{
		dormant_node_info info;
		int32 count = 1;
		ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetDormantNodes(&info, &count,
			NULL, NULL, name));
		ASSERT_EQ(1, count);
		media_node node;
		ASSERT_EQ(B_OK, BMediaRoster::Roster()->InstantiateDormantNode(info,
			&node, B_FLAVOR_IS_LOCAL));
		fNodes.push_back(node);
	}

	vxtest::TempRoot fRoot;
	RunningApp<RecordingApp> fApp;
	std::vector<media_node> fNodes;
	BWindow* fWindow = NULL;
	BMessenger fMessenger;
	BMenuField* fField = NULL;
};

}	// namespace


TEST_F(NodeSelectTest, OffersTheDefaultInputAndSourcesWithoutALiveTwin)
{
	Open();
	std::vector<std::string> labels = Labels();
	ASSERT_GE(labels.size(), 3u);
	// The default input first and marked, then a separator.
	EXPECT_EQ(kDefaultInput, labels[0]);
	EXPECT_EQ("-", labels[1]);
	fWindow->Lock();
	EXPECT_TRUE(fField->Menu()->ItemAt(0)->IsMarked());
	fWindow->Unlock();
	// The encoded source is offered; the test pattern's dormant node is
	// not, since the default input is its live twin.
	EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(),
		kEncodedSource));
	EXPECT_EQ(1, std::count(labels.begin(), labels.end(), kDefaultInput));

	// OK without a pick: the default input, no node attached.
	Press("OK");
	BMessage choice;
	ASSERT_TRUE(fApp.Get()->WaitFor(kMsgUseNode, &choice));
	EXPECT_FALSE(choice.HasData(kDormantNodeInfoField, B_RAW_TYPE));
}


TEST_F(NodeSelectTest, APickedSourceGoesWithTheChoice)
{
	Open();
	Pick(kEncodedSource);
	// Enter presses OK, the default button.
	TestDisplay::TypeKey("\n");
	EXPECT_TRUE(WaitUntil([&] { return !fMessenger.IsValid(); }));

	BMessage choice;
	ASSERT_TRUE(fApp.Get()->WaitFor(kMsgUseNode, &choice));
	const void* data;
	ssize_t size;
	ASSERT_EQ(B_OK, choice.FindData(kDormantNodeInfoField, B_RAW_TYPE, &data,
		&size));
	ASSERT_EQ((ssize_t)sizeof(dormant_node_info), size);
	const dormant_node_info* info = (const dormant_node_info*)data;
	EXPECT_STREQ(kEncodedSource, info->name);

	// The record names a node the roster can make.
	media_node node;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->InstantiateDormantNode(*info,
		&node, B_FLAVOR_IS_LOCAL));
	fNodes.push_back(node);
	live_node_info live;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetLiveNodeInfo(node, &live));
	EXPECT_STREQ(kEncodedSource, live.name);
}


TEST_F(NodeSelectTest, PickingTheDefaultAgainAttachesNothing)
{
	Open();
	Pick(kEncodedSource);
	Pick(kDefaultInput);
	Press("OK");
	BMessage choice;
	ASSERT_TRUE(fApp.Get()->WaitFor(kMsgUseNode, &choice));
	EXPECT_FALSE(choice.HasData(kDormantNodeInfoField, B_RAW_TYPE));
}


TEST_F(NodeSelectTest, CancelAsksTheApplicationToQuit)
{
	Open();
	Press("Cancel");
	EXPECT_TRUE(fApp.WaitForEnd());
	EXPECT_EQ(0, fApp.Get()->Count(kMsgUseNode));
}


TEST_F(NodeSelectTest, NothingToOfferAnswersAtOnceUnseen)
{
	// Every dormant video source now has a live twin.
	Instantiate(kEncodedSource);
	KNodeSelectWindow* window = new KNodeSelectWindow(BRect(85, 104, 85, 104),
		"Select Node");
	BMessenger messenger(window);
	window->Show();
	BMessage choice;
	ASSERT_TRUE(fApp.Get()->WaitFor(kMsgUseNode, &choice));
	EXPECT_FALSE(choice.HasData(kDormantNodeInfoField, B_RAW_TYPE));
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(nullptr, FindWindow("Select Node"));
}


TEST_F(NodeSelectTest, WithoutTheMediaServerTheDefaultIsTaken)
{
	BPrivate::set_media_server_running(false);
	KNodeSelectWindow* window = new KNodeSelectWindow(BRect(85, 104, 85, 104),
		"Select Node");
	window->Show();
	BMessage choice;
	ASSERT_TRUE(fApp.Get()->WaitFor(kMsgUseNode, &choice));
	EXPECT_FALSE(choice.HasData(kDormantNodeInfoField, B_RAW_TYPE));
	BPrivate::set_media_server_running(true);
}


TEST_F(NodeSelectTest, SizesItselfToItsViews)
{
	Open();
	ASSERT_TRUE(fWindow->Lock());
	BView* ok = fWindow->FindView("OK");
	BView* cancel = fWindow->FindView("Cancel");
	ASSERT_NE(nullptr, ok);
	ASSERT_NE(nullptr, cancel);
	BRect fieldFrame = fField->Frame();
	BRect cancelFrame = cancel->Frame();
	BRect okFrame = ok->Frame();
	BView* bar = (BView*)fField->MenuBar();
	BRect barFrame = fWindow->ConvertFromScreen(
		bar->ConvertToScreen(bar->Bounds()));
	BRect bounds = fWindow->Bounds();
	fWindow->Unlock();

	// The default button grew about its place after the window was sized.
	float grown = cancelFrame.top - okFrame.top;
	EXPECT_GT(grown, 0);
	okFrame.InsetBy(grown, grown);

	EXPECT_EQ(BPoint(16, 16), fieldFrame.LeftTop());
	EXPECT_EQ(fieldFrame.bottom + 16, cancelFrame.top);
	EXPECT_EQ(fieldFrame.left, cancelFrame.left);
	EXPECT_EQ(cancelFrame.right + 16, okFrame.left);
	EXPECT_EQ(cancelFrame.top, okFrame.top);
	EXPECT_EQ(okFrame.bottom + 16, bounds.Height());
	EXPECT_EQ(std::max(barFrame.right, okFrame.right) + 16, bounds.Width());
	EXPECT_EQ(KUtility::StandardWindowLocation(), fWindow->Frame().LeftTop());
}

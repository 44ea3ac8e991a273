// The viewer's application in this test program: the media server check
// with its alert answered both ways, the chain built from the chosen
// source (directly and through the decoder) and, without an overlay, the
// connection alert answered both ways; the controls window; About.
#include <gtest/gtest.h>

#include <MediaRoster.h>
#include <Roster.h>
#include <View.h>
#include <private/MediaServerSwitch.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <optional>

#include "HTVApp.h"
#include "KMediaCtrlWindow.h"
#include "TVTestSupport.h"
#include "constants.h"

using namespace tvtest;
using BPrivate::TestAlerts;
using BPrivate::TestDisplay;

namespace {

const char* const kEncodedSource = "Encoded Test Video";


// The application as the program runs it; the test program's own
// arguments are no options of the viewer's.
class TestHTVApp : public HTVApp {
public:
	virtual void ArgvReceived(int32, char**)
	{
	}
};


std::vector<std::string>
LiveNodeNames()
{
	std::vector<std::string> names;
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return names;
	live_node_info nodes[64];
	int32 count = 64;
	if (roster->GetLiveNodes(nodes, &count) != B_OK)
		return names;
	for (int32 i = 0; i < count; i++)
		names.push_back(nodes[i].name);
	return names;
}


int32
CountLive(const char* name)
{
	std::vector<std::string> names = LiveNodeNames();
	return (int32)std::count(names.begin(), names.end(), name);
}


bool
IsNull(const media_node& node)
{
	return node == media_node::null;
}


class AppTest : public testing::Test {
protected:
	void SetUp() override
	{
		TestDisplay::UseHeadless(1024, 768, 4);
		BPrivate::set_media_server_running(true);
	}

	void TearDown() override
	{
		TestAlerts::ClearAnswers();
		EndProgram(fTVApp);
	}

	// Starts the application and waits for its selection window.
	void StartAndWaitForSelection()
	{
		fApp.reset(new RunningApp<TestHTVApp>());
		ASSERT_EQ(B_OK, fApp->InitCheck());
		// Past ReadyToRun(): the window's Show() has returned.
		ASSERT_TRUE(WaitUntil([&] { return !App()->IsLaunching(); }));
		fSelection = BMessenger(WaitForWindow("Select Node"));
		ASSERT_TRUE(fSelection.IsValid());
	}

	// Chooses in the selection window: the default input, or the entry
	// at that index of its list.
	void Choose(int32 item = -1)
	{
		if (item >= 0) {
			BMessage pick(kMsgPickInput);
			pick.AddInt32("item", item);
			fSelection.SendMessage(&pick);
		}
		fSelection.SendMessage(kMsgOK);
	}

	HTVApp* App() { return fApp->Get(); }

	// A display without overlays for the rest of the test, the viewer's
	// end included.
	void WithoutOverlays() { fNoOverlays.emplace(); }

	vxtest::TempRoot fRoot;
	std::optional<NoOverlays> fNoOverlays;
	std::unique_ptr<RunningApp<TestHTVApp>> fApp;
	BMessenger fSelection;
	team_id fTVApp = -1;
};

}	// namespace


TEST_F(AppTest, MediaServerDownAndTheUserQuits)
{
	BPrivate::set_media_server_running(false);
	fApp.reset(new RunningApp<TestHTVApp>());
	ASSERT_TRUE(TestAlerts::WaitForAlert());

	EXPECT_EQ(B_EMPTY_STRING, TestAlerts::Title());
	BString text = TestAlerts::Text();
	EXPECT_EQ(0, text.FindFirst("\t\tHTV\n\n")) << text.String();
	EXPECT_NE(B_ERROR, text.FindFirst("media server")) << text.String();
	ASSERT_EQ(2, TestAlerts::CountButtons());
	EXPECT_EQ("Quit", TestAlerts::ButtonLabel(0));
	EXPECT_EQ("Start Media Server", TestAlerts::ButtonLabel(1));

	ASSERT_EQ(B_OK, TestAlerts::Press(0));
	EXPECT_TRUE(fApp->WaitForEnd());
	EXPECT_EQ(1, TestAlerts::CountShown());
	EXPECT_FALSE(BMediaRoster::IsRunning());
	EXPECT_EQ(nullptr, FindWindow("Select Node"));
}


TEST_F(AppTest, MediaServerDownAndTheUserStartsIt)
{
	BPrivate::set_media_server_running(false);
	TestAlerts::QueueAnswer("Start Media Server");
	StartAndWaitForSelection();
	EXPECT_TRUE(BMediaRoster::IsRunning());
	EXPECT_EQ(1, TestAlerts::CountShown());
	EXPECT_FALSE(fApp->HasEnded());
}


TEST(AppDeathTest, MediaServerThatCannotStartEndsWithoutASecondAlert)
{
	testing::GTEST_FLAG(death_test_style) = "threadsafe";
	// In a process of its own: the server's state is read at its start.
	EXPECT_EXIT({
		setenv("VORNIX_MEDIA_SERVER", "unavailable", 1);
		bool ended;
		{
			vxtest::TempRoot root;
			TestDisplay::UseHeadless(1024, 768, 4);
			TestAlerts::QueueAnswer(1);
			TestHTVApp app;
			app.Run();
			ended = TestAlerts::CountShown() == 1
				&& !BMediaRoster::IsRunning()
				&& FindWindow("Select Node") == NULL;
		}
		exit(ended ? 0 : 1);
	}, testing::ExitedWithCode(0), "");
}


TEST_F(AppTest, DefaultInputWithoutAnOverlayOffersTheTVApplication)
{
	WithoutOverlays();
	InstallStandIn("htv_test_tv_app", kTVAppSignature);
	StartAndWaitForSelection();
	Choose();

	ASSERT_TRUE(TestAlerts::WaitForAlert());
	BString text = TestAlerts::Text();
	EXPECT_EQ(0, text.FindFirst("\t\tHTV\n\n")) << text.String();
	ASSERT_EQ(2, TestAlerts::CountButtons());
	EXPECT_EQ("Open TV Application", TestAlerts::ButtonLabel(0));
	EXPECT_EQ("Quit", TestAlerts::ButtonLabel(1));

	// The chain was planned: the source, one raw video link, the viewer.
	const std::vector<HTVApp::KNodeConnection>& chain = App()->Connections();
	ASSERT_EQ(3u, chain.size());
	media_node input;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetVideoInput(&input));
	EXPECT_TRUE(IsNull(chain[0].producer));
	EXPECT_EQ(input, chain[0].consumer);
	EXPECT_EQ(input, chain[1].producer);
	EXPECT_EQ(B_MEDIA_RAW_VIDEO, chain[1].type);
	EXPECT_EQ(chain[1].consumer, chain[2].producer);
	EXPECT_TRUE(IsNull(chain[2].consumer));
	BMediaRoster::Roster()->ReleaseNode(input);
	EXPECT_EQ(1, CountLive("HTVConsumer"));

	ASSERT_EQ(B_OK, TestAlerts::Press(0));
	EXPECT_TRUE(WaitUntil([] {
		std::vector<std::string> lines = ReadLines(kTVAppRecord);
		return !lines.empty() && lines[0] == "launched";
	}));
	app_info info;
	if (be_roster->GetAppInfo(kTVAppSignature, &info) == B_OK)
		fTVApp = info.team;

	// The viewer ends, and its node goes with it.
	EXPECT_TRUE(fApp->WaitForEnd());
	EXPECT_EQ(0, CountLive("HTVConsumer"));
	EXPECT_EQ(nullptr, FindWindow("HTV"));
}


TEST_F(AppTest, ConnectionAlertAnsweredWithQuitLaunchesNothing)
{
	WithoutOverlays();
	InstallStandIn("htv_test_tv_app", kTVAppSignature);
	StartAndWaitForSelection();
	Choose();
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	ASSERT_EQ(B_OK, TestAlerts::Press("Quit"));
	EXPECT_TRUE(fApp->WaitForEnd());
	EXPECT_FALSE(be_roster->IsRunning(kTVAppSignature));
	EXPECT_TRUE(ReadLines(kTVAppRecord).empty());
}


TEST_F(AppTest, EncodedSourceGoesThroughADecoder)
{
	WithoutOverlays();
	StartAndWaitForSelection();
	// The encoded source is the one dormant node the window lists.
	Choose(0);
	ASSERT_TRUE(TestAlerts::WaitForAlert());

	const std::vector<HTVApp::KNodeConnection>& chain = App()->Connections();
	ASSERT_EQ(4u, chain.size());
	EXPECT_TRUE(IsNull(chain[0].producer));
	media_node source = chain[0].consumer;
	media_node decoder = chain[1].consumer;
	EXPECT_EQ(source, chain[1].producer);
	EXPECT_EQ(B_MEDIA_ENCODED_VIDEO, chain[1].type);
	EXPECT_EQ(decoder, chain[2].producer);
	EXPECT_EQ(B_MEDIA_RAW_VIDEO, chain[2].type);
	EXPECT_EQ(chain[2].consumer, chain[3].producer);
	EXPECT_TRUE(IsNull(chain[3].consumer));

	live_node_info info;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetLiveNodeInfo(source, &info));
	EXPECT_STREQ(kEncodedSource, info.name);
	// The encoded link stands; only the raw one into the viewer failed.
	media_output outputs[2];
	int32 count = 0;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetConnectedOutputsFor(source,
		outputs, 2, &count));
	EXPECT_EQ(1, count);
	EXPECT_EQ(chain[1].destination, outputs[0].destination);
	EXPECT_EQ(B_OK, BMediaRoster::Roster()->GetConnectedOutputsFor(decoder,
		outputs, 2, &count));
	EXPECT_EQ(0, count);

	ASSERT_EQ(B_OK, TestAlerts::Press("Quit"));
	EXPECT_TRUE(fApp->WaitForEnd());
	// Every node of the chain was let go.
	EXPECT_EQ(0, CountLive(kEncodedSource));
	EXPECT_EQ(0, CountLive(info.name));
	EXPECT_EQ(0, CountLive("HTVConsumer"));
	std::vector<std::string> names = LiveNodeNames();
	EXPECT_EQ(names.end(), std::find_if(names.begin(), names.end(),
		[](const std::string& name) {
			return name.find("Decoder") != std::string::npos;
		}));
}


TEST_F(AppTest, ANodeRecordOfTheWrongSizeIsNotUsed)
{
	WithoutOverlays();
	StartAndWaitForSelection();
	// Another program's 'hoge' with half a record: the default input.
	BMessenger(fSelection).SendMessage(B_QUIT_REQUESTED);
	dormant_node_info info;
	BMessage use(kMsgUseNode);
	use.AddData(kDormantNodeInfoField, B_RAW_TYPE, &info, sizeof(info) / 2);
	be_app_messenger.SendMessage(&use);
	ASSERT_TRUE(TestAlerts::WaitForAlert());

	media_node input;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetVideoInput(&input));
	ASSERT_EQ(3u, App()->Connections().size());
	EXPECT_EQ(input, App()->Connections()[1].producer);
	BMediaRoster::Roster()->ReleaseNode(input);
	TestAlerts::Press("Quit");
	EXPECT_TRUE(fApp->WaitForEnd());
}


TEST_F(AppTest, ControlsWindowOpensOnceAndAgainAfterClosing)
{
	StartAndWaitForSelection();
	// Nothing to control before there is a chain.
	be_app_messenger.SendMessage(kMsgOpenControls);
	snooze(200000);
	EXPECT_EQ(nullptr, FindWindow("Video Controls"));

	ASSERT_TRUE(App()->Lock());
	status_t status = App()->Get(NULL);
	App()->Unlock();
	ASSERT_EQ(B_OK, status);

	be_app_messenger.SendMessage(kMsgOpenControls);
	KMediaCtrlWindow* first = dynamic_cast<KMediaCtrlWindow*>(
		WaitForWindow("Video Controls"));
	ASSERT_NE(nullptr, first);
	BMessenger firstMessenger(first);
	ASSERT_TRUE(firstMessenger.LockTarget());
	BView* view = first->ControlsView();
	EXPECT_NE(nullptr, view);
	EXPECT_EQ(view, first->ChildAt(0));
	first->Unlock();

	// Asked again: the same window, brought to the front.
	be_app_messenger.SendMessage(kMsgOpenControls);
	EXPECT_TRUE(WaitUntil([&] {
		bool active = false;
		if (firstMessenger.LockTarget()) {
			active = first->IsActive();
			first->Unlock();
		}
		return active;
	}));
	int32 windows = 0;
	for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++)
		windows += strcmp(window->Title(), "Video Controls") == 0 ? 1 : 0;
	EXPECT_EQ(1, windows);

	// The source's controls change: the view is made anew. The old view is
	// marked by name, as the new one may be given the freed one's address.
	ASSERT_TRUE(firstMessenger.LockTarget());
	view->SetName("replaced controls");
	first->Unlock();
	firstMessenger.SendMessage(B_MEDIA_WEB_CHANGED);
	EXPECT_TRUE(WaitUntil([&] {
		bool rebuilt = false;
		if (firstMessenger.LockTarget()) {
			BView* current = first->ControlsView();
			rebuilt = current != NULL && current->Window() == first
				&& (current->Name() == NULL
					|| strcmp(current->Name(), "replaced controls") != 0);
			first->Unlock();
		}
		return rebuilt;
	}));

	// Closed, then asked for: a new window.
	firstMessenger.SendMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(WaitUntil([&] { return !firstMessenger.IsValid(); }));
	be_app_messenger.SendMessage(kMsgOpenControls);
	BWindow* second = NULL;
	EXPECT_TRUE(WaitUntil([&] {
		second = FindWindow("Video Controls");
		return second != NULL;
	}));
}


TEST_F(AppTest, ControlPanelWindowQuitsTheApplicationWhenClosed)
{
	StartAndWaitForSelection();
	media_node input;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetVideoInput(&input));
	live_node_info info;
	ASSERT_EQ(B_OK, BMediaRoster::Roster()->GetLiveNodeInfo(input, &info));

	ASSERT_TRUE(App()->Lock());
	BWindow* panel = App()->CreateControlPanel(input);
	EXPECT_EQ(nullptr, App()->CreateControlPanel(media_node::null));
	App()->Unlock();
	BMediaRoster::Roster()->ReleaseNode(input);
	ASSERT_NE(nullptr, panel);
	EXPECT_STREQ(info.name, panel->Title());
	EXPECT_TRUE(panel->IsHidden());
	ASSERT_NE(nullptr, panel->ChildAt(0));
	BRect bounds = panel->ChildAt(0)->Bounds();
	EXPECT_EQ(bounds.Width(), panel->Bounds().Width());
	EXPECT_EQ(bounds.Height(), panel->Bounds().Height());

	panel->Show();
	BMessenger(panel).SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(fApp->WaitForEnd());
}


TEST_F(AppTest, AboutShowsNameVersionNoticeAndCredit)
{
	StartAndWaitForSelection();
	be_app_messenger.SendMessage(B_ABOUT_REQUESTED);
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	BString expected;
	expected << kAppName << " " << kVersion << " " << kLegalNotice << "\n\n"
		<< kAuthorCredit;
	EXPECT_EQ(expected, TestAlerts::Text());
	ASSERT_EQ(1, TestAlerts::CountButtons());
	EXPECT_EQ("OK", TestAlerts::ButtonLabel(0));
	TestAlerts::Press(0);
	EXPECT_TRUE(WaitUntil([] { return TestAlerts::CountOpen() == 0; }));
	EXPECT_FALSE(fApp->HasEnded());
}


TEST_F(AppTest, StringsComeFromTheResourcesOrShowAsQuestionMarks)
{
	StartAndWaitForSelection();
	EXPECT_STREQ("Start Media Server", App()->FindString(1003));
	EXPECT_STREQ("Quit", App()->FindString(1010));
	EXPECT_STREQ("??", App()->FindString(4711));
}
